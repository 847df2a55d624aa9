#include "plugin/ui/fmc_dialog_points.h"

#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"

#include <cmath>

namespace xwemp {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A leading run of 1 to maxDigits digits ended by a character below '0',
// removed with it; the rest trimmed. A blank is put at the end first so a
// field at the end is closed too.
bool takeField(std::string& text, int maxDigits, int& value) {
    text += ' ';
    size_t n = 0;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    if (n == 0 || n > size_t(maxDigits) || static_cast<unsigned char>(text[n]) >= '0') return false;
    value = std::stoi(text.substr(0, n));
    text = trimWhitespace(text.substr(n + 1));
    return true;
}

// Optional minutes and seconds after the degrees; checkRest asks for at
// least 2 characters after each, as the latitude needs.
bool takeMinutesSeconds(std::string& text, bool checkRest, double& value) {
    int part = 0;
    if (text.empty() || !isDigit(text[0])) return true;
    if (!takeField(text, 2, part)) return false;
    if (checkRest && text.size() < 2) return false;
    value += part / 60.0;
    if (text.empty() || !isDigit(text[0])) return true;
    if (!takeField(text, 2, part)) return false;
    if (checkRest && text.size() < 2) return false;
    value += part / 3600.0;
    return true;
}

// "47.23.7" made "47 23.7" with the blank at index blankAt.
std::string dmsWithBlank(float degrees, size_t blankAt) {
    std::string text = formatDegreesDms(degrees);
    const size_t dot = text.find('.');
    if (dot != std::string::npos) text[dot] = ' ';
    while (text.find(' ') != std::string::npos && text.find(' ') < blankAt)
        text.insert(0, "0");
    return text;
}

// "47.23" (degrees and minutes) with the '.' at dotAt and at least minLength characters.
std::string degreesMinutes(float degrees, size_t dotAt, size_t minLength) {
    std::string text = formatDegreesDms(degrees);
    const size_t last = text.rfind('.');
    if (last != std::string::npos) text.resize(last);
    while (text.find('.') != std::string::npos && text.find('.') < dotAt)
        text.insert(0, "0");
    while (text.size() < minLength)
        text += '0';
    return text;
}

const char* typeName(int type) {
    switch (type) {
    case kNavVor:
        return "VOR";
    case kNavNdb:
        return "NDB";
    case kNavFix:
        return "FIX";
    case kNavDme:
        return "DME";
    default:
        return "ERROR";
    }
}

int typeFromName(const std::string& name) {
    if (name == "VOR") return kNavVor;
    if (name == "NDB") return kNavNdb;
    if (name == "FIX") return kNavFix;
    if (name == "DME") return kNavDme;
    return kNavUnknown;
}

} // namespace

bool parseLatLon(const std::string& input, float& latitude, float& longitude) {
    if (input.size() <= 3 || (input[0] != 'N' && input[0] != 'S')) return false;
    const bool south = input[0] == 'S';
    std::string text = trimWhitespace(input.substr(1));
    int degrees = 0;
    if (!takeField(text, 2, degrees) || text.size() <= 1) return false;
    double lat = degrees;
    if (!takeMinutesSeconds(text, true, lat)) return false;
    if (text.empty() || (text[0] != 'E' && text[0] != 'W')) return false;
    const bool west = text[0] == 'W';
    text = trimWhitespace(text.substr(1));
    if (!takeField(text, 3, degrees)) return false;
    double lon = degrees;
    if (!takeMinutesSeconds(text, false, lon)) return false;
    latitude = float(south ? -lat : lat);
    longitude = float(west ? -lon : lon);
    return true;
}

std::string latLonText(float latitude, float longitude) {
    return std::string(latitude < 0 ? "S" : "N") + dmsWithBlank(std::fabs(latitude), 2) + "/" +
           (longitude < 0 ? "W" : "E") + dmsWithBlank(std::fabs(longitude), 3);
}

std::string navaidDescription(const NavaidInfo& n) {
    return n.id + " (" + n.name + ", " + (n.latitude < 0 ? "S" : "N") +
           degreesMinutes(std::fabs(n.latitude), 2, 6) + " / " + (n.longitude < 0 ? "W" : "E") +
           degreesMinutes(std::fabs(n.longitude), 3, 5) + ")";
}

