// Aircraft types, airlines and liveries from their files, and the shipped files.
#include "plugin/core/reference_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace xwemp;

namespace {

class ReferenceFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("xwemp-ref-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ReferenceFiles, AircraftTypeLines) {
    const std::string path = write("Doc8643.txt",
                                   "boeing\t737-800\tB738\tLandPlane\tM\r\n"
                                   "AIRBUS\tA-320\tA320\tL2J\tM\n"
                                   "THREE\tTABS\tONLY\n"
                                   "CESSNA\t172 Skyhawk\t C172 \t L1P \tL\n"
                                   "EMPTY\tREST\tZZZZ\tL2J\t\n"
                                   "boeing\tDuplicate\tB738\tL2J\tH\n"
                                   "PIPER\tCub\tJ3\tL1P\tL"); // no line end: not read
    AircraftTypeDB db(path);
    ASSERT_EQ(db.types().size(), 5u);
    const AircraftType b738 = db.find("B738");
    EXPECT_EQ(b738.designator, "B738");
    EXPECT_EQ(b738.manufacturer, "BOEING");
    EXPECT_EQ(b738.model, "737-800");
    EXPECT_EQ(b738.description, "LandPlane");
    EXPECT_EQ(b738.wakeCategory, 'M'); // the first of duplicates
    EXPECT_EQ(db.find("C172").description, "L1P");
    EXPECT_EQ(db.find("ZZZZ").wakeCategory, 'X'); // nothing after the fourth tab
    EXPECT_EQ(db.find("b738").wakeCategory, 'X');
    EXPECT_TRUE(db.find("J3").designator.empty());

    EXPECT_EQ(db.search("").size(), 5u);
    // '73' in a designator, a model or a manufacturer; never the description.
    const auto found = db.search("73");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].model, "737-800");
    EXPECT_EQ(db.search("sky").size(), 1u);
    EXPECT_EQ(db.search("landplane").size(), 0u);
    EXPECT_TRUE(AircraftTypeDB((dir_ / "missing.txt").string()).types().empty());
}

TEST_F(ReferenceFiles, AirlineAndLiveryLines) {
    const std::string airlines = write("airlines.dat", "abc:Alpha Air :x:V\n"
                                                       "ABD:Alpha Air:x:A\n"
                                                       "ABCD:Alpha Air:x:V\n"
                                                       "ABE:Alpha Air\n"
                                                       "\n"
                                                       "XAL:Xeno Lines:x:\n"
                                                       "ALP:Zulu:x:V\n"
                                                       "QQQ:Last:x:V");
    const std::string liveries = write("liveries.txt", "abc star1 Star colours \n"
                                                       ";ABC STAR1 x\n"
                                                       "ABC STAR12 x\n"
                                                       "ABC OLD01 The \"old\" look\n"
                                                       "XAL BASIC Basic\n"
                                                       "ABC LAST1 no line end");
    AirlineDB db(airlines, liveries);
    ASSERT_EQ(db.airlines().size(), 4u);
    EXPECT_EQ(db.airlines()[0].code, "ABC");
    EXPECT_EQ(db.airlines()[0].name, "Alpha Air ");
    EXPECT_TRUE(db.airlines()[0].isVirtual);
    EXPECT_FALSE(db.airlines()[1].isVirtual);
    EXPECT_FALSE(db.airlines()[2].isVirtual); // empty fourth field

    const auto al = db.search("al");
    ASSERT_EQ(al.size(), 4u); // ABC, ABD, ALP by code, XAL by code; sorted
    EXPECT_EQ(al[0].code, "ABC");
    EXPECT_EQ(al[2].code, "ALP");
    EXPECT_EQ(al[3].code, "XAL");
    EXPECT_EQ(db.search("xeno").size(), 1u);
    EXPECT_EQ(db.search("").front().code, "ABC"); // file order

    const auto abc = db.liveriesOf("abc");
    ASSERT_EQ(abc.size(), 2u);
    EXPECT_EQ(abc[0].airline, "ABC");
    EXPECT_EQ(abc[0].code, "STAR1");
    EXPECT_EQ(abc[0].description, "Star colours");
    EXPECT_EQ(abc[1].description, "The 'old' look");
    EXPECT_TRUE(db.liveriesOf("AB").empty());
    EXPECT_TRUE(db.liveriesOf("ABCD").empty());
}

TEST_F(ReferenceFiles, LongLinesArriveInPiecesOf510) {
    const std::string path = write("long.txt", std::string(600, 'a') + "\n" +
                                                   std::string(510, 'b') + std::string(3, 'c'));
    bool opened = false;
    const auto lines = readReferenceLines(path, opened);
    ASSERT_TRUE(opened);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(510, 'a'));
    EXPECT_EQ(lines[1], std::string(90, 'a'));
    EXPECT_EQ(lines[2], std::string(510, 'b')); // the short rest met the end
}

TEST(ShippedReferenceData, TypesAndAirlinesAreReadable) {
    AircraftTypeDB types(XWEMP_RESOURCES_DIR "/Doc8643.txt");
    ASSERT_GT(types.types().size(), 200u);
    const struct {
        const char* designator;
        char wake;
        const char* description;
    } known[] = {{"A320", 'M', "L2J"}, {"B744", 'H', "L4J"}, {"C172", 'L', "L1P"},
                 {"A388", 'J', "L4J"}, {"AT76", 'M', "L2T"}, {"R44", 'L', "H1P"}};
    for (const auto& k : known) {
        const AircraftType t = types.find(k.designator);
        EXPECT_EQ(t.wakeCategory, k.wake) << k.designator;
        EXPECT_EQ(t.description, k.description) << k.designator;
    }
    for (const AircraftType& t : types.types()) {
        EXPECT_NE(std::string("LMHJ").find(t.wakeCategory), std::string::npos) << t.designator;
        EXPECT_EQ(t.description.size(), 3u) << t.designator;
    }

    AirlineDB airlines(XWEMP_RESOURCES_DIR "/airlines.dat", XWEMP_RESOURCES_DIR "/liveries.txt");
    EXPECT_GT(airlines.airlines().size(), 500u);
    for (const Airline& a : airlines.airlines())
        EXPECT_EQ(a.code.size(), 3u);
}

} // namespace
