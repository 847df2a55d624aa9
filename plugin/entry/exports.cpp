// The five functions the simulator calls, and the process-wide PilotClient.
#include "plugin/app/callbacks.h"
#include "plugin/app/pilot_client.h"
#include "plugin/audio/sound_player.h"
#include "plugin/core/guard.h"
#include "plugin/core/log.h"
#include "plugin/core/texts.h"
#include "plugin/ui/panel_graphics.h"
#include "plugin/xplane/flight_loop.h"

#include "XPLMUtilities.h"

#include <cstdio>
#include <memory>

using namespace xwemp;

namespace {

// The simulator's buffers for name, signature and description.
constexpr size_t kInfoBufferSize = 256;

// Built at start and gone at stop: the simulator's functions may be called
// only between the two. A failed construction leaves no client and every
// entry point does nothing.
std::unique_ptr<PilotClient> client;
// Every frame, from the frame after start.
FlightLoop mainLoop;

} // namespace

PLUGIN_API int XPluginStart(char* outName, char* outSignature, char* outDescription) {
    std::snprintf(outName, kInfoBufferSize, "%s", kPluginName);
    std::snprintf(outSignature, kInfoBufferSize, "%s", kPluginSignature);
    std::snprintf(outDescription, kInfoBufferSize,
                  "%s %s (%s) - Fly online on Koru with pilots and controllers of the network",
                  kPluginName, kPluginVersion, kPluginRevision);
    setLogSink(&XPLMDebugString);
    guarded("start", [] {
        client = std::make_unique<PilotClient>();
        if (!SoundPlayer::init()) logText(" Zodor SoundInit error\r\n");
        if (!PanelGraphics::init()) logText("ZOdor Graphics init error\r\n");
        panelStatusFlags = 0x01;
        buildPluginMenu(*client);
        client->start();
        mainLoop.start(-1.0f, [] {
            client->onFlightLoop();
            return -1.0f;
        });
    });
    return 1;
}

PLUGIN_API void XPluginStop(void) {
    guarded("stop", [] {
        mainLoop.stop();
        if (client) client->publishedDatarefs().unpublish();
        if (client) client->stop();
        SoundPlayer::release();
        PanelGraphics::shutdown();
        client.reset();
    });
}

PLUGIN_API int XPluginEnable(void) {
    guarded("enable", [] {
        if (!client) return;
        client->onEnable();
        client->publishedDatarefs().publish();
    });
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    guarded("disable", [] {
        if (client) client->onDisable();
    });
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID inFrom, int inMessage, void*) {
    if (client) handlePluginMessage(*client, inFrom, inMessage);
}
