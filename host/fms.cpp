// The FMS: a flight plan of up to 100 entries, each a navaid from the
// navigation database or a latitude/longitude point. The GPS flies toward the
// FMS's destination entry.
#include "host/sim_controls.h"
#include "host/state.h"

#include <algorithm>
#include <cstring>

namespace xwemp::host {

namespace {

bool inRange(int index) {
    return index >= 0 && index < kFmsSize;
}

State::FmsEntry& entryAt(int index) {
    auto& fms = state().fms;
    if (size_t(index) >= fms.size()) fms.resize(size_t(index) + 1);
    return fms[size_t(index)];
}

void copyId(char* out, const std::string& id) {
    // The SDK asks callers for 256-character buffers.
    const size_t n = std::min<size_t>(id.size(), 255);
    std::memcpy(out, id.data(), n);
    out[n] = '\0';
}

} // namespace

bool setFmsNavaid(int index, const std::string& id, XPLMNavType type, int altitude) {
    if (!inRange(index)) return false;
    const XPLMNavRef ref = XPLMFindNavAid(nullptr, id.c_str(), nullptr, nullptr, nullptr, type);
    if (ref == XPLM_NAV_NOT_FOUND) return false;
    XPLMSetFMSEntryInfo(index, ref, altitude);
    return true;
}

void clearFms() {
    state().fms.clear();
    state().fmsDisplayed = 0;
    state().fmsDestination = 0;
}

void setAircraftSlots(int count) {
    auto& models = state().aircraftModels;
    models.resize(size_t(std::clamp(count, 1, 20)));
    state().activeAircraft = std::min(state().activeAircraft, int(models.size()));
}

} // namespace xwemp::host

using namespace xwemp::host;

int XPLMCountFMSEntries(void) {
    return int(state().fms.size());
}

int XPLMGetDisplayedFMSEntry(void) {
    return state().fmsDisplayed;
}

int XPLMGetDestinationFMSEntry(void) {
    return state().fmsDestination;
}

void XPLMSetDisplayedFMSEntry(int inIndex) {
    if (inIndex >= 0 && inIndex < int(state().fms.size())) state().fmsDisplayed = inIndex;
}

void XPLMSetDestinationFMSEntry(int inIndex) {
    if (inIndex >= 0 && inIndex < int(state().fms.size())) state().fmsDestination = inIndex;
}

void XPLMGetFMSEntryInfo(int inIndex, XPLMNavType* outType, char* outID, XPLMNavRef* outRef,
                         int* outAltitude, float* outLat, float* outLon) {
    State::FmsEntry empty;
    const auto& fms = state().fms;
    const State::FmsEntry& e =
        inIndex >= 0 && size_t(inIndex) < fms.size() ? fms[size_t(inIndex)] : empty;
    if (outType) *outType = e.type;
    if (outID) copyId(outID, e.id);
    if (outRef) *outRef = e.ref;
    if (outAltitude) *outAltitude = e.altitude;
    if (outLat) *outLat = e.latitude;
    if (outLon) *outLon = e.longitude;
}

void XPLMSetFMSEntryInfo(int inIndex, XPLMNavRef inRef, int inAltitude) {
    if (inIndex < 0 || inIndex >= kFmsSize) {
        warn("XPLMSetFMSEntryInfo: index " + std::to_string(inIndex) + " out of range");
        return;
    }
    XPLMNavType type = xplm_Nav_Unknown;
    char id[256] = {};
    float lat = 0, lon = 0;
    XPLMGetNavAidInfo(inRef, &type, &lat, &lon, nullptr, nullptr, nullptr, id, nullptr, nullptr);
    if (type == xplm_Nav_Unknown) {
        warn("XPLMSetFMSEntryInfo: no navaid " + std::to_string(inRef));
        return;
    }
    State::FmsEntry& e = entryAt(inIndex);
    e.type = type;
    e.id = id;
    e.ref = inRef;
    e.altitude = inAltitude;
    e.latitude = lat;
    e.longitude = lon;
}

void XPLMSetFMSEntryLatLon(int inIndex, float inLat, float inLon, int inAltitude) {
    if (inIndex < 0 || inIndex >= kFmsSize) {
        warn("XPLMSetFMSEntryLatLon: index " + std::to_string(inIndex) + " out of range");
        return;
    }
    State::FmsEntry& e = entryAt(inIndex);
    e = State::FmsEntry();
    e.type = xplm_Nav_LatLon;
    e.altitude = inAltitude;
    e.latitude = inLat;
    e.longitude = inLon;
}

void XPLMClearFMSEntry(int inIndex) {
    auto& fms = state().fms;
    if (inIndex < 0 || size_t(inIndex) >= fms.size()) return;
    fms.erase(fms.begin() + inIndex);
    // A plan with fewer entries keeps pointing inside itself.
    const int last = std::max(0, int(fms.size()) - 1);
    state().fmsDisplayed = std::min(state().fmsDisplayed, last);
    state().fmsDestination = std::min(state().fmsDestination, last);
}

XPLMNavType XPLMGetGPSDestinationType(void) {
    const auto& fms = state().fms;
    const int d = state().fmsDestination;
    return size_t(d) < fms.size() ? fms[size_t(d)].type : xplm_Nav_Unknown;
}

XPLMNavRef XPLMGetGPSDestination(void) {
    const auto& fms = state().fms;
    const int d = state().fmsDestination;
    return size_t(d) < fms.size() ? fms[size_t(d)].ref : XPLM_NAV_NOT_FOUND;
}
