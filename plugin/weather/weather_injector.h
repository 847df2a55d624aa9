#pragma once
// Writes one station's weather into X-Plane: clouds at once, the rest in
// small steps toward a target.
#include "plugin/weather/weather_hooks.h"
#include "plugin/weather/weather_state.h"
#include "plugin/weather/weather_station.h"
#include "plugin/xplane/dataref.h"

#include <array>
#include <string>
#include <utility>

namespace xwemp {

class WeatherInjector {
  public:
    WeatherInjector() = default;
    explicit WeatherInjector(WeatherHooks hooks) : hooks(std::move(hooks)) {}

    // The first call finds the datarefs and reads X-Plane's weather; later calls do nothing.
    void start();
    // x: aircraft altitude, g: ground elevation under it, both metres MSL.
    void setTarget(const WeatherStation& station, float x, float g);
    void step();
    void dumpStates() const;

    bool isStarted() const { return started_; }
    bool hasTarget() const { return targetSet_; }
    const std::string& stationName() const { return stationName_; }
    const WeatherState& current() const { return current_; }
    const WeatherState& target() const { return target_; }
    const WeatherState& lastWritten() const { return lastWritten_; }

    // Whether the next step is the first since the library was loaded (it moves 1000 times as far).
    static bool firstStepPending();
    static void setFirstStepPending(bool pending);

    WeatherHooks hooks;

  private:
    void readCurrent();
    void writeClouds(const WeatherTarget& t);
    void writeCurrent();

    std::string stationName_;
    bool started_ = false;
    bool targetSet_ = false;
    float altitude_ = 0;
    float thunderstorm_ = 0;
    float rain_ = 0;
    float inCloudTurbulence_ = 0;
    WeatherState current_;
    WeatherState target_;
    WeatherState lastWritten_;
    // In the order of weatherFloatRefNames(); empty where X-Plane lacks one.
    std::array<DataRef<float>, 30> floatRefs_{};
    DataRef<int> useRealWeatherRef_;
    DataRef<float> runwayFrictionRef_;
    std::array<DataRef<float>, kCloudLayers> cloudCoverage_{};
    std::array<DataRef<float>, kCloudLayers> cloudBase_{};
    std::array<DataRef<float>, kCloudLayers> cloudTops_{};
};

} // namespace xwemp
