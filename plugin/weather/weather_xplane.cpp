// The station database's link to X-Plane's navigation data.
#include "plugin/weather/weather_station_db.h"

#include "XPLMNavigation.h"

namespace xwemp {

bool findAirportInNavDatabase(const std::string& ident, IcaoPosition& out) {
    if (ident.empty()) return false;
    XPLMNavRef ref =
        XPLMFindNavAid(nullptr, ident.c_str(), nullptr, nullptr, nullptr, xplm_Nav_Airport);
    if (ref == XPLM_NAV_NOT_FOUND) return false;
    float lat = 0, lon = 0, height = 0;
    char id[256] = {};
    XPLMGetNavAidInfo(ref, nullptr, &lat, &lon, &height, nullptr, nullptr, id, nullptr, nullptr);
    id[sizeof id - 1] = '\0';
    // The search matches identifiers that merely contain the name; "EDD" must not place "EDDF".
    if (ident != id) return false;
    out = {lat, lon, height};
    return true;
}

WeatherStationDB::WeatherStationDB() : locator_(findAirportInNavDatabase) {}

} // namespace xwemp
