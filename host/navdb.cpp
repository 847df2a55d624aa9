// The stand-in's navigation database: the SDK's navaid queries over a small
// text file of our own (navdb.dat beside this file), loaded on first use.
#include "XPLMNavigation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xwemp::host {

struct NavAid {
    XPLMNavType type = xplm_Nav_Unknown;
    std::string id;
    float latitude = 0;
    float longitude = 0;
    float height = 0; // metres
    int frequency = 0;
    float heading = 0;
    std::string name;
};

namespace {

std::vector<NavAid>& database() {
    static std::vector<NavAid> db;
    return db;
}

bool& loaded() {
    static bool flag = false;
    return flag;
}

XPLMNavType typeFromText(const std::string& t) {
    static const std::pair<const char*, XPLMNavType> types[] = {
        {"APT", xplm_Nav_Airport},    {"NDB", xplm_Nav_NDB},         {"VOR", xplm_Nav_VOR},
        {"ILS", xplm_Nav_ILS},        {"LOC", xplm_Nav_Localizer},   {"GS", xplm_Nav_GlideSlope},
        {"OM", xplm_Nav_OuterMarker}, {"MM", xplm_Nav_MiddleMarker}, {"IM", xplm_Nav_InnerMarker},
        {"FIX", xplm_Nav_Fix},        {"DME", xplm_Nav_DME},         {"TACAN", xplm_Nav_TACAN},
    };
    for (const auto& entry : types)
        if (t == entry.first) return entry.second;
    return xplm_Nav_Unknown;
}

// From the build, not __FILE__: a compiler cache may write that relative to the build folder.
std::string fixturePath(const char* name) {
    return std::string(XWEMP_HOST_SOURCE_DIR) + "/" + name;
}

std::string defaultPath() {
    return fixturePath("navdb.dat");
}

void ensureLoaded();

const NavAid* lookup(XPLMNavRef ref) {
    ensureLoaded();
    const auto& db = database();
    if (ref < 0 || static_cast<size_t>(ref) >= db.size()) return nullptr;
    return &db[ref];
}

// Squared distance on the sphere's surface, good enough to rank candidates.
double rank(const NavAid& a, float lat, float lon) {
    const double rad = 3.14159265358979323846 / 180;
    double dLat = (a.latitude - lat) * rad;
    double dLon = (a.longitude - lon) * rad;
    if (dLon > 3.14159265358979323846) dLon -= 2 * 3.14159265358979323846;
    if (dLon < -3.14159265358979323846) dLon += 2 * 3.14159265358979323846;
    double mid = (a.latitude + lat) * 0.5 * rad;
    double x = dLon * std::cos(mid);
    return x * x + dLat * dLat;
}

} // namespace

// Replaces the database with the navaids of path; false when it cannot be read.
bool loadNavDatabase(const std::string& path) {
    std::ifstream in(path);
    database().clear();
    loaded() = true;
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '|'))
            f.push_back(field);
        if (f.size() < 8) continue;
        NavAid a;
        a.type = typeFromText(f[0]);
        if (a.type == xplm_Nav_Unknown) continue;
        a.id = f[1];
        try {
            a.latitude = std::stof(f[2]);
            a.longitude = std::stof(f[3]);
            a.height = std::stof(f[4]);
            a.frequency = std::stoi(f[5]);
            a.heading = std::stof(f[6]);
        } catch (...) {
            continue;
        }
        a.name = f[7];
        database().push_back(a);
    }
    // Navaids of one type sit together, as in X-Plane.
    std::stable_sort(database().begin(), database().end(),
                     [](const NavAid& a, const NavAid& b) { return a.type < b.type; });
    return true;
}

void loadDefaultNavDatabase() {
    loadNavDatabase(defaultPath());
}

bool installAirways(const std::string& xplaneDir, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::u8path(xplaneDir) / "Resources" / "Earth Nav Data";
    fs::create_directories(folder, ec);
    fs::copy_file(path.empty() ? fixturePath("awy.dat") : path, folder / "awy.dat",
                  fs::copy_options::overwrite_existing, ec);
    return !ec;
}

namespace {
void ensureLoaded() {
    if (!loaded()) loadDefaultNavDatabase();
}
} // namespace

} // namespace xwemp::host

using xwemp::host::NavAid;

XPLMNavRef XPLMGetFirstNavAid(void) {
    return xwemp::host::lookup(0) ? 0 : XPLM_NAV_NOT_FOUND;
}

XPLMNavRef XPLMGetNextNavAid(XPLMNavRef inNavAidRef) {
    if (!xwemp::host::lookup(inNavAidRef) || !xwemp::host::lookup(inNavAidRef + 1))
        return XPLM_NAV_NOT_FOUND;
    return inNavAidRef + 1;
}

XPLMNavRef XPLMFindFirstNavAidOfType(XPLMNavType inType) {
    for (XPLMNavRef r = 0; const NavAid* a = xwemp::host::lookup(r); ++r)
        if (a->type == inType) return r;
    return XPLM_NAV_NOT_FOUND;
}

XPLMNavRef XPLMFindLastNavAidOfType(XPLMNavType inType) {
    XPLMNavRef found = XPLM_NAV_NOT_FOUND;
    for (XPLMNavRef r = 0; const NavAid* a = xwemp::host::lookup(r); ++r)
        if (a->type == inType) found = r;
    return found;
}

XPLMNavRef XPLMFindNavAid(const char* inNameFragment, const char* inIDFragment, float* inLat,
                          float* inLon, int* inFrequency, XPLMNavType inType) {
    const bool nearest = inLat && inLon;
    XPLMNavRef found = XPLM_NAV_NOT_FOUND;
    double best = 0;
    for (XPLMNavRef r = 0; const NavAid* a = xwemp::host::lookup(r); ++r) {
        if (!(a->type & inType)) continue;
        // Fixes and airports publish no frequency and are not screened by one.
        bool hasFrequency = a->type != xplm_Nav_Airport && a->type != xplm_Nav_Fix;
        if (inFrequency && hasFrequency && a->frequency != *inFrequency) continue;
        if (inNameFragment && a->name.find(inNameFragment) == std::string::npos) continue;
        if (inIDFragment && a->id.find(inIDFragment) == std::string::npos) continue;
        if (nearest) {
            double d = xwemp::host::rank(*a, *inLat, *inLon);
            if (found != XPLM_NAV_NOT_FOUND && d >= best) continue;
            best = d;
        }
        found = r;
    }
    return found;
}

void XPLMGetNavAidInfo(XPLMNavRef inRef, XPLMNavType* outType, float* outLatitude,
                       float* outLongitude, float* outHeight, int* outFrequency, float* outHeading,
                       char* outID, char* outName, char* outReg) {
    const NavAid* a = xwemp::host::lookup(inRef);
    if (!a) {
        if (outType) *outType = xplm_Nav_Unknown;
        return;
    }
    if (outType) *outType = a->type;
    if (outLatitude) *outLatitude = a->latitude;
    if (outLongitude) *outLongitude = a->longitude;
    if (outHeight) *outHeight = a->height;
    if (outFrequency) *outFrequency = a->frequency;
    if (outHeading) *outHeading = a->heading;
    if (outID) std::strcpy(outID, a->id.c_str());
    if (outName) std::strcpy(outName, a->name.c_str());
    if (outReg) *outReg = 1;
}
