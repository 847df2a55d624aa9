#include "plugin/weather/weather_state.h"

#include "plugin/core/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace xwemp {

namespace {

// Layer values first (in the order they are written), then the single values.
constexpr int kLayerValues = 6;
constexpr int kLayerRefs = kWindLayers * kLayerValues;

const std::array<const char*, 30> kFloatRefNames = {
    "sim/weather/wind_altitude_msl_m[0]",
    "sim/weather/wind_direction_degt[0]",
    "sim/weather/wind_speed_kt[0]",
    "sim/weather/shear_direction_degt[0]",
    "sim/weather/shear_speed_kt[0]",
    "sim/weather/turbulence[0]",
    "sim/weather/wind_altitude_msl_m[1]",
    "sim/weather/wind_direction_degt[1]",
    "sim/weather/wind_speed_kt[1]",
    "sim/weather/shear_direction_degt[1]",
    "sim/weather/shear_speed_kt[1]",
    "sim/weather/turbulence[1]",
    "sim/weather/wind_altitude_msl_m[2]",
    "sim/weather/wind_direction_degt[2]",
    "sim/weather/wind_speed_kt[2]",
    "sim/weather/shear_direction_degt[2]",
    "sim/weather/shear_speed_kt[2]",
    "sim/weather/turbulence[2]",
    "sim/weather/temperature_sealevel_c",
    "sim/weather/dewpoi_sealevel_c",
    "sim/weather/barometer_sealevel_inhg",
    "sim/weather/wind_turbulence_percent",
    "sim/weather/thunderstorm_percent",
    "sim/weather/microburst_probability",
    "sim/weather/rain_percent",
    "sim/weather/visibility_reported_m",
    "sim/weather/thermal_percent",
    "sim/weather/thermal_rate_ms",
    "sim/weather/thermal_altitude_msl_m",
    "sim/weather/rate_change_percent",
};

template <typename State> auto& floatAt(State& s, int index) {
    if (index < kLayerRefs) {
        int layer = index / kLayerValues;
        switch (index % kLayerValues) {
        case 0:
            return s.windAltitude[layer];
        case 1:
            return s.windDirection[layer];
        case 2:
            return s.windSpeed[layer];
        case 3:
            return s.shearDirection[layer];
        case 4:
            return s.shearSpeed[layer];
        default:
            return s.turbulence[layer];
        }
    }
    switch (index) {
    case 18:
        return s.temperature;
    case 19:
        return s.dewpoint;
    case 20:
        return s.barometer;
    case 21:
        return s.windTurbulence;
    case 22:
        return s.thunderstorm;
    case 23:
        return s.microburst;
    case 24:
        return s.rain;
    case 25:
        return s.visibility;
    case 26:
        return s.thermalPercent;
    case 27:
        return s.thermalRate;
    case 28:
        return s.thermalAltitude;
    default:
        return s.rateOfChange;
    }
}

// X-Plane's dataref list gives coverage 0..6; altitudes, speeds, visibility
// and thermal values >= 0; directions 0..360; layer turbulence 0..10; the
// percentages and the microburst probability 0..1. Where it names no upper
// bound (or none at all: temperatures, pressure), the bound lies beyond any
// weather on Earth, so a real report passes untouched and a made-up one
// cannot walk the simulator towards 1e38.
constexpr ValueRange kAltitude{0, 30000}; // metres MSL
constexpr ValueRange kDirection{0, 360, true};
constexpr ValueRange kWindSpeed{0, 250};      // knots: the strongest jet streams
constexpr ValueRange kLayerTurbulence{0, 10}; // X-Plane's scale
constexpr ValueRange kRatio{0, 1};
constexpr ValueRange kTemperature{-90, 60};  // degrees C: the recorded extremes
constexpr ValueRange kBarometer{25, 32.5f};  // inHg: about 847 to 1100 hPa
constexpr ValueRange kVisibility{0, 1.0e6f}; // metres
constexpr ValueRange kThermalRate{0, 1500};  // metres per second, the target's own cap
constexpr ValueRange kCloudCoverage{0, 6};
constexpr ValueRange kRunwayFriction{0, 15}; // dry 0 to snowy/icy 15

float clampTo(float v, ValueRange r) {
    if (std::isnan(v)) return v;
    return std::min(std::max(v, r.low), r.high);
}

void takeWindLayer(WeatherState& t, int slot, const WindLayer& l, float turbulence) {
    t.windAltitude[slot] = l.altitude;
    // A direction as sent may lie anywhere; X-Plane gets it brought into range.
    t.windDirection[slot] = wrapDegrees(l.direction);
    t.windSpeed[slot] = l.speed;
    t.shearDirection[slot] = l.variation;
    t.shearSpeed[slot] = l.gust > 0 ? l.gust - l.speed : 0;
    t.turbulence[slot] = turbulence;
}

// Winds for a station with at least three layers; updates the in-cloud turbulence.
void computeWinds(const WeatherStation& st, float x, bool fixedLayer, float T, WeatherState& t,
                  float& inCloud) {
    const std::vector<WindLayer>& w = st.winds;
    const size_t n = w.size();
    const WindLayer& first = w[0];
    const WindLayer& last = w[n - 1];

    takeWindLayer(t, 0, first, first.turbulence / T);
    if (x <= first.altitude) inCloud = std::max(inCloud, t.turbulence[0]);
    takeWindLayer(t, 2, last, last.turbulence / T);
    if (x >= last.altitude) inCloud = std::max(inCloud, t.turbulence[2]);

    if (fixedLayer) {
        const WindLayer& mid = w[n / 2];
        takeWindLayer(t, 1, mid, mid.turbulence / T);
    } else if (x <= w[1].altitude) {
        takeWindLayer(t, 1, w[1], w[1].turbulence / T);
    } else if (x >= w[n - 2].altitude) {
        takeWindLayer(t, 1, w[n - 2], w[n - 2].turbulence * 0.25f);
    } else {
        WeatherStation copy = st;
        copy.nearestWindLayers(x, 2);
        const WindLayer& a = copy.winds[0];
        const WindLayer& b = copy.winds[1];
        float span = b.altitude - a.altitude;
        // Two layers at one altitude: the lower (first) one stands for both.
        float wb = span != 0 ? (x - a.altitude) / span : 0;
        float wa = span != 0 ? (b.altitude - x) / span : 1;
        float speed = wa * a.speed + wb * b.speed;
        float gust = wa * a.gust + wb * b.gust;
        // Directions blend along the shorter arc, so 350 and 10 give 0, not 180.
        float turn = b.direction - a.direction;
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        t.windAltitude[1] = x;
        t.windSpeed[1] = speed;
        t.windDirection[1] = wrapDegrees(a.direction + wb * turn);
        t.shearDirection[1] = wa * a.variation + wb * b.variation;
        t.turbulence[1] = (wa * a.turbulence + wb * b.turbulence) * 0.25f;
        t.shearSpeed[1] = gust > 0 ? gust - speed : 0;
    }
    if (x > first.altitude && x < last.altitude) inCloud = std::max(inCloud, t.turbulence[1]);
}

} // namespace

