#pragma once
// A navigation database from a table, for the SDK-free navigation code.
#include <string>
#include <vector>

#include "plugin/core/nav_database.h"

namespace xwemp::test {

class FakeNavDatabase : public NavDatabase {
  public:
    int add(int type, const std::string& id, float lat, float lon, int frequency = 0,
            float heading = 0, const std::string& name = "") {
        NavaidInfo n;
        n.type = type;
        n.id = id;
        n.latitude = lat;
        n.longitude = lon;
        n.frequency = frequency;
        n.heading = heading;
        n.name = name.empty() ? id : name;
        navaids.push_back(n);
        return int(navaids.size()) - 1;
    }
    int find(const char* nameFragment, const char* idFragment, const float* lat, const float* lon,
             int typeMask) const override {
        ++finds;
        int found = kNavNotFound;
        double best = 0;
        for (int r = 0; r < int(navaids.size()); ++r) {
            const NavaidInfo& n = navaids[size_t(r)];
            if (!(n.type & typeMask)) continue;
            if (nameFragment && n.name.find(nameFragment) == std::string::npos) continue;
            if (idFragment && n.id.find(idFragment) == std::string::npos) continue;
            if (lat && lon) {
                const double d = (n.latitude - *lat) * (n.latitude - *lat) +
                                 (n.longitude - *lon) * (n.longitude - *lon);
                if (found != kNavNotFound && d >= best) continue;
                best = d;
            }
            found = r;
        }
        return found;
    }
    bool info(int ref, NavaidInfo& out) const override {
        if (ref < 0 || ref >= int(navaids.size())) return false;
        out = navaids[size_t(ref)];
        return true;
    }
    int firstOfType(int type) const override {
        for (int r = 0; r < int(navaids.size()); ++r)
            if (navaids[size_t(r)].type == type) return r;
        return kNavNotFound;
    }
    int next(int ref) const override {
        return ref >= 0 && ref + 1 < int(navaids.size()) ? ref + 1 : kNavNotFound;
    }

    std::vector<NavaidInfo> navaids;
    mutable int finds = 0;
};

} // namespace xwemp::test
