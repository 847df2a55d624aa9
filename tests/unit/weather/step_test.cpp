#include "plugin/weather/weather_state.h"
#include "plugin/weather/weather_station_db.h"
#include "tests/unit/weather/weather_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace xwemp;

namespace {

int stepsUntil(WeatherState& cur, const WeatherState& t, float WeatherState::*field, int limit) {
    for (int i = 1; i <= limit; ++i) {
        stepState(cur, t, false);
        if (cur.*field == t.*field) return i;
    }
    return -1;
}

} // namespace

TEST(WeatherStep, FirstStepMovesAThousandTimesFarther) {
    WeatherState cur, t;
    cur.visibility = 10000;
    t.visibility = 60000;
    cur.barometer = 29.0f;
    t.barometer = 30.5f;
    cur.windDirection[0] = 90;
    t.windDirection[0] = 300;
    stepState(cur, t, true);
    EXPECT_FLOAT_EQ(cur.visibility, 60000);
    EXPECT_FLOAT_EQ(cur.barometer, 30.0f);
    EXPECT_FLOAT_EQ(cur.windDirection[0], 300);

    t.visibility = 59000;
    EXPECT_EQ(stepsUntil(cur, t, &WeatherState::visibility, 10), 5);
}

TEST(WeatherStep, ValuesStopAtTheirTarget) {
    WeatherState cur, t;
    cur.windAltitude[1] = 1000;
    t.windAltitude[1] = 1120;
    cur.temperature = 20;
    t.temperature = 19.9f;
    t.rateOfChange = 0.3f;
    t.useRealWeather = 1;
    stepState(cur, t, false);
    EXPECT_FLOAT_EQ(cur.windAltitude[1], 1050);
    EXPECT_FLOAT_EQ(cur.temperature, 19.95f);
    EXPECT_FLOAT_EQ(cur.rateOfChange, 0.3f);
    EXPECT_EQ(cur.useRealWeather, 1);
    stepState(cur, t, false);
    stepState(cur, t, false);
    EXPECT_FLOAT_EQ(cur.windAltitude[1], 1120);
    EXPECT_FLOAT_EQ(cur.temperature, 19.9f);
}

TEST(WeatherStep, WindDirectionGoesTheShortWayThrough360) {
    WeatherState cur, t;
    cur.windDirection[2] = 350;
    t.windDirection[2] = 10;
    std::vector<float> seen;
    for (int i = 0; i < 20; ++i) {
        stepState(cur, t, false);
        seen.push_back(cur.windDirection[2]);
    }
    EXPECT_FLOAT_EQ(seen[9], 360); // 360 stays 360
    EXPECT_FLOAT_EQ(seen[10], 1);
    EXPECT_FLOAT_EQ(seen[18], 9);
    EXPECT_FLOAT_EQ(seen[19], 10);

    struct Case {
        float from, to, after;
    };
    for (const Case& c : {Case{100, 100.5f, 100.5f}, Case{100, 101, 101}, Case{100, 102, 101},
                          Case{10, 350, 9}, Case{0.5f, 359, 359.5f}, Case{1, 200, 0}}) {
        cur.windDirection[0] = c.from;
        t.windDirection[0] = c.to;
        stepState(cur, t, false);
        EXPECT_FLOAT_EQ(cur.windDirection[0], c.after) << c.from << "->" << c.to;
    }
}

TEST(WeatherStep, ShearDirectionGoesStraightWithoutWrapping) {
    WeatherState cur, t;
    cur.shearDirection[0] = 350;
    t.shearDirection[0] = 10;
    stepState(cur, t, false);
    EXPECT_FLOAT_EQ(cur.shearDirection[0], 349);
    int steps = 1;
    while (cur.shearDirection[0] != 10 && steps < 1000) {
        stepState(cur, t, false);
        ++steps;
    }
    EXPECT_EQ(steps, 340);
}

TEST(WeatherStep, NotANumberOrInfinityNeverSticks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(moveToward(nan, 5, 1), 5);
    EXPECT_FLOAT_EQ(moveToward(inf, 5, 1), 5);
    EXPECT_FLOAT_EQ(moveToward(-inf, 5, 1), 5);
    EXPECT_FLOAT_EQ(moveToward(4, nan, 1), 4);
    EXPECT_FLOAT_EQ(moveWindDirection(nan, 20, false), 20);
    EXPECT_FLOAT_EQ(moveWindDirection(40, nan, false), 40);
}

TEST(WeatherStep, AngleWrapNeverDependsOnTheSizeOfTheAngle) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in, out;
    };
    for (const Case& c :
         {Case{1e20f, std::fmod(1e20f, 360.0f)}, Case{-1e20f, 360.0f + std::fmod(-1e20f, 360.0f)},
          Case{1e9f, std::fmod(1e9f, 360.0f)}, Case{720, 360}, Case{360, 360}, Case{361, 1},
          Case{-360, 0}, Case{-1, 359}, Case{-0.0f, 0}, Case{nan, 0},
          Case{std::numeric_limits<float>::infinity(), 0}}) {
        const float wrapped = wrapDegrees(c.in);
        EXPECT_FLOAT_EQ(wrapped, c.out) << c.in;
        EXPECT_TRUE(wrapped >= 0 && wrapped <= 360) << c.in;
    }
}

