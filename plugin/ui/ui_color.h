#pragma once
// The interface colours of the custom widgets: X-Plane's own interface colour
// datarefs, or where X-Plane lacks one, a fixed colour dimmed by the cockpit
// light level.

namespace xwemp {

enum UiColor : int {
    kUiMenuDark = 0,
    kUiMenuBackground = 1,
    kUiMenuHilite = 2,
    kUiMenuLite = 3,
    kUiMenuText = 4,
    kUiMenuTextDisabled = 5,
    kUiSubtitleText = 6,
    kUiTabFront = 7,
    kUiTabBack = 8,
    kUiCaptionText = 9,
    kUiListText = 10,
    kUiGlassText = 11,
};
constexpr int kUiColorCount = 12;

// With `rgb` the scheme's three components go there; without it the colour,
// with the alpha of setUiColorAlpha, becomes the current OpenGL colour.
// Unknown schemes give black.
void setUiColor(int scheme, float* rgb = nullptr);
// The alpha setUiColor draws with; 1.0 until changed.
void setUiColorAlpha(float alpha);
// Makes the next setUiColor look the datarefs up again. The custom widgets do
// this when they are made, so that no widget draws with handles older than
// itself (a stand-in simulator frees its datarefs between tests).
void forgetUiColorDatarefs();

// The integer part (toward zero), plus 1 when the rest is at least 0.5.
int roundHalfUp(double x);

} // namespace xwemp
