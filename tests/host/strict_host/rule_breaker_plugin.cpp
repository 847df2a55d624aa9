// A plug-in that breaks one of X-Plane's rules, chosen by XWEMP_BREAK in the
// environment, so a test can see xwemp-host fail the run for it.
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* rule() {
    const char* r = std::getenv("XWEMP_BREAK");
    return r ? r : "";
}

bool breaks(const char* name) {
    return std::strcmp(rule(), name) == 0;
}

float tick(float, float, int, void*) {
    if (breaks("read-only-write"))
        XPLMSetDatad(XPLMFindDataRef("sim/flightmodel/position/latitude"), 10.0);
    if (breaks("draw-from-flight-loop")) {
        float white[3] = {1, 1, 1};
        XPLMDrawString(white, 10, 10, "from a flight loop", nullptr, xplmFont_Basic);
    }
    return -1.0f;
}

} // namespace

PLUGIN_API int XPluginStart(char* name, char* signature, char* description) {
    std::strcpy(name, "Rule breaker");
    std::strcpy(signature, "xwemp.rulebreaker");
    std::strcpy(description, "Breaks one rule");
    if (breaks("null-callback"))
        XPLMCreateWindow(0, 100, 100, 0, 1, nullptr, nullptr, nullptr, nullptr);
    XPLMRegisterFlightLoopCallback(tick, -1.0f, nullptr);
    return 1;
}

PLUGIN_API void XPluginStop(void) {
    XPLMUnregisterFlightLoopCallback(tick, nullptr);
}

PLUGIN_API int XPluginEnable(void) {
    return 1;
}

PLUGIN_API void XPluginDisable(void) {}

PLUGIN_API void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
