#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/weather/weather_injector.h"
#include "plugin/weather/weather_station_db.h"
#include "tests/unit/weather/weather_test_util.h"

#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace xwemp::host {
std::vector<std::string>& weatherDatarefsLeftOut();
}

using namespace xwemp;
using xwemp::test::cloud;
using xwemp::test::placedStation;
using xwemp::test::wind;

namespace {

class WeatherInjectorHost : public ::testing::Test {
  protected:
    void SetUp() override {
        host::weatherDatarefsLeftOut().clear();
        host::reset();
        // As the plug-in does at start: its log is the simulator's.
        setLogSink(&XPLMDebugString);
        WeatherInjector::setFirstStepPending(false);
        injector.hooks.printDebug = [this](int color, const std::string& text) {
            console.emplace_back(color, text);
        };
        injector.hooks.settings = [this] { return settings; };
    }
    void TearDown() override {
        setLogSink(nullptr);
        host::weatherDatarefsLeftOut().clear();
    }

    int consoleCount(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : console)
            n += line.second.rfind(prefix, 0) == 0;
        return n;
    }

    WeatherInjector injector;
    WeatherSettings settings;
    std::vector<std::pair<int, std::string>> console;
};

WeatherStation stationWithWinds() {
    WeatherStation s = placedStation();
    s.winds = {wind(600, 10, 270, 0, 15), wind(1500, 20, 280), wind(3000, 40, 300)};
    s.visibilities = {{8000, 0, 5000}};
    return s;
}

} // namespace

TEST_F(WeatherInjectorHost, NothingHappensBeforeStartOrWithoutValidStation) {
    WeatherStation s = placedStation();
    s.clouds = {cloud(9, 1000, 3000, 4)};
    injector.setTarget(s, 500, 0);
    injector.step();
    EXPECT_FALSE(injector.hasTarget());
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 0);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/visibility_reported_m"), 40000);

    injector.start();
    WeatherStation invalid = s;
    invalid.latitude = 0;
    injector.setTarget(invalid, 500, 0);
    EXPECT_FALSE(injector.hasTarget());
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 0);
    EXPECT_TRUE(console.empty());
}

TEST_F(WeatherInjectorHost, StartReadsXPlaneAndOnlyOnce) {
    host::setFloat("sim/weather/visibility_reported_m", 12000);
    host::setInt("sim/weather/use_real_weather_bool", 1);
    injector.start();
    EXPECT_TRUE(injector.isStarted());
    EXPECT_FLOAT_EQ(injector.current().visibility, 12000);
    EXPECT_EQ(injector.current().useRealWeather, 1);
    EXPECT_FLOAT_EQ(injector.current().windAltitude[2], 7620);
    EXPECT_FLOAT_EQ(injector.target().barometer, 29.92f);
    EXPECT_TRUE(injector.lastWritten().valid);
    EXPECT_FLOAT_EQ(injector.lastWritten().visibility, 0);

    host::setFloat("sim/weather/visibility_reported_m", 3000);
    injector.start();
    EXPECT_FLOAT_EQ(injector.current().visibility, 12000);
}

TEST_F(WeatherInjectorHost, CloudsAreWrittenAtOnce) {
    injector.start();
    WeatherStation three = placedStation();
    three.clouds = {cloud(6, 500, 1500, 3), cloud(1, 6000, 8000, 2), cloud(5, 2500, 4000, 5)};
    injector.setTarget(three, 500, 0);
    struct Expect {
        float coverage, base, tops;
    };
    const Expect layers[] = {{4.3f, 500, 1500}, {3.5f, 2500, 4000}, {1.2f, 6000, 8000}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = "[" + std::to_string(i) + "]";
        EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage" + n), layers[i].coverage);
        EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_base_msl_m" + n), layers[i].base);
        EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_tops_msl_m" + n), layers[i].tops);
    }

    // One layer clears the upper two by coverage only.
    WeatherStation one = placedStation("EDDF");
    one.clouds = {cloud(9, 1000, 3000, 4)};
    injector.setTarget(one, 500, 0);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.4f);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[1]"), 0);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[2]"), 0);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_base_msl_m[1]"), 2500);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_tops_msl_m[2]"), 8000);

    // No clouds leaves X-Plane's as they are.
    injector.setTarget(placedStation("EDDM"), 500, 0);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.4f);
}

