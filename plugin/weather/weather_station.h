#pragma once
// One weather station's report as the network sends it, with its layers.
#include "plugin/weather/weather_hooks.h"

#include <string>
#include <vector>

namespace xwemp {

struct WindLayer {
    int turbulence = 0; // 0 none, 1 occasional, 2 light, 3 moderate, 4 severe
    int shear = 0;      // 0 gradual, 1 moderate, 2 steep, 3 instant
    float altitude = 0; // metres MSL
    float speed = 0;    // knots
    float gust = 0;     // knots; 0 or less: no gusts
    float direction = 0;
    float variation = 0;
};

struct VisibilityLayer {
    float visibility = 0; // metres
    float base = 0;
    float tops = 0;
};

struct CloudLayer {
    int type = 0; // 0 none ... 9 cumulus, 10 thunderstorm
    float base = 0;
    float tops = 0;
    float deviation = 0;
    int cover = 0; // eighths
    int topShape = 0;
    int turbulence = 0;
    int precipitation = 0; // 0 none, 1 rain, 2 snow
    float precipitationBase = 0;
    float precipitationRate = 0;
    float icing = 0;
};

struct TemperatureLayer {
    float altitude = 0;
    float dayTemperature = 0;
    float dayNightVariation = 0;
    float dewpoint = 0;
};

struct IcaoPosition {
    float latitude = 0;
    float longitude = 0;
    float elevation = 0; // metres
};

class WeatherStation {
  public:
    WeatherStation() = default;
    explicit WeatherStation(const std::string& name) : name(name) {}

    // Stations never age; the time is accepted for the callers' symmetry.
    bool isValid(double time = 0) const;
    bool sameReport(const WeatherStation& other) const;
    // Puts the k layers nearest to altitude first, from both sides of it where possible.
    void nearestWindLayers(float altitude, int k);

    std::vector<std::string> profileLines() const;
    void dumpProfile(const WeatherPrint& print) const;
    void dumpStation(const WeatherPrint& print) const;

    std::string name;
    float latitude = 0;
    float longitude = 0;
    float elevation = 0;
    float updateTime = 0;
    double distance = 0;
    float qnh = 0;
    int windCount = 0;
    int visibilityCount = 0;
    int cloudCount = 0;
    int temperatureCount = 0;
    std::vector<WindLayer> winds;
    std::vector<VisibilityLayer> visibilities;
    std::vector<CloudLayer> clouds;
    std::vector<TemperatureLayer> temperatures;
};

} // namespace xwemp
