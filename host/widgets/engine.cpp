// The XPWidgets library of the stand-in: the widget tree, messages and their
// dispatch, geometry, visibility, properties, descriptors, keyboard focus and
// the XPLM windows that carry root widgets.
#include "host/widgets/engine.h"
#include "host/state.h"
#include "host/widgets/widgets.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace xwemp::host::widgets {

namespace {

bool contains(const Widget* w, int x, int y) {
    return x >= w->left && x <= w->right && y >= w->bottom && y <= w->top;
}

bool isAncestorOf(const Widget* maybeAncestor, const Widget* w) {
    for (const Widget* p = w; p; p = p->parent)
        if (p == maybeAncestor) return true;
    return false;
}

void detach(Widget* child) {
    Widget* old = child->parent;
    if (!old) return;
    auto& c = old->children;
    c.erase(std::remove(c.begin(), c.end(), child), c.end());
    child->parent = nullptr;
    if (old->alive) dispatchTo(old, xpMsg_LoseChild, reinterpret_cast<intptr_t>(child), 0);
}

void attach(Widget* child, Widget* container) {
    detach(child);
    if (!container) {
        dispatchTo(child, xpMsg_AcceptParent, 0, 0);
        return;
    }
    child->parent = container;
    container->children.push_back(child);
    dispatchTo(child, xpMsg_AcceptParent, reinterpret_cast<intptr_t>(container), 0);
    dispatchTo(container, xpMsg_AcceptChild, reinterpret_cast<intptr_t>(child), 0);
}

bool windowHasFocus(Widget* w) {
    Widget* top = topOf(w);
    return top->isRoot && top->window && XPLMHasKeyboardFocus(top->window);
}

// The focused widget goes; X-Plane gets the keys back when our window had them.
void dropFocus(intptr_t takenByAnother) {
    Engine& e = engine();
    Widget* old = e.focus;
    if (!old) return;
    bool hadWindowFocus = windowHasFocus(old);
    e.focus = nullptr;
    dispatchTo(old, xpMsg_KeyLoseFocus, takenByAnother, 0);
    if (hadWindowFocus && !e.focus) XPLMTakeKeyboardFocus(nullptr);
}

void dropFocusIfHidden() {
    Widget* f = engine().focus;
    if (f && !reallyVisible(f)) dropFocus(0);
}

Widget* widgetAt(Widget* w, int x, int y, bool recursive, bool visibleOnly) {
    if (visibleOnly && !w->visible) return nullptr;
    if (!contains(w, x, y)) return nullptr;
    std::vector<Widget*> kids = w->children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Widget* c = *it;
        if (!c->alive) continue;
        if (recursive) {
            if (Widget* hit = widgetAt(c, x, y, true, visibleOnly)) return hit;
        } else if ((!visibleOnly || c->visible) && contains(c, x, y)) {
            return c;
        }
    }
    return w;
}

void paint(Widget* w) {
    if (!w->alive || !w->visible) return;
    if (dispatchTo(w, xpMsg_Paint, 0, 0)) return;
    dispatchTo(w, xpMsg_Draw, 0, 0);
    std::vector<Widget*> kids = w->children;
    for (Widget* c : kids)
        paint(c);
}

// ---- the XPLM window of a root widget ----

void drawRoot(XPLMWindowID, void* refcon) {
    Widget* root = static_cast<Widget*>(refcon);
    if (root->alive && root->visible) paint(root);
}

int mouseRoot(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    Engine& e = engine();
    Widget* root = static_cast<Widget*>(refcon);
    XPMouseState_t mouse = {x, y, 0, 0};
    intptr_t p1 = reinterpret_cast<intptr_t>(&mouse);
    if (status == xplm_MouseDown) {
        e.mouseCapture = nullptr;
        if (!root->alive || !root->visible) return 0;
        Widget* target = widgetAt(root, x, y, true, true);
        // Whoever takes the press gets the drag and the release.
        for (Widget* w = target; w; w = w->parent) {
            if (dispatchTo(w, xpMsg_MouseDown, p1, 0)) {
                e.mouseCapture = w;
                return 1;
            }
            if (w == root) break;
        }
        return 0;
    }
    Widget* captured = e.mouseCapture;
    if (status == xplm_MouseUp) e.mouseCapture = nullptr;
    if (captured && captured->alive)
        dispatchTo(captured, status == xplm_MouseUp ? xpMsg_MouseUp : xpMsg_MouseDrag, p1, 0);
    return 1;
}

