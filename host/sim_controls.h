#pragma once
// Simulator state that tests and scenarios set directly: the FMS, the
// navigation database and the number of aircraft slots. The plug-in sees the
// same state through the SDK's calls.
#include "XPLMNavigation.h"

#include <string>

namespace xwemp::host {

// X-Plane's FMS holds this many entries.
constexpr int kFmsSize = 100;

// Puts the navaid with this ID and type (from the navigation database) into
// entry index; false when there is none or the index is out of range.
bool setFmsNavaid(int index, const std::string& id, XPLMNavType type, int altitude = 0);
void clearFms();

// Replaces the navigation database with the navaids of a file in navdb.dat's
// format; false when it cannot be read (the database is then empty).
bool loadNavDatabase(const std::string& path);
void loadDefaultNavDatabase();
// Puts an airway file (host/awy.dat, beside navdb.dat, by default) where
// X-Plane keeps it: "Resources/Earth Nav Data/awy.dat".
bool installAirways(const std::string& xplaneDir, const std::string& path = {});

// The number of aircraft X-Plane draws (the user's included), 1 to 20.
void setAircraftSlots(int count);

} // namespace xwemp::host
