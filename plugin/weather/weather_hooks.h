#pragma once
// What the weather classes need from their owner, filled in by it, so they
// can run (and be tested) without the rest of the plug-in.
#include <functional>
#include <string>

namespace xwemp {

// Indices into the console's colour table.
enum WeatherColor : int {
    kWxWhite = 0,
    kWxLightGrey = 1,
    kWxYellow = 7,
};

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
