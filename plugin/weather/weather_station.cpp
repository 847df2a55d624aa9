#include "plugin/weather/weather_station.h"

#include "plugin/core/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace xwemp {

namespace {

// Truncated toward zero; values a long long cannot hold print as 0.
std::string whole(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return "0";
    return std::to_string(static_cast<long long>(value));
}

const char* nameOf(int value, std::initializer_list<const char*> names) {
    if (value < 0 || value >= static_cast<int>(names.size())) return "";
    return names.begin()[value];
}

const char* turbulenceName(int t) {
    return nameOf(t, {"none", "occas", "light", "moderate", "severe"});
}
const char* shearName(int s) {
    return nameOf(s, {"gradual", "moderate", "steep", "instant"});
}
const char* cloudTypeName(int t) {
    return nameOf(t, {"No Clds", "Cirrus", "CirrStrat", "CirrCum", "AltoStrat", "AltoCum",
                      "StratCum", "NimbStrat", "Stratus", "Cumulus", "Thdstrm"});
}
const char* precipitationName(int p) {
    return nameOf(p, {"none", "rain", "snow"});
}

size_t shown(int announced, size_t held) {
    return announced <= 0 ? 0 : std::min(static_cast<size_t>(announced), held);
}

} // namespace

bool WeatherStation::isValid(double) const {
    if (winds.empty() || visibilities.empty() || temperatures.empty()) return false;
    return (latitude != 0 && longitude != 0) || name == "GLOB";
}

bool WeatherStation::sameReport(const WeatherStation& other) const {
    return name == other.name && updateTime == other.updateTime;
}

void WeatherStation::nearestWindLayers(float x, int k) {
    if (k <= 0 || winds.size() <= static_cast<size_t>(k)) return;
    std::stable_sort(winds.begin(), winds.end(), [x](const WindLayer& a, const WindLayer& b) {
        return std::fabs(a.altitude - x) < std::fabs(b.altitude - x);
    });
    auto below = [x](const WindLayer& l) { return l.altitude <= x; };
    auto above = [x](const WindLayer& l) { return l.altitude >= x; };
    auto firstK = winds.begin() + k;
    auto swapIn = [&](auto pred) {
        auto it = std::find_if(firstK, winds.end(), pred);
        if (it == winds.end()) return false;
        std::iter_swap(firstK - 1, it);
        return true;
    };
    if (std::none_of(winds.begin(), firstK, below) && swapIn(below)) return;
    if (std::none_of(winds.begin(), firstK, above) && swapIn(above)) return;
    std::stable_sort(winds.begin(), firstK, [](const WindLayer& a, const WindLayer& b) {
        return a.altitude < b.altitude;
    });
}

std::vector<std::string> WeatherStation::profileLines() const {
    std::vector<std::string> lines;
    lines.push_back(
        "WX profile for " + name + " (dist " + formatFixed5(distance) + "nm, " +
        (isValid() ? "valid" : "invalid") + ", QNH " + formatFixed5(qnh) +
        " #Wind: " + std::to_string(windCount) + " #Vis: " + std::to_string(visibilityCount) +
        " #Cld: " + std::to_string(cloudCount) + " #Tmp: " + std::to_string(temperatureCount));
    for (size_t i = 0; i < shown(windCount, winds.size()); ++i) {
        const WindLayer& w = winds[i];
        lines.push_back("Wind." + std::to_string(i) + " Turb: " + turbulenceName(w.turbulence) +
                        " WShear: " + shearName(w.shear) + " alt: " + whole(w.altitude) + " " +
                        whole(w.direction) + "@" + whole(w.speed) + " G" + whole(w.gust) + " V" +
                        whole(w.variation));
    }
    for (size_t i = 0; i < shown(visibilityCount, visibilities.size()); ++i) {
        const VisibilityLayer& v = visibilities[i];
        lines.push_back("Vis." + std::to_string(i) + " Visibility " + whole(v.visibility) +
                        " base " + whole(v.base) + " tops " + whole(v.tops));
    }
    for (size_t i = 0; i < shown(cloudCount, clouds.size()); ++i) {
        const CloudLayer& c = clouds[i];
        lines.push_back("Cld." + std::to_string(i) + " " + cloudTypeName(c.type) +
                        " base: " + whole(c.base) + " tops: " + whole(c.tops) +
                        " dev: " + whole(c.deviation) + " cover: " + std::to_string(c.cover) +
                        "/8" + " top: " + (c.topShape >= 0 && c.topShape <= 3 ? "flat" : "") +
                        " turb: " + turbulenceName(c.turbulence) +
                        " precip: " + precipitationName(c.precipitation) +
                        " base: " + whole(c.precipitationBase) +
                        " rate: " + whole(c.precipitationRate) + " icing: " + whole(c.icing));
    }
    for (size_t i = 0; i < shown(temperatureCount, temperatures.size()); ++i) {
        const TemperatureLayer& t = temperatures[i];
        lines.push_back("Temp." + std::to_string(i) + " alt: " + whole(t.altitude) + " day: " +
                        whole(t.dayTemperature) + " daynightvar: " + whole(t.dayNightVariation) +
                        " dewpoint: " + whole(t.dewpoint));
    }
    return lines;
}

void WeatherStation::dumpProfile(const WeatherPrint& print) const {
    if (!print) return;
    for (const std::string& line : profileLines())
        print(kWxLightGrey, line);
}

void WeatherStation::dumpStation(const WeatherPrint& print) const {
    if (print) print(kWxWhite, "WX station dump for " + name);
}

} // namespace xwemp