void keyRoot(XPLMWindowID, char key, XPLMKeyFlags flags, char vkey, void* refcon, int losing) {
    Engine& e = engine();
    Widget* root = static_cast<Widget*>(refcon);
    bool focusHere = e.focus && topOf(e.focus) == root;
    if (losing) {
        // Another window took the keyboard: the widget with the focus loses it.
        if (focusHere) {
            Widget* old = e.focus;
            e.focus = nullptr;
            dispatchTo(old, xpMsg_KeyLoseFocus, 1, 0);
        }
        return;
    }
    XPKeyState_t keyState = {key, flags, vkey};
    if (focusHere && XPSendMessageToWidget(e.focus, xpMsg_KeyPress, xpMode_UpChain,
                                           reinterpret_cast<intptr_t>(&keyState), 0))
        return;
    // No widget wanted it: the simulator gets it, as a callback may have left it.
    state().keysToSim.push_back({keyState.key, keyState.flags, keyState.vkey});
}

// Widgets take no right clicks; the host sends none anyway.
int rightClickRoot(XPLMWindowID, int, int, XPLMMouseStatus, void*) {
    return 0;
}

int wheelRoot(XPLMWindowID, int x, int y, int wheel, int clicks, void* refcon) {
    Widget* root = static_cast<Widget*>(refcon);
    if (!root->alive || !root->visible) return 0;
    Widget* target = widgetAt(root, x, y, true, true);
    if (!target) return 0;
    XPMouseState_t mouse = {x, y, wheel, clicks};
    return XPSendMessageToWidget(target, xpMsg_MouseWheel, xpMode_UpChain,
                                 reinterpret_cast<intptr_t>(&mouse), 0);
}

XPLMCursorStatus cursorRoot(XPLMWindowID, int, int, void*) {
    return xplm_CursorDefault;
}

XPWidgetID create(int left, int top, int right, int bottom, int visible, const char* descriptor,
                  int isRoot, XPWidgetID container, XPWidgetFunc_t func, XPWidgetClass cls) {
    Engine& e = engine();
    Widget* parent = nullptr;
    if (container) {
        parent = live(container);
        if (!parent) return nullptr;
        if (isRoot) {
            warn("a root widget cannot have a container");
            parent = nullptr;
        }
    }
    auto owned = std::make_unique<Widget>();
    Widget* w = owned.get();
    w->left = left;
    w->top = top;
    w->right = right;
    w->bottom = bottom;
    w->visible = visible != 0;
    w->isRoot = isRoot != 0;
    w->descriptor = descriptor ? descriptor : "";
    w->widgetClass = cls;
    if (func) w->callbacks.push_back(func);
    e.all.push_back(std::move(owned));
    if (w->isRoot) {
        XPLMCreateWindow_t p = {};
        p.structSize = sizeof p;
        p.left = left;
        p.top = top;
        p.right = right;
        p.bottom = bottom;
        p.visible = w->visible;
        p.drawWindowFunc = drawRoot;
        p.handleMouseClickFunc = mouseRoot;
        p.handleKeyFunc = keyRoot;
        p.handleCursorFunc = cursorRoot;
        p.handleMouseWheelFunc = wheelRoot;
        p.handleRightClickFunc = rightClickRoot;
        p.refcon = w;
        w->window = XPLMCreateWindowEx(&p);
    }
    if (parent) attach(w, parent);
    dispatchTo(w, xpMsg_Create, 0, 0);
    return idOf(w);
}

