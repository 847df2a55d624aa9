#include "host/sim_controls.h"
#include "plugin/weather/weather_station_db.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace xwemp;

TEST(WeatherPlacement, ExactAirportFromNavDatabaseElseTable) {
    WeatherStationDB db; // X-Plane's navigation database
    db.loadIcaoTable(XWEMP_FIXTURES_DIR "/weather/icao_sample.dat");
    for (const char* name : {"EDDF", "LAX", "KJFK", "LOWW", "GLOB"})
        db.handlePacket(Packet(std::string("&GSERVER:*:") + name + ":1013:1:1:0:1"), 1);
    const auto& st = db.stations();
    // From X-Plane, not from the table's EDDF line.
    EXPECT_FLOAT_EQ(st.at("EDDF").latitude, 50.0333f);
    EXPECT_FLOAT_EQ(st.at("EDDF").elevation, 111);
    // X-Plane finds KLAX for "LAX": not the same station, and the table has none.
    EXPECT_FLOAT_EQ(st.at("LAX").latitude, 0);
    EXPECT_FLOAT_EQ(st.at("LAX").longitude, 0);
    EXPECT_FLOAT_EQ(st.at("KJFK").latitude, 40.6398f);
    EXPECT_FLOAT_EQ(st.at("LOWW").latitude, 0); // the table's line for it has no numbers
    EXPECT_FLOAT_EQ(st.at("GLOB").latitude, 0);
}

// X-Plane's search hands back the last airport whose identifier contains the
// name; the exact airport must still be found when a longer one comes later.
TEST(WeatherPlacement, ExactAirportFoundBehindALongerIdentifier) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "xwemp_weather_navdb.dat").string();
    std::ofstream(path) << "APT|EDDF|50.0333|8.5706|111|0|0|Frankfurt Main\n"
                           "APT|XEDDF|10.0|10.0|5|0|0|Somewhere Else\n"
                           "VOR|EDDF|1.0|1.0|0|11000|0|Not an airport\n";
    ASSERT_TRUE(host::loadNavDatabase(path));
    WeatherStationDB db;
    db.handlePacket(Packet("&GSERVER:*:EDDF:1013:1:1:0:1"), 1);
    db.handlePacket(Packet("&GSERVER:*:DDF:1013:1:1:0:1"), 1);
    host::loadDefaultNavDatabase();
    std::filesystem::remove(path);
    EXPECT_FLOAT_EQ(db.stations().at("EDDF").latitude, 50.0333f);
    EXPECT_FLOAT_EQ(db.stations().at("EDDF").elevation, 111);
    EXPECT_FLOAT_EQ(db.stations().at("DDF").latitude, 0);
}