float wrapDegrees(float d) {
    if (!std::isfinite(d)) return 0;
    // One fmod, not a loop: subtracting 360 no longer changes a float as large as 1e20.
    if (d > 360) {
        d = std::fmod(d, 360.0f);
        return d == 0 ? 360.0f : d;
    }
    if (d < 0) {
        d = std::fmod(d, 360.0f);
        return d < 0 ? d + 360.0f : d;
    }
    return d;
}

const char* const kUseRealWeatherRef = "sim/weather/use_real_weather_bool";
const char* const kRunwayFrictionRef = "sim/weather/runway_friction";
const std::array<const char*, kCloudLayers> kCloudCoverageRefs = {"sim/weather/cloud_coverage[0]",
                                                                  "sim/weather/cloud_coverage[1]",
                                                                  "sim/weather/cloud_coverage[2]"};
const std::array<const char*, kCloudLayers> kCloudBaseRefs = {"sim/weather/cloud_base_msl_m[0]",
                                                              "sim/weather/cloud_base_msl_m[1]",
                                                              "sim/weather/cloud_base_msl_m[2]"};
const std::array<const char*, kCloudLayers> kCloudTopsRefs = {"sim/weather/cloud_tops_msl_m[0]",
                                                              "sim/weather/cloud_tops_msl_m[1]",
                                                              "sim/weather/cloud_tops_msl_m[2]"};

