#include "plugin/core/airway_db.h"

#include <cmath>
#include <cstdio>

#include "plugin/core/text_helpers.h"
#include "sdk/win/files.h"

namespace xwemp {

namespace {

// Reads of at most this many characters, as X-Plane's other readers do.
constexpr int kReadBuffer = 4096;
constexpr float kWalkRadius = 5;
constexpr float kRouteRadius = 15;
constexpr int kAnyRouteNavaid = kNavVor | kNavNdb | kNavFix | kNavDme;

// Cuts text before the next blank off line; false when there is no blank.
bool takeField(std::string& line, std::string& field) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) return false;
    field = line.substr(0, blank);
    line = trimWhitespace(line.substr(blank + 1));
    return true;
}

double planeDistance(double lat1, double lon1, double lat2, double lon2) {
    return std::sqrt((lat1 - lat2) * (lat1 - lat2) + (lon1 - lon2) * (lon1 - lon2));
}

} // namespace

AirwayDB::AirwayDB(const std::string& path, const NavDatabase& navigation) : nav_(navigation) {
    FILE* f = platform::openFile(path, "r");
    if (!f) return;
    char buffer[kReadBuffer];
    int lineNumber = 0;
    // A read that meets the end of the file is not used, as in the other
    // data-file readers.
    while (std::fgets(buffer, kReadBuffer - 1, f) && !std::feof(f)) {
        if (++lineNumber <= 2) continue;
        if (segmentCount_ >= kMaxSegments) break;
        addLine(trimWhitespace(buffer));
    }
    std::fclose(f);
}

void AirwayDB::addLine(const std::string& line) {
    if (line.empty()) return;
    std::string rest = line;
    std::string fromFix, toFix, field;
    double v[4];
    if (!takeField(rest, fromFix)) return;
    if (!takeField(rest, field)) return;
    v[0] = lenientReal(field);
    if (!takeField(rest, field)) return;
    v[1] = lenientReal(field);
    if (!takeField(rest, toFix)) return;
    if (!takeField(rest, field)) return;
    v[2] = lenientReal(field);
    if (!takeField(rest, field)) return;
    v[3] = lenientReal(field);
    // The fields between the position and the airway list are not used.
    const size_t last = rest.rfind(' ');
    std::string list = trimWhitespace(last == std::string::npos ? rest : rest.substr(last + 1));
    while (!list.empty()) {
        std::string name;
        const size_t dash = list.find('-');
        if (dash == std::string::npos || dash == 0) {
            name = list;
            list.clear();
        } else {
            name = list.substr(0, dash);
            list.erase(0, dash + 1);
        }
        fixes_[fromFix].push_back({fromFix, name, toFix, v[0], v[1], v[2], v[3]});
        airways_.insert(name);
        fixes_[toFix].push_back({toFix, name, fromFix, v[2], v[3], v[0], v[1]});
        segmentCount_ += 2;
    }
}

const std::vector<AirwaySegment>* AirwayDB::segmentsOf(const std::string& fix) const {
    const auto it = fixes_.find(fix);
    return it == fixes_.end() ? nullptr : &it->second;
}

int AirwayDB::findNavaidNear(const std::string& id, float latitude, float longitude,
                             float radius) const {
    for (int type : {kNavVor, kNavNdb, kNavDme, kNavFix}) {
        const int ref = nav_.find(nullptr, id.c_str(), &latitude, &longitude, type);
        NavaidInfo n;
        if (ref == kNavNotFound || !nav_.info(ref, n)) continue;
        if (planeDistance(latitude, longitude, n.latitude, n.longitude) <= radius) return ref;
    }
    return kNavNotFound;
}

