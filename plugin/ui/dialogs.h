#pragma once
// The XPWidgets dialogs the client opens, in one include.
#include "plugin/ui/dataref_inspector.h"
#include "plugin/ui/flight_plan_dialog.h"
#include "plugin/ui/fmc_dialog.h"
#include "plugin/ui/message_dialog.h"
