// Faults of the plug-in that the strict host found and that are not mended
// yet. Each is still recorded (toleratedPluginFaults) but lets the call go
// through as before, so the rest of the suite keeps testing what it tests.
// XWEMP_HOST_STRICT=1 in the environment ignores this list. When a fault is
// mended, its line goes.
#include "host/state.h"

#include <cstdlib>
#include <cstring>

namespace xwemp::host {

namespace {

const char* const kKnownFaults[] = {
    // The transponder ident writes the read-only ident dataref.
    "write to read-only dataref sim/cockpit/radios/transponder_id",
    // The weather writer switches real weather off through a dataref that
    // X-Plane 12 no longer lets plug-ins write.
    "write to read-only dataref sim/weather/use_real_weather_bool",
};

} // namespace

bool isKnownPluginFault(const std::string& text) {
    const char* strict = std::getenv("XWEMP_HOST_STRICT");
    if (strict && std::strcmp(strict, "0") != 0) return false;
    for (const char* fault : kKnownFaults)
        if (text == fault) return true;
    return false;
}

} // namespace xwemp::host