void destroy(Widget* w, bool recursive, intptr_t byParent) {
    Engine& e = engine();
    if (!w->alive) return;
    if (recursive) {
        std::vector<Widget*> kids = w->children;
        for (Widget* c : kids)
            destroy(c, true, 1);
    }
    dispatchTo(w, xpMsg_Destroy, byParent, 0, true);
    detach(w);
    // Children that stay are left without a parent.
    std::vector<Widget*> kids = w->children;
    w->children.clear();
    for (Widget* c : kids) {
        c->parent = nullptr;
        if (c->alive) dispatchTo(c, xpMsg_AcceptParent, 0, 0);
    }
    if (e.focus == w) dropFocus(0);
    if (e.mouseCapture == w) e.mouseCapture = nullptr;
    if (w->window) {
        XPLMDestroyWindow(w->window);
        w->window = nullptr;
    }
    w->alive = false;
}

} // namespace

Engine& engine() {
    // Never destroyed; at exit every widget gets its destroy message first,
    // so widget functions release what they hold.
    static Engine* e = [] {
        auto* made = new Engine;
        std::atexit([] { resetWidgets(); });
        return made;
    }();
    return *e;
}

Widget* live(XPWidgetID id) {
    if (!id) return nullptr;
    for (auto& w : engine().all)
        if (w.get() == id) {
            if (w->alive) return w.get();
            warn("destroyed widget used");
            return nullptr;
        }
    warn("unknown widget handle");
    return nullptr;
}

int dispatchTo(Widget* w, XPWidgetMessage message, intptr_t p1, intptr_t p2, bool allCallbacks) {
    // Copied: a callback may add callbacks while it runs.
    std::vector<XPWidgetFunc_t> callbacks = w->callbacks;
    int handled = 0;
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
        if ((*it)(message, idOf(w), p1, p2)) {
            handled = 1;
            if (!allCallbacks) break;
        }
    }
    return handled;
}

Widget* topOf(Widget* w) {
    while (w->parent)
        w = w->parent;
    return w;
}

bool isRooted(Widget* w) {
    return topOf(w)->isRoot;
}

bool reallyVisible(Widget* w) {
    for (Widget* p = w; p; p = p->parent)
        if (!p->visible) return false;
    return isRooted(w);
}

} // namespace xwemp::host::widgets

namespace xwemp::host {

void forgetWidgets() {
    using namespace widgets;
    Engine& e = engine();
    // Their functions may live in code that is gone: no message goes out.
    for (auto& w : e.all) {
        if (w->window) XPLMDestroyWindow(w->window);
        w->window = nullptr;
        w->alive = false;
    }
    e.all.clear();
    e.focus = nullptr;
    e.mouseCapture = nullptr;
}

size_t liveWidgetCount() {
    using namespace widgets;
    const auto& all = engine().all;
    return size_t(std::count_if(all.begin(), all.end(), [](const auto& w) { return w->alive; }));
}

void resetWidgets() {
    using namespace widgets;
    Engine& e = engine();
    // Widget functions get their destroy message, so that what they hold is
    // released, as when the plug-in's widgets go away in the simulator.
    std::vector<Widget*> tops;
    for (auto& w : e.all)
        if (w->alive && !w->parent) tops.push_back(w.get());
    for (Widget* w : tops)
        destroy(w, true, 0);
    e.all.clear();
    e.focus = nullptr;
    e.mouseCapture = nullptr;
    resetWidgetDrawing();
}

namespace {
// Attached while this library is loaded (for the process on Linux, from load
// to unload of the DLL on Windows).
struct AttachToCore {
    AttachToCore() {
        attachWidgetLibrary({&resetWidgets, &resetWidgetDrawing, &forgetWidgets, &liveWidgetCount});
    }
    ~AttachToCore() { attachWidgetLibrary({}); }
} attachToCore;
} // namespace

} // namespace xwemp::host

using namespace xwemp::host;
using namespace xwemp::host::widgets;

