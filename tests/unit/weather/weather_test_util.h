#pragma once
// Builders for weather packets and stations shared by the weather tests.
#include "plugin/network/packet.h"
#include "plugin/weather/weather_station.h"

#include <string>
#include <vector>

namespace xwemp::test {

inline Packet wxPacket(const std::string& token, const std::string& station,
                       const std::vector<std::string>& fields) {
    std::string line = token + "SERVER:*:" + station;
    for (const std::string& f : fields)
        line += ":" + f;
    return Packet(line);
}

inline WindLayer wind(float alt, float speed, float dir, int turb = 0, float gust = 0,
                      float variation = 0) {
    WindLayer w;
    w.altitude = alt;
    w.speed = speed;
    w.direction = dir;
    w.turbulence = turb;
    w.gust = gust;
    w.variation = variation;
    return w;
}

inline CloudLayer cloud(int type, float base, float tops, int cover) {
    CloudLayer c;
    c.type = type;
    c.base = base;
    c.tops = tops;
    c.cover = cover;
    return c;
}

// A valid station with one layer of each needed kind.
inline WeatherStation placedStation(const std::string& name = "LOWI") {
    WeatherStation s(name);
    s.latitude = 47.26f;
    s.longitude = 11.34f;
    s.qnh = 1013.25f;
    s.winds = {wind(600, 10, 270)};
    s.visibilities = {{9999, 0, 3000}};
    s.temperatures = {{600, 20, 5, 10}};
    return s;
}

} // namespace xwemp::test
