#pragma once
// Widget callbacks that reach their dialog through the widget's reference
// value property, so no callback looks its object up in a global.
#include "XPWidgetDefs.h"

#include <cstdint>

namespace xwemp {

class WidgetHandler {
  public:
    virtual ~WidgetHandler() = default;
    virtual int handleMessage(XPWidgetMessage message, intptr_t param1, intptr_t param2) = 0;
};

// Sends widget's messages to handler (except its birth and death, which no
// dialog handles). The handler must destroy the widget before it goes.
void bindWidgetMessages(XPWidgetID widget, WidgetHandler& handler);

} // namespace xwemp
