// The COM radios, the transponder, COM text and filing the flight plan.
#include "tests/host/app/dispatch_fixture.h"

#include "plugin/ui/panel_graphics.h"

using namespace xwemp;
using xwemp::test::DispatchTest;

namespace {

// The station name the COM ends up with.
std::string tune(PilotClient& client, int com, int frequency, const std::string& name = "") {
    client.tuneCom(com, frequency, name);
    return client.comStationName(com);
}

long countLines(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST_F(DispatchTest, RadioForAFrequency) {
    startClient();
    struct Case {
        int active;
        bool coupling;
        const char* text;
        int radio;
    };
    const Case cases[] = {
        {1, false, "121.500", 3}, {2, false, "121.500", 3}, {1, false, "118.000", 1},
        {2, false, "118.000", 0}, {2, true, "118.000", 1},  {2, false, "122.800", 2},
        {1, false, "122.800", 0}, {1, true, "122.8", 2},    {1, false, "", 0},
        {1, false, "1", 0},
    };
    tune(*client, 1, 11800);
    tune(*client, 2, 12280);
    for (const Case& c : cases) {
        client->setActiveCom(c.active);
        client->setRadioCoupling(c.coupling);
        EXPECT_EQ(client->findRadioForFrequency(c.text), c.radio)
            << c.text << " active " << c.active << " coupling " << c.coupling;
    }

    client->setActiveCom(1);
    client->setRadioCoupling(false);
    EXPECT_EQ(client->makeComLabel(1), "118.000 <T/R>");
    EXPECT_EQ(client->makeComLabel(2), "UNICOM");
    client->setRadioCoupling(true);
    EXPECT_EQ(client->makeComLabel(2), "UNICOM <RX>");
    client->setActiveCom(2);
    EXPECT_EQ(host::getInt("sim/cockpit/switches/audio_panel_out"), 11);
    EXPECT_EQ(client->activeComFrequencyText(), "122.800");
}

TEST_F(DispatchTest, TuningSearchesTheEightThirtyThreeChannels) {
    startClient();
    connect();
    deliver({"%EDDF_APP:21730:4:50:5:50:8", "%EDDF_DEL:22840:4:50:5:50:8",
             "%EDDF_GND:22815:4:50:5:50:8"});

    // Nothing on 121.725: the station on 121.730 is tuned, in 1-kHz units.
    EXPECT_EQ(tune(*client, 1, 12172), "EDDF_APP");
    EXPECT_EQ(client->comFrequency(1), 121730);
    EXPECT_EQ(client->comStationName(1), "EDDF_APP");
    EXPECT_EQ(host::getInt("sim/cockpit/radios/com1_freq_hz"), 12173);
    EXPECT_EQ(client->debugLines().front().text, "8.33 kHz guess: 121.730");
    EXPECT_EQ(sentLines(), std::vector<std::string>{"$CQABC123:EDDF_APP:ATIS"});

    // From 122.825 the probes run from 122.830 to 122.845.
    EXPECT_EQ(tune(*client, 2, 12282), "EDDF_DEL");
    EXPECT_EQ(client->comFrequency(2), 122840);
    // Never from a channel that is not a 25 kHz one, nor from 1-kHz units.
    EXPECT_EQ(tune(*client, 2, 12281), "122.810");
    EXPECT_EQ(client->comFrequency(2), 12281);
    EXPECT_EQ(tune(*client, 2, 122805), "122.805");
    EXPECT_EQ(host::getInt("sim/cockpit/radios/com2_freq_hz"), 12280);
    // A malformed frequency tunes nothing.
    EXPECT_EQ(tune(*client, 2, -1), "122.805");
    EXPECT_EQ(client->comFrequency(2), 122805);
    // The other COM asks no ATIS.
    EXPECT_TRUE(sentLines().empty());
}

TEST_F(DispatchTest, ActiveComLeavesTheVoiceRoomOnUnicomOrNoStation) {
    startClient();
    connect();
    deliver({"%EDDF_TWR:19900:4:50:5:50:8"});
    const int before = voiceDisconnects();
    tune(*client, 2, 12280);
    tune(*client, 2, 13000);
    EXPECT_EQ(voiceDisconnects(), before);
    tune(*client, 1, 11990);
    EXPECT_EQ(voiceDisconnects(), before);
    tune(*client, 1, 12280);
    EXPECT_EQ(client->comStationName(1), "UNICOM");
    EXPECT_EQ(voiceDisconnects(), before + 1);
    tune(*client, 1, 13000);
    EXPECT_EQ(client->comStationName(1), "130.000");
    EXPECT_EQ(voiceDisconnects(), before + 2);
    client->setVoiceEnabled(false);
    tune(*client, 1, 12280);
    EXPECT_EQ(voiceDisconnects(), before + 2);
}

TEST_F(DispatchTest, AtisAskedOncePerTunedStation) {
    startClient();
    connect();
    deliver({"%EDDF_TWR:19900:4:50:5:50:8", "%EDDF_APP:20800:4:50:5:50:8"});
    tune(*client, 2, 11990); // not the active COM: no request yet
    tune(*client, 1, 13000);
    client->requestAtisOfTunedStations();
    EXPECT_TRUE(sentLines().empty());

    client->setRadioCoupling(true);
    client->requestAtisOfTunedStations();
    client->requestAtisOfTunedStations();
    EXPECT_EQ(sentLines(), std::vector<std::string>{"$CQABC123:EDDF_TWR:ATIS"});

    // A station that already sent an ATIS line is not asked.
    deliver({"#ATEDDF_APP:ABC123:Information B"});
    tune(*client, 2, 12080, "EDDF_APP");
    client->setActiveCom(1);
    client->requestAtisOfTunedStations();
    EXPECT_TRUE(sentLines().empty());

    // Switching the active COM asks its station again; switching to it twice once.
    client->setActiveCom(2);
    client->setActiveCom(2);
    const auto sent = sentLines();
    EXPECT_EQ(countLines(sent, "$CQABC123:EDDF_APP:ATIS"), 1);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DispatchTest, ComTextByState) {
    startClient();
    // Offline, and connected but not yet registered: refused.
    client->sendComText("hello");
    EXPECT_EQ(client->debugLines().front().text, "not online or not verified!");
    EXPECT_EQ(client->debugLines().front().color, kRed);

    koru::ServerSettings silent;
    silent.sendIdentification = false;
    startServer(silent);
    login();
    ASSERT_TRUE(server->waitUntil([&] { return server->connectionCount() == 1; }));
    client->sendComText("hello again");
    EXPECT_EQ(client->debugLines().front().text, "not online or not verified!");
    client->fileFlightPlan();
    EXPECT_EQ(client->debugLines().front().text, "Flightplan prefiled");
    EXPECT_TRUE(client->isFlightPlanPrefiled());
    client->disconnect();
    server.reset();

    connect();
    tune(*client, 1, 12280);
    const size_t lines = client->debugLines().size();
    client->sendComText("   ");
    client->sendComText("  .x 7000"); // a command, never a text message
    EXPECT_EQ(client->debugLines().size(), lines);
    client->sendComText("  hello  ");
    EXPECT_EQ(client->debugLines().front().text, "COM1> hello");
    EXPECT_EQ(client->debugLines().front().color, kGreen);
    EXPECT_EQ(client->messageOverlay().messages().front().text, "COM1> hello");

    tune(*client, 2, 122805);
    client->setActiveCom(2);
    client->sendComText("on two");
    EXPECT_EQ(client->debugLines().front().text, "COM2> on two");
    EXPECT_EQ(sentLines(),
              (std::vector<std::string>{"#TMABC123:@22800:hello", "#TMABC123:@22805:on two"}));
}

TEST_F(DispatchTest, TypedIntoTheMainWindowGoesOutOnTheActiveCom) {
    startClient();
    connect();
    tune(*client, 1, 12280);
    CduWindow& cdu = client->cduWindow();
    cdu.setPage(kPageMain);
    cdu.show();
    for (char c : std::string("ready to taxi"))
        host::pressKey(c, 0);
    host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    EXPECT_EQ(sentLines(), std::vector<std::string>{"#TMABC123:@22800:ready to taxi"});
    EXPECT_EQ(cdu.scratchpad(), "");
}

TEST_F(DispatchTest, FileFlightPlanAndPlaneInfo) {
    startClient();
    panelStatusFlags = 0;
    client->fileFlightPlan();
    EXPECT_EQ(client->debugLines().front().text, "Flightplan prefiled");
    EXPECT_TRUE(client->isFlightPlanPrefiled());
    EXPECT_TRUE(panelStatusFlags & 0x08);

    connect();
    client->fileFlightPlan();
    EXPECT_EQ(client->debugLines().front().text, "Flightplan sent");
    EXPECT_EQ(client->debugLines().front().color, kYellow);
    client->setPlaneInfo("B73", "ABC", "");
    const auto sent = sentLines();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].rfind("$FPABC123:SERVER:", 0), 0u);
    EXPECT_EQ(sent[1], "-PDABC123:SERVER:B73 ABC");

