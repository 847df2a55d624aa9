// Packets from the stand-in server through the session to their handlers.
#include "tests/host/app/dispatch_fixture.h"

#include "plugin/ui/panel_graphics.h"

using namespace xwemp;
using xwemp::test::DispatchTest;

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}

void tune(PilotClient& client, int com, int frequency) {
    client.tuneCom(com, frequency, "");
}

TEST_F(DispatchTest, TextMessagesByDestination) {
    startClient();
    connect();
    struct Case {
        int active;
        bool coupling;
        std::string line;
        std::string text; // empty: nothing shown
        TextColor color;
        std::vector<std::string> sounds;
    };
    const std::vector<std::string> chime = {"text.wav"}, pilot = {"textpilot.wav"}, none = {};
    const Case cases[] = {
        {1, false, "#TMEDDF_TWR:@22800:hello", "EDDF_TWR> hello", kGreen, chime},
        {1, false, "#TMEDDF_TWR:@18000:hello", "", kWhite, none},
        {1, false, "#TMEDDF_TWR:@21500:hello", "EDDF_TWR (guard)> hello", kYellow, pilot},
        {1, true, "#TMEDDF_TWR:@18000:hello", "EDDF_TWR (#2)> hello", kDarkGreen, pilot},
        {2, true, "#TMEDDF_TWR:@22800:hello", "EDDF_TWR (#2)> hello", kDarkGreen, pilot},
        {2, false, "#TMEDDF_TWR:@18000:hello", "EDDF_TWR> hello", kGreen, chime},
        {1, false, "#TMEDDF_TWR:@22800:ABC123 climb", "EDDF_TWR> ABC123 climb", kYellow, chime},
        {1, true, "#TMEDDF_TWR:@18000:ABC123 turn", "EDDF_TWR (#2)> ABC123 turn", kYellow, pilot},
        {1, false, "#TMSERVER:ABC123:Welcome", "Welcome", kLightBlue, none},
        {1, false, "#TMSUP1:*S:hi all", "SUP1 [wallop]> hi all", kWhite, chime},
        {1, false, "#TMDLH1:*:hi all", "DLH1 [bcast]> hi all", kWhite, chime},
        {1, false, "#TMDLH1:OTHER:not for us", "not for us", kWhite, none},
        {1, false, "#TMEDDF_TWR:@:short", "", kWhite, none},
        {1, false, "#TMEDDF_TWR:@1:short", "", kWhite, none},
        {1, false, "#TMSERVER:ABC123", "", kWhite, none},
    };
    tune(*client, 1, 12280);
    tune(*client, 2, 11800);
    for (const Case& c : cases) {
        client->setActiveCom(c.active);
        client->setRadioCoupling(c.coupling);
        const auto out = deliver({c.line});
        SCOPED_TRACE(c.line);
        if (c.text.empty()) {
            EXPECT_TRUE(out.printed.empty());
            EXPECT_TRUE(out.overlay.empty());
        } else {
            ASSERT_EQ(out.printed.size(), 1u);
            EXPECT_EQ(out.printed[0].text, c.text);
            EXPECT_EQ(out.printed[0].color, c.color);
            ASSERT_EQ(out.overlay.size(), 1u);
            EXPECT_EQ(out.overlay[0].text, c.text);
            // The main window's console has it just below the marker.
            const auto& console = client->cduWindow().console();
            ASSERT_GE(console.size(), 2u);
            EXPECT_EQ(console[1].text, c.text);
            EXPECT_EQ(console[1].color, c.color);
        }
        EXPECT_EQ(out.sounds, c.sounds);
    }
}

