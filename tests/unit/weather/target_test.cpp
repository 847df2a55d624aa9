#include "plugin/weather/weather_state.h"
#include "tests/unit/weather/weather_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace xwemp;
using xwemp::test::cloud;
using xwemp::test::placedStation;
using xwemp::test::wind;

namespace {

struct Result {
    WeatherTarget t;
    WeatherState s;
};

Result target(const WeatherStation& st, float x, WeatherSettings settings = {}, float g = 0) {
    Result r;
    r.t = computeTarget(st, x, g, settings, r.s);
    return r;
}

void expectCloud(const CloudWrite& c, float coverage, float base, float tops) {
    EXPECT_TRUE(c.write);
    EXPECT_FALSE(c.coverageOnly);
    EXPECT_FLOAT_EQ(c.coverage, coverage);
    EXPECT_FLOAT_EQ(c.base, base);
    EXPECT_FLOAT_EQ(c.tops, tops);
}

void expectCleared(const CloudWrite& c) {
    EXPECT_TRUE(c.write);
    EXPECT_TRUE(c.coverageOnly);
    EXPECT_FLOAT_EQ(c.coverage, 0);
}

WeatherStation withWinds(std::vector<WindLayer> winds) {
    WeatherStation s = placedStation();
    s.winds = std::move(winds);
    return s;
}

} // namespace

TEST(WeatherTarget, CloudCoverageByType) {
    struct Case {
        int type, cover;
        float coverage;
    };
    for (const Case& c : {Case{1, 2, 1.2f}, Case{3, 0, 1.0f}, Case{4, 8, 2.8f}, Case{5, 1, 3.1f},
                          Case{6, 3, 4.3f}, Case{7, 8, 4.8f}, Case{8, 1, 5.1f}, Case{9, 4, 5.4f},
                          Case{10, 7, 5.7f}, Case{0, 4, 0.4f}, Case{11, 8, 0.8f}})
        EXPECT_FLOAT_EQ(cloudCoverage(c.type, c.cover), c.coverage) << c.type;
}

TEST(WeatherTarget, CloudLayersAreOrderedLowestHighestThird) {
    WeatherStation one = placedStation();
    one.clouds = {cloud(9, 1000, 3000, 4)};
    Result r = target(one, 500);
    expectCloud(r.t.clouds[0], 5.4f, 1000, 3000);
    expectCleared(r.t.clouds[1]);
    expectCleared(r.t.clouds[2]);

    WeatherStation three = placedStation();
    three.clouds = {cloud(6, 500, 1500, 3), cloud(1, 6000, 8000, 2), cloud(5, 2500, 4000, 5)};
    r = target(three, 500);
    expectCloud(r.t.clouds[0], 4.3f, 500, 1500);
    expectCloud(r.t.clouds[1], 3.5f, 2500, 4000);
    expectCloud(r.t.clouds[2], 1.2f, 6000, 8000);

    // Two layers: the upper one starts no lower than the lower one's tops.
    WeatherStation two = placedStation();
    two.clouds = {cloud(8, 2000, 3000, 8), cloud(4, 2500, 5000, 6)};
    r = target(two, 500);
    expectCloud(r.t.clouds[0], 5.8f, 2000, 3000);
    expectCloud(r.t.clouds[1], 2.6f, 3000, 5000);
    expectCleared(r.t.clouds[2]);

    r = target(placedStation(), 500); // no clouds: X-Plane's stay
    for (const CloudWrite& c : r.t.clouds)
        EXPECT_FALSE(c.write);
}

