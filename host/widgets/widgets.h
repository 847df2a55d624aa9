#pragma once
// The widget side of the stand-in, seen from tests: what the interface
// graphics drew, and helpers that find, click and type into widgets the way
// a pilot would (through the windows, the mouse and the keyboard).

#include "XPWidgetDefs.h"

#include <cstddef>
#include <string>
#include <vector>

namespace xwemp::host {

// Parts of reset and of a frame (called by the host core).
void resetWidgets();
void resetWidgetDrawing();
// Drops every widget without a message, as when the plug-in that made them
// has been unloaded.
void forgetWidgets();
// Widgets not destroyed yet.
size_t liveWidgetCount();

// One XPDrawWindow, XPDrawElement or XPDrawTrack call, or a text field's
// caret or selection, in screen pixels (x1, y1, x2, y2 as passed).
struct DrawnShape {
    enum Kind { Window, Element, Track, Caret, Selection };
    Kind kind;
    int x1, y1, x2, y2;
    int style; // window, element or track style; unused for carets
    int lit;
    int min, max, value; // tracks only
};
// What the last frame drew (or what was drawn since it, outside frames).
const std::vector<DrawnShape>& drawnShapes();

// Living widgets whose descriptor is exactly `descriptor`, in creation order.
std::vector<XPWidgetID> findWidgets(const std::string& descriptor);
// The first of them that the pilot can see, else the first at all, else null.
XPWidgetID findWidget(const std::string& descriptor);
std::string widgetDescriptor(XPWidgetID widget);
// Widgets that the pilot can see: shown, with shown parents, under a root.
bool widgetShown(XPWidgetID widget);

// A mouse press and release at the middle of the widget's visible part, sent
// through the windows like a real click. False when the widget cannot be seen
// (nothing is sent then).
bool clickWidget(XPWidgetID widget);
bool clickWidget(const std::string& descriptor);
// Clicks the field, then presses the keys that type the text.
bool typeInto(XPWidgetID field, const std::string& text);
// Presses the keys that type the text, wherever the keyboard focus is.
void typeText(const std::string& text);

// An older simulator without the named dataref: lookups find nothing.
void removeDataref(const std::string& name);

} // namespace xwemp::host
