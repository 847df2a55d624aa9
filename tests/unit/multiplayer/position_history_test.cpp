// Position records, sample arithmetic and the extrapolator.
#include "plugin/multiplayer/position_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

using namespace xwemp;

namespace {

constexpr double kNmToMetres = 1852.0;

std::unique_ptr<PositionSample> sampleAt(double lat, double lon, float heading, uint32_t time,
                                         uint32_t stamp = 0, double elevation = 1000) {
    auto s = std::make_unique<PositionSample>();
    s->latitude = lat;
    s->longitude = lon;
    s->elevation = elevation;
    s->heading = heading;
    s->localTime = time;
    s->senderStamp = stamp;
    return s;
}

double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    double nm = 0, course = 0;
    courseAndDistanceNm(lat1, lon1, lat2, lon2, nm, course);
    return nm * kNmToMetres;
}

TEST(PlaneRecords, LayoutMatchesTheLibrarysRecords) {
    EXPECT_EQ(offsetof(PlanePosition, latitude), 8u);
    EXPECT_EQ(offsetof(PlanePosition, pitch), 32u);
    EXPECT_EQ(offsetof(PlanePosition, label), 44u);
    EXPECT_EQ(offsetof(PlaneSurfaces, lights), 44u);
    EXPECT_EQ(PlanePosition().size, 80);
    EXPECT_EQ(PlaneSurfaces().size, 48);
    EXPECT_EQ(PlaneRadar().size, 12);
}

TEST(Geometry, CourseAndDistanceTable) {
    struct Case {
        double lat1, lon1, lat2, lon2, nm, course;
    } cases[] = {
        {0, 0, 0, 1, 60.0, -90},             // east
        {0, 0, 0, -1, 60.0, 90},             // west
        {0, 0, 1, 0, 60.0, 0},               // north
        {1, 0, 0, 0, 60.0, 180},             // south
        {50, 8, 50, 8, 0.0, 0},              // same point
        {10, 179.5, 10, -179.5, 59.09, -90}, // across the date line, eastbound
    };
    for (const Case& c : cases) {
        double nm = -1, course = -1;
        courseAndDistanceNm(c.lat1, c.lon1, c.lat2, c.lon2, nm, course);
        EXPECT_NEAR(nm, c.nm, 0.02) << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
        EXPECT_NEAR(course, c.course, 0.2) << c.lat1 << "," << c.lon1;
    }
    // Antipodes: the rounding of the haversine must not give NaN.
    double nm = 0, course = 0;
    courseAndDistanceNm(30, 20, -30, -160, nm, course);
    EXPECT_NEAR(nm, 10800, 0.01);
}

TEST(Geometry, DestinationPointInvertsCourseAndDistance) {
    const double points[][4] = {{47.4, -122.3, 47.6, -122.0},
                                {-33.9, 151.2, -34.0, 151.0},
                                {0, 179.9, 0.1, -179.9},
                                {60, 10, 59.9, 10.0}};
    for (const auto& p : points) {
        double nm = 0, course = 0, lat = 0, lon = 0;
        courseAndDistanceNm(p[0], p[1], p[2], p[3], nm, course);
        destinationPoint(p[0], p[1], nm, course, lat, lon);
        EXPECT_NEAR(lat, p[2], 1e-9);
        EXPECT_NEAR(lon, p[3], 1e-9);
    }
}

TEST(PositionSampleOps, HeadingWrapsIntoTheOpenToClosedCircle) {
    struct Case {
        float a, b;
        bool sum;
        float heading;
    } cases[] = {{-20, 10, true, 350}, {350, 20, true, 10}, {180, 180, true, 360},
                 {10, 20, false, 350}, {0, 0, false, 360},  {90, 90, false, 360},
                 {370, 0, true, 10}};
    for (const Case& c : cases) {
        PositionSample a, b;
        a.heading = c.a;
        b.heading = c.b;
        EXPECT_FLOAT_EQ((c.sum ? a + b : a - b).heading, c.heading) << c.a << " " << c.b;
    }
}

