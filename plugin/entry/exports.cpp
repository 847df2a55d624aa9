// The five functions the simulator calls, and the process-wide PilotClient.
#include "plugin/core/log.h"
#include "plugin/core/pilot_client.h"
#include "plugin/core/version.h"
#include "plugin/entry/callbacks.h"
#include "plugin/entry/guard.h"
#include "plugin/ui/panel_graphics.h"
#include "plugin/ui/sound_player.h"

#include "XPLMMenus.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstdio>
#include <memory>

using namespace xwemp;

namespace {

// The simulator's buffers for name, signature and description.
constexpr size_t kInfoBufferSize = 256;

// Built when the simulator loads the library, gone when it unloads it. A
// failed construction leaves no client and every callback does nothing.
struct ClientHolder {
    std::unique_ptr<PilotClient> client;
    ClientHolder() {
        setLogSink(&XPLMDebugString);
        guarded("load", [this] { client = std::make_unique<PilotClient>(); });
    }
    ~ClientHolder() {
        guarded("unload", [this] { client.reset(); });
    }
};
ClientHolder holder;

void buildMenu(PilotClient& client) {
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    const int item = XPLMAppendMenuItem(plugins, kPluginName, nullptr, 1);
    XPLMMenuID menu = XPLMCreateMenu(kPluginName, plugins, item, pluginMenuHandler, nullptr);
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

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::snprintf(outName, kInfoBufferSize, "%s", kPluginName);
    std::snprintf(outSignature, kInfoBufferSize, "%s", kPluginSignature);
    std::snprintf(outDescription, kInfoBufferSize,
                  "%s %s (%s) - Fly online on Koru with pilots and controllers of the network",
                  kPluginName, kPluginVersion, kPluginRevision);
    guarded("start", [] {
        if (!SoundPlayer::init()) logText(" Zodor SoundInit error\r\n");
        if (!PanelGraphics::init()) logText("ZOdor Graphics init error\r\n");
        panelStatusFlags = 0x01;
        if (!holder.client) return;
        buildMenu(*holder.client);
        holder.client->start();
        XPLMRegisterFlightLoopCallback(flightLoopCallback, -1.0f, nullptr);
    });
    return 1;
}

PLUGIN_API void XPluginStop(void) {
    guarded("stop", [] {
        XPLMUnregisterFlightLoopCallback(flightLoopCallback, nullptr);
        if (holder.client) holder.client->stop();
        SoundPlayer::release();
        PanelGraphics::shutdown();
    });
}

PLUGIN_API int XPluginEnable(void) {
    guarded("enable", [] {
        if (holder.client) holder.client->onEnable();
    });
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    guarded("disable", [] {
        if (holder.client) holder.client->onDisable();
    });
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    handlePluginMessage(inFrom, inMessage);
}
