// Weather packets carried through the whole way a report takes: the station,
// the injector's target at several altitudes and many steps toward it, into
// a recording stand-in of X-Plane's dataref calls. Every value written to a
// weather dataref lies within the range X-Plane gives for it (directions
// within 0..360); a report that makes any of this loop on the size of a
// number is a hang, which libFuzzer reports under its per-input time-out.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"
#include "plugin/weather/weather_injector.h"
#include "plugin/weather/weather_state.h"
#include "plugin/weather/weather_station_db.h"

namespace {

// Every weather dataref as X-Plane holds it, by name; handles are the map's nodes.
std::map<std::string, float>& datarefs() {
    static std::map<std::string, float> values;
    return values;
}

std::map<std::string, float>::value_type* entry(XPLMDataRef ref) {
    return static_cast<std::map<std::string, float>::value_type*>(ref);
}

void checkWrite(XPLMDataRef ref, float value) {
    xwemp::ValueRange range{};
    if (!xwemp::weatherRefRange(entry(ref)->first, range)) std::abort();
    if (!(value >= range.low && value <= range.high)) std::abort();
}

} // namespace

extern "C" {
XPLMDataRef XPLMFindDataRef(const char* name) {
    xwemp::ValueRange range{};
    if (!xwemp::weatherRefRange(name, range)) return nullptr;
    return &*datarefs().emplace(name, 0.0f).first;
}
XPLMDataTypeID XPLMGetDataRefTypes(XPLMDataRef) {
    return xplmType_Int | xplmType_Float;
}
int XPLMCanWriteDataRef(XPLMDataRef ref) {
    return ref != nullptr;
}
float XPLMGetDataf(XPLMDataRef ref) {
    return entry(ref)->second;
}
void XPLMSetDataf(XPLMDataRef ref, float value) {
    checkWrite(ref, value);
    entry(ref)->second = value;
}
int XPLMGetDatai(XPLMDataRef ref) {
    const float v = entry(ref)->second;
    return std::fabs(v) < 1e9f ? int(v) : 1;
}
void XPLMSetDatai(XPLMDataRef ref, int value) {
    checkWrite(ref, float(value));
    entry(ref)->second = float(value);
}
int XPLMGetDatab(XPLMDataRef, void*, int, int) {
    return 0;
}
void XPLMDebugString(const char*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    xwemp::WeatherSettings settings;
    settings.fixedWindLayer = data[0] & 1;
    settings.turbulence = 4 + data[0] % 27;         // the settings' own range
    settings.maxVisibility = 40000 + data[1] * 235; // 40000..100000
    const float leftInXPlane[] = {0.0f, 3e38f, -3e38f, 1024.0f};
    const float junk = leftInXPlane[(data[0] >> 5) % 4];
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    // Every station is placed, so the layers alone decide whether it is used.
    xwemp::WeatherStationDB db([](const std::string&, xwemp::IcaoPosition& out) {
        out = {50.0f, 8.5f, 100.0f};
        return true;
    });
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        db.handlePacket(xwemp::Packet(text.substr(start, end - start)), 1);
        start = end + 1;
    }
    for (const auto& [name, station] : db.stations()) {
        for (float altitude : {0.0f, 350.0f, 1500.0f, 6000.0f, 12000.0f, 1e20f, -5.0f}) {
            // X-Plane as another plug-in may have left it: anything at all.
            for (auto& [ref, value] : datarefs())
                value = junk;
            xwemp::WeatherInjector injector(
                xwemp::WeatherHooks{{}, [&settings] { return settings; }});
            injector.start();
            injector.setTarget(station, altitude, altitude / 2);
            xwemp::WeatherInjector::setFirstStepPending(true);
            for (int step = 0; step < 40; ++step)
                injector.step();
        }
    }
    return 0;
}