TEST(PositionSampleOps, ArithmeticKeepsLabelsAndWrapsTimes) {
    PositionSample a, b;
    std::strcpy(a.label, "KEEP");
    a.latitude = 10;
    a.elevation = 100;
    a.pitch = 2;
    a.onGround = true;
    a.localTime = 0xFFFFFFF0u;
    a.latency = 10;
    b.latitude = 1;
    b.localTime = 0x20;
    b.onGround = false;

    PositionSample sum = a + b;
    EXPECT_DOUBLE_EQ(sum.latitude, 11);
    EXPECT_EQ(sum.localTime, 0x10u); // wrapped
    EXPECT_TRUE(sum.onGround);       // the left operand's
    EXPECT_EQ((b - a).localTime, 0x30u);

    PositionSample twice = a.scaled(2);
    EXPECT_EQ(twice.localTime, 0xFFFFFFE0u); // 2 * value, modulo 2^32
    EXPECT_DOUBLE_EQ(twice.elevation, 200);
    EXPECT_EQ(a.scaled(-0.5).localTime, wrapTime(-0.5 * double(0xFFFFFFF0u)));
    EXPECT_EQ(a.divided(2).latency, 5u);

    // Assignment copies everything but the label, which the target keeps.
    PositionSample target;
    std::strcpy(target.label, "MINE");
    target = a;
    EXPECT_STREQ(target.label, "MINE");
    EXPECT_DOUBLE_EQ(target.latitude, 10);
    EXPECT_EQ(target.localTime, a.localTime);
    target = target;
    EXPECT_STREQ(target.label, "MINE");
}

TEST(PositionSampleOps, WrapTimeIsExplicit) {
    EXPECT_EQ(wrapTime(4294967296.0 + 5), 5u);
    EXPECT_EQ(wrapTime(-1), 0xFFFFFFFFu);
    EXPECT_EQ(wrapTime(-1.9), 0xFFFFFFFFu); // truncated toward zero first
    EXPECT_EQ(wrapTime(12.99), 12u);
    EXPECT_EQ(wrapTime(NAN), 0u);
    EXPECT_EQ(wrapTime(INFINITY), 0u);
}

TEST(PositionHistoryTest, OneSampleIsNotReadyAndTheQueueHoldsFive) {
    PositionHistory h;
    h.add(sampleAt(1, 2, 90, 1000));
    EXPECT_FALSE(h.isReady());
    PositionSample out;
    out.latitude = 77;
    EXPECT_FALSE(h.predict(2000, out));
    EXPECT_DOUBLE_EQ(out.latitude, 77);
    EXPECT_TRUE(h.hasMovedSignificantly(2000, out));
    // The first sample is current as it arrived; the queued one plays 5 s later.
    EXPECT_EQ(h.current().localTime, 1000u);
    EXPECT_EQ(h.newest().localTime, 1000u + 5000000u);

    for (int i = 1; i < 7; ++i)
        h.add(sampleAt(1, 2 + i * 0.001, 90, 1000 + uint32_t(i) * 1000000));
    EXPECT_EQ(h.size(), 5u);
    EXPECT_TRUE(h.isReady());
}

TEST(PositionHistoryTest, StampedSamplesKeepTheSendersSpacingAndAverageLatency) {
    PositionHistory h;
    auto first = sampleAt(0, 0, 90, 100000, 5000000);
    first->latency = 100;
    h.add(std::move(first));
    EXPECT_EQ(h.newest().localTime, 100000u); // stamped: no playout delay
    auto second = sampleAt(0, 0.0001, 90, 999999999, 5200000);
    second->latency = 300;
    h.add(std::move(second));
    // Arrival time ignored: previous local time plus the stamps' difference.
    EXPECT_EQ(h.newest().localTime, 300000u);
    EXPECT_EQ(h.newest().latency, 200u);
    // Across the wrap of the sender's clock.
    auto third = sampleAt(0, 0.0002, 90, 5, 0x100);
    third->latency = 200;
    h.add(std::move(third));
    EXPECT_EQ(h.newest().localTime, 300000u + (0x100u - 5200000u));
    EXPECT_EQ(h.newest().latency, (200u + 200u + 100u) / 3u);
}

