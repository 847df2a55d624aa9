#include "plugin/weather/weather_injector.h"

#include "plugin/core/log.h"
#include "plugin/core/text_helpers.h"

#include "XPLMUtilities.h"

#include <cmath>

namespace xwemp {

namespace {

// Cleared by the first step after the library is loaded, never set again.
bool gFirstStep = true;

constexpr int kRainIndex = 24;
constexpr int kSteppedValues = 29; // every float but the rate of change
constexpr int kRateOfChangeIndex = 29;
const char* const kWindLabels[] = {"wind alt ",  "wind dir ",  "wind spd ",
                                   "shear dir ", "shear spd ", "turb "};

} // namespace

bool WeatherInjector::firstStepPending() {
    return gFirstStep;
}
void WeatherInjector::setFirstStepPending(bool pending) {
    gFirstStep = pending;
}

void WeatherInjector::start() {
    if (started_) return;
    for (int i = 0; i < kCloudLayers; ++i) {
        cloudCoverage_[i].find(kCloudCoverageRefs[i]);
        cloudBase_[i].find(kCloudBaseRefs[i]);
        cloudTops_[i].find(kCloudTopsRefs[i]);
    }
    const auto& names = weatherFloatRefNames();
    for (size_t i = 0; i < names.size(); ++i)
        floatRefs_[i].find(names[i]);
    useRealWeatherRef_.find(kUseRealWeatherRef);
    runwayFrictionRef_.find(kRunwayFrictionRef);
    current_.valid = true;
    lastWritten_.valid = true;
    readCurrent();
    target_ = current_;
    started_ = true;
    targetSet_ = false;
    stationName_.clear();
}

void WeatherInjector::readCurrent() {
    for (size_t i = 0; i < floatRefs_.size(); ++i)
        if (floatRefs_[i]) weatherFloat(current_, static_cast<int>(i)) = floatRefs_[i].get();
    if (useRealWeatherRef_) current_.useRealWeather = useRealWeatherRef_.get();
}

void WeatherInjector::setTarget(const WeatherStation& station, float x, float g) {
    if (!started_ || !station.isValid()) return;
    targetSet_ = true;
    altitude_ = x;
    WeatherTarget t = computeTarget(station, x, g, hooks.currentSettings(), target_);
    thunderstorm_ = t.thunderstorm;
    rain_ = t.rain;
    inCloudTurbulence_ = t.inCloudTurbulence;
    writeClouds(t);
    readCurrent();
    if (station.name != stationName_) {
        hooks.print(kWxYellow, "Setting weather to station " + station.name);
        stationName_ = station.name;
    }
}

void WeatherInjector::writeClouds(const WeatherTarget& t) {
    for (int i = 0; i < kCloudLayers; ++i) {
        const CloudWrite& c = t.clouds[i];
        if (!c.write) continue;
        cloudCoverage_[i].set(c.coverage);
        if (c.coverageOnly) continue;
        cloudBase_[i].set(c.base);
        cloudTops_[i].set(c.tops);
    }
}

void WeatherInjector::step() {
    if (!started_ || !targetSet_) return;
    const bool first = gFirstStep;
    gFirstStep = false;
    stepState(current_, target_, first);
    writeCurrent();
}

void WeatherInjector::writeCurrent() {
    if (!current_.valid) return;
    for (int i = 0; i < kSteppedValues; ++i) {
        const float value = weatherFloat(current_, i);
        float& last = weatherFloat(lastWritten_, i);
        if (value == last) continue; // NaN never compares equal, so it counts as changed
        // Never hand X-Plane a NaN or infinity.
        if (!std::isfinite(value)) continue;
        const DataRef<float>& ref = floatRefs_[size_t(i)];
        const bool also = i == kRainIndex && runwayFrictionRef_;
        if (!ref && !also) continue;
        ref.set(value);
        if (also) runwayFrictionRef_.set(value);
        last = value;
        if (i < kWindLayers * 6 && ref)
            hooks.print(kWxWhite,
                        kWindLabels[i % 6] + std::to_string(i / 6) + ": " + formatFixed5(value));
    }
    // Real weather is switched off where X-Plane lets a plug-in do so (up to
    // X-Plane 11; X-Plane 12 keeps the dataref read-only).
    if (useRealWeatherRef_.canWrite()) useRealWeatherRef_.set(0);
    if (std::isfinite(current_.rateOfChange))
        floatRefs_[kRateOfChangeIndex].set(current_.rateOfChange);
}

void WeatherInjector::dumpStates() const {
    const std::function<void(const std::string&)> log = [](const std::string& text) {
        logText(text);
    };
    hooks.print(kWxWhite, "Target WX:");
    log("Target WX:\r\n");
    dumpState(target_, log, hooks.printDebug);
    hooks.print(kWxWhite, "Current WX:");
    log("Current WX follows:\r\n");
    dumpState(current_, log, hooks.printDebug);
}

} // namespace xwemp
