#include "plugin/weather/weather_state.h"
#include "tests/unit/weather/weather_test_util.h"

#include <gtest/gtest.h>

using namespace xwemp;
using xwemp::test::cloud;
using xwemp::test::placedStation;
using xwemp::test::wind;

TEST(WeatherDump, ProfileLines) {
    WeatherStation s = placedStation("EDDF");
    s.distance = 12.5;
    s.windCount = 3; // announces more than it holds
    s.visibilityCount = 1;
    s.cloudCount = 2;
    s.temperatureCount = 1;
    s.winds = {wind(600, 12, 270.9f, 2, 20, 30), wind(1500.7f, 25, 280, 7, 0, 0)};
    s.winds[0].shear = 3;
    s.clouds = {cloud(9, 1000, 3000, 6), cloud(11, 5000, 6000, 2)};
    s.clouds[0].topShape = 2;
    s.clouds[0].precipitation = 1;
    s.clouds[0].precipitationBase = 300;
    s.clouds[0].precipitationRate = 2.5f;
    s.clouds[1].topShape = 4;
    s.temperatures = {{1500, 12.7f, 5, -3.9f}};

    std::vector<std::pair<int, std::string>> out;
    s.dumpProfile([&](int color, const std::string& text) { out.emplace_back(color, text); });
    std::vector<std::string> expected = {
        "WX profile for EDDF (dist 12.50000nm, valid, QNH 1013.25000 #Wind: 3 #Vis: 1 #Cld: 2 "
        "#Tmp: 1",
        "Wind.0 Turb: light WShear: instant alt: 600 270@12 G20 V30",
        "Wind.1 Turb:  WShear: gradual alt: 1500 280@25 G0 V0",
        "Vis.0 Visibility 9999 base 0 tops 3000",
        "Cld.0 Cumulus base: 1000 tops: 3000 dev: 0 cover: 6/8 top: flat turb: none precip: rain "
        "base: 300 rate: 2 icing: 0",
        "Cld.1  base: 5000 tops: 6000 dev: 0 cover: 2/8 top:  turb: none precip: none base: 0 "
        "rate: 0 icing: 0",
        "Temp.0 alt: 1500 day: 12 daynightvar: 5 dewpoint: -3",
    };
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].second, expected[i]);
        EXPECT_EQ(out[i].first, kWxLightGrey);
    }

    out.clear();
    s.dumpStation([&](int color, const std::string& text) { out.emplace_back(color, text); });
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], std::make_pair(int(kWxWhite), std::string("WX station dump for EDDF")));

    WeatherStation empty;
    empty.windCount = -1;
    EXPECT_EQ(empty.profileLines().size(), 1u);
    EXPECT_NE(empty.profileLines()[0].find(", invalid, "), std::string::npos);
}

TEST(WeatherDump, StateGoesPartlyToLogAndConsole) {
    WeatherState s;
    s.windAltitude = {1000, 2000, 3000};
    s.windDirection[0] = 270;
    s.windSpeed[0] = 12.5f;
    s.shearDirection[0] = 30;
    s.shearSpeed[0] = 4;
    s.turbulence[0] = 0.25f;
    s.temperature = 15;
    s.dewpoint = 8;
    s.barometer = 30;
    s.windTurbulence = 0.2f;
    s.thunderstorm = 1;
    s.microburst = 0.5f;
    s.rain = 0.5f;
    s.thermalPercent = 0.25f;
    s.thermalAltitude = 2600;
    s.visibility = 16093.44f;

    std::vector<std::string> log;
    std::vector<std::pair<int, std::string>> console;
    dumpState(
        s, [&](const std::string& line) { log.push_back(line); },
        [&](int color, const std::string& line) { console.emplace_back(color, line); });

    const std::string wind0 = "wind layer 0: alt 3280.84000 dir 270.00000 speed 12.50000 "
                              "shearDir 30.00000 shearGain 4.00000 turb 0.25000";
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "\r\n");
    EXPECT_EQ(log[1], wind0 + "\r\n");
    EXPECT_EQ(log[3].substr(0, 30), "wind layer 2: alt 9842.52000 d");
    EXPECT_EQ(log[4], "rain 0.50000 therm 0.25000 therm.alt 2600.00000 vis 10.00000\r\n");

    ASSERT_EQ(console.size(), 5u);
    EXPECT_EQ(console[0].second, wind0);
    EXPECT_EQ(console[3].second.substr(0, 50),
              "temp.sea 15.00000 dewp.sea 8.00000 ALTI 1015.95921");
    EXPECT_EQ(console[3].second.substr(50), " turb 0.20000 thdstrm 1.00000 microb 0.50000");
    for (const auto& line : console)
        EXPECT_EQ(line.first, kWxLightGrey);
}
