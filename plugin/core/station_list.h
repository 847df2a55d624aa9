#pragma once
// The ATC stations heard on the network. Not built yet: nothing is kept and
// every lookup gives the default station.
#include "plugin/core/packet.h"

#include <string>
#include <vector>

namespace xwemp {

struct Station {
    std::string callsign;
    std::string firstName;
    std::string secondName;
    int rating = -1;
    std::string frequency;
    int facility = 0;
    int visualRange = 0;
    double latitude = 0;
    double longitude = 0;
    double distance = 0;
    bool atisRequested = false;
    float lastHeard = 0;
};

class StationList {
  public:
    void update(const Packet&, float) {}
    void remove(const std::string&) {}
    void clear() {}
    void setAtisRequested(const std::string&, bool) {}
    Station find(const std::string&) const { return {}; }
    Station findNearestOnFrequency(const std::string&, double, double) const {
        Station none;
        none.distance = 9999;
        return none;
    }
    std::vector<Station> listValid(int, double, double, float) const { return {}; }
};

} // namespace xwemp
