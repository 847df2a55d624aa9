// The ".FIND" lines: one per navaid kind, with frequency, bearing, distance
// and position as the pilot reads them.
#include <gmock/gmock.h>

#include "plugin/core/reference_data.h"
#include "tests/unit/core/fake_nav_database.h"

using namespace xwemp;

namespace {

TEST(NavaidFinder, DescribeTable) {
    test::FakeNavDatabase db;
    NavaidFinder finder;
    finder.setSources(&db, nullptr);
    // Due east comes out a hair under 90 degrees, and bearings are truncated.
    const struct {
        int ref;
        float lat, lon, maxNm;
        const char* line;
        bool prefix;
    } cases[] = {
        // 42.7 nm on a bearing of 271.9 degrees.
        {db.add(kNavVor, "ABC", 0.0235f, -0.7113f, 11430), 0, 0, 100,
         "VOR ABC 114.300 271*/42nm (N", true},
        {db.add(kNavNdb, "XY", 0.5f, 0, 350), 0, 0, 100, "NDB XY 350 0*/30nm (N0.30.0 W0.0.0)",
         false},
        {db.add(kNavIls, "IRW", -0.5f, 0, 11115, 263.8f), 0, 0, 100,
         "ILS IRW 111.150 crs 263 180*/30nm (S0.30.0 W0.0.0)", false},
        {db.add(kNavDme, "LAX", 0, -0.5f, 11360), 0, 0, 100,
         "DME LAX 113.600 270*/30nm (S0.0.0 W0.30.0)", false},
        {db.add(kNavAirport, "LOWI", 0, 0.5f, 0, 0, "Innsbruck"), 0, 0, 100,
         "ARP LOWI Innsbruck 89*/30nm (S0.0.0 E0.30.0)", false},
        // Right under the aircraft: course 0, never a NaN made an int.
        {db.add(kNavFix, "OWN", -33.5f, 151.0f), -33.5f, 151.0f, 100,
         "FIX OWN 0*/0nm (S-33.30.0 E151.0.0)", false},
        {db.add(kNavFix, "FAR", 2, 0), 0, 0, 100, "", false},
        {db.add(kNavVor, "MID", 1.3333f, 0, 11000), 0, 0, 100,
         "VOR MID 110.000 0*/79nm (N1.19.59 W0.0.0)", false},
        {db.add(32 /* outer marker */, "OM", 0.1f, 0), 0, 0, 100, "", false},
        {kNavNotFound, 0, 0, 100, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string got = finder.describe(c.ref, c.lat, c.lon, c.maxNm);
        if (c.prefix)
            EXPECT_THAT(got, ::testing::StartsWith(c.line));
        else
            EXPECT_EQ(got, c.line);
    }
}

TEST(NavaidFinder, FindListsTheNearestOfEachKindWithin100Nm) {
    test::FakeNavDatabase db;
    db.add(kNavAirport, "KAB", 0, 0.2f, 0, 0, "Kab Field");
    db.add(kNavFix, "KAB", 2, 0);              // 120 nm: left out
    db.add(kNavVor, "KAB", 5, 0, 11000);       // farther than the next
    db.add(kNavVor, "KAB", 1.3333f, 0, 11000); // 80 nm
    db.add(kNavNdb, "KAB", 0, 0.1f, 400);
    db.add(kNavVor, "ZZZ", 0, 0, 11200);
    NavaidFinder finder;
    float ownLat = 0, ownLon = 0;
    finder.setSources(&db, [&](float& lat, float& lon) {
        lat = ownLat;
        lon = ownLon;
    });
    const auto lines = finder.find("kab");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("VOR KAB 110.000 0*/79nm"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("NDB KAB 400 89*/6nm"));
    EXPECT_THAT(lines[2], ::testing::StartsWith("ARP KAB Kab Field 89*/12nm"));
    EXPECT_TRUE(finder.find("nothing").empty());
    EXPECT_TRUE(NavaidFinder().find("KAB").empty());
}

} // namespace
