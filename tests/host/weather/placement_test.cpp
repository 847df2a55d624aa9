#include "plugin/weather/weather_station_db.h"

#include <gtest/gtest.h>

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
