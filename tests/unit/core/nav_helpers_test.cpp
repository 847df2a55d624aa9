#include "plugin/core/nav_helpers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace xwemp;

TEST(NavHelpers, DistanceAndCourse) {
    EXPECT_NEAR(greatCircleDistanceNm(0, 0, 0, 1), 60.0, 1e-6);
    EXPECT_NEAR(greatCircleDistanceNm(0, 0, 0, -1), 60.0, 1e-6);
    EXPECT_NEAR(greatCircleDistanceNm(0, 0, 1, 0), 60.0, 1e-6);
    EXPECT_NEAR(greatCircleDistanceNm(10, 20, 10, 20), 0.0, 1e-9);
    EXPECT_NEAR(greatCircleDistanceNm(-90, 0, 90, 0), 180 * 60, 1e-3);

    EXPECT_NEAR(initialCourseDeg(0, 0, 0, 1), 90.0, 1e-6);
    EXPECT_NEAR(initialCourseDeg(0, 0, 0, -1), 270.0, 1e-6);
    EXPECT_NEAR(initialCourseDeg(0, 0, -1, 0), 180.0, 1e-6);
    const double north = initialCourseDeg(10, 5, 11, 5);
    EXPECT_TRUE(north < 1e-4 || std::fabs(north - 360) < 1e-4) << north;
    EXPECT_TRUE(std::isnan(initialCourseDeg(10, 5, 10, 5)));
}

TEST(NavHelpers, DegreesMinutesSeconds) {
    const std::pair<float, const char*> cases[] = {
        {-12.5f, "-12.30.0"},
        {0.75f, "0.45.0"},
        {-0.25f, "0.15.0"},
        {47.0f, "47.0.0"},
        {1.25f, "1.15.0"},
        // A value no angle can have (a broken dataref) must not overflow the int conversion.
        {NAN, "0.0.0"},
        {1e30f, "0.0.0"},
        {-3e9f, "0.0.0"},
    };
    for (auto [deg, text] : cases)
        EXPECT_EQ(formatDegreesDms(deg), text) << deg;
}

TEST(NavHelpers, AttitudeWord) {
    Attitude a = unpackAttitude(0);
    EXPECT_EQ(a.pitch, 0);
    EXPECT_EQ(a.bank, 0);
    EXPECT_EQ(a.heading, 0);
    EXPECT_FALSE(a.onGround);
    EXPECT_TRUE(unpackAttitude(2).onGround);
    EXPECT_FALSE(unpackAttitude(1).onGround);
    EXPECT_NEAR(unpackAttitude(0xFFC00000u).pitch, -1 / 2.8444445f, 1e-5);
    EXPECT_NEAR(unpackAttitude(1023u << 2).heading, 359.65f, 0.01f);
    EXPECT_NEAR(unpackAttitude(0x1FFu << 12).bank, 511 / 2.8444445f, 1e-3);

    // The writer: single-precision multiply, truncation, wrapping fields.
    EXPECT_EQ(packAttitude(-5.0f, 0, 0, false), (uint32_t(-14) & 0x3FFu) << 22);
    EXPECT_EQ(packAttitude(0, 0, -10.0f, false), 996u << 2);
    EXPECT_EQ(packAttitude(0, 0, 360.0f, true), 2u);
    EXPECT_EQ(packAttitude(0, -1.0f, 0, false), (uint32_t(-2) & 0x3FFu) << 12);
    EXPECT_EQ(packAttitude(NAN, 1e30f, 0, false), 0u);

    // Round trip through the writer's packing, negative angles included.
    const float cases[][3] = {{5.0f, -20.0f, 270.0f}, {-10.0f, 30.0f, 0.5f}, {0, 0, 359.0f}};
    for (const auto& c : cases) {
        Attitude back = unpackAttitude(packAttitude(c[0], c[1], c[2], true));
        EXPECT_NEAR(back.pitch, c[0], 0.36f);
        EXPECT_NEAR(back.bank, c[1], 0.36f);
        EXPECT_NEAR(back.heading, c[2], 0.36f);
        EXPECT_TRUE(back.onGround);
    }
}
