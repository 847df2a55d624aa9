#pragma once
// The XPWidgets dialogs not built yet: each exists with its operations, which
// do nothing, so the menu and messages have something to reach. The flight
// plan dialog has its own header.
#include "plugin/ui/flight_plan_dialog.h"
#include "plugin/ui/message_dialog.h"

#include <cstdint>
#include <string>

namespace xwemp {

class FmcDialog {
  public:
    void show() {}
    void hide() {}
    void setFromFlightPlan(const std::string&, const std::string&, const std::string&) {}
    void exportToFms() {}
    int handleMessage(int, intptr_t, intptr_t) { return 0; }
};

class DatarefInspector {
  public:
    void show() {}
    void hide() {}
    int handleMessage(int, intptr_t, intptr_t) { return 0; }
};

} // namespace xwemp