TEST(WeatherTarget, ThunderstormRainAndInCloudTurbulence) {
    WeatherStation s = placedStation();
    s.clouds = {cloud(10, 1000, 9000, 7)};
    s.clouds[0].turbulence = 3;
    EXPECT_FLOAT_EQ(target(s, 4499).s.thunderstorm, 1.0f);
    EXPECT_FLOAT_EQ(target(s, 4500).s.thunderstorm, 0);
    s.clouds[0].cover = 4;
    EXPECT_FLOAT_EQ(target(s, 2000).s.thunderstorm, 0);

    Result in = target(s, 2000); // inside the cloud: 3 / 15
    EXPECT_FLOAT_EQ(in.s.windTurbulence, 0.2f);
    EXPECT_FLOAT_EQ(in.s.microburst, (0.2f / 3) / 1.33f);
    EXPECT_FLOAT_EQ(target(s, 500).s.windTurbulence, 0);

    WeatherStation rain = placedStation();
    rain.clouds = {cloud(7, 500, 2000, 8)};
    rain.clouds[0].precipitation = 1;
    rain.clouds[0].precipitationBase = 300;
    rain.clouds[0].precipitationRate = 2.5f;
    EXPECT_FLOAT_EQ(target(rain, 1000).s.rain, 0.5f);
    EXPECT_FLOAT_EQ(target(rain, 2500).s.rain, 0);
    EXPECT_FLOAT_EQ(target(rain, 300.9f).s.rain, 0); // whole metres: 300 is not above 300
}

TEST(WeatherTarget, VisibilityBarometerTemperatureAndThermals) {
    WeatherStation s = placedStation();
    s.visibilities = {{9999, 0, 1500}, {5000, 1000, 3000}};
    WeatherSettings settings;
    settings.maxVisibility = 40000;
    for (auto [x, v] :
         {std::pair{1200.0f, 5000.0f}, {2000.0f, 5000.0f}, {4000.0f, 40000.0f}, {500.0f, 9999.0f}})
        EXPECT_FLOAT_EQ(target(s, x, settings).s.visibility, v) << x;

    s.qnh = 1013.25f;
    Result r = target(s, 500, settings, 700);
    EXPECT_FLOAT_EQ(r.s.barometer, 1013.25f / 33.865307f);
    EXPECT_FLOAT_EQ(r.s.temperature, 20);
    EXPECT_FLOAT_EQ(r.s.dewpoint, 10);
    EXPECT_FLOAT_EQ(r.s.thermalAltitude, 2700);
    EXPECT_FLOAT_EQ(target(s, 8600).s.temperature, 15);

    s.visibilities = {{30000, 0, 5000}};
    s.temperatures[0].dayTemperature = 25;
    r = target(s, 1000, settings);
    EXPECT_FLOAT_EQ(r.s.thermalPercent, 0.25f);
    EXPECT_FLOAT_EQ(r.s.thermalRate, 262.5f);

    s.temperatures[0].dayTemperature = -30; // a negative share clamps to 0, rate to 3
    r = target(s, 1000, settings);
    EXPECT_FLOAT_EQ(r.s.thermalPercent, 0);
    EXPECT_FLOAT_EQ(r.s.thermalRate, 3);
}

TEST(WeatherTarget, WindLayerOneByCase) {
    // At or below the second layer: take it.
    Result r =
        target(withWinds({wind(600, 10, 200), wind(1500, 20, 220, 3), wind(3000, 40, 240)}), 1000);
    EXPECT_FLOAT_EQ(r.s.windAltitude[0], 600);
    EXPECT_FLOAT_EQ(r.s.windAltitude[1], 1500);
    EXPECT_FLOAT_EQ(r.s.turbulence[1], 0.2f);
    EXPECT_FLOAT_EQ(r.s.windAltitude[2], 3000);

    // Between: interpolated at x.
    auto four = withWinds({wind(600, 10, 200), wind(1500, 20, 220), wind(3000, 40, 250, 4, 50, 30),
                           wind(6000, 60, 280)});
    r = target(four, 2000);
    EXPECT_FLOAT_EQ(r.s.windAltitude[1], 2000);
    EXPECT_NEAR(r.s.windSpeed[1], 20 + 20 * 500.0f / 1500, 1e-4);
    EXPECT_NEAR(r.s.windDirection[1], 230, 1e-4);
    EXPECT_NEAR(r.s.shearDirection[1], 10, 1e-4);
    EXPECT_NEAR(r.s.turbulence[1], 4.0f / 3 * 0.25f, 1e-5);
    // The blended gust is below the blended speed: no gain, as X-Plane takes no negative one.
    EXPECT_FLOAT_EQ(r.s.shearSpeed[1], 0);

    // At or above the last but one: take it, turbulence quartered rather than divided.
    r = target(four, 3500);
    EXPECT_FLOAT_EQ(r.s.windAltitude[1], 3000);
    EXPECT_FLOAT_EQ(r.s.turbulence[1], 1.0f);
    EXPECT_FLOAT_EQ(r.s.shearSpeed[1], 10);
    EXPECT_FLOAT_EQ(r.s.shearDirection[1], 30);

    // Fixed middle layer, whatever x.
    auto five = withWinds({wind(600, 10, 200), wind(1500, 20, 220), wind(3000, 40, 250, 0, 55),
                           wind(6000, 60, 280), wind(9000, 80, 300, 0, 95)});
    WeatherSettings fixed;
    fixed.fixedWindLayer = true;
    r = target(five, 100, fixed);
    EXPECT_FLOAT_EQ(r.s.windAltitude[1], 3000);
    EXPECT_FLOAT_EQ(r.s.shearSpeed[1], 15);
    EXPECT_FLOAT_EQ(r.s.windAltitude[2], 9000);
    EXPECT_FLOAT_EQ(r.s.shearSpeed[2], 15);
}

