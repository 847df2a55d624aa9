// X-Plane's weather datarefs as the weather writer sees them: every layer
// element is a float dataref of its own name ("...[0]"), as in X-Plane.
#include "host/host.h"

#include <algorithm>
#include <string>
#include <vector>

namespace xwemp::host {

// Names left out of the next reset's datarefs, so tests can play an X-Plane
// that lacks some of them. Tests declare it themselves; there is no header.
std::vector<std::string>& weatherDatarefsLeftOut() {
    static std::vector<std::string> names;
    return names;
}

namespace {

// Types and rights as X-Plane 12.1's published dataref list gives them
// (y = writable, n = read-only). The ones marked "9.00" are missing from
// that list and come from X-Plane 9.00's list, the older one at hand.
std::vector<DatarefSeed> weatherSeeds() {
    const XPLMDataTypeID i = xplmType_Int, f = xplmType_Float;
    const bool y = true, n = false;
    std::vector<DatarefSeed> seeds = {
        {"sim/weather/visibility_reported_m", f, y, {40000}},
        {"sim/weather/rain_percent", f, y, {0}},
        {"sim/weather/runway_friction", f, y, {0}},
        {"sim/weather/thunderstorm_percent", f, y, {0}}, // 9.00
        {"sim/weather/wind_turbulence_percent", f, y, {0}},
        {"sim/weather/barometer_sealevel_inhg", f, y, {29.92}},
        {"sim/weather/microburst_probability", f, y, {0}}, // 9.00
        {"sim/weather/rate_change_percent", f, y, {0.2}},  // 9.00
        // Read-only since X-Plane 12 (writable in 9.00).
        {"sim/weather/use_real_weather_bool", i, n, {0}},
        {"sim/weather/temperature_sealevel_c", f, y, {15}},
        {"sim/weather/dewpoi_sealevel_c", f, y, {5}},
        {"sim/weather/thermal_percent", f, y, {0}}, // 9.00
        {"sim/weather/thermal_rate_ms", f, y, {0}},
        {"sim/weather/thermal_altitude_msl_m", f, y, {2000}}, // 9.00
    };
    // X-Plane's default layers: winds at 2000, 10000 and 25000 ft; clouds clear.
    const double windAltitude[] = {609.6, 3048, 7620};
    const double cloudBase[] = {1500, 4000, 8000};
    for (int layer = 0; layer < 3; ++layer) {
        const std::string n = "[" + std::to_string(layer) + "]";
        seeds.push_back({"sim/weather/wind_altitude_msl_m" + n, f, y, {windAltitude[layer]}});
        seeds.push_back({"sim/weather/wind_direction_degt" + n, f, y, {0}});
        seeds.push_back({"sim/weather/wind_speed_kt" + n, f, y, {0}});
        seeds.push_back({"sim/weather/shear_direction_degt" + n, f, y, {0}});
        seeds.push_back({"sim/weather/shear_speed_kt" + n, f, y, {0}});
        seeds.push_back({"sim/weather/turbulence" + n, f, y, {0}});
        seeds.push_back({"sim/weather/cloud_coverage" + n, f, y, {0}});
        seeds.push_back({"sim/weather/cloud_base_msl_m" + n, f, y, {cloudBase[layer]}});
        seeds.push_back({"sim/weather/cloud_tops_msl_m" + n, f, y, {cloudBase[layer] + 1000}});
    }
    const std::vector<std::string>& out = weatherDatarefsLeftOut();
    seeds.erase(std::remove_if(seeds.begin(), seeds.end(),
                               [&](const DatarefSeed& s) {
                                   return std::find(out.begin(), out.end(), s.name) != out.end();
                               }),
                seeds.end());
    return seeds;
}

const bool kRegistered = registerDatarefSeeds(&weatherSeeds);

} // namespace
} // namespace xwemp::host