// Three server reports 1 s apart along the equator, heading east. The miss
// between the extrapolation and each new report is large, so the history
// resynchronises: current is the newest report, delta one report interval.
PositionHistory straightLineEast(uint32_t t0) {
    PositionHistory h;
    for (int i = 0; i < 3; ++i)
        h.add(sampleAt(0, 0.005 * i, 90, t0 + uint32_t(i) * 1000000u));
    return h;
}

TEST(PositionHistoryTest, StraightLinePrediction) {
    const uint32_t t0 = 1000000;
    const uint32_t tCurrent = t0 + 2000000 + PositionHistory::kServerPlayoutDelay;
    struct Case {
        double f, longitude;
    } cases[] = {{0, 0.010}, {0.5, 0.0125}, {1, 0.015}, {-0.5, 0.0075}, {-5, -0.015}};
    for (const Case& c : cases) {
        PositionHistory h = straightLineEast(t0);
        ASSERT_EQ(h.current().localTime, tCurrent);
        ASSERT_EQ(h.delta().localTime, 1000000u);
        PositionSample out;
        ASSERT_TRUE(h.predict(tCurrent + uint32_t(int32_t(c.f * 1000000)), out));
        EXPECT_NEAR(out.latitude, 0, 1e-9) << c.f;
        EXPECT_NEAR(out.longitude, c.longitude, 1e-9) << c.f;
        EXPECT_NEAR(out.heading, 90, 1e-4) << c.f;
        EXPECT_NEAR(out.elevation, 1000, 1e-6);
    }
    // Predictions continue from one another.
    PositionHistory h = straightLineEast(t0);
    PositionSample out;
    h.predict(tCurrent + 500000, out);
    h.predict(tCurrent + 1000000, out);
    EXPECT_NEAR(out.longitude, 0.015, 1e-9);
    EXPECT_EQ(h.current().localTime, tCurrent + 1000000);
}

TEST(PositionHistoryTest, ClockWrapStraddling2To32GivesTheSamePredictions) {
    // The reports arrive just before the wrap and are played after it.
    const uint32_t t0 = 0xFFFFFFFFu - 3000000u;
    PositionHistory wrapped = straightLineEast(t0);
    PositionHistory plain = straightLineEast(1000000);
    const uint32_t shift = t0 - 1000000u;
    for (double f : {-5.0, -0.5, 0.5, 1.0}) {
        PositionSample a, b;
        const uint32_t at = 1000000u + 7000000u + uint32_t(int32_t(f * 1000000));
        ASSERT_TRUE(plain.predict(at, a));
        ASSERT_TRUE(wrapped.predict(at + shift, b));
        EXPECT_NEAR(a.longitude, b.longitude, 1e-12) << f;
        EXPECT_EQ(b.localTime, at + shift);
    }
}

TEST(PositionHistoryTest, TurningAtConstantRateAndHeadingWrap) {
    // 10 degrees of turn per 1-s report, through north.
    PositionHistory h;
    const float headings[] = {340, 350, 0.5f};
    double lat = 10, lon = 20;
    for (int i = 0; i < 3; ++i) {
        h.add(sampleAt(lat, lon, headings[i], 1000000u + uint32_t(i) * 1000000u));
        destinationPoint(lat, lon, 0.1, -headings[i], lat, lon);
    }
    EXPECT_NEAR(h.delta().heading, 10.5, 1e-4); // 350 -> 0.5 crosses 360
    PositionSample out;
    const uint32_t tCurrent = h.current().localTime;
    ASSERT_TRUE(h.predict(tCurrent + 1000000, out));
    EXPECT_NEAR(out.heading, 11, 1e-3);
    ASSERT_TRUE(h.predict(tCurrent + 2000000, out));
    EXPECT_NEAR(out.heading, 21.5, 1e-3);
    ASSERT_TRUE(h.predict(tCurrent - 1000000, out));
    EXPECT_NEAR(out.heading, 350, 1e-3); // back through north
    // One interval ahead lies one report spacing beyond the newest report.
    PositionHistory fresh;
    lat = 10, lon = 20;
    for (int i = 0; i < 3; ++i) {
        fresh.add(sampleAt(lat, lon, headings[i], 1000000u + uint32_t(i) * 1000000u));
        destinationPoint(lat, lon, 0.1, -headings[i], lat, lon);
    }
    ASSERT_TRUE(fresh.predict(tCurrent + 1000000, out));
    EXPECT_NEAR(metresBetween(out.latitude, out.longitude, fresh.newest().latitude,
                              fresh.newest().longitude),
                0.1 * kNmToMetres, 0.5);
}

