// Start of the library: loading once per process, taking X-Plane's
// multiplayer slots, and the draw callbacks.
#include "plugin/csl/csl_state.h"
#include "plugin/csl/csl_loader.h"
#include "plugin/csl/csl_textures.h"

#include "plugin/core/log.h"

#include "XPLMDisplay.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace xwemp {

const char* const kCslInitProblems = "There were problems initializing VOzozudAro.  Please examine "
                                     "X-Plane's error.out file for detailed information.";
const char* const kCslEnableProblems = "VOzozudAro was not able to start up multiplayer visuals "
                                       "because another plugin is controlling aircraft.";

namespace {

// The gauge callback registered before the gauges carries all bits set.
void* const kBeforeGauges = reinterpret_cast<void*>(~uintptr_t(0));

int gaugeDrawCallback(XPLMDrawingPhase phase, int isBefore, void* refcon) {
    return cslGaugeDrawCallback(phase, isBefore, refcon);
}

int planeDrawCallback(XPLMDrawingPhase phase, int isBefore, void* refcon) {
    return cslPlaneDrawCallback(phase, isBefore, refcon);
}

} // namespace

std::string cslInit(const char* cslFolder, const char* relatedPath, const char* lightsPath,
                    const char* doc8643Path, const char* defaultIcao, CslIntPrefCallback intPref,
                    CslFloatPrefCallback floatPref) {
    CslState& s = cslState();
    // A second load would read every package again and register the draw
    // callbacks twice, drawing each plane twice a frame.
    if (s.initialised) return s.initResult;
    s.defaultIcao = defaultIcao ? defaultIcao : "";
    s.intPref = intPref;
    s.floatPref = floatPref;
    fetchGlEntryPoints();
    const bool loaded = loadCslPackages(cslFolder ? cslFolder : "", relatedPath ? relatedPath : "",
                                        doc8643Path ? doc8643Path : "");
    initRenderer();
    const std::string lightsFile = lightsPath ? lightsPath : "";
    const bool lights = loadLightTexture(lightsFile);
    if (!lights)
        logText("VUD WARNING: we failed to find VUD's custom lighting texture at " + lightsFile +
                ".\n");
    XPLMRegisterDrawCallback(gaugeDrawCallback, xplm_Phase_Gauges, 0, nullptr);
    XPLMRegisterDrawCallback(gaugeDrawCallback, xplm_Phase_Gauges, 1, kBeforeGauges);
    XPLMRegisterDrawCallback(planeDrawCallback, xplm_Phase_Airplanes, 0, nullptr);
    s.initialised = true;
    s.initResult = loaded && lights ? "" : kCslInitProblems;
    return s.initResult;
}

std::string cslEnable() {
    CslState& s = cslState();
    s.slotModels.assign(1, "");
    for (const auto& package : s.packages)
        for (const auto& model : package->models) {
            if (model->kind != 0) continue;
            model->slot = int(s.slotModels.size());
            s.slotModels.push_back(model->path);
        }
    std::vector<char*> list;
    for (std::string& slot : s.slotModels)
        list.push_back(&slot[0]);
    list.push_back(nullptr);
    std::string result;
    if (XPLMAcquirePlanes(list.data(), nullptr, nullptr)) {
        XPLMSetActiveAircraftCount(1);
    } else {
        logText("WARNING: VOzozudAro did not acquire multiplayer planes!!\n");
        result = kCslEnableProblems;
    }
    int total = 0, active = 0;
    XPLMPluginID controller = 0;
    XPLMCountAircraft(&total, &active, &controller);
    return result;
}

void cslLoadSlotModels() {
    const CslState& s = cslState();
    int total = 0, active = 0;
    XPLMPluginID controller = 0;
    XPLMCountAircraft(&total, &active, &controller);
    if (controller != XPLMGetMyID()) return;
    const int n = std::min(total, int(s.slotModels.size()));
    for (int i = 1; i < n; ++i) {
        const std::string& wanted = s.slotModels[size_t(i)];
        if (wanted.empty()) continue;
        char file[256] = {};
        char path[512] = {};
        XPLMGetNthAircraftModel(i, file, path);
        if (wanted != path) XPLMSetAircraftModel(i, wanted.c_str());
    }
}

int cslGaugeDrawCallback(int, int, void* refcon) {
    // X-Plane counts the multiplayer aircraft as active only while it draws
    // its gauges (TCAS); 1 at all other times.
    XPLMSetActiveAircraftCount(refcon ? cslState().activeAircraftCount : 1);
    return 1;
}

void pumpCslLoads() {
    // The share of a frame that finished loads may take; what is left waits
    // for the next frame.
    constexpr auto kBudget = std::chrono::milliseconds(3);
    const auto deadline = std::chrono::steady_clock::now() + kBudget;
    cslLoader().runCompletions();
    pumpCslTextures(deadline);
}

int cslPlaneDrawCallback(int, int isBefore, void* refcon) {
    pumpCslLoads();
    const CslState& s = cslState();
    if (s.renderer)
        s.renderer(s.rendererRefcon, isBefore, refcon);
    else
        renderPlanes();
    return 1;
}

} // namespace xwemp
