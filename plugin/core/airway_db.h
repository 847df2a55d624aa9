#pragma once
// X-Plane's airway file ("awy.dat") and the decoding of a flight plan route
// into the navaids the FMS is programmed with: navaids found near the one
// before, airways between two of them walked fix by fix.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugin/core/nav_database.h"

namespace xwemp {

// One airway leg as seen from one of its ends.
struct AirwaySegment {
    std::string fromFix;
    std::string airway;
    std::string toFix;
    double fromLatitude = 0, fromLongitude = 0, toLatitude = 0, toLongitude = 0;
};

class AirwayDB {
  public:
    // Most segments kept; a larger file is read only this far.
    static constexpr size_t kMaxSegments = 4'000'000;
    // Most navaids one airway walk passes; the FMS holds far fewer.
    static constexpr size_t kMaxWalk = 1000;

    // Reads the file; one that cannot be opened leaves the database empty.
    AirwayDB(const std::string& path, const NavDatabase& navigation);

    bool isAirway(const std::string& name) const { return airways_.count(name) != 0; }
    // The first navaid by the kinds VOR, NDB, DME, fix whose identifier
    // contains id, nearest the position and within radius degrees; else -1.
    int findNavaidNear(const std::string& id, float latitude, float longitude, float radius) const;
    // The navaids along the airway from one navaid toward the other, ends not
    // included; empty when no way is found.
    std::vector<int> walkAirway(int from, int to, const std::string& airway) const;
    // The navaids of a route text in route order; departure may be -1.
    std::vector<int> decodeRoute(const std::string& route, int departure) const;

    const std::vector<AirwaySegment>* segmentsOf(const std::string& fix) const;
    size_t segmentCount() const { return segmentCount_; }

  private:
    void addLine(const std::string& line);
    // True when the walk ends here (path holds the answer, maybe empty);
    // false at a dead end, where the other direction may still lead on.
    bool walkOnce(const NavaidInfo& from, int fromRef, const std::string& toId,
                  const std::string& airway, std::set<int>& visited, std::vector<int>& path) const;

    const NavDatabase& nav_;
    std::map<std::string, std::vector<AirwaySegment>> fixes_;
    std::set<std::string> airways_;
    size_t segmentCount_ = 0;
};

} // namespace xwemp
