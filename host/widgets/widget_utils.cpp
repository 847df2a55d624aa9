// The widget utilities: building widgets from a table, moving them, fixed
// layout, and the behaviours that widget functions call first (select,
// defocus, drag).
#include "host/state.h"
#include "host/widgets/engine.h"

#include "XPWidgetUtils.h"
#include "XPWidgets.h"

using namespace xwemp::host;
using namespace xwemp::host::widgets;

namespace {
const XPMouseState_t* mouseOf(intptr_t p1) {
    return reinterpret_cast<const XPMouseState_t*>(p1);
}
} // namespace

WIDGET_API void XPUCreateWidgets(const XPWidgetCreate_t* inWidgetDefs, int inCount,
                                 XPWidgetID inParamParent, XPWidgetID* ioWidgets) {
    if (!inWidgetDefs || !ioWidgets) return;
    for (int n = 0; n < inCount; ++n) {
        const XPWidgetCreate_t& d = inWidgetDefs[n];
        XPWidgetID parent = nullptr;
        if (d.containerIndex == PARAM_PARENT)
            parent = inParamParent;
        else if (d.containerIndex >= 0 && d.containerIndex < n)
            parent = ioWidgets[d.containerIndex];
        else if (d.containerIndex != NO_PARENT)
            warn("widget table entry " + std::to_string(n) + " names a container after itself");
        ioWidgets[n] = XPCreateWidget(d.left, d.top, d.right, d.bottom, d.visible, d.descriptor,
                                      d.isRoot, parent, d.widgetClass);
    }
}

WIDGET_API void XPUMoveWidgetBy(XPWidgetID inWidget, int inDeltaX, int inDeltaY) {
    int l, t, r, b;
    XPGetWidgetGeometry(inWidget, &l, &t, &r, &b);
    XPSetWidgetGeometry(inWidget, l + inDeltaX, t + inDeltaY, r + inDeltaX, b + inDeltaY);
}

WIDGET_API int XPUFixedLayout(XPWidgetMessage inMessage, XPWidgetID inWidget, intptr_t inParam1,
                              intptr_t inParam2) {
    if (inMessage != xpMsg_Reshape || inParam1 != reinterpret_cast<intptr_t>(inWidget) || !inParam2)
        return 0;
    Widget* w = live(inWidget);
    if (!w) return 0;
    const auto* change = reinterpret_cast<const XPWidgetGeometryChange_t*>(inParam2);
    if (change->dx == 0 && change->dy == 0) return 0;
    std::vector<Widget*> kids = w->children;
    for (Widget* c : kids)
        if (c->alive) XPUMoveWidgetBy(idOf(c), change->dx, change->dy);
    // Others up the chain may want to hear of the move too.
    return 0;
}

WIDGET_API int XPUSelectIfNeeded(XPWidgetMessage inMessage, XPWidgetID inWidget, intptr_t, intptr_t,
                                 int inEatClick) {
    if (inMessage != xpMsg_MouseDown || XPIsWidgetInFront(inWidget)) return 0;
    XPBringRootWidgetToFront(inWidget);
    return inEatClick ? 1 : 0;
}

WIDGET_API int XPUDefocusKeyboard(XPWidgetMessage inMessage, XPWidgetID, intptr_t, intptr_t,
                                  int inEatClick) {
    if (inMessage != xpMsg_MouseDown) return 0;
    XPSetKeyboardFocus(nullptr);
    return inEatClick ? 1 : 0;
}

WIDGET_API int XPUDragWidget(XPWidgetMessage inMessage, XPWidgetID inWidget, intptr_t inParam1,
                             intptr_t, int inLeft, int inTop, int inRight, int inBottom) {
    Widget* w = live(inWidget);
    if (!w || !inParam1) return 0;
    const XPMouseState_t* m = mouseOf(inParam1);
    switch (inMessage) {
    case xpMsg_MouseDown:
        if (m->x < inLeft || m->x > inRight || m->y < inBottom || m->y > inTop) return 0;
        XPSetWidgetProperty(inWidget, xpProperty_Dragging, 1);
        XPSetWidgetProperty(inWidget, xpProperty_DragXOff, m->x - w->left);
        XPSetWidgetProperty(inWidget, xpProperty_DragYOff, m->y - w->top);
        return 1;
    case xpMsg_MouseDrag:
    case xpMsg_MouseUp: {
        if (!XPGetWidgetProperty(inWidget, xpProperty_Dragging, nullptr)) return 0;
        int left =
            m->x - static_cast<int>(XPGetWidgetProperty(inWidget, xpProperty_DragXOff, nullptr));
        int top =
            m->y - static_cast<int>(XPGetWidgetProperty(inWidget, xpProperty_DragYOff, nullptr));
        XPUMoveWidgetBy(inWidget, left - w->left, top - w->top);
        if (inMessage == xpMsg_MouseUp) XPSetWidgetProperty(inWidget, xpProperty_Dragging, 0);
        return 1;
    }
    default:
        return 0;
    }
}