    // A valid plan whose line would be too long for the network is not sent,
    // and the pilot is told so.
    client->flightPlan().route = std::string(384, 'R');
    client->flightPlan().other = std::string(100, 'O');
    client->fileFlightPlan();
    EXPECT_EQ(client->debugLines().front().text,
              "Flightplan not sent: route and remarks are too long for one network line");
    EXPECT_EQ(client->debugLines().front().color, kRed);
    EXPECT_TRUE(sentLines().empty());
}

TEST_F(DispatchTest, IdentAndStandby) {
    startClient();
    panelStatusFlags = 0;
    client->identSquawk();
    EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_id"), 1);
    EXPECT_TRUE(client->isIdentActive());
    EXPECT_TRUE(panelStatusFlags & 0x10);
    EXPECT_DOUBLE_EQ(client->identEndTime(), host::elapsedTime() + 5.5);
    host::runFrames(1, 3.0);
    client->identSquawk(); // a second ident moves the end
    EXPECT_DOUBLE_EQ(client->identEndTime(), host::elapsedTime() + 5.5);

    const std::pair<int, std::pair<int, char>> cases[] = {
        {0, {2, 'N'}}, {1, {2, 'N'}}, {2, {1, 'S'}}, {3, {1, 'S'}}, {-1, {1, 'S'}}};
    for (const auto& [before, after] : cases) {
        host::setInt("sim/cockpit/radios/transponder_mode", before);
        client->toggleTransponderStandby();
        EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_mode"), after.first) << before;
        EXPECT_EQ(client->ownState().transponderMode, after.second) << before;
    }
}

} // namespace
