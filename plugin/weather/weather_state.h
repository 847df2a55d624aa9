#pragma once
// X-Plane's weather values as the injector sees them, and the arithmetic that
// turns a station into a target and moves the present values toward it. No
// X-Plane calls here.
#include "plugin/weather/weather_hooks.h"
#include "plugin/weather/weather_station.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace xwemp {

constexpr int kWindLayers = 3;
constexpr int kCloudLayers = 3;

struct WeatherState {
    float visibility = 0; // metres
    float rain = 0;
    float thunderstorm = 0;
    float windTurbulence = 0;
    float barometer = 0; // inches of mercury
    float microburst = 0;
    float rateOfChange = 0;
    int useRealWeather = 0;
    std::array<float, kWindLayers> windAltitude{};
    std::array<float, kWindLayers> windDirection{};
    std::array<float, kWindLayers> windSpeed{};
    std::array<float, kWindLayers> shearDirection{};
    std::array<float, kWindLayers> shearSpeed{};
    std::array<float, kWindLayers> turbulence{};
    float temperature = 0;
    float dewpoint = 0;
    float thermalPercent = 0;
    float thermalRate = 0;
    float thermalAltitude = 0;

    bool valid = false;
};

// The names of the float datarefs of a WeatherState, in weatherFloat() index order.
const std::array<const char*, 30>& weatherFloatRefNames();
// The float value that belongs to weatherFloatRefNames()[index].
float& weatherFloat(WeatherState& state, int index);
float weatherFloat(const WeatherState& state, int index);

extern const char* const kUseRealWeatherRef;
extern const char* const kRunwayFrictionRef;
extern const std::array<const char*, kCloudLayers> kCloudCoverageRefs;
extern const std::array<const char*, kCloudLayers> kCloudBaseRefs;
extern const std::array<const char*, kCloudLayers> kCloudTopsRefs;

// One of X-Plane's three cloud layers: either the whole layer or only its coverage.
struct CloudWrite {
    bool write = false;
    bool coverageOnly = false;
    float coverage = 0;
    float base = 0;
    float tops = 0;
};

struct WeatherTarget {
    std::array<CloudWrite, kCloudLayers> clouds{}; // nothing written when the station has none
    float thunderstorm = 0;
    float rain = 0;
    float inCloudTurbulence = 0;
};

float cloudCoverage(int type, int cover);

// Fills target from the station for an aircraft at altitude x over ground g
// (metres) and gives the clouds to write, every value within its dataref's
// range. The winds of a station with fewer than three wind layers leave
// target's winds alone.
WeatherTarget computeTarget(const WeatherStation& station, float x, float g,
                            const WeatherSettings& settings, WeatherState& target);

// The values X-Plane accepts for one weather dataref.
struct ValueRange {
    float low;
    float high;
    bool wraps = false; // a direction: brought round into the range, not clamped
};
// The range of weatherFloatRefNames()[index].
ValueRange weatherFloatRange(int index);
// The range of any weather dataref the injector writes, by name; false for another name.
bool weatherRefRange(const std::string& dataref, ValueRange& out);
// Every value of state brought into its dataref's range, directions wrapped
// into 0..360; NaN is left for the writer to skip.
void clampToRanges(WeatherState& state);

// Into 0..360 as repeated additions or subtractions of 360 would bring it (360
// stays 360, 720 gives 360, -360 gives 0); NaN and infinities give 0.
float wrapDegrees(float degrees);
// One value toward its target by at most d; NaN changes nothing.
float moveToward(float current, float target, float d);
// The shorter way round, one degree a step; the first step jumps.
float moveWindDirection(float current, float target, bool firstStep);
// Every stepped value of current one step toward target (then kept within
// its dataref's range); the first step after loading moves 1000 times as far.
void stepState(WeatherState& current, const WeatherState& target, bool firstStep);

// The lines of one state's dump: log gets the lines for X-Plane's log (line
// ends included), print the console's lines.
void dumpState(const WeatherState& state, const std::function<void(const std::string&)>& log,
               const WeatherPrint& print);

} // namespace xwemp
