// What the model library's renderer asks of every plane each frame, without
// drawing: position, surfaces and transponder.
#pragma once

#include "plugin/csl/csl.h"

namespace xwemp {

inline void askEveryPlaneOnce() {
    PlanePosition position;
    PlaneSurfaces surfaces;
    PlaneRadar radar;
    for (int n = 0; n < cslCountPlanes(); ++n) {
        CslPlane* plane = cslGetNthPlane(n);
        cslGetPlaneData(plane, kPlaneDataPosition, &position);
        cslGetPlaneData(plane, kPlaneDataSurfaces, &surfaces);
        cslGetPlaneData(plane, kPlaneDataRadar, &radar);
    }
}

} // namespace xwemp