TEST_F(WeatherInjectorHost, FirstStepAfterLoadJumpsThenStepsAreSmall) {
    WeatherInjector::setFirstStepPending(true);
    settings.maxVisibility = 60000;
    host::setFloat("sim/weather/visibility_reported_m", 10000);
    injector.start();
    WeatherStation s = stationWithWinds();
    s.visibilities = {{60000, 0, 5000}};
    injector.setTarget(s, 1000, 200);
    injector.step();
    EXPECT_FALSE(WeatherInjector::firstStepPending());
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/visibility_reported_m"), 60000);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/wind_direction_degt[0]"), 270);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/thermal_altitude_msl_m"), 2200);

    s.visibilities = {{59000, 0, 5000}};
    injector.setTarget(s, 1000, 200);
    int steps = 0;
    while (host::getFloat("sim/weather/visibility_reported_m") != 59000 && steps < 20) {
        injector.step();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
}

TEST_F(WeatherInjectorHost, SettledWeatherWritesOnlyTheTwoAlwaysWrittenValues) {
    injector.start();
    injector.setTarget(stationWithWinds(), 1000, 0);
    for (int i = 0; i < 2000; ++i)
        injector.step();
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/wind_speed_kt[1]"), 20);

    // Anything the injector writes overwrites these marks.
    for (const char* name : weatherFloatRefNames())
        host::setFloat(name, -7);
    host::setFloat("sim/weather/runway_friction", -7);
    host::setInt("sim/weather/use_real_weather_bool", 1);
    console.clear();
    injector.step();
    for (const char* name : weatherFloatRefNames()) {
        float expected = std::string(name) == "sim/weather/rate_change_percent" ? 0 : -7;
        EXPECT_FLOAT_EQ(host::getFloat(name), expected) << name;
    }
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/runway_friction"), -7);
    EXPECT_EQ(host::getInt("sim/weather/use_real_weather_bool"), 0);
    EXPECT_TRUE(console.empty());
}

TEST_F(WeatherInjectorHost, WindWritesArePrintedAndRainGoesToFriction) {
    injector.start();
    WeatherStation s = stationWithWinds();
    s.clouds = {cloud(7, 500, 2000, 8)};
    s.clouds[0].precipitation = 1;
    s.clouds[0].precipitationBase = 300;
    s.clouds[0].precipitationRate = 2.5f;
    injector.setTarget(s, 1000, 0);
    injector.step();
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/rain_percent"), 0.5f);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/runway_friction"), 0.5f);

    // wind alt 0 moved 609.6 -> 600 and differs from the last written 0
    EXPECT_EQ(consoleCount("wind alt 0: 600.00000"), 1);
    EXPECT_EQ(consoleCount("wind dir 0: 359.00000"), 1);
    EXPECT_EQ(consoleCount("wind spd 0: 0.60000"), 1);
    EXPECT_EQ(consoleCount("shear spd 0: 0.60000"), 1);
    EXPECT_EQ(consoleCount("turb "), 0); // still 0, as last written
    for (const auto& line : console)
        if (line.second.rfind("Setting", 0) != 0) {
            EXPECT_EQ(line.first, kWxWhite);
        }
}

// Each wind value written is one console line, in write order, under its own label.
TEST_F(WeatherInjectorHost, WindLinesCarryTheirLabelsInWriteOrder) {
    injector.start();
    WeatherStation s = stationWithWinds();
    s.winds[0].variation = 30;
    s.winds[0].turbulence = 3;
    injector.setTarget(s, 1000, 0);
    console.clear();
    injector.step();
    std::vector<std::string> layer0;
    for (const auto& line : console)
        if (line.second.find(" 0: ") != std::string::npos) layer0.push_back(line.second);
    EXPECT_EQ(layer0, (std::vector<std::string>{"wind alt 0: 600.00000", "wind dir 0: 359.00000",
                                                "wind spd 0: 0.60000", "shear dir 0: 1.00000",
                                                "shear spd 0: 0.60000", "turb 0: 0.02000"}));
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/shear_direction_degt[0]"), 1);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/turbulence[0]"), 0.02f);
}

