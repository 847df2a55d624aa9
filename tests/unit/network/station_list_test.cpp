#include "plugin/network/station_list.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace xwemp;

namespace {

Packet atcPosition(const std::string& callsign, const std::string& frequency, double lat,
                   double lon, const std::string& facility = "4") {
    return Packet("%" + callsign + ":" + frequency + ":" + facility +
                  ":50:5:" + std::to_string(lat) + ":" + std::to_string(lon));
}

std::vector<std::string> callsigns(const std::vector<Station>& list) {
    std::vector<std::string> out;
    for (const Station& s : list)
        out.push_back(s.callsign);
    return out;
}

TEST(StationList, PositionPacketMakesAValidStation) {
    StationList list;
    list.update(Packet("%EDDF_TWR:19900:4:50:5:50.03:8.57"), 10);
    Station s = list.find("EDDF_TWR");
    EXPECT_TRUE(s.isValid());
    EXPECT_EQ(s.frequency, "119.900");
    EXPECT_EQ(s.facility, 4);
    EXPECT_EQ(s.visualRange, 50);
    EXPECT_EQ(s.rating, 5);
    EXPECT_DOUBLE_EQ(s.latitude, 50.03);
    EXPECT_DOUBLE_EQ(s.longitude, 8.57);
    EXPECT_EQ(s.lastHeard, 10.0f);
}

TEST(StationList, InfoAndPositionInEitherOrder) {
    StationList list;
    // "#AA" first: names and rating, but no frequency, so not valid yet.
    list.update(Packet("#AAEDDF_TWR:SERVER:Doe:Jane:123:3"), 1);
    EXPECT_EQ(list.find("EDDF_TWR").callsign, "");
    ASSERT_NE(list.peek("EDDF_TWR"), nullptr);
    EXPECT_EQ(list.peek("EDDF_TWR")->rating, 3);
    list.update(Packet("%EDDF_TWR:19900:4:50:5:50.03:8.57"), 2);
    Station s = list.find("EDDF_TWR");
    EXPECT_EQ(s.firstName, "Jane");
    EXPECT_EQ(s.secondName, "Doe");
    EXPECT_EQ(s.frequency, "119.900");
    EXPECT_EQ(s.rating, 5);

    // "#AA" after "%": nothing changes.
    list.setAtisRequested("EDDF_TWR", true);
    list.update(Packet("#AAEDDF_TWR:SERVER:Roe:Rick:9:1"), 3);
    s = list.find("EDDF_TWR");
    EXPECT_EQ(s.firstName, "Jane");
    EXPECT_EQ(s.rating, 5);
    EXPECT_EQ(s.lastHeard, 2.0f);
    // A later "%" keeps the names and the ATIS flag.
    list.update(Packet("%EDDF_TWR:18500:5:50:6:50.03:8.57"), 4);
    s = list.find("EDDF_TWR");
    EXPECT_EQ(s.frequency, "118.500");
    EXPECT_EQ(s.firstName, "Jane");
    EXPECT_TRUE(s.atisRequested);
}

TEST(StationList, AgeingClearsTheFacilityAndKeepsTheStation) {
    StationList list;
    list.update(Packet("#AAEDDF_TWR:SERVER:Doe:Jane:123:3"), 90);
    list.update(atcPosition("EDDF_TWR", "19900", 50, 8), 100);
    list.setAtisRequested("EDDF_TWR", true);
    EXPECT_EQ(list.listValid(1, 50, 8, 160).size(), 2u); // 60 s is not yet too old
    EXPECT_EQ(callsigns(list.listValid(1, 50, 8, 161)), std::vector<std::string>{"UNICOM"});
    // Once aged, the lookups without ageing miss it too, until its next "%".
    EXPECT_EQ(list.find("EDDF_TWR").callsign, "");
    EXPECT_EQ(list.findNearestOnFrequency("119.900", 50, 8).callsign, "");
    // But it is still held: only its facility is gone.
    const Station* aged = list.peek("EDDF_TWR");
    ASSERT_NE(aged, nullptr);
    EXPECT_EQ(aged->facility, 0);
    EXPECT_EQ(aged->firstName, "Jane");
    EXPECT_TRUE(aged->atisRequested);
    // The controller returns: names and the ATIS flag are as they were, so
    // its ATIS is not asked for again.
    list.update(atcPosition("EDDF_TWR", "19900", 50, 8), 170);
    const Station back = list.find("EDDF_TWR");
    EXPECT_EQ(back.callsign, "EDDF_TWR");
    EXPECT_EQ(back.facility, 4);
    EXPECT_EQ(back.firstName, "Jane");
    EXPECT_EQ(back.secondName, "Doe");
    EXPECT_TRUE(back.atisRequested);
}

TEST(StationList, AFloodOfCallsignsMeetsTheCapAndEvictsTheLongestSilent) {
    StationList list;
    const size_t cap = StationList::kMaxStations;
    for (size_t i = 0; i < cap; ++i)
        list.update(atcPosition("X" + std::to_string(i), "19900", 50, 8), float(i));
    list.setAtisRequested("X0", true);
    list.update(atcPosition("X0", "19900", 50, 8), 5000); // heard again: now the freshest
    // Each newcomer beyond the cap takes the place of the one silent longest.
    const struct {
        const char* callsign;
        const char* evicted;
    } cases[] = {{"NEW1", "X1"}, {"NEW2", "X2"}, {"NEW3", "X3"}};
    float now = 6000;
    for (const auto& c : cases) {
        list.update(atcPosition(c.callsign, "19900", 50, 8), now++);
        EXPECT_EQ(list.size(), cap) << c.callsign;
        EXPECT_NE(list.peek(c.callsign), nullptr) << c.callsign;
        EXPECT_EQ(list.peek(c.evicted), nullptr) << c.callsign;
        EXPECT_NE(list.peek("X0"), nullptr) << c.callsign;
    }
    // Below the cap nothing is evicted, however old.
    list.remove("NEW1");
    list.update(atcPosition("EDDF_TWR", "19900", 50, 8), now);
    EXPECT_EQ(list.size(), cap);
    EXPECT_NE(list.peek("X4"), nullptr);
    EXPECT_TRUE(list.peek("X0")->atisRequested);
    // A flood far past the cap never grows the list.
    for (size_t i = 0; i < cap + 50; ++i)
        list.update(atcPosition("F" + std::to_string(i), "19900", 50, 8), now + 1);
    EXPECT_EQ(list.size(), cap);
}

TEST(StationList, StationsThatAreNeverValid) {
    StationList list;
    for (const char* line : {"%EDDF_T_TWR:19900:4:50:5:50:8", "%EDDF_X_TWR:19900:4:50:5:50:8",
                             "%EDDF_GND:21800:0:50:5:50:8", "%EDDF_DEL:2180:4:50:5:50:8",
                             "%EDDF_SHORT:1:4", "%EDDF_NONE:"}) {
        list.update(Packet(line), 1);
        EXPECT_EQ(list.find(Packet(line).source).callsign, "") << line;
    }
    EXPECT_EQ(list.listValid(0, 0, 0, 2).size(), 1u);
    // Missing fields read as -1 and 0, never beyond the packet.
    ASSERT_NE(list.peek("EDDF_SHORT"), nullptr);
    EXPECT_EQ(list.peek("EDDF_SHORT")->frequency, "11.");
    EXPECT_EQ(list.peek("EDDF_SHORT")->visualRange, -1);
    EXPECT_EQ(list.peek("EDDF_NONE")->frequency, "1.");
}

TEST(StationList, BrokenPositionsReadAsZero) {
    StationList list;
    list.update(Packet("%A_TWR:19900:4:50:5:nan:inf"), 1);
    list.update(Packet("%B_TWR:19910:4:50:5:91:-181"), 1);
    list.update(Packet("%C_TWR:19920:4:50:5:north:east"), 1);
    list.update(Packet("%D_TWR:19930:4:50:5: +12.5:-7.25east"), 1);
    for (const char* callsign : {"A_TWR", "B_TWR", "C_TWR"}) {
        EXPECT_EQ(list.peek(callsign)->latitude, 0) << callsign;
        EXPECT_EQ(list.peek(callsign)->longitude, 0) << callsign;
    }
    EXPECT_EQ(list.peek("D_TWR")->latitude, 12.5);
    EXPECT_EQ(list.peek("D_TWR")->longitude, -7.25);
    for (const Station& s : list.listValid(0, 0, 0, 2))
        EXPECT_FALSE(std::isnan(s.distance)) << s.callsign;
}

TEST(StationList, UnicomSortsInEveryMode) {
    StationList list;
    EXPECT_EQ(callsigns(list.listValid(0, 0, 0, 1)), std::vector<std::string>{"UNICOM"});
    // 60 nm and 180 nm north of the own position at 0/0.
    list.update(atcPosition("ZZZ_APP", "19900", 1, 0), 1);
    list.update(atcPosition("AAA_CTR", "32000", 3, 0), 1);
    EXPECT_EQ(callsigns(list.listValid(0, 0, 0, 1)),
              (std::vector<std::string>{"ZZZ_APP", "UNICOM", "AAA_CTR"}));
    EXPECT_EQ(callsigns(list.listValid(1, 0, 0, 1)),
              (std::vector<std::string>{"ZZZ_APP", "UNICOM", "AAA_CTR"}));
    EXPECT_EQ(callsigns(list.listValid(2, 0, 0, 1)),
              (std::vector<std::string>{"AAA_CTR", "UNICOM", "ZZZ_APP"}));
    const auto listed = list.listValid(0, 0, 0, 1);
    EXPECT_NEAR(listed[0].distance, 60, 0.01);
    EXPECT_EQ(listed[1].distance, 120);
    EXPECT_EQ(listed[1].frequency, "122.800");
}

TEST(StationList, NearestOfTwoOnOneFrequency) {
    StationList list;
    list.update(atcPosition("FAR_TWR", "19900", 2, 0), 1);
    list.update(atcPosition("NEAR_TWR", "19900", 1, 0), 1);
    Station nearest = list.findNearestOnFrequency("119.900", 0, 0);
    EXPECT_EQ(nearest.callsign, "NEAR_TWR");
    // Both listed stations learned their distance on the way.
    EXPECT_NEAR(list.peek("FAR_TWR")->distance, 120, 0.01);
    EXPECT_NEAR(list.peek("NEAR_TWR")->distance, 60, 0.01);

    Station none = list.findNearestOnFrequency("118.000", 0, 0);
    EXPECT_EQ(none.callsign, "");
    EXPECT_EQ(none.distance, 9999);
    EXPECT_EQ(none.rating, -1);
}

TEST(StationList, RemoveClearAndUnknownCallsigns) {
    StationList list;
    list.update(atcPosition("EDDF_TWR", "19900", 50, 8), 1);
    list.remove("NOBODY");
    list.setAtisRequested("NOBODY", true);
    EXPECT_EQ(list.size(), 1u);
    list.remove("eddf_twr"); // exact case only
    EXPECT_EQ(list.size(), 1u);
    list.remove("EDDF_TWR");
    EXPECT_EQ(list.size(), 0u);
    list.update(atcPosition("EDDF_TWR", "19900", 50, 8), 1);
    list.clear();
    EXPECT_EQ(list.find("EDDF_TWR").callsign, "");
}

} // namespace
