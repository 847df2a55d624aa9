#include "plugin/weather/weather_station_db.h"
#include "tests/unit/weather/weather_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace xwemp;
using xwemp::test::placedStation;
using xwemp::test::wind;
using xwemp::test::wxPacket;

namespace {

std::vector<std::string> fields(int count, const std::string& value = "1") {
    return std::vector<std::string>(count, value);
}

std::vector<std::string> withCount(const std::string& n, std::vector<std::string> rest) {
    rest.insert(rest.begin(), n);
    return rest;
}

// A database that places every station at a fixed spot, so packets alone decide validity.
WeatherStationDB placedDb() {
    return WeatherStationDB([](const std::string&, IcaoPosition& out) {
        out = {47.0f, 11.0f, 600.0f};
        return true;
    });
}

// One wind, visibility and temperature layer: a usable report stamped at time.
void reportStation(WeatherStationDB& db, const std::string& name, float time) {
    db.handlePacket(wxPacket("&W", name, withCount("1", fields(7))), time);
    db.handlePacket(wxPacket("&V", name, withCount("1", fields(3))), time);
    db.handlePacket(wxPacket("&T", name, withCount("1", fields(4))), time);
}

} // namespace

TEST(WeatherStationDB, LayerPacketNeedsAllFieldsOfEveryAnnouncedLayer) {
    WeatherStationDB db = placedDb();
    db.handlePacket(wxPacket("&W", "LOWI", withCount("2", fields(13))), 5);
    EXPECT_TRUE(db.stations().at("LOWI").winds.empty());
    EXPECT_EQ(db.stations().at("LOWI").updateTime, 0); // entered, not stamped

    db.handlePacket(wxPacket("&W", "LOWI", withCount("2", fields(14))), 6);
    EXPECT_EQ(db.stations().at("LOWI").winds.size(), 2u);
    EXPECT_EQ(db.stations().at("LOWI").updateTime, 6);

    // Extra fields are ignored; a zero count only stamps.
    db.handlePacket(wxPacket("&T", "LOWI", withCount("1", fields(9))), 7);
    EXPECT_EQ(db.stations().at("LOWI").temperatures.size(), 1u);
    db.handlePacket(wxPacket("&V", "LOWI", {"0"}), 8);
    EXPECT_TRUE(db.stations().at("LOWI").visibilities.empty());
    EXPECT_EQ(db.stations().at("LOWI").updateTime, 8);
}

TEST(WeatherStationDB, BadLayerCountsAreDropped) {
    for (const char* count :
         {"-1", "x", "", "+1", "1.0", "99999999999999999999", "9223372036854775807",
          "4611686018427387904", "2635249153387078803"}) {
        WeatherStationDB db = placedDb();
        db.handlePacket(wxPacket("&W", "LOWI", withCount(count, fields(14))), 5);
        const WeatherStation& st = db.stations().at("LOWI");
        EXPECT_TRUE(st.winds.empty()) << count;
        EXPECT_EQ(st.updateTime, 0) << count;
    }
    WeatherStationDB db = placedDb();
    db.handlePacket(wxPacket("&C", "LOWI", {}), 5);
    EXPECT_EQ(db.stations().count("LOWI"), 1u); // the entry stays
    db.handlePacket(Packet("&WSERVER:*"), 5);   // no station name at all
    EXPECT_EQ(db.stations().size(), 1u);
}

