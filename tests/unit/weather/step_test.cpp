#include "plugin/weather/weather_state.h"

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