WIDGET_API XPWidgetID XPCreateWidget(int inLeft, int inTop, int inRight, int inBottom,
                                     int inVisible, const char* inDescriptor, int inIsRoot,
                                     XPWidgetID inContainer, XPWidgetClass inClass) {
    XPWidgetFunc_t func = classFunction(inClass);
    if (!func) {
        warn("unknown widget class " + std::to_string(inClass));
        return nullptr;
    }
    return create(inLeft, inTop, inRight, inBottom, inVisible, inDescriptor, inIsRoot, inContainer,
                  func, inClass);
}

WIDGET_API XPWidgetID XPCreateCustomWidget(int inLeft, int inTop, int inRight, int inBottom,
                                           int inVisible, const char* inDescriptor, int inIsRoot,
                                           XPWidgetID inContainer, XPWidgetFunc_t inCallback) {
    if (!inCallback) {
        warn("custom widget without a widget function");
        return nullptr;
    }
    return create(inLeft, inTop, inRight, inBottom, inVisible, inDescriptor, inIsRoot, inContainer,
                  inCallback, -1);
}

WIDGET_API void XPDestroyWidget(XPWidgetID inWidget, int inDestroyChildren) {
    if (Widget* w = live(inWidget)) destroy(w, inDestroyChildren != 0, 0);
}

WIDGET_API int XPSendMessageToWidget(XPWidgetID inWidget, XPWidgetMessage inMessage,
                                     XPDispatchMode inMode, intptr_t inParam1, intptr_t inParam2) {
    Widget* w = live(inWidget);
    if (!w) return 0;
    switch (inMode) {
    case xpMode_Direct:
        return dispatchTo(w, inMessage, inParam1, inParam2);
    case xpMode_UpChain:
        for (Widget* p = w; p; p = p->parent) {
            if (!p->alive) break;
            if (dispatchTo(p, inMessage, inParam1, inParam2)) return 1;
        }
        return 0;
    case xpMode_Recursive: {
        int handled = dispatchTo(w, inMessage, inParam1, inParam2);
        std::vector<Widget*> kids = w->children;
        for (Widget* c : kids)
            if (c->alive &&
                XPSendMessageToWidget(c, inMessage, xpMode_Recursive, inParam1, inParam2))
                handled = 1;
        return handled;
    }
    case xpMode_DirectAllCallbacks:
        return dispatchTo(w, inMessage, inParam1, inParam2, true);
    case xpMode_Once:
        // Only the newest callback hears it, handled or not.
        return w->callbacks.empty()
                   ? 0
                   : (w->callbacks.back()(inMessage, inWidget, inParam1, inParam2) ? 1 : 0);
    default:
        warn("unknown dispatch mode " + std::to_string(inMode));
        return 0;
    }
}

WIDGET_API void XPPlaceWidgetWithin(XPWidgetID inSubWidget, XPWidgetID inContainer) {
    Widget* w = live(inSubWidget);
    if (!w) return;
    if (w->isRoot) {
        warn("a root widget cannot be placed within another");
        return;
    }
    Widget* container = nullptr;
    if (inContainer) {
        container = live(inContainer);
        if (!container) return;
        if (isAncestorOf(w, container)) {
            warn("a widget cannot be placed within itself or its children");
            return;
        }
    }
    attach(w, container);
    dropFocusIfHidden();
}

WIDGET_API int XPCountChildWidgets(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    return w ? static_cast<int>(w->children.size()) : 0;
}

WIDGET_API XPWidgetID XPGetNthChildWidget(XPWidgetID inWidget, int inIndex) {
    Widget* w = live(inWidget);
    if (!w || inIndex < 0 || inIndex >= static_cast<int>(w->children.size())) return nullptr;
    return idOf(w->children[inIndex]);
}

WIDGET_API XPWidgetID XPGetParentWidget(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    return w ? idOf(w->parent) : nullptr;
}

WIDGET_API void XPShowWidget(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    if (!w || w->visible) return;
    w->visible = true;
    if (w->window) XPLMSetWindowIsVisible(w->window, 1);
    XPSendMessageToWidget(inWidget, xpMsg_Shown, xpMode_UpChain, reinterpret_cast<intptr_t>(w), 0);
}