TEST(WeatherTarget, WindDirectionBlendsTheShortWayRound) {
    struct Case {
        float lowDir, highDir, x, dir;
    };
    for (const Case& c : {Case{350, 10, 1500, 355}, Case{10, 350, 2500, 355},
                          Case{350, 10, 2500, 5}, Case{90, 270, 2000, 180}}) {
        auto st = withWinds({wind(0, 5, 0), wind(1000, 10, c.lowDir), wind(3000, 10, c.highDir),
                             wind(9000, 10, 0)});
        EXPECT_NEAR(target(st, c.x).s.windDirection[1], c.dir, 1e-3)
            << c.lowDir << "->" << c.highDir;
    }
}

TEST(WeatherTarget, LayersAtOneAltitudeGiveTheLowerOneNotNaN) {
    auto st = withWinds({wind(600, 10, 200), wind(1000, 15, 210), wind(2000, 20, 220, 4),
                         wind(2000, 30, 300), wind(5000, 40, 240), wind(9000, 50, 250)});
    Result r = target(st, 2000);
    for (int i = 0; i < kWindLayers; ++i) {
        EXPECT_TRUE(std::isfinite(r.s.windSpeed[i]));
        EXPECT_TRUE(std::isfinite(r.s.windDirection[i]));
        EXPECT_TRUE(std::isfinite(r.s.turbulence[i]));
    }
    EXPECT_FLOAT_EQ(r.s.windAltitude[1], 2000);
    EXPECT_FLOAT_EQ(r.s.windSpeed[1], 20);
    EXPECT_FLOAT_EQ(r.s.windDirection[1], 220);
}

TEST(WeatherTarget, TurbulenceAndFewWindLayers) {
    auto st = withWinds({wind(600, 10, 200, 3), wind(1500, 20, 220), wind(3000, 40, 240, 3)});
    Result r = target(st, 100);
    EXPECT_FLOAT_EQ(r.s.turbulence[0], 0.2f);
    EXPECT_FLOAT_EQ(r.s.turbulence[2], 0.2f);
    EXPECT_FLOAT_EQ(r.s.windTurbulence, 0.2f); // below the first layer
    WeatherSettings zero;
    zero.turbulence = 0; // not yet read from the preferences
    EXPECT_FLOAT_EQ(target(st, 100, zero).s.turbulence[0], 0.2f);

    // With fewer than three layers the earlier winds stay.
    WeatherState s;
    s.windSpeed = {1, 2, 3};
    computeTarget(withWinds({wind(600, 50, 100), wind(900, 60, 100)}), 100, 0, {}, s);
    EXPECT_FLOAT_EQ(s.windSpeed[0], 1);
    EXPECT_FLOAT_EQ(s.windSpeed[2], 3);
}