TEST(PositionHistoryTest, ResynchronisationByMissAndInterval) {
    // A slow aircraft: two reports 5 s apart, then the extrapolation is
    // carried to the third report's time and the report lands off it.
    auto build = [](uint32_t interval, double missNm) {
        PositionHistory h;
        h.add(sampleAt(0, 0, 90, 0));
        h.add(sampleAt(0, 0.0005, 90, interval));
        PositionSample out;
        h.predict(interval + PositionHistory::kServerPlayoutDelay, out);
        double lat = 0, lon = 0;
        destinationPoint(out.latitude, out.longitude, missNm, 0, lat, lon);
        h.add(sampleAt(lat, out.longitude, 90, interval * 2));
        return h;
    };
    struct Case {
        uint32_t interval;
        double miss;
        bool resync;
    } cases[] = {{5000000, 0.2, true},
                 {5000000, 0.05, false},
                 {1000000, 0.05, true},
                 {1000000, 0.01, false}};
    for (const Case& c : cases) {
        PositionHistory h = build(c.interval, c.miss);
        const bool resynced = h.current().localTime == h.newest().localTime &&
                              h.current().latitude == h.newest().latitude;
        EXPECT_EQ(resynced, c.resync) << c.interval << " " << c.miss;
    }
}

TEST(PositionHistoryTest, ZeroIntervalStandsStill) {
    PositionHistory h;
    h.add(sampleAt(0, 0, 90, 0, 7));
    h.add(sampleAt(0, 0, 90, 0, 7)); // same stamp: zero interval
    ASSERT_EQ(h.delta().localTime, 0u);
    PositionSample out;
    ASSERT_TRUE(h.predict(123456, out));
    EXPECT_FALSE(std::isnan(out.latitude));
    EXPECT_FALSE(std::isnan(out.longitude));
    EXPECT_FALSE(std::isnan(out.heading));
}

TEST(PositionHistoryTest, MovedSignificantlyAtTenthOfAMetre) {
    // A history at rest; samples compared at the current time.
    auto rest = [] {
        PositionHistory h;
        h.add(sampleAt(45, 7, 100, 0, 1000));
        h.add(sampleAt(45, 7, 100, 0, 2000));
        return h;
    };
    const double metreInNm = 1 / kNmToMetres;
    struct Case {
        double metresNorth, elevation;
        float heading, pitch;
        bool moved;
    } cases[] = {{0.2, 1000, 100, 0, true},  {0.05, 1000, 100, 0, false}, {0, 1000.4, 100, 0, true},
                 {0, 1000.2, 100, 0, false}, {0, 1000, 103.5f, 0, true},  {0, 1000, 102, 2, false},
                 {0, 1000, 100, -3.5f, true}};
    for (const Case& c : cases) {
        PositionHistory h = rest();
        PositionSample s;
        destinationPoint(45, 7, c.metresNorth * metreInNm, 0, s.latitude, s.longitude);
        s.elevation = c.elevation;
        s.heading = c.heading;
        s.pitch = c.pitch;
        EXPECT_EQ(h.hasMovedSignificantly(1000, s), c.moved) << c.metresNorth << " " << c.elevation;
    }
}

} // namespace
