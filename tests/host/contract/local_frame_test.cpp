// The local OpenGL frame: a tangent frame at the reference point, and the
// own aircraft and default camera placed in it.
#include "host/host.h"

#include "XPLMCamera.h"
#include "XPLMGraphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace xwemp::host;

constexpr double kRadius = 6378137.0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

double longitudeGap(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

TEST(LocalFrame, WorldLocalWorldRoundTripsFarAndAwkwardPoints) {
    reset();
    struct Case {
        const char* what;
        double originLat, originLon, lat, lon, alt;
    } cases[] = {
        {"the origin itself", 47.449, -122.309, 47.449, -122.309, 0},
        {"nearby, high", 47.449, -122.309, 47.46, -122.30, 11000},
        {"300 km north-east", 47.449, -122.309, 49.3, -119.4, 3000},
        {"900 km south-west, below sea level", 47.449, -122.309, 41.0, -130.0, -400},
        {"across the antimeridian", 0.5, 179.8, -0.2, -179.6, 1500},
        {"over the pole", 89.7, 10.0, 89.8, -170.0, 9000},
        {"south of the equator", -33.9, 151.2, -37.8, 144.9, 200},
    };
    for (const Case& c : cases) {
        setLocalOrigin(c.originLat, c.originLon);
        double x = 0, y = 0, z = 0, lat = 0, lon = 0, alt = 0;
        XPLMWorldToLocal(c.lat, c.lon, c.alt, &x, &y, &z);
        XPLMLocalToWorld(x, y, z, &lat, &lon, &alt);
        EXPECT_NEAR(lat, c.lat, 1e-9) << c.what;
        EXPECT_LT(longitudeGap(lon, c.lon), 1e-9) << c.what;
        EXPECT_GE(lon, -180.0) << c.what;
        EXPECT_LE(lon, 180.0) << c.what;
        EXPECT_NEAR(alt, c.alt, 1e-6) << c.what;
        // And from local coordinates: a point far out in the frame comes back.
        const double lx = x + 250000, ly = y - 3000, lz = z - 400000;
        double bx = 0, by = 0, bz = 0;
        XPLMLocalToWorld(lx, ly, lz, &lat, &lon, &alt);
        XPLMWorldToLocal(lat, lon, alt, &bx, &by, &bz);
        EXPECT_NEAR(bx, lx, 1e-6) << c.what;
        EXPECT_NEAR(by, ly, 1e-6) << c.what;
        EXPECT_NEAR(bz, lz, 1e-6) << c.what;
    }
}

TEST(LocalFrame, AxesPointEastUpAndSouthAndTheEarthFallsAway) {
    reset();
    setLocalOrigin(0.5, 179.8);
    // 0.4 degrees east across the antimeridian: positive x, not a world away.
    double x = 0, y = 0, z = 0;
    XPLMWorldToLocal(0.5, -179.8, 0, &x, &y, &z);
    const double east = 0.4 * kDegToRad * kRadius * std::cos(0.5 * kDegToRad);
    EXPECT_NEAR(x, east, 5.0);
    EXPECT_NEAR(y, -east * east / (2 * kRadius), 1.0); // the surface drops below the tangent
    EXPECT_LT(z, 0.0); // a parallel north of the equator bends poleward of east
    EXPECT_GT(z, -5.0);

    // Straight up at the origin moves along y only.
    for (double alt : {-100.0, 0.0, 494.0, 12000.0}) {
        XPLMWorldToLocal(0.5, 179.8, alt, &x, &y, &z);
        EXPECT_NEAR(x, 0, 1e-9);
        EXPECT_NEAR(y, alt, 1e-9);
        EXPECT_NEAR(z, 0, 1e-9);
    }

    // 100 km north, "up" leans north (-z) by 100 km over the radius; 100 km
    // east along the parallel, it leans east (and a little north).
    setLocalOrigin(47.449, -122.309);
    const double lat = 47.449 * kDegToRad, angle = 100000.0 / kRadius;
    const double dLon = 100000.0 / (kRadius * std::cos(lat));
    struct Lean {
        double lat, lon, ux, uy, uz;
    } leans[] = {
        {47.449 + angle / kDegToRad, -122.309, 0, std::cos(angle), -std::sin(angle)},
        {47.449, -122.309 + dLon / kDegToRad, std::cos(lat) * std::sin(dLon),
         std::cos(lat) * std::cos(lat) * std::cos(dLon) + std::sin(lat) * std::sin(lat),
         -std::sin(lat) * std::cos(lat) * (1 - std::cos(dLon))},
    };
    for (const Lean& l : leans) {
        double x0, y0, z0, x1, y1, z1;
        XPLMWorldToLocal(l.lat, l.lon, 0, &x0, &y0, &z0);
        XPLMWorldToLocal(l.lat, l.lon, 1000, &x1, &y1, &z1);
        EXPECT_NEAR((x1 - x0) / 1000, l.ux, 1e-9);
        EXPECT_NEAR((y1 - y0) / 1000, l.uy, 1e-9);
        EXPECT_NEAR((z1 - z0) / 1000, l.uz, 1e-9);
        EXPECT_GT(std::fabs(l.ux) + std::fabs(l.uz), 0.015); // about 0.9 degrees
    }
}

TEST(LocalFrame, OwnAircraftAndDefaultCameraSitInTheFrame) {
    reset();
    // The reference point lies under the aircraft.
    EXPECT_NEAR(getDouble("sim/flightmodel/position/local_x"), 0, 1e-9);
    EXPECT_NEAR(getDouble("sim/flightmodel/position/local_y"),
                getDouble("sim/flightmodel/position/elevation"), 1e-9);
    EXPECT_NEAR(getDouble("sim/flightmodel/position/local_z"), 0, 1e-9);

    // The aircraft moves 0.01 degrees north and climbs: the next frame puts
    // it and the pilot's view there.
    setDouble("sim/flightmodel/position/latitude", 47.459);
    setDouble("sim/flightmodel/position/elevation", 1000);
    setFloat("sim/flightmodel/position/psi", 90);
    runFrames(1);
    double x = 0, y = 0, z = 0;
    XPLMWorldToLocal(47.459, -122.309, 1000, &x, &y, &z);
    EXPECT_NEAR(z, -0.01 * kDegToRad * kRadius, 1.0);
    EXPECT_DOUBLE_EQ(getDouble("sim/flightmodel/position/local_z"), z);
    EXPECT_DOUBLE_EQ(getDouble("sim/flightmodel/position/local_y"), y);
    XPLMCameraPosition_t camera;
    XPLMReadCameraPosition(&camera);
    EXPECT_FLOAT_EQ(camera.z, float(z));
    EXPECT_FLOAT_EQ(camera.y, float(y));
    EXPECT_FLOAT_EQ(camera.heading, 90);

    // A camera put somewhere stays there; following takes it back.
    setCameraPosition({10, 20, 30, 0, 0, 0, 1});
    runFrames(1);
    XPLMReadCameraPosition(&camera);
    EXPECT_FLOAT_EQ(camera.x, 10);
    cameraFollowsOwnAircraft();
    XPLMReadCameraPosition(&camera);
    EXPECT_FLOAT_EQ(camera.z, float(z));
}

} // namespace
