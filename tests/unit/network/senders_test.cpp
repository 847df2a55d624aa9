#include <climits>
#include <gmock/gmock.h>
#include <unistd.h>

#include "plugin/network/flight_plan.h"
#include "tests/unit/network/session_fixture.h"

using namespace xwemp;
using testing::ElementsAre;
using xwemp::test::SessionTest;

TEST_F(SessionTest, GateBeforeRegistrationPassesOnlyLoginAndClientId) {
    startServer();
    login();
    FlightPlan plan;
    session.sendTextMessage("XYZ99", "hello");
    session.sendPosition('N', 1200, 1, 2, 3, 4, 0, 0, 0, true, 3);
    EXPECT_FALSE(session.sendFlightPlan(plan));
    EXPECT_FALSE(session.sendSurfaceFlags(9));
    session.sendQuery("EDDF_TWR", "ATIS");
    session.sendPlaneInfo("B738");
    EXPECT_TRUE(session.isPlaneInfoPending());
    EXPECT_EQ(session.getPendingPlaneInfo(), "B738");
    ASSERT_TRUE(pollSession([&] { return session.isRegistered(); }));
    flush();
    const auto lines = sentLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 3), "#AP");
    EXPECT_EQ(lines[1].substr(0, 2), "!C");
    EXPECT_EQ(lines[2], "-PDABC123:SERVER:B738");
}

TEST_F(SessionTest, NothingLeavesWhileOffline) {
    FlightPlan plan;
    EXPECT_FALSE(session.sendFlightPlan(plan));
    EXPECT_FALSE(session.sendPacket(Packet("#APX:SERVER:1"), true));
    session.sendPlaneInfo("A320");
    EXPECT_TRUE(session.isPlaneInfoPending());
    EXPECT_TRUE(printed.empty());
}

TEST_F(SessionTest, PositionReportFields) {
    loginAndRegister();
    struct Case {
        char mode;
        int squawk;
        float pitch, bank, heading;
        bool ground;
        std::string expected;
    };
    // Pitch and bank arrive with their signs already reversed by the caller.
    const std::vector<Case> cases = {
        {'N', 1200, 0, 0, 90, true, "@N:ABC123:1200:7:50.50000:-8.25000:3000:120:1026:-50"},
        {'S', 7, -5, 0, 0, false, "@S:ABC123:0007:7:50.50000:-8.25000:3000:120:4236247040:-50"},
        {'Y', 23456, 0, 0, 360, false, "@Y:ABC123:3456:7:50.50000:-8.25000:3000:120:0:-50"},
        {'X', 1289, 0, 0, -10, false, "@:ABC123:1200:7:50.50000:-8.25000:3000:120:3984:-50"},
        {'n', -7, 0, 10, 0, false, "@:ABC123:0007:7:50.50000:-8.25000:3000:120:114688:-50"},
        {'N', INT_MIN, 0, 0, 0, false, "@N:ABC123:3640:7:50.50000:-8.25000:3000:120:0:-50"},
    };
    for (const Case& c : cases)
        session.sendPosition(c.mode, c.squawk, 50.5f, -8.25f, 3000, 120, c.pitch, c.bank, c.heading,
                             c.ground, 2950);
    flush();
    const auto lines = linesStartingWith("@");
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[i], cases[i].expected);
}

TEST_F(SessionTest, SurfaceFlagsGoOutOnlyWhenChanged) {
    loginAndRegister();
    EXPECT_TRUE(session.sendSurfaceFlags(5));
    EXPECT_FALSE(session.sendSurfaceFlags(5));
    EXPECT_TRUE(session.sendSurfaceFlags(4294967295u));
    EXPECT_FALSE(session.sendSurfaceFlags(0xFFFFFFFFu));
    flush();
    EXPECT_THAT(linesStartingWith("-MD"),
                ElementsAre("-MDABC123:SERVER:5", "-MDABC123:SERVER:4294967295"));
}

TEST_F(SessionTest, QueryAndWeatherRequestRules) {
    loginAndRegister();
    session.sendQuery("AB", "ATIS");
    session.sendQuery("EDDF_TWR", "   ");
    session.sendQuery(" EDDF_TWR ", " ATIS ");
    session.sendQuery("XYZ99", "P2P:2:abc:def"); // colons kept: more fields
    session.requestWeatherReport(0, "eddf");
    session.requestWeatherReport(1, "ED");
    session.requestWeatherReport(1, "EDDFX");
    session.requestWeatherReport(2, " lax ");
    flush();
    EXPECT_THAT(linesStartingWith("$CQ"),
                ElementsAre("$CQABC123:EDDF_TWR:ATIS", "$CQABC123:XYZ99:P2P:2:abc:def"));
    EXPECT_THAT(linesStartingWith("&D"),
                ElementsAre("&DABC123:SERVER:0:EDDF", "&DABC123:SERVER:2:LAX"));
}

