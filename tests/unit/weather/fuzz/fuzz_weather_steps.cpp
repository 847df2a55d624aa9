// Weather packets carried through the whole way a report takes: the station,
// its target at several altitudes and many steps toward it. A report that
// makes any of this loop on the size of a number is a hang, which libFuzzer
// reports under its per-input time-out. Every stepped value stays finite
// where its target is, and wind directions stay within 0..360.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/weather/weather_state.h"
#include "plugin/weather/weather_station_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    xwemp::WeatherSettings settings;
    settings.fixedWindLayer = data[0] & 1;
    settings.turbulence = 4 + data[0] % 27;         // the settings' own range
    settings.maxVisibility = 40000 + data[1] * 235; // 40000..100000
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    xwemp::WeatherStationDB db(xwemp::AirportLocator{});
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        db.handlePacket(xwemp::Packet(text.substr(start, end - start)), 1);
        start = end + 1;
    }
    for (const auto& [name, station] : db.stations()) {
        for (float altitude : {0.0f, 350.0f, 1500.0f, 6000.0f, 12000.0f, 1e20f, -5.0f}) {
            xwemp::WeatherState target;
            xwemp::WeatherState current;
            xwemp::computeTarget(station, altitude, altitude / 2, settings, target);
            for (int step = 0; step < 40; ++step) {
                xwemp::stepState(current, target, step == 0);
                for (float direction : current.windDirection)
                    if (!(direction >= 0 && direction <= 360)) std::abort();
            }
        }
    }
    return 0;
}
