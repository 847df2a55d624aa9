#include "plugin/xplane/widget_binding.h"
#include "plugin/core/guard.h"

#include "XPWidgets.h"

namespace xwemp {

namespace {

int forwardWidgetMessage(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                         intptr_t param2) {
    if (message == xpMsg_Create || message == xpMsg_Destroy) return 0;
    return guarded("widget message", 0, [&] {
        auto* handler = reinterpret_cast<WidgetHandler*>(
            XPGetWidgetProperty(widget, xpProperty_Refcon, nullptr));
        return handler ? handler->handleMessage(message, param1, param2) : 0;
    });
}

} // namespace

void bindWidgetMessages(XPWidgetID widget, WidgetHandler& handler) {
    XPSetWidgetProperty(widget, xpProperty_Refcon, reinterpret_cast<intptr_t>(&handler));
    XPAddWidgetCallback(widget, forwardWidgetMessage);
}

} // namespace xwemp
