// "awy.dat" and route decoding: airways walked in either direction, tokens
// that name nothing passed over.
#include <gmock/gmock.h>

#include "plugin/core/airway_db.h"
#include "tests/unit/core/fake_nav_database.h"
#include "tests/unit/core/temp_dir.h"

using namespace xwemp;
using ::testing::ElementsAre;

namespace {

class AirwayDBTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        abc = db.add(kNavVor, "ABC", 50.0f, 8.0f, 11000);
        def = db.add(kNavFix, "DEF", 50.0f, 8.5f);
        ghi = db.add(kNavFix, "GHI", 50.0f, 9.0f);
        xyz = db.add(kNavVor, "XYZ", 50.0f, 9.5f, 11100);
        qrs = db.add(kNavFix, "QRS", 51.0f, 7.0f);
    }
    AirwayDB load(const std::string& legs) {
        writeFile("awy.dat", "I\n640 Version - our own test data\n" + legs + "99\n");
        return AirwayDB(path("awy.dat"), db);
    }
    static std::string leg(const std::string& a, const char* aPos, const std::string& b,
                           const char* bPos, const std::string& names) {
        return a + " " + aPos + " " + b + " " + bPos + " 1 180 450 " + names + "\n";
    }
    std::string line() {
        return leg("ABC", "50.0 8.0", "DEF", "50.0 8.5", "UL1-UN2") +
               leg("DEF", "50.0 8.5", "GHI", "50.0 9.0", "UL1") + "\n   \n" +
               leg("GHI", "50.0 9.0", "XYZ", "50.0 9.5", "UL1");
    }

    test::FakeNavDatabase db;
    int abc, def, ghi, xyz, qrs;
};

TEST_F(AirwayDBTest, LoadsLegsBothWaysAndSkipsHeaderBlankAndBrokenLines) {
    const AirwayDB awy = load(line() + "BROKEN 50.0 8.0\n" + "HEADERLESS\n");
    EXPECT_TRUE(awy.isAirway("UL1"));
    EXPECT_TRUE(awy.isAirway("UN2"));
    EXPECT_FALSE(awy.isAirway("ul1"));
    EXPECT_FALSE(awy.isAirway("640"));
    ASSERT_NE(awy.segmentsOf("ABC"), nullptr);
    EXPECT_EQ(awy.segmentsOf("ABC")->size(), 2u);
    const auto& back = awy.segmentsOf("DEF")->front();
    EXPECT_EQ(back.fromFix, "DEF");
    EXPECT_EQ(back.toFix, "ABC");
    EXPECT_EQ(back.airway, "UL1");
    EXPECT_DOUBLE_EQ(back.toLongitude, 8.0);
    // The line after the blank ones was read.
    EXPECT_NE(awy.segmentsOf("XYZ"), nullptr);
    EXPECT_EQ(awy.segmentsOf("BROKEN"), nullptr);
    EXPECT_EQ(awy.segmentCount(), 8u);

    EXPECT_EQ(AirwayDB(path("missing.dat"), db).segmentCount(), 0u);
}

TEST_F(AirwayDBTest, UnterminatedLastLineAndOverlongPiecesAreNotLegs) {
    writeFile("awy.dat", "I\n640\n" + leg("ABC", "50.0 8.0", "DEF", "50.0 8.5", "UL1") +
                             std::string(5000, 'A') + "\n" +
                             "DEF 50.0 8.5 GHI 50.0 9.0 1 180 450 UL9");
    const AirwayDB awy(path("awy.dat"), db);
    EXPECT_TRUE(awy.isAirway("UL1"));
    EXPECT_FALSE(awy.isAirway("UL9"));
    EXPECT_EQ(awy.segmentCount(), 2u);
}

TEST_F(AirwayDBTest, WalksForwardAndBackward) {
    const AirwayDB awy = load(line());
    EXPECT_THAT(awy.walkAirway(abc, xyz, "UL1"), ElementsAre(def, ghi));
    EXPECT_THAT(awy.walkAirway(xyz, abc, "UL1"), ElementsAre(ghi, def));
    EXPECT_THAT(awy.walkAirway(abc, def, "UL1"), ElementsAre());
    EXPECT_THAT(awy.walkAirway(abc, xyz, "UN2"), ElementsAre());
    EXPECT_THAT(awy.walkAirway(qrs, xyz, "UL1"), ElementsAre());
}

TEST_F(AirwayDBTest, DeadEndFirstThenTheOtherDirection) {
    // ABC's first UL1 leg leads away from XYZ and ends at QRS.
    const AirwayDB awy = load(leg("QRS", "51.0 7.0", "ABC", "50.0 8.0", "UL1") + line());
    EXPECT_EQ(awy.segmentsOf("ABC")->front().toFix, "QRS");
    EXPECT_THAT(awy.decodeRoute("abc ul1 xyz", kNavNotFound), ElementsAre(abc, def, ghi, xyz));
}

TEST_F(AirwayDBTest, DecodeTable) {
    const AirwayDB awy = load(line());
    const struct {
        const char* route;
        int departure;
        std::vector<int> want;
    } cases[] = {
        {"abc ul1 xyz", kNavNotFound, {abc, def, ghi, xyz}},
        {"  ABC UL1 XYZ  ", abc, {abc, def, ghi, xyz}},
        {"SID1A ABC DCT XYZ", abc, {abc, xyz}},
        // After a failed look-up DEF is neither first nor last, so not
        // listed, yet the airway after it starts there.
        {"ABC UL1 NOPE DEF UL1 XYZ", abc, {abc, ghi, xyz}},
        {"ABC DEF", abc, {abc, def}},
        {"ABC UL1 XYZ", qrs, {abc, def, ghi, xyz}},
        {"", abc, {}},
        {"UL1 UL1", abc, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        EXPECT_EQ(awy.decodeRoute(c.route, c.departure), c.want);
    }
}

TEST_F(AirwayDBTest, NearestPrefersAVorWithinTheRadiusToACloserNdb) {
    const int ndb = db.add(kNavNdb, "ABC", 50.0f, 8.1f, 400);
    const AirwayDB awy = load("");
    EXPECT_EQ(awy.findNavaidNear("ABC", 50.0f, 8.1f, 15), abc);
    EXPECT_EQ(awy.findNavaidNear("ABC", 50.0f, 8.1f, 0.05f), ndb);
    EXPECT_EQ(awy.findNavaidNear("ABC", 10.0f, 8.1f, 15), kNavNotFound);
}

} // namespace