bool AirwayDB::walkOnce(const NavaidInfo& from, int fromRef, const std::string& toId,
                        const std::string& airway, std::set<int>& visited,
                        std::vector<int>& path) const {
    path.clear();
    std::string fix = from.id;
    double lat = from.latitude, lon = from.longitude;
    while (path.size() < kMaxWalk) {
        const auto* segments = segmentsOf(fix);
        if (!segments) {
            path.clear();
            return true;
        }
        bool moved = false;
        for (const AirwaySegment& s : *segments) {
            if (s.airway != airway) continue;
            if (planeDistance(s.fromLatitude, s.fromLongitude, lat, lon) > kWalkRadius) continue;
            if (s.toFix == toId) return true;
            const int next = findNavaidNear(s.toFix, float(s.toLatitude + 0.5),
                                            float(s.toLongitude + 0.5), kWalkRadius);
            if (next == kNavNotFound) {
                path.clear();
                return true;
            }
            if (next == fromRef || visited.count(next)) continue;
            path.push_back(next);
            visited.insert(next);
            fix = s.toFix;
            lat = s.toLatitude;
            lon = s.toLongitude;
            moved = true;
            break;
        }
        if (!moved) break;
    }
    path.clear();
    return false;
}

std::vector<int> AirwayDB::walkAirway(int from, int to, const std::string& airway) const {
    NavaidInfo start, end;
    if (!nav_.info(from, start) || !nav_.info(to, end)) return {};
    std::set<int> visited;
    // The second attempt keeps the fixes the first one passed, so it leaves
    // the start in the other direction.
    std::vector<int> path;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (walkOnce(start, from, end.id, airway, visited, path)) return path;
    return {};
}

std::vector<int> AirwayDB::decodeRoute(const std::string& routeText, int departure) const {
    enum class Expect { Navaid, AfterNavaid, AfterAirway };
    std::string route = trimWhitespace(toUpperAscii(routeText));
    std::vector<int> result;
    float refLat = 0, refLon = 0;
    bool haveReference = false;
    NavaidInfo n;
    if (departure != kNavNotFound && nav_.info(departure, n)) {
        refLat = n.latitude;
        refLon = n.longitude;
        haveReference = true;
    }
    Expect state = Expect::Navaid;
    int previous = kNavNotFound;
    std::string airway;
    bool taken = false;

    // Without a departure the first navaid is taken wherever it is.
    auto lookUp = [&](const std::string& token) {
        if (haveReference) return findNavaidNear(token, refLat, refLon, kRouteRadius);
        for (int type : {kNavVor, kNavNdb, kNavDme, kNavFix}) {
            const int ref = nav_.find(nullptr, token.c_str(), nullptr, nullptr, type);
            if (ref != kNavNotFound) return ref;
        }
        return kNavNotFound;
    };

    while (!route.empty()) {
        std::string token;
        const size_t blank = route.find(' ');
        if (blank == std::string::npos) {
            token = route;
            route.clear();
        } else {
            token = route.substr(0, blank);
            route = trimWhitespace(route.substr(blank + 1));
        }
        if (state == Expect::AfterNavaid) {
            if (isAirway(token)) {
                airway = token;
                state = Expect::AfterAirway;
                continue;
            }
            const int any = nav_.find(nullptr, token.c_str(), haveReference ? &refLat : nullptr,
                                      haveReference ? &refLon : nullptr, kAnyRouteNavaid);
            const int near = any == kNavNotFound ? kNavNotFound : lookUp(token);
            if (near != kNavNotFound) {
                result.push_back(near);
                previous = near;
                airway.clear();
            }
            continue;
        }
        const int found = lookUp(token);
        if (found == kNavNotFound || !nav_.info(found, n)) {
            state = Expect::Navaid;
            previous = kNavNotFound;
            airway.clear();
            continue;
        }
        refLat = n.latitude;
        refLon = n.longitude;
        haveReference = true;
        if (state == Expect::Navaid) {
            if (!taken || route.empty()) {
                result.push_back(found);
                taken = true;
            }
        } else {
            const std::vector<int> walked = walkAirway(previous, found, airway);
            result.insert(result.end(), walked.begin(), walked.end());
            result.push_back(found);
            taken = true;
            airway.clear();
        }
        previous = found;
        state = Expect::AfterNavaid;
    }
    return result;
}

} // namespace xwemp
