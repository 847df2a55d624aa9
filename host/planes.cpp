// Multiplayer aircraft slots and the camera.
#include "host/gl/offscreen.h"
#include "host/state.h"

#include "XPLMCamera.h"
#include "XPLMPlanes.h"

#include <algorithm>
#include <cstring>

namespace xwemp::host {

namespace {
// The user's aircraft and 19 multiplayer slots.
constexpr int kAircraftSlots = 20;
} // namespace

void resetPlanes() {
    State& s = state();
    s.aircraftModels.assign(kAircraftSlots, "");
    s.aircraftModels[0] = s.xplaneDir + "Aircraft/Laminar Research/Cessna 172SP/Cessna_172SP.acf";
    s.activeAircraft = 1;
    s.camera = {0, 2, 0, 0, 0, 0, 1};
}

} // namespace xwemp::host

using namespace xwemp::host;

XPLM_API void XPLMSetUsersAircraft(const char* inAircraftPath) {
    if (inAircraftPath) state().aircraftModels[0] = inAircraftPath;
}

XPLM_API void XPLMPlaceUserAtAirport(const char*) {}

XPLM_API void XPLMCountAircraft(int* outTotalAircraft, int* outActiveAircraft,
                                XPLMPluginID* outController) {
    const State& s = state();
    if (outTotalAircraft) *outTotalAircraft = static_cast<int>(s.aircraftModels.size());
    if (outActiveAircraft) *outActiveAircraft = s.activeAircraft;
    if (outController) *outController = s.planesHolder;
}

XPLM_API void XPLMGetNthAircraftModel(int inIndex, char* outFileName, char* outPath) {
    const State& s = state();
    std::string path;
    if (inIndex >= 0 && inIndex < static_cast<int>(s.aircraftModels.size()))
        path = s.aircraftModels[inIndex];
    std::string file =
        path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // The documented buffer sizes: 256 for the name, 512 for the path.
    if (outFileName) {
        std::string f = file.substr(0, 255);
        std::memcpy(outFileName, f.c_str(), f.size() + 1);
    }
    if (outPath) {
        std::string p = path.substr(0, 511);
        std::memcpy(outPath, p.c_str(), p.size() + 1);
    }
}

XPLM_API int XPLMAcquirePlanes(char** inAircraft, XPLMPlanesAvailable_f inCallback,
                               void* inRefcon) {
    State& s = state();
    if (s.planesHolder == XPLM_NO_PLUGIN_ID || s.planesHolder == kPluginId) {
        s.planesHolder = kPluginId;
        // Entry n is plane n; entry 0, the user's aircraft, is not loaded here.
        for (int n = 0; inAircraft && inAircraft[n] && n < kAircraftSlots; ++n)
            if (n > 0 && *inAircraft[n]) s.aircraftModels[n] = inAircraft[n];
        return 1;
    }
    if (inCallback) s.planesWaiters.push_back({inCallback, inRefcon});
    return 0;
}

XPLM_API void XPLMReleasePlanes(void) {
    State& s = state();
    if (s.planesHolder != kPluginId) return;
    s.planesHolder = XPLM_NO_PLUGIN_ID;
    s.activeAircraft = 1;
    auto waiters = std::move(s.planesWaiters);
    s.planesWaiters.clear();
    for (auto& w : waiters)
        w.func(w.refcon);
}

XPLM_API void XPLMSetActiveAircraftCount(int inCount) {
    State& s = state();
    if (s.planesHolder != kPluginId) {
        warn("XPLMSetActiveAircraftCount without holding the planes");
        return;
    }
    s.activeAircraft = std::max(1, std::min(inCount, static_cast<int>(s.aircraftModels.size())));
}

XPLM_API void XPLMSetAircraftModel(int inIndex, const char* inAircraftPath) {
    State& s = state();
    if (s.planesHolder != kPluginId || inIndex < 1 ||
        inIndex >= static_cast<int>(s.aircraftModels.size()) || !inAircraftPath) {
        warn("XPLMSetAircraftModel refused for slot " + std::to_string(inIndex));
        return;
    }
    s.aircraftModels[inIndex] = inAircraftPath;
}

XPLM_API void XPLMDisableAIForPlane(int) {}

XPLM_API void XPLMDrawAircraft(int inPlaneIndex, float inX, float inY, float inZ, float inPitch,
                               float inRoll, float inYaw, int inFullDraw, XPLMPlaneDrawState_t*) {
    state().aircraft.push_back({inPlaneIndex, inX, inY, inZ, inPitch, inRoll, inYaw, inFullDraw});
    gl::drawAircraftMarker(inX, inY, inZ, inPitch, inRoll, inYaw);
}

XPLM_API void XPLMReinitUsersPlane(void) {}

XPLM_API void XPLMControlCamera(XPLMCameraControlDuration inHowLong,
                                XPLMCameraControl_f inControlFunc, void* inRefcon) {
    State& s = state();
    s.cameraControl = inControlFunc;
    s.cameraRefcon = inRefcon;
    s.cameraDuration = inHowLong;
}

XPLM_API void XPLMDontControlCamera(void) {
    State& s = state();
    s.cameraControl = nullptr;
    s.cameraRefcon = nullptr;
    s.cameraDuration = 0;
}

XPLM_API int XPLMIsCameraBeingControlled(XPLMCameraControlDuration* outCameraControlDuration) {
    const State& s = state();
    if (outCameraControlDuration) *outCameraControlDuration = s.cameraDuration;
    return s.cameraControl ? 1 : 0;
}

XPLM_API void XPLMReadCameraPosition(XPLMCameraPosition_t* outCameraPosition) {
    if (outCameraPosition) *outCameraPosition = state().camera;
}