WIDGET_API void XPHideWidget(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    if (!w || !w->visible) return;
    w->visible = false;
    if (w->window) XPLMSetWindowIsVisible(w->window, 0);
    dropFocusIfHidden();
    XPSendMessageToWidget(inWidget, xpMsg_Hidden, xpMode_UpChain, reinterpret_cast<intptr_t>(w), 0);
}

WIDGET_API int XPIsWidgetVisible(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    return w && reallyVisible(w) ? 1 : 0;
}

WIDGET_API XPWidgetID XPFindRootWidget(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    if (!w) return nullptr;
    Widget* top = topOf(w);
    return top->isRoot ? idOf(top) : nullptr;
}

WIDGET_API void XPBringRootWidgetToFront(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    if (!w) return;
    Widget* top = topOf(w);
    if (top->isRoot && top->window) XPLMBringWindowToFront(top->window);
}

WIDGET_API int XPIsWidgetInFront(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    if (!w) return 0;
    Widget* top = topOf(w);
    return top->isRoot && top->window && XPLMIsWindowInFront(top->window) ? 1 : 0;
}

WIDGET_API void XPGetWidgetGeometry(XPWidgetID inWidget, int* outLeft, int* outTop, int* outRight,
                                    int* outBottom) {
    Widget* w = live(inWidget);
    if (outLeft) *outLeft = w ? w->left : 0;
    if (outTop) *outTop = w ? w->top : 0;
    if (outRight) *outRight = w ? w->right : 0;
    if (outBottom) *outBottom = w ? w->bottom : 0;
}

WIDGET_API void XPSetWidgetGeometry(XPWidgetID inWidget, int inLeft, int inTop, int inRight,
                                    int inBottom) {
    Widget* w = live(inWidget);
    if (!w) return;
    XPWidgetGeometryChange_t change = {inLeft - w->left, inTop - w->top,
                                       (inRight - inLeft) - (w->right - w->left),
                                       (inTop - inBottom) - (w->top - w->bottom)};
    w->left = inLeft;
    w->top = inTop;
    w->right = inRight;
    w->bottom = inBottom;
    if (w->window) XPLMSetWindowGeometry(w->window, inLeft, inTop, inRight, inBottom);
    XPSendMessageToWidget(inWidget, xpMsg_Reshape, xpMode_UpChain, reinterpret_cast<intptr_t>(w),
                          reinterpret_cast<intptr_t>(&change));
}

WIDGET_API XPWidgetID XPGetWidgetForLocation(XPWidgetID inContainer, int inXOffset, int inYOffset,
                                             int inRecursive, int inVisibleOnly) {
    Widget* w = live(inContainer);
    if (!w) return nullptr;
    return idOf(widgetAt(w, inXOffset, inYOffset, inRecursive != 0, inVisibleOnly != 0));
}

WIDGET_API void XPGetWidgetExposedGeometry(XPWidgetID inWidgetID, int* outLeft, int* outTop,
                                           int* outRight, int* outBottom) {
    Widget* w = live(inWidgetID);
    int l = 0, t = 0, r = 0, b = 0;
    if (w) {
        l = w->left, t = w->top, r = w->right, b = w->bottom;
        for (Widget* p = w->parent; p; p = p->parent) {
            l = std::max(l, p->left);
            t = std::min(t, p->top);
            r = std::min(r, p->right);
            b = std::max(b, p->bottom);
        }
    }
    if (outLeft) *outLeft = l;
    if (outTop) *outTop = t;
    if (outRight) *outRight = r;
    if (outBottom) *outBottom = b;
}

WIDGET_API void XPSetWidgetDescriptor(XPWidgetID inWidget, const char* inDescriptor) {
    Widget* w = live(inWidget);
    if (!w) return;
    w->descriptor = inDescriptor ? inDescriptor : "";
    dispatchTo(w, xpMsg_DescriptorChanged, 0, 0);
}

