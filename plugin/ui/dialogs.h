#pragma once
// The XPWidgets dialogs not built yet: each exists with its operations, which
// do nothing, so the menu and messages have something to reach.
#include "plugin/ui/dataref_inspector.h"
#include "plugin/ui/fmc_dialog.h"
#include "plugin/ui/message_dialog.h"

#include <cstdint>
#include <string>

namespace xwemp {

class FlightPlanDialog {
  public:
    void show() {}
    void hide() {}
    void fillIdentity() {}
    void fill(bool) {}
    void loadDefault() {}
    void onAirportChanged() {}
    void refreshTypePopup() {}
    void refreshAirlinePopup() {}
    void setAircraftTypeFromSim() {}
    void setFollowMeCarMode(bool) {}
    bool submit(bool) { return false; }
    int handleMessage(int, intptr_t, intptr_t) { return 0; }
};

} // namespace xwemp
