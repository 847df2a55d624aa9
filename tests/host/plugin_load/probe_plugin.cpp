// A minimal plug-in that touches each kind of host service once, so the
// dlopen path of xwemp-host can be checked end to end.
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMPlugin.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstdio>
#include <cstring>

namespace {

XPLMWindowID window = nullptr;
XPLMDataRef squawk = nullptr;
int ticks = 0;

void say(const char* text) {
    char line[256];
    std::snprintf(line, sizeof line, "Probe: %s\n", text);
    XPLMDebugString(line);
}

void draw(XPLMWindowID id, void*) {
    int l, t, r, b;
    XPLMGetWindowGeometry(id, &l, &t, &r, &b);
    float green[3] = {0, 1, 0};
    XPLMDrawString(green, l + 4, b + 4, "probe window", nullptr, xplmFont_Basic);
}

void key(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}
int mouse(XPLMWindowID, int, int, XPLMMouseStatus status, void*) {
    if (status == xplm_MouseDown) say("window clicked");
    return 1;
}

void toggle(void*) {
    XPLMSetWindowIsVisible(window, !XPLMGetWindowIsVisible(window));
    say(XPLMGetWindowIsVisible(window) ? "window shown" : "window hidden");
}

void menu(void*, void* item) {
    char text[64];
    std::snprintf(text, sizeof text, "menu item %d, squawk %d",
                  static_cast<int>(reinterpret_cast<intptr_t>(item)), XPLMGetDatai(squawk));
    say(text);
}

float tick(float, float, int, void*) {
    char text[64];
    std::snprintf(text, sizeof text, "tick %d", ++ticks);
    say(text);
    return 1.0f;
}

} // namespace

PLUGIN_API int XPluginStart(char* name, char* signature, char* description) {
    std::strcpy(name, "Probe");
    std::strcpy(signature, "xwemp.probe");
    std::strcpy(description, "Checks the host");
    squawk = XPLMFindDataRef("sim/cockpit/radios/transponder_code");
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    int item = XPLMAppendMenuItem(plugins, "Probe", nullptr, 1);
    XPLMMenuID sub = XPLMCreateMenu("Probe", plugins, item, menu, nullptr);
    XPLMAppendMenuItem(sub, "Say", reinterpret_cast<void*>(3), 1);
    window = XPLMCreateWindow(100, 200, 300, 100, 0, draw, key, mouse, nullptr);
    XPLMRegisterHotKey(XPLM_VK_F1, xplm_DownFlag, "Toggle probe", toggle, nullptr);
    XPLMRegisterFlightLoopCallback(tick, 1.0f, nullptr);
    say("started");
    return 1;
}

PLUGIN_API void XPluginStop(void) {
    XPLMUnregisterFlightLoopCallback(tick, nullptr);
    XPLMDestroyWindow(window);
    say("stopped");
}

PLUGIN_API int XPluginEnable(void) {
    say("enabled");
    return 1;
}

PLUGIN_API void XPluginDisable(void) {
    say("disabled");
}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID from, int message, void*) {
    char text[64];
    std::snprintf(text, sizeof text, "message %d from %d", message, from);
    say(text);
}
