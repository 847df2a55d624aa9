#pragma once
// The widget engine's own state, shared by the files of host/widgets. Widgets
// are built on the host's XPLM windows: every root widget owns one window,
// which draws its tree and routes the mouse and keys into it.

#include "host/widgets/widgets.h"

#include "XPLMDisplay.h"
#include "XPWidgetDefs.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xwemp::host {
void recordShape(const DrawnShape& shape);
} // namespace xwemp::host

namespace xwemp::host::widgets {

struct Widget {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    bool isRoot = false;
    bool alive = true;
    Widget* parent = nullptr;
    std::vector<Widget*> children; // drawing order: first child drawn first
    std::string descriptor;
    std::map<XPWidgetPropertyID, intptr_t> properties;
    // Oldest first; messages run through them newest first.
    std::vector<XPWidgetFunc_t> callbacks;
    XPWidgetClass widgetClass = -1; // -1 for a custom widget
    XPLMWindowID window = nullptr;  // roots only
};

struct Engine {
    std::vector<std::unique_ptr<Widget>> all;
    Widget* focus = nullptr;
    Widget* mouseCapture = nullptr;
};

Engine& engine();
// The widget behind a handle when it is alive; warns about stale handles.
Widget* live(XPWidgetID id);
inline XPWidgetID idOf(Widget* w) {
    return static_cast<XPWidgetID>(w);
}

// Runs the widget's callbacks, newest first, until one handles the message;
// with allCallbacks every callback runs. Returns 1 when one handled it.
int dispatchTo(Widget* w, XPWidgetMessage message, intptr_t p1, intptr_t p2,
               bool allCallbacks = false);

// The topmost ancestor, and whether that one is a root widget.
Widget* topOf(Widget* w);
bool isRooted(Widget* w);
// Visible to the user: the widget and all its ancestors shown, in a rooted tree.
bool reallyVisible(Widget* w);

// The class functions of the standard widgets (standard_classes.cpp).
XPWidgetFunc_t classFunction(XPWidgetClass widgetClass);

} // namespace xwemp::host::widgets
