// The station database's link to X-Plane's navigation data.
#include "plugin/weather/weather_station_db.h"

#include "XPLMNavigation.h"

namespace xwemp {

namespace {

bool exactAirport(XPLMNavRef ref, const std::string& ident, IcaoPosition& out, XPLMNavType& type) {
    float lat = 0, lon = 0, height = 0;
    char id[256] = {};
    XPLMGetNavAidInfo(ref, &type, &lat, &lon, &height, nullptr, nullptr, id, nullptr, nullptr);
    id[sizeof id - 1] = '\0';
    if (type != xplm_Nav_Airport || ident != id) return false;
    out = {lat, lon, height};
    return true;
}

} // namespace

bool findAirportInNavDatabase(const std::string& ident, IcaoPosition& out) {
    if (ident.empty()) return false;
    XPLMNavRef ref =
        XPLMFindNavAid(nullptr, ident.c_str(), nullptr, nullptr, nullptr, xplm_Nav_Airport);
    if (ref == XPLM_NAV_NOT_FOUND) return false;
    XPLMNavType type = xplm_Nav_Unknown;
    if (exactAirport(ref, ident, out, type)) return true;
    // The search gives the last airport whose identifier merely contains the
    // name ("EDD" finds "EDDF"); the exact one may sit among the airports before it.
    for (XPLMNavRef r = XPLMFindFirstNavAidOfType(xplm_Nav_Airport); r != XPLM_NAV_NOT_FOUND;
         r = XPLMGetNextNavAid(r)) {
        if (exactAirport(r, ident, out, type)) return true;
        if (type != xplm_Nav_Airport) break; // like-typed navaids sit together
    }
    return false;
}

WeatherStationDB::WeatherStationDB() : locator_(findAirportInNavDatabase) {}

} // namespace xwemp
