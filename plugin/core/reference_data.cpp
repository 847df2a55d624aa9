#include "plugin/core/reference_data.h"

#include "plugin/core/folders.h"
#include "plugin/core/log.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"
#include "sdk/win/files.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace xwemp {

namespace {

constexpr size_t kReadPiece = 510;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Cuts the field before the next separator off text; false when there is none.
bool takeField(std::string& text, char separator, std::string& field) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    field = text.substr(0, at);
    text.erase(0, at + 1);
    return true;
}

} // namespace

std::vector<std::string> readReferenceLines(const std::string& path, bool& opened) {
    std::vector<std::string> lines;
    const auto in = platform::openInputStream(path, std::ios::binary);
    opened = in != nullptr;
    if (!opened) return lines;
    const std::string data((std::istreambuf_iterator<char>(*in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    while (pos < data.size()) {
        const size_t end = data.find('\n', pos);
        const size_t limit = std::min(data.size(), pos + kReadPiece);
        if (end == std::string::npos || end >= limit) {
            // No line end within one read: a full piece stands as a line of its
            // own, a shorter one met the end of the file and is dropped.
            if (limit - pos < kReadPiece) break;
            lines.push_back(data.substr(pos, kReadPiece));
            pos += kReadPiece;
            continue;
        }
        std::string line = data.substr(pos, end - pos);
        // Text mode on Windows reads CR LF as one line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

AircraftTypeDB::AircraftTypeDB() {
    load(resourceDirectory() + "Doc8643.txt");
}

void AircraftTypeDB::load(const std::string& path) {
    types_.clear();
    bool opened = false;
    for (std::string rest : readReferenceLines(path, opened)) {
        AircraftType t;
        std::string manufacturer, model, designator, description;
        if (!takeField(rest, '\t', manufacturer) || !takeField(rest, '\t', model) ||
            !takeField(rest, '\t', designator) || !takeField(rest, '\t', description))
            continue;
        t.manufacturer = toUpperAscii(trimWhitespace(manufacturer));
        t.model = trimWhitespace(model);
        t.designator = trimWhitespace(designator);
        t.description = trimWhitespace(description);
        // A line that ends right after the fourth tab has no category.
        if (!rest.empty()) t.wakeCategory = rest[0];
        types_.push_back(std::move(t));
    }
}

AircraftType AircraftTypeDB::find(const std::string& designator) const {
    for (const AircraftType& t : types_)
        if (t.designator == designator) return t;
    return {};
}

std::vector<AircraftType> AircraftTypeDB::search(const std::string& query) const {
    if (query.empty()) return types_;
    const std::string q = toUpperAscii(query);
    std::vector<AircraftType> out;
    for (const AircraftType& t : types_)
        if (contains(t.designator, q) || contains(toUpperAscii(t.manufacturer), q) ||
            contains(toUpperAscii(t.model), q))
            out.push_back(t);
    return out;
}

AirlineDB::AirlineDB() {
    load(resourceDirectory() + "airlines.dat", resourceDirectory() + "liveries.txt");
}

void AirlineDB::load(const std::string& airlinesPath, const std::string& liveriesPath) {
    logText("My AirlinesDB is: " + airlinesPath + "\n");
    airlines_.clear();
    bool opened = false;
    for (std::string rest : readReferenceLines(airlinesPath, opened)) {
        if (rest.find(':') != 3) continue;
        Airline a;
        a.code = toUpperAscii(rest.substr(0, 3));
        rest.erase(0, 4);
        std::string unused;
        if (!takeField(rest, ':', a.name) || !takeField(rest, ':', unused)) continue;
        // Nothing after the third ':' is simply not virtual.
        a.isVirtual = !rest.empty() && rest[0] == 'V';
        airlines_.push_back(std::move(a));
    }

    logText("My liveries is: " + liveriesPath + "\n");
    liveries_.clear();
    for (std::string rest : readReferenceLines(liveriesPath, opened)) {
        if (rest.empty() || rest[0] == ';' || rest.find(' ') != 3) continue;
        Livery l;
        l.airline = toUpperAscii(rest.substr(0, 3));
        rest.erase(0, 4);
        if (rest.find(' ') != 5) continue;
        l.code = toUpperAscii(rest.substr(0, 5));
        rest.erase(0, 6);
        std::replace(rest.begin(), rest.end(), '"', '\'');
        l.description = trimWhitespace(rest);
        liveries_.push_back(std::move(l));
    }
}

std::vector<Airline> AirlineDB::search(const std::string& query) const {
    if (query.empty()) return airlines_;
    const std::string q = toUpperAscii(query);
    std::vector<Airline> out;
    for (const Airline& a : airlines_)
        if (contains(a.code, q) || contains(toUpperAscii(a.name), q)) out.push_back(a);
    std::stable_sort(out.begin(), out.end(),
                     [](const Airline& a, const Airline& b) { return a.code < b.code; });
    return out;
}

std::vector<Livery> AirlineDB::liveriesOf(const std::string& airline) const {
    std::vector<Livery> out;
    if (airline.size() != 3) return out;
    const std::string code = toUpperAscii(airline);
    for (const Livery& l : liveries_)
        if (l.airline == code) out.push_back(l);
    return out;
}

std::vector<std::string> NavaidFinder::find(const std::string& identifier) const {
    std::vector<std::string> lines;
    if (!database_ || !ownPosition_) return lines;
    float latitude = 0, longitude = 0;
    ownPosition_(latitude, longitude);
    const std::string id = toUpperAscii(identifier);
    for (int type : {kNavVor, kNavNdb, kNavFix, kNavDme, kNavIls, kNavAirport}) {
        const int ref = database_->find(nullptr, id.c_str(), &latitude, &longitude, type);
        if (ref == kNavNotFound) continue;
        std::string line = describe(ref, latitude, longitude, kFindRadiusNm);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

std::string NavaidFinder::describe(int navaid, float latitude, float longitude, float maxNm) const {
    NavaidInfo n;
    if (!database_ || !database_->info(navaid, n)) return "";
    const double distance = greatCircleDistanceNm(latitude, longitude, n.latitude, n.longitude);
    if (!(distance <= maxNm)) return "";
    // A navaid under the aircraft has no course: 0, not a NaN made an int.
    double course = initialCourseDeg(latitude, longitude, n.latitude, n.longitude);
    if (!std::isfinite(course)) course = 0;
    const std::string tail = " " + std::to_string(int(course)) + "*/" +
                             std::to_string(int(distance)) + "nm (" + (n.latitude > 0 ? "N" : "S") +
                             formatDegreesDms(n.latitude) + (n.longitude > 0 ? " E" : " W") +
                             formatDegreesDms(n.longitude) + ")";
    std::string frequency;
    if (n.type == kNavNdb) {
        frequency = std::to_string(n.frequency);
    } else {
        frequency = formatFixed5(float(n.frequency) / 100.0f);
        const size_t dot = frequency.find('.');
        if (dot != std::string::npos) frequency.resize(std::min(frequency.size(), dot + 4));
    }
    switch (n.type) {
    case kNavAirport:
        return "ARP " + n.id + " " + n.name + tail;
    case kNavNdb:
        return "NDB " + n.id + " " + frequency + tail;
    case kNavVor:
        return "VOR " + n.id + " " + frequency + tail;
    case kNavIls:
        return "ILS " + n.id + " " + frequency + " crs " +
               std::to_string(
                   std::isfinite(n.heading) && std::fabs(n.heading) < 1e9f ? int(n.heading) : 0) +
               tail;
    case kNavFix:
        return "FIX " + n.id + tail;
    case kNavDme:
        return "DME " + n.id + " " + frequency + tail;
    default:
        return "";
    }
}

} // namespace xwemp