TEST_F(DispatchTest, PrivateMessagesGoToOpenChatWindowsFirst) {
    startClient();
    connect();
    client->setPrivateMessageSound(true);

    // No window: shown red, and the sender is the one ".R" answers.
    auto out = deliver({"#TMDLH1:ABC123:hi"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "DLH1 [prv]> hi");
    EXPECT_EQ(out.printed[0].color, kRed);
    EXPECT_EQ(out.overlay.size(), 1u);
    EXPECT_EQ(out.sounds, std::vector<std::string>{"selcal.wav"});
    EXPECT_EQ(client->lastPrivateSender(), "DLH1");

    // One window lists the sender: only the window gets it.
    ChatWindow& first = client->openChatWindow("dlh2");
    out = deliver({"#TMDLH2:ABC123:one"});
    EXPECT_TRUE(out.printed.empty());
    EXPECT_TRUE(out.overlay.empty());
    ASSERT_EQ(first.lines().size(), 1u);
    EXPECT_EQ(first.lines()[0].text, "DLH2> one");
    EXPECT_EQ(first.lines()[0].color, kGreen);
    EXPECT_EQ(out.sounds, std::vector<std::string>{"selcal.wav"});
    EXPECT_EQ(client->lastPrivateSender(), "DLH1");

    // Two windows: each gets it, the sound plays for each.
    ChatWindow& second = client->openChatWindow("DLH2");
    EXPECT_EQ(second.left(), first.left() + 15);
    EXPECT_EQ(second.top(), first.top() - 15);
    out = deliver({"#TMDLH2:ABC123:two"});
    EXPECT_EQ(first.lines().size(), 2u);
    EXPECT_EQ(second.lines().size(), 1u);
    EXPECT_EQ(out.sounds, (std::vector<std::string>{"selcal.wav", "selcal.wav"}));

    // Hidden windows take nothing; without PRVTMSGSOUND nothing plays.
    client->hideChatWindow(&first);
    client->hideChatWindow(&second);
    client->setPrivateMessageSound(false);
    out = deliver({"#TMDLH2:ABC123:three"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "DLH2 [prv]> three");
    EXPECT_TRUE(out.sounds.empty());
    EXPECT_EQ(client->lastPrivateSender(), "DLH2");
    EXPECT_EQ(first.lines().size(), 2u);
}

TEST_F(DispatchTest, VoiceRoomLinesFromTunedStations) {
    startClient();
    connect();
    deliver({"%EDDF_TWR:19900:4:50:5:50.03:8.57", "%EDDF_APP:20800:4:50:5:50.03:8.57"});
    tune(*client, 1, 11990);
    tune(*client, 2, 12080);
    ASSERT_EQ(client->comStationName(1), "EDDF_TWR");
    ASSERT_EQ(client->comStationName(2), "EDDF_APP");
    const auto joins = [&] {
        std::vector<std::string> rooms;
        for (const std::string& url : opened)
            if (url != "teamspeak://") rooms.push_back(url);
        return rooms;
    };

    // The active COM's station: noted, joined, neither printed nor shown.
    auto out = deliver({"#ATEDDF_TWR:ABC123:voice.example.test/eddf_twr"});
    EXPECT_TRUE(out.overlay.empty());
    ASSERT_EQ(out.printed.size(), 3u);
    EXPECT_EQ(out.printed[0].text,
              "Com 1 (primary)  should be tuned to voice.example.test/eddf_twr now");
    EXPECT_EQ(out.printed[0].color, kYellow);
    // No voice library here: the address goes to the system's handler, and
    // the debug console says so without naming it.
    EXPECT_EQ(out.printed[1].text, "Teamspeak: switch to channel eddf_twr on voice.example.test");
    EXPECT_EQ(out.printed[1].color, kCyan);
    EXPECT_EQ(out.printed[2].text, "Teamspeak: sdk switch failed, trying with url");
    ASSERT_EQ(joins().size(), 1u);
    EXPECT_EQ(joins()[0], "teamspeak://voice.example.test?nickname=ABC123?loginname=1234567"
                          "?password=secret?channel=eddf_twr");
    EXPECT_TRUE(client->isInVoiceRoom());

    // COM2 with coupling: noted without "(primary)", nothing joined.
    client->setRadioCoupling(true);
    out = deliver({"#ATEDDF_APP:ABC123:voice.example.test/eddf_app"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "Com 2 should be tuned to voice.example.test/eddf_app now");
    EXPECT_EQ(joins().size(), 1u);

    // Without coupling COM2 does not listen: the line is an ordinary ATIS line.
    client->setRadioCoupling(false);
    out = deliver({"#ATEDDF_APP:ABC123:voice.example.test/eddf_app",
                   "#ATEDDF_TWR:ABC123:  Information A, QNH 1013  "});
    ASSERT_EQ(out.printed.size(), 2u);
    EXPECT_EQ(out.printed[0].text, "voice.example.test/eddf_app");
    EXPECT_EQ(out.printed[1].text, "Information A, QNH 1013");
    EXPECT_EQ(out.printed[1].color, kGreen);
    EXPECT_EQ(out.overlay.size(), 2u);

    // A room text that would steer the login elsewhere is refused.
    for (const char* room : {"evil.test?nickname=x/eddf_twr", "voice.example.test/eddf_twr?x=1",
                             "voice.example.test/eddf_twr%3F", "bad host.test/eddf_twr"}) {
        out = deliver({std::string("#ATEDDF_TWR:ABC123:") + room});
        ASSERT_EQ(out.printed.size(), 2u) << room;
        EXPECT_EQ(out.printed[1].text,
                  "Voice room of EDDF_TWR refused: not a plain server and channel");
    }
    EXPECT_EQ(joins().size(), 1u);

    // VOICE off: even the active COM's room line is just shown.
    client->setVoiceEnabled(false);
    out = deliver({"#ATEDDF_TWR:ABC123:voice.example.test/eddf_twr"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "voice.example.test/eddf_twr");
    EXPECT_EQ(joins().size(), 1u);

    // Every line marks its station as asked for its ATIS.
    EXPECT_TRUE(client->stationList().peek("EDDF_TWR")->atisRequested);
    EXPECT_TRUE(client->stationList().peek("EDDF_APP")->atisRequested);
}

TEST_F(DispatchTest, FlightPlanChangesRefileOnlyWhenSomethingChanged) {
    startClient();
    connect();
    FlightPlan& plan = client->flightPlan();
    // Only these fields; the dialog's refill then reports the plan invalid,
    // which is not what this test looks at.
    plan = FlightPlan();
    auto changes = [this](const std::vector<std::string>& lines) {
        Output o = deliver(lines);
        auto& p = o.printed;
        p.erase(std::remove_if(
                    p.begin(), p.end(),
                    [](const TextLine& l) { return l.text.rfind("Flight plan error: ", 0) == 0; }),
                p.end());
        return o;
    };
    plan.speed = "450";
    plan.speedType = "N";
    plan.level = "350";
    plan.levelType = "F";
    plan.depIcao = "EDDF";
    plan.depTime = "1200";
    plan.destIcao = "EGLL";
    plan.eetHours = "01";
    plan.eetMinutes = "30";
    plan.altIcao = "EGKK";
    plan.route = "DCT";
    plan.normalize();
    const std::string head = "$CFEDDF_CTR:ABC123:N450:EDDF:1200::";
    const std::string tail = ":EGLL:01:30:EGKK::";

    auto out = changes({head + "F350" + tail + "DCT"});
    EXPECT_TRUE(out.printed.empty());
    EXPECT_FALSE(contains(sentLines(), "$FP"));

    out = changes({head + "F370" + tail + "DCT LAM"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "Flightplan changed by EDDF_CTR: cruise altitude, route");
    EXPECT_EQ(out.printed[0].color, kYellow);
    EXPECT_EQ(out.overlay.size(), 1u);
    EXPECT_EQ(plan.level, "370");
    EXPECT_EQ(plan.route, "DCT LAM");
    const auto sent = sentLines();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("$FPABC123:SERVER:", 0), 0u);
    EXPECT_NE(sent[0].find(":F370:EGLL:"), std::string::npos);

    out = changes({head + "VFR" + tail + "DCT LAM"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "Flightplan changed by EDDF_CTR: cruise altitude, Alttype");
    EXPECT_EQ(plan.levelType, "VFR");

    // A cut-off packet changes only the fields it carries.
    sentLines();
    out = changes({"$CFEDDF_CTR:ABC123:N480:EDDF"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "Flightplan changed by EDDF_CTR: cruise speed");
    EXPECT_EQ(plan.speed, "480");
    EXPECT_EQ(plan.destIcao, "EGLL");
    EXPECT_EQ(plan.route, "DCT LAM");
    EXPECT_EQ(plan.depTime, "1200");
    EXPECT_EQ(plan.levelType, "VFR");
    out = changes({"$CFEDDF_CTR:ABC123"});
    EXPECT_TRUE(out.printed.empty());
    EXPECT_EQ(sentLines().size(), 1u) << "one re-filing, for the speed";
}

TEST_F(DispatchTest, QueriesErrorsStationsAndOwnPackets) {
    startClient();
    connect();
    tune(*client, 1, 12280);

    auto out = deliver({"$CQEDDF_TWR:ABC123:C?", "$CQEDDF_TWR:ABC123", "$CREDDF_TWR:ABC123:XX"});
    EXPECT_TRUE(out.printed.empty());
    EXPECT_EQ(sentLines(), std::vector<std::string>{"$CRABC123:EDDF_TWR:C?:122.800"});

    out = deliver({"$ERSERVER:ABC123:::", "$ERSERVER:ABC123::x:"});
    ASSERT_EQ(out.printed.size(), 2u);
    EXPECT_EQ(out.printed[0].text, "Error: ");
    EXPECT_EQ(out.printed[1].text, "Error: x");
    out = deliver({"$ERSERVER:ABC123", "$ERSERVER:ABC123:005:ABC123:Invalid:extra",
                   "&DSERVER:ABC123:EDDF:EDDF 121220Z 27010KT", "&DSERVER:ABC123:EDDF",
                   "#WXSERVER:ABC123:x", "#DLSERVER:ABC123:1:2"});
    ASSERT_EQ(out.printed.size(), 4u);
    EXPECT_EQ(out.printed[0].text, "Error: ");
    EXPECT_EQ(out.printed[0].color, kRed);
    EXPECT_EQ(out.printed[1].text, "Error: 005 ABC123 Invalid");
    EXPECT_EQ(out.printed[2].text, "EDDF 121220Z 27010KT");
    EXPECT_EQ(out.printed[2].color, kGreen);
    EXPECT_EQ(out.printed[3].text, "Unhandled packet: #WXSERVER:ABC123:x");
    EXPECT_EQ(out.printed[3].color, kCyan);
    ASSERT_EQ(out.overlay.size(), 1u); // errors are printed, the report is shown
    EXPECT_EQ(out.overlay[0].text, "EDDF 121220Z 27010KT");

    // A line with no known token is dropped without a word; what follows it
    // is still handled, in a later poll.
    for (const char* unknown : {"GARBLED", "XYZ:ABC123:hello", "#XXSERVER:ABC123", "!Q"}) {
        out = deliver({unknown, "#TMSERVER:ABC123:after"});
        ASSERT_EQ(out.printed.size(), 1u) << unknown;
        EXPECT_NE(out.printed[0].text.find("after"), std::string::npos) << unknown;
    }

    // Packets carrying the own callsign as their source are never handled.
    out = deliver({"#TMABC123:*:echo", "%ABC123:19900:4:50:5:50:8", "$CQABC123:ABC123:C?"});
    EXPECT_TRUE(out.printed.empty());
    EXPECT_EQ(client->stationList().peek("ABC123"), nullptr);
    EXPECT_TRUE(sentLines().empty());

    // Stations come and go with "%", "#AA" and "#DA".
    deliver({"#AAEDDF_TWR:SERVER:Doe:Jane:123:3", "%EDDF_TWR:19900:4:50:5:50:8"});
    EXPECT_EQ(client->stationList().find("EDDF_TWR").firstName, "Jane");
    deliver({"#DAEDDF_TWR:SERVER"});
    EXPECT_EQ(client->stationList().peek("EDDF_TWR"), nullptr);
}

TEST_F(DispatchTest, PeerToPeerQueriesForTheMultiplayerManager) {
    startClient();
    connect();
    client->sendP2pRequest("DLH1", "PAYLOAD", 1, "EXTRA"); // below 2: no request
    client->sendP2pRequest("DLH1", "PAYLOAD", 2, "EXTRA");
    client->sendP2pReply("DLH1", "PAYLOAD", 1, "EXTRA");
    client->sendP2pReply("DLH1", "PAYLOAD", 3, "EXTRA");
    EXPECT_EQ(sentLines(), (std::vector<std::string>{"$CQABC123:DLH1:P2P:2:PAYLOAD:EXTRA",
                                                     "$CRABC123:DLH1:P2P:1:PAYLOAD",
                                                     "$CRABC123:DLH1:P2P:3:PAYLOAD:EXTRA"}));
    EXPECT_EQ(client->debugLines()[0].text, "SENT P2P reply: 3:PAYLOAD:EXTRA");
    EXPECT_EQ(client->debugLines()[0].color, kRed);
    EXPECT_EQ(client->debugLines()[2].text, "SENT P2P request: P2P:2:PAYLOAD:EXTRA");
}

TEST_F(DispatchTest, KillEndsThePollInADisconnect) {
    startClient();
    connect();
    deliver({"%EDDF_TWR:19900:4:50:5:50:8"});
    server->sendToAll("$!!SERVER:ABC123:spamming");
    ASSERT_TRUE(xwemp::test::pollUntil([&] {
        client->processPackets();
        return !client->session().isSessionConnected();
    }));
    // Newest first; the disconnect then names the own aircraft again.
    const auto& lines = client->debugLines();
    const auto disconnected = std::find_if(
        lines.begin(), lines.end(), [](const TextLine& l) { return l.text == "Disconnected"; });
    ASSERT_TRUE(disconnected != lines.end() && disconnected + 1 != lines.end());
    EXPECT_EQ(disconnected[1].text, "Kicked: spamming");
    EXPECT_EQ(disconnected[1].color, kRed);
    EXPECT_FALSE(client->packetPollTimer().isOn());
    EXPECT_EQ(client->stationList().size(), 0u);
}

TEST_F(DispatchTest, ClientKeyComesFromTheConfigurationAndIsNeverShown) {
    const std::string key = "SOMEOTHERKEY00000000";
    startClient("[NETWORK]\r\nCLIENTKEY=" + key + "\r\n");
    koru::ServerSettings settings;
    settings.clientKey = key;
    startServer(settings);
    login();
    ASSERT_TRUE(xwemp::test::pollUntil([&] {
        client->processPackets();
        return client->session().isRegistered();
    }));
    for (const TextLine& line : client->debugLines())
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    for (const std::string& line : server->receivedLines())
        EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(DispatchTest, EverySelcalIsShownAndTheTonesSoundAtMostOncePerTenSeconds) {
    startClient("[SOUND]\r\nPCSELCAL=1\r\n");
    connect();
    int beeps = platform::beepCount();
    // Two in one poll: both shown, only the first sounds.
    auto out = deliver({"$CQEDDF_TWR:ABC123:SEL", "$CQDLH1:ABC123:SEL"});
    ASSERT_EQ(out.printed.size(), 3u);
    EXPECT_EQ(out.printed[0].text, "EDDF_TWR>S-E-L-C-A-L");
    EXPECT_EQ(out.printed[0].color, kYellow);
    EXPECT_EQ(out.printed[1].text, "DLH1>S-E-L-C-A-L");
    EXPECT_EQ(out.printed[2].text, "SELCAL tones for DLH1 skipped: at most once per 10 s");
    ASSERT_EQ(out.overlay.size(), 2u);
    EXPECT_EQ(out.overlay[1].text, "DLH1>S-E-L-C-A-L");
    EXPECT_EQ(platform::beepCount(), beeps + 2);

    const struct {
        const char* pcselcal;
        double secondsLater;
        int tones;
    } cases[] = {
        {"0", 1, 0},    // off: no tones, nothing skipped
        {"1", 1, 0},    // on, but the last tones were 2 s ago
        {"1", 8, 2},    // 10 s after them
        {"yes", 10, 0}, // only exactly "1" sounds
        {"1 ", 10, 2},  // values are trimmed
        {"1", 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pcselcal) + " after " + std::to_string(c.secondsLater));
        host::runFrames(1, float(c.secondsLater));
        writeConf(std::string("[SOUND]\r\nPCSELCAL=") + c.pcselcal + "\r\n");
        beeps = platform::beepCount();
        out = deliver({"$CQDLH2:ABC123:SEL"});
        ASSERT_GE(out.printed.size(), 1u);
        EXPECT_EQ(out.printed[0].text, "DLH2>S-E-L-C-A-L");
        ASSERT_EQ(out.overlay.size(), 1u);
        EXPECT_EQ(platform::beepCount(), beeps + c.tones);
        const bool skipped = std::string(c.pcselcal) == "1" && c.tones == 0;
        EXPECT_EQ(out.printed.size(), skipped ? 2u : 1u);
    }
}

TEST_F(DispatchTest, FlightPlanQueryFilesOnlyAValidPlan) {
    startClient();
    connect();
    client->flightPlan() = FlightPlan();
    deliver({"$CQEDDF_TWR:ABC123:FP"});
    EXPECT_FALSE(client->isFlightPlanFiled());
    EXPECT_TRUE(sentLines().empty());

    FlightPlan& plan = client->flightPlan();
    plan.rules = "I";
    plan.acType = "A320";
    plan.wakeCat = "M";
    plan.flightType = "S";
    plan.speedType = "N";
    plan.speed = "450";
    plan.depIcao = "EDDF";
    plan.depTime = "1200";
    plan.levelType = "F";
    plan.level = "350";
    plan.destIcao = "EGLL";
    plan.eetHours = "01";
    plan.eetMinutes = "30";
    plan.enduranceHours = "03";
    plan.enduranceMinutes = "00";
    ASSERT_TRUE(plan.validate()) << plan.lastError;
    const auto out = deliver({"$CQEDDF_TWR:ABC123:FP"});
    ASSERT_EQ(out.printed.size(), 1u);
    EXPECT_EQ(out.printed[0].text, "Flightplan sent");
    EXPECT_TRUE(client->isFlightPlanFiled());
    EXPECT_TRUE(panelStatusFlags & 0x08);
    const auto sent = sentLines();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("$FPABC123:SERVER:I:", 0), 0u);
}

} // namespace