WIDGET_API int XPGetWidgetDescriptor(XPWidgetID inWidget, char* outDescriptor,
                                     int inMaxDescLength) {
    Widget* w = live(inWidget);
    const std::string empty;
    const std::string& d = w ? w->descriptor : empty;
    // strncpy's rule: a text that fills the buffer gets no terminator.
    if (outDescriptor && inMaxDescLength > 0) {
        size_t n = std::min(d.size(), static_cast<size_t>(inMaxDescLength));
        std::memcpy(outDescriptor, d.data(), n);
        if (n < static_cast<size_t>(inMaxDescLength)) outDescriptor[n] = '\0';
    }
    return static_cast<int>(d.size());
}

WIDGET_API XPLMWindowID XPGetWidgetUnderlyingWindow(XPWidgetID inWidget) {
    Widget* w = live(inWidget);
    return w ? topOf(w)->window : nullptr;
}

WIDGET_API void XPSetWidgetProperty(XPWidgetID inWidget, XPWidgetPropertyID inProperty,
                                    intptr_t inValue) {
    Widget* w = live(inWidget);
    if (!w) return;
    w->properties[inProperty] = inValue;
    dispatchTo(w, xpMsg_PropertyChanged, inProperty, inValue);
}

WIDGET_API intptr_t XPGetWidgetProperty(XPWidgetID inWidget, XPWidgetPropertyID inProperty,
                                        int* inExists) {
    Widget* w = live(inWidget);
    auto it = w ? w->properties.find(inProperty) : decltype(w->properties.end()){};
    bool exists = w && it != w->properties.end();
    if (inExists) *inExists = exists ? 1 : 0;
    return exists ? it->second : 0;
}

WIDGET_API XPWidgetID XPSetKeyboardFocus(XPWidgetID inWidget) {
    Engine& e = engine();
    if (!inWidget) {
        dropFocus(0);
        XPLMTakeKeyboardFocus(nullptr);
        return nullptr;
    }
    Widget* w = live(inWidget);
    if (!w) return idOf(e.focus);
    if (w == e.focus) return inWidget;
    // A widget that does not handle the offer keeps the focus where it was.
    if (!dispatchTo(w, xpMsg_KeyTakeFocus, 0, 0) || !w->alive) return idOf(e.focus);
    Widget* old = e.focus;
    e.focus = w;
    if (old && old->alive) dispatchTo(old, xpMsg_KeyLoseFocus, 1, 0);
    Widget* top = topOf(w);
    if (e.focus == w && top->isRoot && top->window) XPLMTakeKeyboardFocus(top->window);
    return idOf(e.focus);
}

WIDGET_API void XPLoseKeyboardFocus(XPWidgetID inWidget) {
    Engine& e = engine();
    Widget* w = live(inWidget);
    if (!w || e.focus != w) return;
    bool hadWindowFocus = windowHasFocus(w);
    e.focus = nullptr;
    dispatchTo(w, xpMsg_KeyLoseFocus, 0, 0);
    // The nearest parent that takes it gets the focus.
    for (Widget* p = w->parent; p && !e.focus; p = p->parent)
        if (dispatchTo(p, xpMsg_KeyTakeFocus, 1, 0)) e.focus = p;
    if (!e.focus && hadWindowFocus) XPLMTakeKeyboardFocus(nullptr);
}

WIDGET_API XPWidgetID XPGetWidgetWithFocus(void) {
    return idOf(engine().focus);
}

WIDGET_API void XPAddWidgetCallback(XPWidgetID inWidget, XPWidgetFunc_t inNewCallback) {
    Widget* w = live(inWidget);
    if (!w || !inNewCallback) return;
    w->callbacks.push_back(inNewCallback);
    // The new callback hears of the widget at once, as a subclass.
    inNewCallback(xpMsg_Create, inWidget, 1, 0);
}

WIDGET_API XPWidgetFunc_t XPGetWidgetClassFunc(XPWidgetClass inWidgetClass) {
    return classFunction(inWidgetClass);
}