std::string procedureFileName(const std::string& airport, bool stars) {
    if (airport.empty()) return "";
    for (char c : airport)
        if (!isDigit(c) && !(c >= 'A' && c <= 'Z')) return "";
    return airport + (stars ? "_STARS.txt" : "_SIDS.txt");
}

int findAirportExactly(const NavDatabase& nav, const std::string& id) {
    if (id.empty()) return kNavNotFound;
    const int ref = nav.find(nullptr, id.c_str(), nullptr, nullptr, kNavAirport);
    NavaidInfo n;
    if (ref == kNavNotFound || !nav.info(ref, n) || n.id != id) return kNavNotFound;
    return ref;
}

void loadProcedure(const IniFile& file, const std::string& name, const NavDatabase& nav,
                   std::vector<FmcPoint>& points, std::vector<std::string>& items) {
    points.clear();
    items.clear();
    const int count = strictDecimalInt(file.get(name, "POINTS"));
    if (count <= 0) return;
    for (int i = 0; i < std::min(count, kMaxProcedurePoints); ++i) {
        const std::string n = std::to_string(i);
        const std::string type = file.get(name, "TYPE" + n);
        // A hand-edited file may leave gaps: the points after one still count.
        if (type.empty()) continue;
        const std::string lat = file.get(name, "LAT" + n);
        const std::string lon = file.get(name, "LON" + n);
        if (lat.empty() || lon.empty()) continue;
        const float latitude = float(lenientReal(lat));
        const float longitude = float(lenientReal(lon));
        if (type == "LatLon") {
            points.push_back({FmcPoint::kLatLon, latitude, longitude});
            items.push_back(latLonText(latitude, longitude));
            continue;
        }
        const int kind = typeFromName(type);
        const std::string id = file.get(name, "ICAO" + n);
        if (kind == kNavUnknown || id.empty()) continue;
        const int ref = nav.find(nullptr, id.c_str(), &latitude, &longitude, kind);
        NavaidInfo info;
        if (ref == kNavNotFound || !nav.info(ref, info)) continue;
        items.push_back(navaidDescription(info));
        points.push_back({ref, 0, 0});
    }
}

void saveProcedure(IniFile& file, const std::string& name, const std::vector<FmcPoint>& points,
                   const NavDatabase& nav) {
    file.removeSection(name);
    file.set(name, "POINTS", std::to_string(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        const std::string n = std::to_string(i);
        const FmcPoint& p = points[i];
        if (p.navRef == FmcPoint::kLatLon) {
            file.set(name, "TYPE" + n, "LatLon");
            file.set(name, "LAT" + n, formatFixed5(p.latitude));
            file.set(name, "LON" + n, formatFixed5(p.longitude));
            continue;
        }
        NavaidInfo info;
        nav.info(p.navRef, info);
        file.set(name, "TYPE" + n, typeName(info.type));
        file.set(name, "ICAO" + n, info.id);
        file.set(name, "LAT" + n, formatFixed5(info.latitude));
        file.set(name, "LON" + n, formatFixed5(info.longitude));
    }
}

std::vector<FmcPoint> fmsEntries(int departure, const std::vector<FmcPoint>& sid,
                                 const std::vector<int>& route, const std::vector<FmcPoint>& star,
                                 int destination) {
    std::vector<FmcPoint> entries;
    int last = departure;
    // The destination keeps the last entry free.
    const size_t room = kFmsEntryCount - (destination != kNavNotFound ? 1 : 0);
    auto add = [&](const FmcPoint& p) {
        if (entries.size() >= room) return;
        if (p.navRef == FmcPoint::kLatLon) {
            entries.push_back(p);
            return;
        }
        if (p.navRef != last) entries.push_back(p);
        last = p.navRef;
    };
    if (departure != kNavNotFound) entries.push_back({departure, 0, 0});
    for (const FmcPoint& p : sid)
        add(p);
    for (int ref : route)
        add({ref, 0, 0});
    for (const FmcPoint& p : star)
        add(p);
    if (destination != kNavNotFound) entries.push_back({destination, 0, 0});
    return entries;
}

} // namespace xwemp