TEST(WeatherStationDB, FieldsReadStrictIntegersAndLenientReals) {
    WeatherStationDB db = placedDb();
    // altitude, speed, gust, direction, variation, turbulence, shear
    db.handlePacket(
        wxPacket("&W", "LOWI", {"3",  " 1500",   "-12.5e1", "abc", "270x", "1e999",     "3.0", "2",
                                "+3", "1",       "2",       "3",   "4",    "",          "x",   ".5",
                                "1.", "+.25e+2", "7",       "8",   "03",   "4294967296"}),
        1);
    const auto& w = db.stations().at("LOWI").winds;
    ASSERT_EQ(w.size(), 3u);
    EXPECT_FLOAT_EQ(w[0].altitude, 1500);
    EXPECT_FLOAT_EQ(w[0].speed, -125);
    EXPECT_FLOAT_EQ(w[0].gust, 0);
    EXPECT_FLOAT_EQ(w[0].direction, 270);
    EXPECT_FLOAT_EQ(w[0].variation, 0); // beyond a float
    EXPECT_EQ(w[0].turbulence, -1);     // "3.0" is not a plain number
    EXPECT_EQ(w[0].shear, 2);
    EXPECT_FLOAT_EQ(w[1].altitude, 3);
    EXPECT_EQ(w[1].turbulence, -1);
    EXPECT_EQ(w[1].shear, -1);
    EXPECT_FLOAT_EQ(w[2].altitude, 0.5f);
    EXPECT_FLOAT_EQ(w[2].speed, 1);
    EXPECT_FLOAT_EQ(w[2].gust, 25);
    EXPECT_EQ(w[2].turbulence, 3);
    EXPECT_EQ(w[2].shear, -1); // does not fit 32 bits
}

TEST(WeatherStationDB, CloudTopsBelowBaseAreRaised) {
    WeatherStationDB db = placedDb();
    db.handlePacket(wxPacket("&C", "LOWI", {"2", "9", "3000", "1000", "0",   "4",   "0",    "0",
                                            "0", "0", "0",    "0",    "6",   "500", "2000", "0",
                                            "8", "1", "2",    "1",    "300", "2.5", "0.1"}),
                    1);
    const auto& c = db.stations().at("LOWI").clouds;
    ASSERT_EQ(c.size(), 2u);
    EXPECT_FLOAT_EQ(c[0].tops, 3250);
    EXPECT_FLOAT_EQ(c[1].tops, 2000);
    EXPECT_EQ(c[1].type, 6);
    EXPECT_EQ(c[1].cover, 8);
    EXPECT_EQ(c[1].topShape, 1);
    EXPECT_EQ(c[1].turbulence, 2);
    EXPECT_EQ(c[1].precipitation, 1);
    EXPECT_FLOAT_EQ(c[1].precipitationBase, 300);
    EXPECT_FLOAT_EQ(c[1].precipitationRate, 2.5f);
    EXPECT_FLOAT_EQ(c[1].icing, 0.1f);
}

TEST(WeatherStationDB, LayersAccumulateUntilTheNextHeader) {
    WeatherStationDB db = placedDb();
    for (int i = 0; i < 2; ++i)
        db.handlePacket(wxPacket("&W", "LOWI", withCount("3", fields(21))), 1);
    EXPECT_EQ(db.stations().at("LOWI").winds.size(), 6u);

    db.handlePacket(wxPacket("&G", "LOWI", {"1013.2", "3", "1", "2", "x"}), 9);
    const WeatherStation& st = db.stations().at("LOWI");
    EXPECT_TRUE(st.winds.empty());
    EXPECT_FLOAT_EQ(st.qnh, 1013.2f);
    EXPECT_EQ(st.windCount, 3);
    EXPECT_EQ(st.visibilityCount, 1);
    EXPECT_EQ(st.cloudCount, 2);
    EXPECT_EQ(st.temperatureCount, -1);
    EXPECT_EQ(st.updateTime, 9);

    // A header too short to carry its fields changes nothing.
    db.handlePacket(wxPacket("&W", "LOWI", withCount("1", fields(7))), 10);
    db.handlePacket(wxPacket("&G", "LOWI", {"990"}), 11);
    EXPECT_EQ(db.stations().at("LOWI").winds.size(), 1u);
    EXPECT_EQ(db.stations().at("LOWI").updateTime, 10);
}

