#include "plugin/network/station_list.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"

#include <algorithm>
#include <cmath>

namespace xwemp {

namespace {

// A position that cannot be on the earth reads as 0, so no distance turns NaN.
double coordinate(const std::string& text, double limit) {
    const double value = lenientReal(text);
    return std::isfinite(value) && std::fabs(value) <= limit ? value : 0;
}

// The destination carries the frequency without its leading "1" and point.
std::string frequencyFromDestination(const std::string& destination) {
    if (destination.size() <= 2) return "1" + destination + ".";
    return "1" + destination.substr(0, 2) + "." + destination.substr(2);
}

} // namespace

Station::Station(const Packet& packet) {
    if (packet.type == PT_ATC_POSITION) {
        callsign = packet.source;
        frequency = frequencyFromDestination(packet.destination);
        facility = strictDecimalInt(packet.param(0));
        visualRange = strictDecimalInt(packet.param(1));
        rating = strictDecimalInt(packet.param(2));
        latitude = coordinate(packet.param(3), 90);
        longitude = coordinate(packet.param(4), 180);
    } else if (packet.type == PT_ADD_ATC) {
        callsign = packet.source;
        secondName = packet.param(0);
        firstName = packet.param(1);
        rating = strictDecimalInt(packet.param(3));
    }
}

bool Station::isValid(float now) {
    if (facility == 0 || frequency.size() != 7) return false;
    if (callsign.find("_T_") != std::string::npos || callsign.find("_X_") != std::string::npos)
        return false;
    if (now != 0 && now > lastHeard + StationList::kSilenceLimit) {
        facility = 0;
        return false;
    }
    return true;
}

Station makeUnicomStation() {
    Station unicom;
    unicom.callsign = "UNICOM";
    unicom.frequency = "122.800";
    unicom.facility = 1;
    unicom.distance = 120.0;
    return unicom;
}

void StationList::update(const Packet& packet, float now) {
    Station heard(packet);
    heard.lastHeard = now;
    auto known = stations_.find(heard.callsign);
    if (known == stations_.end()) {
        // A server that invents callsigns fills the list only up to its cap.
        if (stations_.size() >= kMaxStations) {
            const auto longestSilent = std::min_element(
                stations_.begin(), stations_.end(), [](const auto& a, const auto& b) {
                    return a.second.lastHeard < b.second.lastHeard;
                });
            stations_.erase(longestSilent);
        }
        stations_.emplace(heard.callsign, std::move(heard));
        return;
    }
    // Only "%" carries a frequency; an "#AA" for a known station changes nothing.
    if (heard.frequency.empty()) return;
    Station& s = known->second;
    s.latitude = heard.latitude;
    s.longitude = heard.longitude;
    s.visualRange = heard.visualRange;
    s.frequency = heard.frequency;
    s.rating = heard.rating;
    s.facility = heard.facility;
    s.lastHeard = now;
}

void StationList::remove(const std::string& callsign) {
    stations_.erase(callsign);
}

void StationList::setAtisRequested(const std::string& callsign, bool value) {
    auto it = stations_.find(callsign);
    if (it != stations_.end()) it->second.atisRequested = value;
}

Station StationList::find(const std::string& callsign) {
    auto it = stations_.find(callsign);
    if (it == stations_.end() || !it->second.isValid(0)) return Station();
    return it->second;
}

Station StationList::findNearestOnFrequency(const std::string& frequency, double latitude,
                                            double longitude) {
    Station nearest;
    nearest.distance = kNoStationDistance;
    for (auto& [callsign, s] : stations_) {
        if (!s.isValid(0) || s.frequency != frequency) continue;
        s.distance = greatCircleDistanceNm(latitude, longitude, s.latitude, s.longitude);
        if (s.distance < nearest.distance) nearest = s;
    }
    return nearest;
}

std::vector<Station> StationList::listValid(int sortMode, double latitude, double longitude,
                                            float now) {
    std::vector<Station> out;
    out.push_back(makeUnicomStation());
    for (auto& [callsign, s] : stations_) {
        if (!s.isValid(now)) continue;
        s.distance = greatCircleDistanceNm(latitude, longitude, s.latitude, s.longitude);
        out.push_back(s);
    }
    switch (sortMode) {
    case 0:
        // NaN sorts last, so a broken own position cannot break the ordering.
        std::sort(out.begin(), out.end(), [](const Station& a, const Station& b) {
            if (std::isnan(a.distance)) return false;
            return std::isnan(b.distance) || a.distance < b.distance;
        });
        break;
    case 2:
        std::sort(out.begin(), out.end(),
                  [](const Station& a, const Station& b) { return a.callsign < b.callsign; });
        break;
    default:
        std::sort(out.begin(), out.end(),
                  [](const Station& a, const Station& b) { return a.frequency < b.frequency; });
        break;
    }
    return out;
}

const Station* StationList::peek(const std::string& callsign) const {
    auto it = stations_.find(callsign);
    return it == stations_.end() ? nullptr : &it->second;
}

} // namespace xwemp