const std::array<const char*, 30>& weatherFloatRefNames() {
    return kFloatRefNames;
}
ValueRange weatherFloatRange(int index) {
    if (index < kLayerRefs) {
        switch (index % kLayerValues) {
        case 0:
            return kAltitude;
        case 1:
        case 3:
            return kDirection;
        case 2:
        case 4:
            return kWindSpeed;
        default:
            return kLayerTurbulence;
        }
    }
    switch (index) {
    case 18:
    case 19:
        return kTemperature;
    case 20:
        return kBarometer;
    case 25:
        return kVisibility;
    case 27:
        return kThermalRate;
    case 28:
        return kAltitude;
    default: // turbulence, thunderstorm, microburst, rain, thermal percent, rate of change
        return kRatio;
    }
}

bool weatherRefRange(const std::string& dataref, ValueRange& out) {
    for (size_t i = 0; i < kFloatRefNames.size(); ++i)
        if (dataref == kFloatRefNames[i]) return out = weatherFloatRange(int(i)), true;
    for (int i = 0; i < kCloudLayers; ++i) {
        if (dataref == kCloudCoverageRefs[i]) return out = kCloudCoverage, true;
        if (dataref == kCloudBaseRefs[i] || dataref == kCloudTopsRefs[i])
            return out = kAltitude, true;
    }
    if (dataref == kRunwayFrictionRef) return out = kRunwayFriction, true;
    if (dataref == kUseRealWeatherRef) return out = kRatio, true;
    return false;
}

void clampToRanges(WeatherState& state) {
    for (int i = 0; i < int(kFloatRefNames.size()); ++i) {
        float& v = floatAt(state, i);
        const ValueRange r = weatherFloatRange(i);
        if (r.wraps)
            v = std::isnan(v) ? v : wrapDegrees(v);
        else
            v = clampTo(v, r);
    }
}

float& weatherFloat(WeatherState& state, int index) {
    return floatAt(state, index);
}
float weatherFloat(const WeatherState& state, int index) {
    return floatAt(state, index);
}

float cloudCoverage(int type, int cover) {
    float c = static_cast<float>(cover);
    switch (type) {
    case 1:
    case 2:
    case 3:
        return (c + 10) / 10;
    case 4:
        return (c + 20) / 10;
    case 5:
        return (c + 30) / 10;
    case 6:
    case 7:
        return (c + 40) / 10;
    case 8:
    case 9:
    case 10:
        return (c + 50) / 10;
    default:
        return c / 10;
    }
}

