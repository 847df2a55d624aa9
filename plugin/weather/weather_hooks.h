#pragma once
// What the weather classes need from their owner, filled in by it, so they
// can run (and be tested) without the rest of the plug-in.
#include "plugin/core/text_colors.h"

#include <functional>
#include <string>

namespace xwemp {

// The console colours the weather lines use.
constexpr int kWxWhite = kWhite;
constexpr int kWxLightGrey = kLightGrey;
constexpr int kWxYellow = kYellow;

using WeatherPrint = std::function<void(int color, const std::string& text)>;

struct WeatherSettings {
    bool fixedWindLayer = false; // FIXEDWINDLAYER
    int maxVisibility = 40000;   // MAXVISIBILITY, metres
    int turbulence = 15;         // TURBULANCE, the divisor of a station's turbulence
};

struct WeatherHooks {
    WeatherPrint printDebug;                   // the debug console; empty prints nothing
    std::function<WeatherSettings()> settings; // read at every target; empty gives the defaults

    void print(int color, const std::string& text) const {
        if (printDebug) printDebug(color, text);
    }
    WeatherSettings currentSettings() const { return settings ? settings() : WeatherSettings{}; }
};

} // namespace xwemp
