#pragma once
// The simulator's navigation database as the SDK-free code sees it: navaids
// by reference (-1 for none), looked up by identifier and nearness. The
// simulator layer answers through X-Plane; tests answer from a table.
#include <string>

namespace xwemp {

// X-Plane's navaid kinds, usable as a mask.
enum NavType : int {
    kNavUnknown = 0,
    kNavAirport = 1,
    kNavNdb = 2,
    kNavVor = 4,
    kNavIls = 8,
    kNavFix = 512,
    kNavDme = 1024,
};
constexpr int kNavNotFound = -1;

struct NavaidInfo {
    int type = kNavUnknown;
    float latitude = 0;
    float longitude = 0;
    float height = 0;
    int frequency = 0; // NDB in kHz, the others in 10 kHz
    float heading = 0;
    std::string id;
    std::string name;
};

class NavDatabase {
  public:
    virtual ~NavDatabase() = default;
    // The navaid of the kinds in typeMask whose name and identifier contain
    // the fragments given (nullptr: any); the nearest to the position when
    // one is given, else the last match.
    virtual int find(const char* nameFragment, const char* idFragment, const float* latitude,
                     const float* longitude, int typeMask) const = 0;
    // False, info untouched, for a reference that names no navaid.
    virtual bool info(int ref, NavaidInfo& info) const = 0;
    virtual int firstOfType(int type) const = 0;
    // The navaid after ref in the database's order; -1 after the last.
    virtual int next(int ref) const = 0;
};

} // namespace xwemp
