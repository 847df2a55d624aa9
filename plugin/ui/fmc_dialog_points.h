#pragma once
// The FMC utility's SDK-free part: points of SIDs, STARs and searches, their
// texts, the latitude/longitude parser, the SID/STAR files and the order of
// the FMS entries.
#include <string>
#include <vector>

#include "plugin/core/ini_file.h"
#include "plugin/core/nav_database.h"

namespace xwemp {

// A navaid (its reference; both floats 0) or a plain latitude/longitude point.
struct FmcPoint {
    static constexpr int kLatLon = -2;
    int navRef = kLatLon;
    float latitude = 0;
    float longitude = 0;
    bool operator==(const FmcPoint& o) const {
        return navRef == o.navRef && latitude == o.latitude && longitude == o.longitude;
    }
};

// Most points read from one procedure; a larger POINTS is cut to this.
constexpr int kMaxProcedurePoints = 1000;
// X-Plane's FMS holds this many entries.
constexpr int kFmsEntryCount = 100;

// "N47 23.07 E9 42.02" (degrees, minutes, seconds); false when it does not parse.
bool parseLatLon(const std::string& text, float& latitude, float& longitude);
// "N47 23.7/E009 42.2".
std::string latLonText(float latitude, float longitude);
// "ABC (Name, N47.230 / E009.42)".
std::string navaidDescription(const NavaidInfo& navaid);
// "LOWI_SIDS.txt" or "LOWI_STARS.txt"; "" unless the identifier is only A-Z
// and 0-9, so no path can be built from it.
std::string procedureFileName(const std::string& airport, bool stars);
// The airport with exactly this identifier, or -1.
int findAirportExactly(const NavDatabase& nav, const std::string& id);

// Reads one procedure section into points and their list texts (both emptied
// first). Points that do not resolve are skipped; reading stops at the first
// point without a TYPE.
void loadProcedure(const IniFile& file, const std::string& name, const NavDatabase& nav,
                   std::vector<FmcPoint>& points, std::vector<std::string>& items);
// Replaces the section with the points.
void saveProcedure(IniFile& file, const std::string& name, const std::vector<FmcPoint>& points,
                   const NavDatabase& nav);

// The FMS entries in order: departure, SID, route navaids, STAR, destination.
// A navaid equal to the one before is left out (latitude/longitude points
// always count); the destination is always the last entry; at most
// kFmsEntryCount entries.
std::vector<FmcPoint> fmsEntries(int departure, const std::vector<FmcPoint>& sid,
                                 const std::vector<int>& route, const std::vector<FmcPoint>& star,
                                 int destination);

} // namespace xwemp
