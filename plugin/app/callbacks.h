#pragma once
// The plain functions the simulator calls for the plug-in as a whole. Each
// gets its PilotClient as the reference value and lets no exception out.
#include "XPLMDefs.h"

#include <cstdint>

namespace xwemp {

class PilotClient;

void pluginMenuHandler(void* menuRef, void* itemRef);
void handlePluginMessage(PilotClient& client, XPLMPluginID sender, int message);

// The plug-in's submenu in the Plugins menu; the handler reaches client.
void buildPluginMenu(PilotClient& client);

// The About text of the menu.
const char* aboutText();

// Menu item references.
enum MenuRef : intptr_t {
    kMenuConnect = 0,
    kMenuDisconnect = 1,
    kMenuFlightPlan = 2,
    kMenuDebugConsole = 4,
    kMenuMainWindow = 5,
    kMenuAbout = 6,
};

// Inter-plug-in messages honoured from any sender.
enum PluginMessage : int {
    kMsgShowConnectDialog = 0x1000003,
    kMsgDisconnect = 0x1000005,
    kMsgShowFlightPlanDialog = 0x1000007,
    kMsgFileFlightPlan = 0x1000008,
};

} // namespace xwemp