TEST_F(WeatherInjectorHost, MissingDatarefsAreSkipped) {
    host::weatherDatarefsLeftOut() = {"sim/weather/visibility_reported_m",
                                      "sim/weather/cloud_coverage[1]",
                                      "sim/weather/wind_speed_kt[0]"};
    host::reset();
    injector.start();
    WeatherStation s = stationWithWinds();
    s.clouds = {cloud(6, 500, 1500, 3), cloud(1, 6000, 8000, 2)};
    injector.setTarget(s, 1000, 0);
    for (int i = 0; i < 50; ++i)
        injector.step();
    EXPECT_FALSE(host::datarefExists("sim/weather/visibility_reported_m"));
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_base_msl_m[1]"), 6000);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/wind_speed_kt[1]"), 20);
    EXPECT_EQ(consoleCount("wind spd 0"), 0);
    EXPECT_TRUE(host::warnings().empty());
}

TEST_F(WeatherInjectorHost, StationMessageOnlyWhenTheStationChanges) {
    injector.start();
    WeatherStation s = stationWithWinds();
    injector.setTarget(s, 1000, 0);
    s.updateTime = 60;
    injector.setTarget(s, 1000, 0);
    EXPECT_EQ(consoleCount("Setting weather to station LOWI"), 1);
    EXPECT_EQ(console[0].first, kWxYellow);
    EXPECT_EQ(injector.stationName(), "LOWI");
    s.name = "GLOB";
    injector.setTarget(s, 1000, 0);
    injector.setTarget(s, 1000, 0);
    EXPECT_EQ(consoleCount("Setting weather to station GLOB"), 1);
}

TEST_F(WeatherInjectorHost, NotANumberOrInfinityInXPlaneIsReplacedNotWrittenBack) {
    host::setFloat("sim/weather/temperature_sealevel_c", std::numeric_limits<float>::quiet_NaN());
    host::setFloat("sim/weather/dewpoi_sealevel_c", std::numeric_limits<float>::infinity());
    injector.start();
    injector.setTarget(stationWithWinds(), 1000, 0);
    injector.step();
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/temperature_sealevel_c"), 20);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/dewpoi_sealevel_c"),
                    stationWithWinds().temperatures[0].dewpoint);
    for (const char* name : weatherFloatRefNames())
        EXPECT_TRUE(std::isfinite(host::getFloat(name))) << name;
}

TEST_F(WeatherInjectorHost, DumpGoesToConsoleAndLog) {
    injector.start();
    injector.setTarget(stationWithWinds(), 1000, 0);
    console.clear();
    injector.dumpStates();
    ASSERT_EQ(console.size(), 12u);
    EXPECT_EQ(console[0], std::make_pair(int(kWxWhite), std::string("Target WX:")));
    EXPECT_EQ(console[1].second.rfind("wind layer 0: alt 1968.50", 0), 0u);
    EXPECT_EQ(console[6], std::make_pair(int(kWxWhite), std::string("Current WX:")));
    const std::string& log = host::log();
    size_t target = log.find("Target WX:\r\n\r\nwind layer 0: alt 1968.50");
    size_t current = log.find("Current WX follows:\r\n\r\nwind layer 0: alt 1999.99998");
    EXPECT_NE(target, std::string::npos);
    EXPECT_NE(current, std::string::npos) << log;
    EXPECT_LT(target, current) << log;
    EXPECT_EQ(log.find("temp.sea"), std::string::npos); // console only
}

TEST_F(WeatherInjectorHost, PacketsToXPlaneWeather) {
    WeatherStationDB db;
    db.handlePacket(Packet("&GSERVER:*:EDDF:1013.25:3:1:1:1"), 10);
    db.handlePacket(Packet("&WSERVER:*:EDDF:3:300:8:0:250:10:0:0:1500:15:25:260:0:0:0:"
                           "4000:30:0:270:0:0:0"),
                    10);
    db.handlePacket(Packet("&VSERVER:*:EDDF:1:6000:0:2000"), 10);
    db.handlePacket(Packet("&TSERVER:*:EDDF:1:111:18:6:9"), 10);
    db.handlePacket(Packet("&CSERVER:*:EDDF:1:8:400:900:0:7:0:0:0:0:0:0"), 10);
    auto near = db.listValidStations(50.0, 8.6, 10);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_LT(near[0].distance, 5);

    injector.start();
    injector.setTarget(near[0], 800, 111);
    for (int i = 0; i < 1000; ++i)
        injector.step();
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.7f);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/visibility_reported_m"), 6000);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/wind_speed_kt[1]"), 15);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/shear_speed_kt[1]"), 10);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/temperature_sealevel_c"), 18);
    EXPECT_NEAR(host::getFloat("sim/weather/barometer_sealevel_inhg"), 29.92, 0.001);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/thermal_altitude_msl_m"), 2111);
}