TEST(WeatherStep, AReportWithHugeValuesStepsInBoundedWork) {
    // Directions of 1e20 once made the wrap loop for ever; the report goes the whole way from
    // packets through the target to the steps.
    WeatherStationDB db(AirportLocator{});
    const char* huge = "1e20";
    db.handlePacket(test::wxPacket("&G", "GLOB", {"1e30", "3", "1", "0", "1"}), 1);
    db.handlePacket(
        test::wxPacket("&W", "GLOB",
                       {"4", "600",   "1e20", "1e20", huge, "-1e20", "4",   "0", "1500", "10",
                        "0", "-1e20", "1e20", "1",    "0",  "3000",  "20",  "0", huge,   "0",
                        "0", "0",     "1e20", "1e20", "0",  huge,    "1e9", "2", "0"}),
        1);
    db.handlePacket(test::wxPacket("&V", "GLOB", {"1", "1e20", "-1e20", "1e20"}), 1);
    db.handlePacket(test::wxPacket("&T", "GLOB", {"1", "0", "1e20", "1e20", "-1e20"}), 1);
    const WeatherStation st = db.getStation("GLOB", 1);
    ASSERT_TRUE(st.isValid());
    for (float x : {100.0f, 1000.0f, 2000.0f, 5000.0f, 1e20f}) {
        WeatherState target, current;
        current.windDirection = {1e20f, -1e20f, 3e38f};
        computeTarget(st, x, 0, {}, target);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(target.windDirection[i] >= 0 && target.windDirection[i] <= 360);
            stepState(current, target, i == 0);
            EXPECT_TRUE(current.windDirection[i] >= 0 && current.windDirection[i] <= 360);
        }
    }
}

namespace {

// A "GLOB" report whose every real field is real and every integer field integer.
WeatherStation extremeReport(const std::string& real, const std::string& integer) {
    WeatherStationDB db(AirportLocator{});
    db.handlePacket(test::wxPacket("&G", "GLOB", {real, "3", "1", "2", "1"}), 1);
    std::vector<std::string> winds = {"3"};
    for (int i = 0; i < 3; ++i)
        winds.insert(winds.end(), {real, real, real, real, real, integer, integer});
    db.handlePacket(test::wxPacket("&W", "GLOB", winds), 1);
    std::vector<std::string> clouds = {"2"};
    for (const char* type : {"9", "10"})
        clouds.insert(clouds.end(), {type, real, real, real, integer, integer, integer, integer,
                                     real, real, real});
    db.handlePacket(test::wxPacket("&C", "GLOB", clouds), 1);
    db.handlePacket(test::wxPacket("&V", "GLOB", {"1", real, real, real}), 1);
    db.handlePacket(test::wxPacket("&T", "GLOB", {"1", real, real, real, real}), 1);
    return db.getStation("GLOB", 1);
}

void expectInRanges(const WeatherState& s, const std::string& what) {
    for (int i = 0; i < int(weatherFloatRefNames().size()); ++i) {
        const float v = weatherFloat(s, i);
        const ValueRange r = weatherFloatRange(i);
        EXPECT_TRUE(v >= r.low && v <= r.high)
            << what << ": " << weatherFloatRefNames()[size_t(i)] << " = " << v;
    }
}

} // namespace

TEST(WeatherStep, ExtremeReportsReachXPlaneOnlyWithinItsRanges) {
    struct Case {
        const char* real;
        const char* integer;
    };
    for (const Case c : {Case{"2.9e38", "2147483647"}, Case{"-2.9e38", "0"}, Case{"600", "2000"},
                         Case{"-605", "4"}, Case{"1024", "214748368"}}) {
        const WeatherStation st = extremeReport(c.real, c.integer);
        ASSERT_TRUE(st.isValid()) << c.real;
        for (float x : {0.0f, 1000.0f, 9000.0f, 1e20f, -1e20f}) {
            const std::string what =
                std::string(c.real) + "/" + c.integer + " at " + std::to_string(x);
            WeatherState target, current;
            // What another plug-in left in X-Plane may be out of range too.
            for (int i = 0; i < int(weatherFloatRefNames().size()); ++i)
                weatherFloat(current, i) = i % 2 ? 3e38f : -3e38f;
            const WeatherTarget t = computeTarget(st, x, x, {}, target);
            expectInRanges(target, what + " target");
            for (const CloudWrite& w : t.clouds) {
                EXPECT_TRUE(w.coverage >= 0 && w.coverage <= 6) << what << " " << w.coverage;
                EXPECT_TRUE(w.base >= 0 && w.base <= w.tops) << what << " " << w.base;
            }
            for (int step = 0; step < 50; ++step) {
                stepState(current, target, step == 0);
                expectInRanges(current, what + " step " + std::to_string(step));
            }
        }
    }
}

TEST(WeatherStep, OrdinaryWeatherPassesTheRangesUntouched) {
    WeatherStation st = test::placedStation("GLOB");
    st.winds = {test::wind(600, 12, 350, 2, 20, 30), test::wind(3000, 35, 10),
                test::wind(9000, 140, 270, 4, 160, 359)};
    st.temperatures = {{600, -45, 5, -50}};
    st.qnh = 960;
    WeatherState target;
    computeTarget(st, 1000, 500, {}, target);
    EXPECT_FLOAT_EQ(target.windSpeed[2], 140);
    EXPECT_FLOAT_EQ(target.shearSpeed[0], 8);
    EXPECT_FLOAT_EQ(target.shearDirection[2], 359);
    EXPECT_FLOAT_EQ(target.temperature, -45);
    EXPECT_FLOAT_EQ(target.dewpoint, -50);
    EXPECT_FLOAT_EQ(target.barometer, 960 / 33.865307f);
}
