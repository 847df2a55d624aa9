#pragma once
// Puts the own aircraft where a test wants it, over ground at sea level.
#include "host/host.h"

namespace xwemp::test {

inline void placeOwnAircraft(double latitude, double longitude, double feetAboveGround,
                             double knots, float heading) {
    const double metres = feetAboveGround / 3.2808399;
    host::setDouble("sim/flightmodel/position/latitude", latitude);
    host::setDouble("sim/flightmodel/position/longitude", longitude);
    host::setDouble("sim/flightmodel/position/elevation", metres);
    host::setFloat("sim/flightmodel/position/y_agl", float(metres));
    host::setFloat("sim/flightmodel/position/groundspeed", float(knots * 1852.0 / 3600));
    host::setFloat("sim/flightmodel/position/psi", heading);
}

} // namespace xwemp::test
