#pragma once
#include "plugin/ui/flight_plan_dialog.h"

namespace xwemp {

class PilotClient;

// The flight plan dialog edits the client's plan and files it through the
// client.
FlightPlanDialogHooks flightPlanDialogHooks(PilotClient& client);

} // namespace xwemp