TEST(WeatherStationDB, RepeatedLayerPacketsStopGrowingAtTheCap) {
    WeatherStationDB db = placedDb();
    for (int i = 0; i < 100; ++i)
        db.handlePacket(wxPacket("&V", "LOWI", withCount("3", fields(9))), 1);
    EXPECT_EQ(db.stations().at("LOWI").visibilities.size(), 64u);
}

TEST(WeatherStation, Validity) {
    struct Case {
        const char* what;
        WeatherStation station;
        bool valid;
    };
    auto modify = [](auto f) {
        WeatherStation s = placedStation();
        f(s);
        return s;
    };
    std::vector<Case> cases = {
        {"placed, no clouds", placedStation(), true},
        {"GLOB at 0,0", modify([](WeatherStation& s) {
             s.name = "GLOB";
             s.latitude = s.longitude = 0;
         }),
         true},
        {"unplaced", modify([](WeatherStation& s) { s.latitude = s.longitude = 0; }), false},
        {"latitude 0", modify([](WeatherStation& s) { s.latitude = 0; }), false},
        {"longitude 0", modify([](WeatherStation& s) { s.longitude = 0; }), false},
        {"glob lower case", modify([](WeatherStation& s) {
             s.name = "glob";
             s.latitude = s.longitude = 0;
         }),
         false},
        {"no winds", modify([](WeatherStation& s) { s.winds.clear(); }), false},
        {"no visibility", modify([](WeatherStation& s) { s.visibilities.clear(); }), false},
        {"no temperature", modify([](WeatherStation& s) { s.temperatures.clear(); }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.station.isValid(), c.valid) << c.what;
}

TEST(WeatherStation, SameReportMeansSameNameAndUpdateTime) {
    WeatherStation a = placedStation();
    a.updateTime = 30;
    WeatherStation b = a;
    EXPECT_TRUE(a.sameReport(a));
    EXPECT_TRUE(a.sameReport(b));
    b.updateTime = 31;
    EXPECT_FALSE(a.sameReport(b));
    b = a;
    b.name = "EDDF";
    EXPECT_FALSE(a.sameReport(b));
}

TEST(WeatherStationDB, PlacesNewStationsFromLocatorThenTable) {
    std::vector<std::string> asked;
    WeatherStationDB db([&](const std::string& name, IcaoPosition& out) {
        asked.push_back(name);
        if (name != "EDDF") return false;
        out = {50.0f, 8.5f, 111.0f};
        return true;
    });
    db.loadIcaoTable(XWEMP_FIXTURES_DIR "/weather/icao_sample.dat");
    for (const char* name : {"EDDF", "KJFK", "LOWI", "GLOB"})
        db.handlePacket(wxPacket("&G", name, {"1013", "1", "1", "0", "1"}), 1);
    db.handlePacket(wxPacket("&G", "EDDF", {"1013", "1", "1", "0", "1"}), 2);
    EXPECT_EQ(asked, (std::vector<std::string>{"EDDF", "KJFK", "LOWI"}));

    const auto& st = db.stations();
    EXPECT_FLOAT_EQ(st.at("EDDF").latitude, 50.0f);
    EXPECT_FLOAT_EQ(st.at("EDDF").elevation, 111.0f);
    EXPECT_FLOAT_EQ(st.at("KJFK").latitude, 40.640f);
    EXPECT_FLOAT_EQ(st.at("KJFK").longitude, -73.779f);
    EXPECT_FLOAT_EQ(st.at("LOWI").latitude, 0);
    EXPECT_FLOAT_EQ(st.at("GLOB").longitude, 0);
}

TEST(WeatherStationDB, ListsValidStationsNearestFirstAndStoresDistance) {
    WeatherStationDB db([](const std::string& name, IcaoPosition& out) {
        if (name == "NEAR")
            out = {47.1f, 11.0f, 0};
        else if (name == "FAR")
            out = {48.0f, 11.0f, 0};
        else
            return false;
        return true;
    });
    auto report = [&](const char* name) {
        db.handlePacket(wxPacket("&W", name, withCount("1", fields(7))), 1);
        db.handlePacket(wxPacket("&V", name, withCount("1", fields(3))), 1);
        db.handlePacket(wxPacket("&T", name, withCount("1", fields(4))), 1);
    };
    for (const char* name : {"FAR", "NEAR", "NOWHERE", "GLOB"})
        report(name);
    db.handlePacket(wxPacket("&G", "HALF", {"1013", "1", "1", "0", "1"}), 1);

    auto list = db.listValidStations(47.0, 11.0, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "NEAR");
    EXPECT_NEAR(list[0].distance, 6.0, 0.01);
    EXPECT_EQ(list[1].name, "FAR");
    EXPECT_NEAR(list[1].distance, 60.0, 0.01);
    EXPECT_EQ(list[2].name, "GLOB"); // 0,0 is far from the Alps
    EXPECT_NEAR(db.stations().at("FAR").distance, 60.0, 0.01);

    EXPECT_EQ(db.getStation("NEAR", 0).name, "NEAR");
    EXPECT_EQ(db.getStation("NOWHERE", 0).name, "");
    EXPECT_EQ(db.getStation("near", 0).name, "");

    db.eraseInvalid();
    EXPECT_EQ(db.stations().size(), 3u);
    db.clearStations();
    EXPECT_TRUE(db.stations().empty());
}

TEST(WeatherStationDB, ReadsIcaoTable) {
    WeatherStationDB db(nullptr);
    db.loadIcaoTable(XWEMP_FIXTURES_DIR "/weather/icao_sample.dat");
    const auto& t = db.icaoTable();
    struct Row {
        const char* code;
        float lat, lon, elevFeet;
    };
    for (const Row& r : {Row{"EDDF", 50.050f, 8.600f, 400}, // the later line replaces the first
                         Row{"KJFK", 40.640f, -73.779f, 13}, Row{"YSSY", -33.946f, 151.177f, 21},
                         Row{"SBGR", -23.432f, -46.469f, 2461}, Row{"NZAA", -37.008f, 174.792f, 23},
                         Row{"SCEL", -33.393f, -70.786f, 1555}}) {
        ASSERT_EQ(t.count(r.code), 1u) << r.code;
        EXPECT_FLOAT_EQ(t.at(r.code).latitude, r.lat) << r.code;
        EXPECT_FLOAT_EQ(t.at(r.code).longitude, r.lon) << r.code;
        EXPECT_NEAR(t.at(r.code).elevation, r.elevFeet / 3.28084, 1e-3) << r.code;
    }
    for (const char* skipped : {"ABC", "LOWW", "XXXX", "LFPG"})
        EXPECT_EQ(t.count(skipped), 0u) << skipped;
    EXPECT_EQ(t.size(), 6u);

    db.loadIcaoTable(XWEMP_FIXTURES_DIR "/weather/does-not-exist.dat");
    EXPECT_TRUE(db.icaoTable().empty());
}

TEST(WeatherStation, NearestWindLayersTakesBothSidesOfTheAltitude) {
    struct Case {
        float x;
        int k;
        std::vector<float> first;
    };
    for (const Case& c : {Case{4000, 2, {3000, 5000}}, Case{5500, 2, {5000, 9000}},
                          Case{500, 2, {1000, 3000}}, Case{9500, 2, {5000, 9000}},
                          Case{3000, 2, {1000, 3000}}, Case{2100, 3, {1000, 3000, 5000}}}) {
        WeatherStation s("X");
        for (float alt : {9000.0f, 1000.0f, 5000.0f, 3000.0f})
            s.winds.push_back(wind(alt, 0, 0));
        s.nearestWindLayers(c.x, c.k);
        ASSERT_EQ(s.winds.size(), 4u);
        for (int i = 0; i < c.k; ++i)
            EXPECT_FLOAT_EQ(s.winds[i].altitude, c.first[i]) << "x " << c.x << " i " << i;
    }
    WeatherStation two("X");
    two.winds = {wind(5000, 0, 0), wind(1000, 0, 0)};
    two.nearestWindLayers(1200, 2);
    EXPECT_FLOAT_EQ(two.winds[0].altitude, 5000); // nothing to choose from
}

TEST(WeatherStationDB, ShippedIcaoTableReadsCompletely) {
    WeatherStationDB db(nullptr);
    db.loadIcaoTable(XWEMP_RESOURCES_DIR "/icao.dat");
    const auto& t = db.icaoTable();
    EXPECT_GT(t.size(), 5000u);
    ASSERT_EQ(t.count("EDDF"), 1u);
    EXPECT_NEAR(t.at("EDDF").latitude, 50.05, 0.05);
    EXPECT_NEAR(t.at("EDDF").longitude, 8.6, 0.05);
    ASSERT_EQ(t.count("SCEL"), 1u);
    EXPECT_NEAR(t.at("SCEL").latitude, -33.38, 0.05);
    EXPECT_NEAR(t.at("SCEL").longitude, -70.78, 0.05);
}

TEST(WeatherStationDB, StationsNeverAgeOut) {
    WeatherStationDB db = placedDb();
    reportStation(db, "LOWI", 10);
    reportStation(db, "LOWS", 20);
    // Days later, both are still listed and can still be asked for.
    const double late = 10 + 3.0 * 86400;
    const auto list = db.listValidStations(47.0, 11.0, late);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(db.getStation("LOWI", late).isValid());
}

TEST(WeatherStationDB, AFullMapEvictsOnlyTheLongestSilentStation) {
    struct Case {
        const char* what;
        float oldestTime;    // update time given to the station named "X500"
        const char* newName; // the station that arrives at the full map
        const char* evicted; // "" when nothing goes
    };
    // Every other filler station is stamped at 100 + its number.
    const Case cases[] = {
        {"the oldest goes, wherever it sorts", 1, "ZZZZ", "X500"},
        {"a station never stamped is the oldest", 0, "AAAA", "X500"},
        {"among equal times the first by name goes", 100, "ZZZZ", "X0"},
        {"a packet for a known station evicts nothing", 1, "X7", ""},
    };
    for (const Case& c : cases) {
        WeatherStationDB db = placedDb();
        for (size_t i = 0; i < WeatherStationDB::kMaxStations; ++i) {
            const std::string name = "X" + std::to_string(i);
            const float time = i == 500 ? c.oldestTime : 100.0f + float(i);
            if (time > 0)
                reportStation(db, name, time);
            else
                db.handlePacket(wxPacket("&W", name, {"x"}), 5); // entered, never stamped
        }
        ASSERT_EQ(db.stations().size(), WeatherStationDB::kMaxStations) << c.what;
        reportStation(db, c.newName, 5000);
        EXPECT_EQ(db.stations().size(), WeatherStationDB::kMaxStations) << c.what;
        EXPECT_TRUE(db.getStation(c.newName, 5000).isValid()) << c.what;
        if (*c.evicted) {
            EXPECT_EQ(db.stations().count(c.evicted), 0u) << c.what;
        }
        size_t present = 0;
        for (size_t i = 0; i < WeatherStationDB::kMaxStations; ++i)
            present += db.stations().count("X" + std::to_string(i));
        EXPECT_EQ(present, WeatherStationDB::kMaxStations - (*c.evicted ? 1 : 0)) << c.what;
    }
}

TEST(WeatherStationDB, AFloodOfInventedNamesKeepsTheMapAtItsCap) {
    WeatherStationDB db = placedDb();
    reportStation(db, "LOWI", 10);
    for (size_t i = 0; i < WeatherStationDB::kMaxStations + 20; ++i)
        db.handlePacket(wxPacket("&G", "X" + std::to_string(i), {"x"}), 20);
    EXPECT_EQ(db.stations().size(), WeatherStationDB::kMaxStations);
    // Names that never carried a report are the ones that make room.
    EXPECT_TRUE(db.getStation("LOWI", 20).isValid());
}
