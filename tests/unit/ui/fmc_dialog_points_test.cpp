// The FMC utility's points: the latitude/longitude parser, the texts the
// lists show, the SID/STAR files and the order of the FMS entries.
#include <gmock/gmock.h>

#include "plugin/ui/fmc_dialog_points.h"
#include "tests/unit/core/fake_nav_database.h"
#include "tests/unit/core/temp_dir.h"

#include <cmath>

using namespace xwemp;
using ::testing::ElementsAre;

namespace {

TEST(FmcPoints, LatLonParserTable) {
    const float nan = std::nanf("");
    const struct {
        const char* text;
        float lat, lon; // NaN: nothing found
    } cases[] = {
        {"N47 23.07 E9 42.02", 47 + 23 / 60.f + 7 / 3600.f, 9 + 42 / 60.f + 2 / 3600.f},
        {"N47 E9", 47, 9},
        {"S33 30 W70 15", -33.5f, -70.25f},
        {"N47 23 E009 42 30", 47 + 23 / 60.f, 9 + 42 / 60.f + 30 / 3600.f},
        {"N47 23 E180", 47 + 23 / 60.f, 180},
        {"47 23 E9", nan, nan},   // no hemisphere letter
        {"N123 E9", nan, nan},    // three latitude digits
        {"N47 123 E9", nan, nan}, // three minute digits
        {"N47 E1234", nan, nan},  // four longitude digits
        {"N47 23", nan, nan},     // no longitude
        {"N47 9", nan, nan},      // minutes with nothing after them
        {"N47E9", nan, nan},      // no separator after the degrees
        {"N47 X9", nan, nan},
        {"N4", nan, nan},
        {"", nan, nan},
        {"N47 23.07 E", nan, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float lat = 99, lon = 99;
        const bool found = parseLatLon(c.text, lat, lon);
        EXPECT_EQ(found, !std::isnan(c.lat));
        if (!found) continue;
        EXPECT_FLOAT_EQ(lat, c.lat);
        EXPECT_FLOAT_EQ(lon, c.lon);
    }
}

TEST(FmcPoints, TextFormats) {
    EXPECT_EQ(latLonText(47.38531f, 9.7006f), "N47 23.7/E009 42.2");
    EXPECT_EQ(latLonText(-3.5f, -120.25f), "S03 30.0/W120 15.0");
    NavaidInfo n;
    n.id = "RTT";
    n.name = "Rattenberg";
    n.latitude = 47.4283f;
    n.longitude = 11.9433f;
    EXPECT_EQ(navaidDescription(n), "RTT (Rattenberg, N47.250 / E011.56)");
    n.latitude = -3.5f;
    n.longitude = -0.25f;
    EXPECT_EQ(navaidDescription(n), "RTT (Rattenberg, S03.300 / W000.15)");
}

TEST(FmcPoints, ProcedureFileNamesOnlyFromPlainIdentifiers) {
    EXPECT_EQ(procedureFileName("LOWI", false), "LOWI_SIDS.txt");
    EXPECT_EQ(procedureFileName("K2B9", true), "K2B9_STARS.txt");
    for (const char* bad : {"", "../X", "lowi", "LO WI", "LO/WI", "LO\\WI", "C:"})
        EXPECT_EQ(procedureFileName(bad, false), "") << bad;
}

TEST(FmcPoints, AirportLookupIsExact) {
    test::FakeNavDatabase db;
    const int lowi = db.add(kNavAirport, "LOWI", 47.26f, 11.34f);
    db.add(kNavAirport, "XLOWIX", 47.3f, 11.3f);
    EXPECT_EQ(findAirportExactly(db, "LOWI"), kNavNotFound); // the last match is XLOWIX
    EXPECT_EQ(findAirportExactly(db, "XLOWIX"), 1);
    EXPECT_EQ(findAirportExactly(db, "LOW"), kNavNotFound);
    EXPECT_EQ(findAirportExactly(db, ""), kNavNotFound);
    db.navaids.pop_back();
    EXPECT_EQ(findAirportExactly(db, "LOWI"), lowi);
}

class FmcFiles : public TempDirTest {};

TEST_F(FmcFiles, SaveWritesTheSectionAndLoadReadsItBack) {
    test::FakeNavDatabase db;
    const int rtt = db.add(kNavVor, "RTT", 47.4283f, 11.9433f, 11270, 0, "Rattenberg");
    const int inn = db.add(kNavNdb, "INN", 47.225f, 11.4f, 420, 0, "Innsbruck");
    const int om = db.add(32, "OM", 47.0f, 11.0f);
    IniFile file;
    writeFile("LOWI_SIDS.txt", "[OTHER1A]\r\nPOINTS=0\r\n");
    file.read(path("LOWI_SIDS.txt"));
    saveProcedure(file, "RTT1A", {{rtt, 0, 0}, {FmcPoint::kLatLon, 47.5f, -11.25f}, {inn, 0, 0}},
                  db);
    ASSERT_TRUE(file.write(path("LOWI_SIDS.txt")));
    EXPECT_EQ(readFile("LOWI_SIDS.txt"),
              "[OTHER1A]\r\nPOINTS=0\r\n"
              "[RTT1A]\r\n"
              "LON2=11.40000\r\nLAT2=47.22500\r\nICAO2=INN\r\nTYPE2=NDB\r\n"
              "LON1=-11.25000\r\nLAT1=47.50000\r\nTYPE1=LatLon\r\n"
              "LON0=11.94330\r\nLAT0=47.42830\r\nICAO0=RTT\r\nTYPE0=VOR\r\n"
              "POINTS=3\r\n");
    IniFile back;
    back.read(path("LOWI_SIDS.txt"));
    EXPECT_THAT(back.listSectionNames(), ElementsAre("OTHER1A", "RTT1A"));
    std::vector<FmcPoint> points;
    std::vector<std::string> items;
    loadProcedure(back, "RTT1A", db, points, items);
    EXPECT_THAT(points,
                ElementsAre(FmcPoint{rtt, 0, 0}, FmcPoint{FmcPoint::kLatLon, 47.5f, -11.25f},
                            FmcPoint{inn, 0, 0}));
    EXPECT_THAT(items, ElementsAre("RTT (Rattenberg, N47.250 / E011.56)", "N47 30.0/W011 15.0",
                                   "INN (Innsbruck, N47.130 / E011.23)"));

    // A kind that cannot be stored reads back as nothing; an empty SID is POINTS=0.
    saveProcedure(back, "ODD", {{om, 0, 0}}, db);
    EXPECT_EQ(back.get("ODD", "TYPE0"), "ERROR");
    loadProcedure(back, "ODD", db, points, items);
    EXPECT_TRUE(points.empty());
    saveProcedure(back, "EMPTY", {}, db);
    EXPECT_EQ(back.get("EMPTY", "POINTS"), "0");
    loadProcedure(back, "EMPTY", db, points, items);
    EXPECT_TRUE(points.empty() && items.empty());
}

TEST_F(FmcFiles, BrokenFilesLoadOnlyWhatResolves) {
    test::FakeNavDatabase db;
    const int rtt = db.add(kNavVor, "RTT", 47.4283f, 11.9433f, 11270);
    std::string huge = "[BIG]\r\nPOINTS=99999999\r\n";
    for (int i = 0; i < 1200; ++i)
        huge += "TYPE" + std::to_string(i) + "=LatLon\r\nLAT" + std::to_string(i) + "=1\r\nLON" +
                std::to_string(i) + "=2\r\n";
    writeFile("f.txt", "[MIX]\r\nPOINTS=6\r\n"
                       "TYPE0=VOR\r\nICAO0=RTT\r\nLAT0=47.4\r\nLON0=11.9\r\n"
                       "TYPE1=VOR\r\nICAO1=NOPE\r\nLAT1=47.4\r\nLON1=11.9\r\n"
                       "TYPE2=TACAN\r\nICAO2=RTT\r\nLAT2=47.4\r\nLON2=11.9\r\n"
                       "TYPE3=LatLon\r\nLAT3=\r\nLON3=5\r\n"
                       "TYPE5=LatLon\r\nLAT5=1\r\nLON5=2\r\n"
                       "[NEG]\r\nPOINTS=-3\r\nTYPE0=LatLon\r\nLAT0=1\r\nLON0=2\r\n" +
                           huge);
    IniFile file;
    file.read(path("f.txt"));
    std::vector<FmcPoint> points;
    std::vector<std::string> items;
    // Points 1 to 4 do not resolve (unknown navaid, unknown kind, no latitude,
    // no TYPE at all); point 5 behind the gap is still read.
    loadProcedure(file, "MIX", db, points, items);
    EXPECT_THAT(points, ElementsAre(FmcPoint{rtt, 0, 0}, FmcPoint{FmcPoint::kLatLon, 1, 2}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], "N01 0.0/E002 0.0");
    loadProcedure(file, "NEG", db, points, items);
    EXPECT_TRUE(points.empty());
    loadProcedure(file, "BIG", db, points, items);
    EXPECT_EQ(points.size(), size_t(kMaxProcedurePoints));
}

TEST(FmcPoints, FmsEntryOrderSkipsRepeatsAndStopsAtTheFmsSize) {
    const int dep = 1, a = 2, b = 3, dest = 9;
    const FmcPoint ll{FmcPoint::kLatLon, 47, 11};
    auto refs = [](const std::vector<FmcPoint>& entries) {
        std::vector<int> out;
        for (const auto& e : entries)
            out.push_back(e.navRef);
        return out;
    };
    // Two SID points at one navaid give one entry, two lat/lon points two,
    // and a route navaid equal to the SID's last is not repeated.
    EXPECT_THAT(refs(fmsEntries(dep, {{a, 0, 0}, {a, 0, 0}, ll, ll}, {a, b}, {{b, 0, 0}}, dest)),
                ElementsAre(dep, a, -2, -2, b, dest));
    // The departure repeated as the first SID point is left out; the
    // destination is listed even when the STAR ends there.
    EXPECT_THAT(refs(fmsEntries(dep, {{dep, 0, 0}}, {}, {{dest, 0, 0}}, dest)),
                ElementsAre(dep, dest, dest));
    EXPECT_THAT(refs(fmsEntries(kNavNotFound, {}, {a}, {}, kNavNotFound)), ElementsAre(a));

    std::vector<int> longRoute;
    for (int i = 0; i < 300; ++i)
        longRoute.push_back(100 + i);
    const auto full = fmsEntries(dep, {}, longRoute, {}, dest);
    ASSERT_EQ(full.size(), size_t(kFmsEntryCount));
    EXPECT_EQ(full.front().navRef, dep);
    EXPECT_EQ(full[98].navRef, 100 + 97);
    EXPECT_EQ(full.back().navRef, dest);
}

} // namespace
