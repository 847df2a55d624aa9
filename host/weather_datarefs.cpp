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

std::vector<DatarefSeed> weatherSeeds() {
    const XPLMDataTypeID i = xplmType_Int, f = xplmType_Float;
    std::vector<DatarefSeed> seeds = {
        {"sim/weather/visibility_reported_m", f, true, {40000}},
        {"sim/weather/rain_percent", f, true, {0}},
        {"sim/weather/runway_friction", f, true, {0}},
        {"sim/weather/thunderstorm_percent", f, true, {0}},
        {"sim/weather/wind_turbulence_percent", f, true, {0}},
        {"sim/weather/barometer_sealevel_inhg", f, true, {29.92}},
        {"sim/weather/microburst_probability", f, true, {0}},
        {"sim/weather/rate_change_percent", f, true, {0.2}},
        {"sim/weather/use_real_weather_bool", i, true, {0}},
        {"sim/weather/temperature_sealevel_c", f, true, {15}},
        {"sim/weather/dewpoi_sealevel_c", f, true, {5}},
        {"sim/weather/thermal_percent", f, true, {0}},
        {"sim/weather/thermal_rate_ms", f, true, {0}},
        {"sim/weather/thermal_altitude_msl_m", f, true, {2000}},
    };
    // X-Plane's default layers: winds at 2000, 10000 and 25000 ft; clouds clear.
    const double windAltitude[] = {609.6, 3048, 7620};
    const double cloudBase[] = {1500, 4000, 8000};
    for (int layer = 0; layer < 3; ++layer) {
        const std::string n = "[" + std::to_string(layer) + "]";
        seeds.push_back({"sim/weather/wind_altitude_msl_m" + n, f, true, {windAltitude[layer]}});
        seeds.push_back({"sim/weather/wind_direction_degt" + n, f, true, {0}});
        seeds.push_back({"sim/weather/wind_speed_kt" + n, f, true, {0}});
        seeds.push_back({"sim/weather/shear_direction_degt" + n, f, true, {0}});
        seeds.push_back({"sim/weather/shear_speed_kt" + n, f, true, {0}});
        seeds.push_back({"sim/weather/turbulence" + n, f, true, {0}});
        seeds.push_back({"sim/weather/cloud_coverage" + n, f, true, {0}});
        seeds.push_back({"sim/weather/cloud_base_msl_m" + n, f, true, {cloudBase[layer]}});
        seeds.push_back({"sim/weather/cloud_tops_msl_m" + n, f, true, {cloudBase[layer] + 1000}});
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
