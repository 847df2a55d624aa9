#pragma once
// The ATC stations heard on the network, keyed by callsign. "%" and "#AA"
// add and update them, "#DA" removes them; a station silent for more than
// 60 s drops out of the listing but keeps its names and ATIS flag.
#include "plugin/network/packet.h"

#include <map>
#include <string>
#include <vector>

namespace xwemp {

struct Station {
    Station() = default;
    // Filled from a "%" or "#AA" packet; any other packet leaves the defaults.
    explicit Station(const Packet& packet);

    // Ages the station when now is not 0: one silent for more than 60 s loses
    // its facility and stays invalid until its next "%".
    bool isValid(float now = 0);

    std::string callsign;
    std::string firstName;
    std::string secondName;
    int rating = -1;
    std::string frequency; // 7 characters, "122.800"
    int facility = 0;      // 0: not usable
    int visualRange = 0;
    double latitude = 0;
    double longitude = 0;
    double distance = 0; // nautical miles from the own aircraft, set by the lookups
    bool atisRequested = false;
    float lastHeard = 0;
};

// The entry every listing carries.
Station makeUnicomStation();

class StationList {
  public:
    static constexpr double kNoStationDistance = 9999;
    // Seconds of silence after which a station drops out.
    static constexpr float kSilenceLimit = 60;
    // Most stations held; a new one beyond it takes the place of the one
    // silent the longest.
    static constexpr size_t kMaxStations = 1000;

    void update(const Packet& packet, float now);
    void remove(const std::string& callsign);
    void clear() { stations_.clear(); }
    void setAtisRequested(const std::string& callsign, bool value);

    // A copy of a known station that is valid without ageing, else a default one.
    Station find(const std::string& callsign);
    // The nearest valid station on that frequency text; the distances of the
    // stations looked at are stored as they are computed. A default station
    // with distance 9999 when there is none.
    Station findNearestOnFrequency(const std::string& frequency, double latitude, double longitude);
    // UNICOM and copies of every valid station (with ageing), sorted: mode 0
    // by distance, 2 by callsign, any other by frequency.
    std::vector<Station> listValid(int sortMode, double latitude, double longitude, float now);

    size_t size() const { return stations_.size(); }
    // The stored station, ageing untouched; null when unknown.
    const Station* peek(const std::string& callsign) const;

  private:
    std::map<std::string, Station> stations_;
};

} // namespace xwemp
