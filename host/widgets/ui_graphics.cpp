// The interface graphics of the widget library: windows, elements and tracks
// are recorded as simple shapes, and the track metrics follow one formula of
// ours (see XPGetTrackMetrics below).
#include "host/gl/offscreen.h"
#include "host/state.h"
#include "host/widgets/widgets.h"

#include "XPUIGraphics.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

namespace xwemp::host {

namespace {

std::vector<DrawnShape>& shapes() {
    static std::vector<DrawnShape> s;
    return s;
}

// ---- pixels: flat boxes in a few greys, enough to see a dialog's layout ----

struct Shade {
    float r, g, b, a;
};

void box(int x1, int y1, int x2, int y2, Shade c) {
    glColor4f(c.r, c.g, c.b, c.a);
    glRecti(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
}

void frame(int x1, int y1, int x2, int y2, Shade c) {
    int l = std::min(x1, x2), r = std::max(x1, x2), b = std::min(y1, y2), t = std::max(y1, y2);
    box(l, b, r, b + 1, c);
    box(l, t - 1, r, t, c);
    box(l, b, l + 1, t, c);
    box(r - 1, b, r, t, c);
}

constexpr Shade kEdge{0.08f, 0.09f, 0.10f, 1};

Shade windowShade(int style) {
    switch (style) {
    case xpWindow_MainWindow:
        return {0.30f, 0.33f, 0.36f, 1};
    case xpWindow_SubWindow:
        return {0.40f, 0.43f, 0.46f, 1};
    case xpWindow_Screen:
        return {0.05f, 0.05f, 0.05f, 1};
    case xpWindow_ListView:
        return {0.12f, 0.14f, 0.16f, 1};
    default:
        return {0.85f, 0.85f, 0.70f, 1};
    }
}

void paintElement(const DrawnShape& e) {
    switch (e.style) {
    case xpElement_PushButton:
    case xpElement_WindowDragBar:
    case xpElement_WindowDragBarSmooth:
        box(e.x1, e.y1, e.x2, e.y2, {0.38f, 0.42f, 0.46f, 1});
        break;
    case xpElement_PushButtonLit:
        box(e.x1, e.y1, e.x2, e.y2, {0.52f, 0.58f, 0.64f, 1});
        break;
    case xpElement_TextField:
    case xpElement_TextFieldMiddle:
        box(e.x1, e.y1, e.x2, e.y2, {0.92f, 0.92f, 0.90f, 1});
        break;
    case xpElement_CheckBox:
    case xpElement_CheckBoxLit:
        box(e.x1, e.y1, e.x2, e.y2, {0.85f, 0.85f, 0.85f, 1});
        if (e.style == xpElement_CheckBoxLit)
            box(e.x1 + 3, e.y1 + 3, e.x2 - 3, e.y2 - 3, {0.10f, 0.10f, 0.10f, 1});
        break;
    case xpElement_WindowCloseBox:
    case xpElement_WindowCloseBoxPressed:
        box(e.x1, e.y1, e.x2, e.y2,
            e.style == xpElement_WindowCloseBox ? Shade{0.65f, 0.30f, 0.28f, 1}
                                                : Shade{0.85f, 0.45f, 0.40f, 1});
        break;
    default:
        box(e.x1, e.y1, e.x2, e.y2, {0.50f, 0.50f, 0.50f, 1});
        break;
    }
    frame(e.x1, e.y1, e.x2, e.y2, kEdge);
}

void paintTrack(const DrawnShape& t) {
    int vertical, downButton, downPage, thumb, upPage, upButton;
    XPGetTrackMetrics(t.x1, t.y1, t.x2, t.y2, t.min, t.max, t.value, t.style, &vertical,
                      &downButton, &downPage, &thumb, &upPage, &upButton);
    int l = std::min(t.x1, t.x2), r = std::max(t.x1, t.x2);
    int b = std::min(t.y1, t.y2), top = std::max(t.y1, t.y2);
    box(l, b, r, top, {0.20f, 0.22f, 0.24f, 1});
    // One part of the track, measured from its bottom or left end.
    auto part = [&](int from, int size, Shade c) {
        if (size <= 0) return;
        if (vertical)
            box(l, b + from, r, b + from + size, c);
        else
            box(l + from, b, l + from + size, top, c);
    };
    if (t.style == xpTrack_Progress) {
        part(0, downPage, {0.30f, 0.60f, 0.30f, 1});
    } else {
        int length = vertical ? top - b : r - l;
        part(0, downButton, {0.55f, 0.57f, 0.60f, 1});
        part(length - upButton, upButton, {0.55f, 0.57f, 0.60f, 1});
        part(downButton + downPage, thumb,
             t.lit ? Shade{0.88f, 0.88f, 0.80f, 1} : Shade{0.70f, 0.72f, 0.75f, 1});
    }
    frame(l, b, r, top, kEdge);
}

void paint(const DrawnShape& s) {
    if (!offscreenDrawing()) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    switch (s.kind) {
    case DrawnShape::Window:
        box(s.x1, s.y1, s.x2, s.y2, windowShade(s.style));
        frame(s.x1, s.y1, s.x2, s.y2, kEdge);
        break;
    case DrawnShape::Element:
        paintElement(s);
        break;
    case DrawnShape::Track:
        paintTrack(s);
        break;
    case DrawnShape::Caret:
        box(s.x1, s.y1, s.x1 + 1, s.y2, {0.05f, 0.05f, 0.05f, 1});
        break;
    case DrawnShape::Selection:
        box(s.x1, s.y1, s.x2, s.y2, {0.25f, 0.45f, 0.85f, 0.4f});
        break;
    }
    glPopAttrib();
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
    paint(shape);
}

} // namespace xwemp::host

using namespace xwemp::host;

WIDGET_API void XPDrawWindow(int inX1, int inY1, int inX2, int inY2, XPWindowStyle inStyle) {
    if (!mayDraw("XPDrawWindow")) return;
    recordShape({DrawnShape::Window, inX1, inY1, inX2, inY2, inStyle, 0, 0, 0, 0});
}

WIDGET_API void XPGetWindowDefaultDimensions(XPWindowStyle inStyle, int* outWidth, int* outHeight) {
    int size = inStyle == xpWindow_MainWindow ? 200 : 100;
    if (outWidth) *outWidth = size;
    if (outHeight) *outHeight = size;
}

WIDGET_API void XPDrawElement(int inX1, int inY1, int inX2, int inY2, XPElementStyle inStyle,
                              int inLit) {
    if (!mayDraw("XPDrawElement")) return;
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
    if (!mayDraw("XPDrawTrack")) return;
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
