#pragma once
// Every weather station heard from the network, and the ICAO position table.
#include "plugin/network/packet.h"
#include "plugin/weather/weather_station.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace xwemp {

// Finds an airport's position by its exact identifier.
using AirportLocator = std::function<bool(const std::string& ident, IcaoPosition& out)>;

// X-Plane's navigation database: the airport whose identifier is exactly ident.
bool findAirportInNavDatabase(const std::string& ident, IcaoPosition& out);

// Strict unsigned decimal: -1 for an empty field, a sign, any other character or overflow.
int parseWeatherInt(const std::string& field);
// Like atof: 0 for text that does not begin a number.
float parseWeatherReal(const std::string& field);

class WeatherStationDB {
  public:
    // Most stations held; a new one beyond it takes the place of the longest-silent one.
    static constexpr size_t kMaxStations = 1000;

    // Places new stations through X-Plane's navigation database, then the ICAO table.
    WeatherStationDB();
    // Places new stations through locator (may be empty), then the ICAO table.
    explicit WeatherStationDB(AirportLocator locator);

    void loadIcaoTable(const std::string& path);
    void handlePacket(const Packet& packet, float time);
    std::vector<WeatherStation> listValidStations(double latitude, double longitude, double time);
    WeatherStation getStation(const std::string& name, double time) const;
    void clearStations() { stations_.clear(); }
    void eraseInvalid();

    const std::map<std::string, WeatherStation>& stations() const { return stations_; }
    const std::map<std::string, IcaoPosition>& icaoTable() const { return icaoTable_; }

  private:
    WeatherStation& enterStation(const std::string& name);
    // Drops the station with the oldest update time (the first by name among equals).
    void evictLongestSilent();

    AirportLocator locator_;
    std::map<std::string, WeatherStation> stations_;
    std::map<std::string, IcaoPosition> icaoTable_;
};

} // namespace xwemp