WeatherTarget computeTarget(const WeatherStation& st, float x, float g,
                            const WeatherSettings& settings, WeatherState& target) {
    WeatherTarget r;
    // The owner keeps the divisor in range; a 0 must still not reach X-Plane as inf or NaN.
    const float T = settings.turbulence > 0 ? static_cast<float>(settings.turbulence) : 15.0f;
    const std::vector<CloudLayer>& c = st.clouds;

    float lowestBase = 99999;
    float highestTops = 0;
    int lowest = -1, highest = -1, third = -1;
    for (size_t i = 0; i < c.size(); ++i) {
        const CloudLayer& l = c[i];
        if (l.base < lowestBase) lowestBase = l.base, lowest = static_cast<int>(i);
        if (l.tops > highestTops) highestTops = l.tops, highest = static_cast<int>(i);
        if (x < 4500 && l.type == 10 && l.cover > 4)
            r.thunderstorm = std::max(r.thunderstorm, (l.cover - 4) / 3.0f);
        if (l.precipitation != 0 && std::trunc(x) > l.precipitationBase && l.tops > x)
            r.rain = std::max(r.rain, l.precipitationRate / 5);
        if (l.base <= x && l.tops >= x) r.inCloudTurbulence = l.turbulence / T;
    }
    if (lowest >= 0 && highest >= 0) {
        for (size_t i = 0; i < c.size(); ++i) {
            int idx = static_cast<int>(i);
            if (idx != lowest && c[i].tops <= c[highest].base && c[i].tops > c[lowest].tops) {
                third = highest;
                highest = idx;
            }
        }
    }
    if (lowest >= 0) {
        const CloudLayer& lo = c[lowest];
        r.clouds[0] = {true, false, cloudCoverage(lo.type, lo.cover), lo.base, lo.tops};
        if (highest < 0 || highest == lowest) {
            r.clouds[1] = {true, true, 0, 0, 0};
            r.clouds[2] = {true, true, 0, 0, 0};
        } else {
            const CloudLayer& hi = c[highest];
            r.clouds[1] = {true, false, cloudCoverage(hi.type, hi.cover),
                           std::max(hi.base, lo.tops), hi.tops};
            if (third < 0) {
                r.clouds[2] = {true, true, 0, 0, 0};
            } else {
                const CloudLayer& th = c[third];
                r.clouds[2] = {true, false, cloudCoverage(th.type, th.cover), th.base, th.tops};
            }
        }
    }

    for (CloudWrite& w : r.clouds) {
        w.coverage = clampTo(w.coverage, kCloudCoverage);
        w.base = clampTo(w.base, kAltitude);
        w.tops = clampTo(w.tops, kAltitude);
    }

    if (st.winds.size() >= 3)
        computeWinds(st, x, settings.fixedWindLayer, T, target, r.inCloudTurbulence);

    const float day = st.temperatures.empty() ? 15 : st.temperatures[0].dayTemperature;
    target.temperature = x > 8534.4f ? 15 : day;
    if (!st.temperatures.empty()) target.dewpoint = st.temperatures[0].dewpoint;
    target.barometer = st.qnh / 33.865307f;
    target.windTurbulence = r.inCloudTurbulence;
    target.thunderstorm = r.thunderstorm;
    target.microburst = (r.inCloudTurbulence / 3 + r.thunderstorm) / 1.33f;
    target.rateOfChange = 0;
    target.useRealWeather = 0;
    target.rain = r.rain;

    float v = static_cast<float>(settings.maxVisibility);
    for (const VisibilityLayer& l : st.visibilities)
        if (l.base <= x && l.tops >= x) v = std::min(v, l.visibility);
    target.visibility = v;
    float percent = (std::min(v, 20000.0f) / 7000) * ((day + 20) / 45) * 0.25f;
    target.thermalPercent = std::clamp(percent, 0.0f, 0.25f);
    float rate = target.thermalPercent * v / 10000 * 350;
    target.thermalRate = rate <= 0 ? 3 : std::min(rate, 1500.0f);
    target.thermalAltitude = g + 2000;
    // The target is kept in range so the steps toward it stop there too.
    clampToRanges(target);
    return r;
}

float moveToward(float current, float target, float d) {
    if (std::isnan(target)) return current;
    // A NaN or infinity another plug-in left in X-Plane is replaced rather than kept forever.
    if (!std::isfinite(current)) return target;
    if (current < target) return std::min(current + d, target);
    if (current > target) return std::max(current - d, target);
    return current;
}

float moveWindDirection(float current, float target, bool firstStep) {
    if (firstStep || std::isnan(current)) return target;
    if (std::isnan(target)) return current;
    float diff = target - current;
    if (diff < -180)
        diff += 360;
    else if (diff > 180)
        diff -= 360;
    if (std::fabs(diff) < 1) return target;
    float d = current + (diff > 0 ? 1.0f : -1.0f);
    return wrapDegrees(d);
}

