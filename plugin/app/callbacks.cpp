#include "plugin/app/callbacks.h"
#include "plugin/app/pilot_client.h"
#include "plugin/core/guard.h"
#include "plugin/core/texts.h"

#include "XPLMMenus.h"

#include <string>

namespace xwemp {

namespace {

PilotClient* clientOf(void* refcon) {
    return static_cast<PilotClient*>(refcon);
}

} // namespace

const char* aboutText() {
    static const std::string text = std::string("X-Wemp/") + kPlatformTag + " " + kPluginVersion +
                                    "(Rev. " + kPluginRevision + ")  -  " +
                                    "Flying online on the Koru network. " + kStatusWebHost;
    return text.c_str();
}

void pluginMenuHandler(void* menuRef, void* itemRef) {
    guarded("menu", [=] {
        PilotClient* c = clientOf(menuRef);
        if (!c) return;
        switch (reinterpret_cast<intptr_t>(itemRef)) {
        case kMenuMainWindow:
            c->toggleMainWindow();
            break;
        case kMenuConnect:
            c->getConnectDialog().show();
            break;
        case kMenuDisconnect:
            c->getDisconnectDialog().show();
            break;
        case kMenuFlightPlan:
            c->getFlightPlanDialog().show();
            break;
        case kMenuDebugConsole:
            c->setDebugConsoleVisible(!c->isDebugConsoleVisible());
            break;
        case kMenuAbout:
            c->getMessageDialog().showText(aboutText());
            break;
        default:
            break;
        }
    });
}

void handlePluginMessage(PilotClient& c, XPLMPluginID sender, int message) {
    guarded("plug-in message", [&] {
        if (sender == 0 /* the simulator itself */) {
            if (message == 102) c.identifyOwnAircraft(); // a plane was loaded
            if (message == 103) c.identifyAirport();
        }
        switch (message) {
        case kMsgShowConnectDialog:
            c.getConnectDialog().show();
            break;
        case kMsgDisconnect:
            c.disconnect();
            break;
        case kMsgShowFlightPlanDialog:
            c.getFlightPlanDialog().show();
            break;
        case kMsgFileFlightPlan:
            c.fileFlightPlan();
            break;
        default:
            break;
        }
    });
}

void buildPluginMenu(PilotClient& client) {
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    const int item = XPLMAppendMenuItem(plugins, kPluginName, nullptr, 1);
    XPLMMenuID menu = XPLMCreateMenu(kPluginName, plugins, item, pluginMenuHandler, &client);
    auto append = [menu](const char* text, MenuRef ref) {
        return XPLMAppendMenuItem(menu, text, reinterpret_cast<void*>(intptr_t(ref)), 1);
    };
    append("Toggle X-Wemp main window", kMenuMainWindow);
    const int connect = append("Connect...", kMenuConnect);
    const int disconnect = append("Disconnect", kMenuDisconnect);
    const int flightPlan = append("Send Flightplan...", kMenuFlightPlan);
    append("Toggle console (debug) window", kMenuDebugConsole);
    append("About...", kMenuAbout);
    XPLMEnableMenuItem(menu, disconnect, 0);
    client.setMenu(menu, connect, disconnect, flightPlan);
}

} // namespace xwemp
