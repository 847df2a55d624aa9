// The interface graphics of the widget library: windows, elements and tracks
// are recorded as simple shapes, and the track metrics follow one formula of
// ours (see XPGetTrackMetrics below).
#include "host/state.h"
#include "host/widgets/widgets.h"

#include "XPUIGraphics.h"

#include <algorithm>
#include <cstdlib>

namespace xwemp::host {

namespace {
std::vector<DrawnShape>& shapes() {
    static std::vector<DrawnShape> s;
    return s;
}
} // namespace

void resetWidgetDrawing() {
    shapes().clear();
}

const std::vector<DrawnShape>& drawnShapes() {
    return shapes();
}

void recordShape(const DrawnShape& shape) {
    shapes().push_back(shape);
}

} // namespace xwemp::host

using namespace xwemp::host;

WIDGET_API void XPDrawWindow(int inX1, int inY1, int inX2, int inY2, XPWindowStyle inStyle) {
    recordShape({DrawnShape::Window, inX1, inY1, inX2, inY2, inStyle, 0, 0, 0, 0});
}

WIDGET_API void XPGetWindowDefaultDimensions(XPWindowStyle inStyle, int* outWidth, int* outHeight) {
    int size = inStyle == xpWindow_MainWindow ? 200 : 100;
    if (outWidth) *outWidth = size;
    if (outHeight) *outHeight = size;
}

WIDGET_API void XPDrawElement(int inX1, int inY1, int inX2, int inY2, XPElementStyle inStyle,
                              int inLit) {
    recordShape({DrawnShape::Element, inX1, inY1, inX2, inY2, inStyle, inLit ? 1 : 0, 0, 0, 0});
}

WIDGET_API void XPGetElementDefaultDimensions(XPElementStyle inStyle, int* outWidth, int* outHeight,
                                              int* outCanBeLit) {
    int w = 16, h = 16, lit = 0;
    switch (inStyle) {
    case xpElement_PushButton:
    case xpElement_PushButtonLit:
        w = 60, h = 20, lit = 1;
        break;
    case xpElement_CheckBox:
    case xpElement_CheckBoxLit:
        w = h = 14, lit = 1;
        break;
    case xpElement_WindowCloseBox:
    case xpElement_WindowCloseBoxPressed:
        w = h = 14, lit = 1;
        break;
    case xpElement_TextField:
        w = 100, h = 20;
        break;
    default:
        break;
    }
    if (outWidth) *outWidth = w;
    if (outHeight) *outHeight = h;
    if (outCanBeLit) *outCanBeLit = lit;
}

WIDGET_API void XPDrawTrack(int inX1, int inY1, int inX2, int inY2, int inMin, int inMax,
                            int inValue, XPTrackStyle inTrackStyle, int inLit) {
    recordShape({DrawnShape::Track, inX1, inY1, inX2, inY2, inTrackStyle, inLit ? 1 : 0, inMin,
                 inMax, inValue});
}

WIDGET_API void XPGetTrackDefaultDimensions(XPTrackStyle inStyle, int* outWidth, int* outCanBeLit) {
    if (outWidth) *outWidth = inStyle == xpTrack_ScrollBar ? 16 : 12;
    if (outCanBeLit) *outCanBeLit = inStyle == xpTrack_Progress ? 0 : 1;
}

// The track lies along its longer side (vertical when it is taller than wide)
// and is cut, from the bottom or left end, into: down button, down page,
// thumb, up page, up button, which add up to the track's length L. With B the
// track's breadth:
//   buttons   min(B, L / 3) each for a scroll bar, 0 for a slider or progress;
//   thumb     min(B, L - 2 buttons) for a scroll bar or slider, 0 for progress;
//   down page (L - 2 buttons - thumb) * (value - min) / (max - min), with the
//             value held within [min, max] and 0 when max <= min;
//   up page   the rest.
// So the thumb sits at the top (right) end when the value is the maximum.
WIDGET_API void XPGetTrackMetrics(int inX1, int inY1, int inX2, int inY2, int inMin, int inMax,
                                  int inValue, XPTrackStyle inTrackStyle, int* outIsVertical,
                                  int* outDownBtnSize, int* outDownPageSize, int* outThumbSize,
                                  int* outUpPageSize, int* outUpBtnSize) {
    int width = std::abs(inX2 - inX1);
    int height = std::abs(inY2 - inY1);
    bool vertical = height > width;
    int length = vertical ? height : width;
    int breadth = vertical ? width : height;
    int button = inTrackStyle == xpTrack_ScrollBar ? std::min(breadth, length / 3) : 0;
    int rest = length - 2 * button;
    int thumb = inTrackStyle == xpTrack_Progress ? 0 : std::min(breadth, rest);
    int travel = rest - thumb;
    long long range = static_cast<long long>(inMax) - inMin;
    int downPage = 0;
    if (range > 0) {
        long long v = std::clamp<long long>(inValue, inMin, inMax) - inMin;
        downPage = static_cast<int>(travel * v / range);
    }
    if (outIsVertical) *outIsVertical = vertical ? 1 : 0;
    if (outDownBtnSize) *outDownBtnSize = button;
    if (outDownPageSize) *outDownPageSize = downPage;
    if (outThumbSize) *outThumbSize = thumb;
    if (outUpPageSize) *outUpPageSize = travel - downPage;
    if (outUpBtnSize) *outUpBtnSize = button;
}