TEST_F(SessionTest, TextSendersEscapeColonsAndRefuseLineBreaks) {
    loginAndRegister();
    session.sendTextMessage("XYZ99", "see you at 12:30");
    session.sendTextMessage("a:b", "x");
    session.sendKill("XYZ99", "spam");
    session.sendQueryReply("XYZ99", "P2P", "2:abc:def");
    session.sendTextMessage("XYZ99", "hi\r\n#TMABC123:*:forged");
    session.sendTextMessage("XYZ99", std::string("nul\0inside", 10));
    session.sendQuery("XYZ99", "ATIS\n$!!ABC123:X:bye");
    session.requestPlaneInfo("xyz99");
    session.requestSurfaceFlags("XYZ99");
    flush();
    EXPECT_THAT(sentLines(),
                testing::IsSupersetOf({"#TMABC123:XYZ99:see you at 12 30", "#TMABC123:A B:x",
                                       "$!!ABC123:XYZ99:Killed by ABC123  spam",
                                       "$CRABC123:XYZ99:P2P:2:abc:def", "-PRABC123:XYZ99",
                                       "-MRABC123:XYZ99"}));
    EXPECT_EQ(linesStartingWith("#TM").size(), 2u);
    EXPECT_TRUE(linesStartingWith("$CQ").empty());
    EXPECT_TRUE(linesStartingWith("$!!").size() == 1);
}

TEST_F(SessionTest, LineLengthLimitIs399) {
    loginAndRegister();
    const std::string head = "#TMABC123:XYZ99:";
    session.sendTextMessage("XYZ99", std::string(399 - head.size(), 'a'));
    session.sendTextMessage("XYZ99", std::string(400 - head.size(), 'b'));
    EXPECT_FALSE(session.sendPacket(Packet(), true)) << "type 0 serialises to nothing";
    flush();
    const auto lines = linesStartingWith("#TM");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 399u);
}

TEST_F(SessionTest, PlaneInfoMappingAndCut) {
    session.loadModelAliases(writeFile("alias-send.txt", "\"XYZ\" \"ABC\"\n"
                                                         "\"DEF\" \"LONGONE\"\n"));
    loginAndRegister();
    session.sendPlaneInfo("B738ABCDEF1"); // no alias, cut to 10
    session.sendPlaneInfo("B738XYZ");     // local XYZ is the network's ABC
    session.sendPlaneInfo("B738LONGONE"); // no alias: first 10
    session.sendPlaneInfo("B738DEF");     // mapped to 11 characters: sent as given
    session.sendPlaneInfo(makeModelText("C17", "DLH", "X"));
    flush();
    EXPECT_THAT(linesStartingWith("-PD"),
                ElementsAre("-PDABC123:SERVER:C172", "-PDABC123:SERVER:B738ABCDEF",
                            "-PDABC123:SERVER:B738ABC", "-PDABC123:SERVER:B738LONGON",
                            "-PDABC123:SERVER:B738DEF", "-PDABC123:SERVER:C17 DLHX"));
}

TEST_F(SessionTest, DeferredPlaneInfoFallsBackToTheTextAsGiven) {
    session.loadModelAliases(writeFile("alias-deferred.txt", "\"DEF\" \"LONGONE\"\n"));
    session.sendPlaneInfo("B738DEF"); // waits for registration
    loginAndRegister();
    EXPECT_THAT(linesStartingWith("-PD"), ElementsAre("-PDABC123:SERVER:B738DEF"));
    EXPECT_EQ(session.getPendingPlaneInfo(), "B738DEF");
}

TEST_F(SessionTest, VoiceWeatherAndFlightPlanWhenRegistered) {
    loginAndRegister();
    session.sendVoiceCapability(false);
    session.subscribeWeather();
    session.unsubscribeWeather();
    EXPECT_FALSE(session.isWeatherSubscribed());
    FlightPlan plan;
    plan.rules = "I";
    plan.number = "1";
    plan.acType = "B738";
    plan.wakeCat = "M";
    plan.equipment = "SDE2";
    plan.transponder = "S";
    plan.speedType = "N";
    plan.speed = "0450";
    plan.depIcao = "EDDF";
    plan.depTime = "1200";
    plan.actDepTime = "";
    plan.levelType = "F";
    plan.level = "350";
    plan.destIcao = "KJFK";
    plan.eetHours = "08";
    plan.eetMinutes = "30";
    plan.enduranceHours = "10";
    plan.enduranceMinutes = "00";
    plan.altIcao = "KBOS";
    plan.other = "RMK/TCAS: yes";
    plan.route = "DCT";
    plan.flightType = "S";
    plan.pob = "150";
    plan.alt2Icao = "";
    EXPECT_TRUE(session.sendFlightPlan(plan));
    flush();
    EXPECT_THAT(linesStartingWith("$NV"), ElementsAre("$NVABC123:SERVER:ABC123:0"));
    EXPECT_THAT(linesStartingWith("&R"), ElementsAre("&RABC123:SERVER:1", "&RABC123:SERVER:0"));
    EXPECT_THAT(linesStartingWith("$FP"),
                ElementsAre("$FPABC123:SERVER:I:1/B738/M-SDE2/S:N0450:EDDF:1200::F350:KJFK:08:"
                            "30:10:00:KBOS:RMK/TCAS  yes:DCT:S:150:"));
}

TEST_F(SessionTest, FailedWriteIsNotRecordedAsSent) {
    loginAndRegister();
    server->disconnectAll();
    // The session has not read the end of the stream; the writes find the dead peer.
    uint32_t word = 1;
    ASSERT_TRUE(test::pollUntil([&] { return !session.sendSurfaceFlags(++word); }));
    EXPECT_EQ(session.getLastLightsWord(), word - 1 == 1 ? 0u : word - 1);
    EXPECT_FALSE(session.isConnected());
    // The next poll finds the closed socket and reports it.
    EXPECT_EQ(session.receivePacket().type, PT_INVALID);
    EXPECT_FALSE(session.isSessionConnected());
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().second.rfind("Connection error: ", 0), 0u);
}