void stepState(WeatherState& cur, const WeatherState& t, bool firstStep) {
    const float f = firstStep ? 1000.0f : 1.0f;
    for (int i = 0; i < kWindLayers; ++i) {
        cur.windAltitude[i] = moveToward(cur.windAltitude[i], t.windAltitude[i], 50 * f);
        cur.windDirection[i] =
            moveWindDirection(cur.windDirection[i], t.windDirection[i], firstStep);
        cur.shearDirection[i] = moveToward(cur.shearDirection[i], t.shearDirection[i], 1 * f);
        cur.windSpeed[i] = moveToward(cur.windSpeed[i], t.windSpeed[i], 0.6f * f);
        cur.shearSpeed[i] = moveToward(cur.shearSpeed[i], t.shearSpeed[i], 0.6f * f);
        cur.turbulence[i] = moveToward(cur.turbulence[i], t.turbulence[i], 0.02f * f);
    }
    cur.temperature = moveToward(cur.temperature, t.temperature, 0.05f * f);
    cur.dewpoint = moveToward(cur.dewpoint, t.dewpoint, 0.05f * f);
    cur.barometer = moveToward(cur.barometer, t.barometer, 0.001f * f);
    cur.windTurbulence = moveToward(cur.windTurbulence, t.windTurbulence, 2 * f);
    cur.thunderstorm = moveToward(cur.thunderstorm, t.thunderstorm, 2 * f);
    cur.microburst = moveToward(cur.microburst, t.microburst, 2 * f);
    cur.rain = moveToward(cur.rain, t.rain, 2 * f);
    cur.visibility = moveToward(cur.visibility, t.visibility, 200 * f);
    cur.thermalPercent = moveToward(cur.thermalPercent, t.thermalPercent, 0.1f * f);
    cur.thermalRate = moveToward(cur.thermalRate, t.thermalRate, 1 * f);
    cur.thermalAltitude = moveToward(cur.thermalAltitude, t.thermalAltitude, 5 * f);
    cur.rateOfChange = t.rateOfChange;
    cur.useRealWeather = t.useRealWeather;
    // What X-Plane held before may lie outside the range; what is written never does.
    clampToRanges(cur);
}

void dumpState(const WeatherState& s, const std::function<void(const std::string&)>& log,
               const WeatherPrint& print) {
    auto toLog = [&](const std::string& text) {
        if (log) log(text);
    };
    auto toConsole = [&](const std::string& text) {
        if (print) print(kWxLightGrey, text);
    };
    toLog("\r\n");
    for (int i = 0; i < kWindLayers; ++i) {
        std::string line = "wind layer " + std::to_string(i) + ": alt " +
                           formatFixed5(s.windAltitude[i] * 3.28084) + " dir " +
                           formatFixed5(s.windDirection[i]) + " speed " +
                           formatFixed5(s.windSpeed[i]) + " shearDir " +
                           formatFixed5(s.shearDirection[i]) + " shearGain " +
                           formatFixed5(s.shearSpeed[i]) + " turb " + formatFixed5(s.turbulence[i]);
        toLog(line + "\r\n");
        toConsole(line);
    }
    toConsole("temp.sea " + formatFixed5(s.temperature) + " dewp.sea " + formatFixed5(s.dewpoint) +
              " ALTI " + formatFixed5(s.barometer * 33.865307) + " turb " +
              formatFixed5(s.windTurbulence) + " thdstrm " + formatFixed5(s.thunderstorm) +
              " microb " + formatFixed5(s.microburst));
    std::string line = "rain " + formatFixed5(s.rain) + " therm " + formatFixed5(s.thermalPercent) +
                       " therm.alt " + formatFixed5(s.thermalAltitude) + " vis " +
                       formatFixed5(s.visibility * 0.0006213712);
    toLog(line + "\r\n");
    toConsole(line);
}

} // namespace xwemp
