#include <gmock/gmock.h>
#include <unistd.h>

#include "plugin/network/handshake.h"
#include "tests/unit/network/session_fixture.h"

using namespace xwemp;
using testing::ElementsAre;
using xwemp::test::SessionTest;

namespace {
std::vector<std::string> tokens(const std::vector<Packet>& packets) {
    std::vector<std::string> out;
    for (const Packet& p : packets)
        out.push_back(p.line);
    return out;
}
} // namespace

namespace {
uint64_t unixMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}
} // namespace

TEST_F(SessionTest, LoginHandshakeRegistersAndSendsDeferredPacketsInOrder) {
    const uint64_t before = unixMs();
    startServer();
    login();
    // Asked for before registration: these wait.
    session.sendVoiceCapability(true);
    session.subscribeWeather();
    EXPECT_TRUE(session.isSessionConnected());
    EXPECT_FALSE(session.isRegistered());
    EXPECT_TRUE(session.isWeatherSubscriptionPending());

    ASSERT_TRUE(pollSession([&] { return session.isRegistered(); }));
    flush();
    const auto lines = sentLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "#APABC123:SERVER:1234567:secret:11:B:16:Jane Doe EDDF");
    EXPECT_THAT(lines[1],
                testing::MatchesRegex("!CABC123:SERVER:3:[0-9]+:X-Wemp/win:0\\.3\\.2:[0-9]+"));
    EXPECT_EQ(lines[2], "&RABC123:SERVER:1");
    EXPECT_EQ(lines[3], "-PDABC123:SERVER:C172");
    EXPECT_EQ(lines[4], "$NVABC123:SERVER:ABC123:1");
    // The seed's clock counts from 1 January of year 1, not from 1970.
    const uint64_t seed = std::stoull(lines[1].substr(lines[1].rfind(':') + 1));
    const uint64_t yearOne = 62135596800000ull;
    EXPECT_GE(seed, yearOne + before + 31337);
    EXPECT_LE(seed, yearOne + unixMs() + 31337 + 32767);

    EXPECT_TRUE(returned.empty()) << "the handshake never reaches the dispatcher";
    EXPECT_EQ(session.getCallsign(), "ABC123");
    EXPECT_EQ(session.getServerValue(), 7);
    EXPECT_EQ(session.getPublicAddress(), "127.0.0.1");
    EXPECT_EQ(session.getServerText(), "127.0.0.1:" + std::to_string(server->port()));
    EXPECT_EQ(session.getPort(), server->port());
    EXPECT_TRUE(session.isWeatherSubscribed());
    EXPECT_FALSE(session.isPlaneInfoPending() || session.isVoiceCapabilityPending() ||
                 session.isWeatherSubscriptionPending());
    EXPECT_THAT(server->registeredCallsigns(), ElementsAre("ABC123"));
    EXPECT_TRUE(printed.empty());
}

TEST_F(SessionTest, LineAfterRegistrationReachesTheDispatcher) {
    settings.script.push_back({koru::ScriptedLine::OnRegister, 0, "#TMSERVER:{CALLSIGN}:welcome"});
    loginAndRegister();
    ASSERT_TRUE(pollSession([&] { return !returned.empty(); }));
    EXPECT_THAT(tokens(returned), ElementsAre("#TMSERVER:ABC123:welcome"));
}

TEST_F(SessionTest, ServerIdentAndBadRegistrationInOnePollAreConsumedAndDropTheServer) {
    settings.sendIdentification = false;
    settings.script.push_back({koru::ScriptedLine::OnConnect, 0, "!SSERVER:CLIENT:KORU:5"});
    settings.script.push_back({koru::ScriptedLine::OnConnect, 0, "!RSERVER:X:KORU:1:9:0:10.1.2.3"});
    startServer(settings);
    login();
    // The server wrote both lines before it read the login line.
    ASSERT_TRUE(server->waitForLine("#AP"));
    ASSERT_TRUE(test::pollUntil([&] { return session.hasWaitingData(); }));
    const Packet p = session.receivePacket();
    EXPECT_EQ(p.type, PT_INVALID);
    EXPECT_EQ(p.line, "");
    EXPECT_FALSE(session.isSessionConnected());
    EXPECT_FALSE(session.isRegistered());
    EXPECT_FALSE(session.isConnected());
    ASSERT_TRUE(server->waitForLine("!CABC123:SERVER:3:"));
    EXPECT_THAT(printed,
                ElementsAre(std::make_pair(
                    NetSession::kColorRed,
                    std::string("The server you are connecting to is not an Koru server."))));
    EXPECT_EQ(session.getServerValue(), 9);
}

TEST_F(SessionTest, WrongProofFromTheServerDropsIt) {
    settings.badProof = true;
    startServer(settings);
    login();
    ASSERT_TRUE(pollSession([&] { return !session.isSessionConnected(); }));
    EXPECT_FALSE(session.isRegistered());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].second, "The server you are connecting to is not an Koru server.");
    EXPECT_TRUE(server->waitUntil([&] { return server->connectionCount() == 0; }));
    EXPECT_TRUE(returned.empty());
}

TEST_F(SessionTest, ServerRefusesAWrongClientKey) {
    settings.clientKey = "SOMEOTHERKEY00000000";
    startServer(settings);
    login();
    ASSERT_TRUE(pollSession([&] { return !session.isSessionConnected(); }));
    EXPECT_FALSE(session.isRegistered());
    EXPECT_TRUE(server->registeredCallsigns().empty());
}

TEST_F(SessionTest, ConfiguredClientKeyIsUsed) {
    settings.clientKey = "SOMEOTHERKEY00000000";
    clientKey = " SOMEOTHERKEY00000000 ";
    loginAndRegister();
}

TEST_F(SessionTest, AnswersPingAndInformationQueriesItself) {
    loginAndRegister();
    session.setHooks({[this](int c, const std::string& t) { printed.emplace_back(c, t); },
                      [] { return true; }, [] { return std::string("ATHR ALT "); },
                      [] { return 3; }, nullptr});
    for (const char* line :
         {"$PISERVER:ABC123:98765", "$CQEDDF_TWR:ABC123:INF", "$CQEDDF_TWR:ABC123:RN",
          "$CQEDDF_TWR:ABC123:RV", "$CQEDDF_TWR:ABC123:inf", "$CQEDDF_TWR:ABC123:ATIS",
          "$CQEDDF_TWR:ABC123:C?", "$CQEDDF_TWR:ABC123", "#TMSERVER:ABC123:end"})
        server->sendToAll(line);
    ASSERT_TRUE(pollSession([&] { return !returned.empty() && returned.back().type == PT_TEXT; }));
    EXPECT_THAT(tokens(returned),
                ElementsAre("$CQEDDF_TWR:ABC123:inf", "$CQEDDF_TWR:ABC123:ATIS",
                            "$CQEDDF_TWR:ABC123:C?", "$CQEDDF_TWR:ABC123", "#TMSERVER:ABC123:end"));
    flush();
    EXPECT_THAT(linesStartingWith("$PO"), ElementsAre("$POABC123:SERVER:98765"));
    EXPECT_THAT(
        linesStartingWith("$CRABC123:EDDF_TWR"),
        ElementsAre("$CRABC123:EDDF_TWR:RN:Jane Doe EDDF", "$CRABC123:EDDF_TWR:RV:1234567"));
    const std::string port = std::to_string(server->port());
    EXPECT_THAT(linesStartingWith("#TM"),
                ElementsAre("#TMABC123:EDDF_TWR:X-Wemp/win 0.3.2 Koru (523) Windows - Jane Doe "
                            "EDDF (1234567) DRB C172 - PrvIP 127.0.0.1 PubIP 127.0.0.1 - Srv "
                            "127.0.0.1 " +
                            port + " - WX off - AP on  [ATHR ALT ] - P2P 3"));
}

TEST_F(SessionTest, PingWithoutParameterIsAnsweredWithAnEmptyOne) {
    loginAndRegister();
    server->sendToAll("$PISERVER");
    server->sendToAll("-PDOTHER");
    ASSERT_TRUE(pollSession([&] { return !returned.empty(); }));
    EXPECT_TRUE(server->waitForLine("$POABC123:SERVER:"));
    EXPECT_EQ(returned[0].type, PT_PLANE_INFO);
}

TEST_F(SessionTest, PlaneInfoModelTextIsMappedThroughAliases) {
    session.loadModelAliases(writeFile("drbalias.txt", "\"ABC\" \"XYZ\"\r\n"));
    loginAndRegister();
    for (const char* line : {"-PDOTHER:ABC123:B738XYZ", "-PDOTHER:ABC123:B738xyz",
                             "-PDOTHER:ABC123:XYZ", "#TMSERVER:ABC123:end"})
        server->sendToAll(line);
    ASSERT_TRUE(pollSession([&] { return returned.size() == 4; }));
    EXPECT_EQ(returned[0].params[0], "B738ABC");
    EXPECT_EQ(returned[0].line, "-PDOTHER:ABC123:B738XYZ");
    EXPECT_EQ(returned[1].params[0], "B738xyz");
    EXPECT_EQ(returned[2].params[0], "XYZ");
}

TEST_F(SessionTest, UnknownLineEndsThePollAndTheRestWaits) {
    loginAndRegister();
    server->sendToAll("XYZ nonsense");
    server->sendToAll("#TMSERVER:ABC123:after");
    ASSERT_TRUE(pollSession([&] { return returned.size() == 2; }));
    EXPECT_EQ(returned[0].type, PT_INVALID);
    EXPECT_EQ(returned[0].line, "XYZ nonsense");
    EXPECT_EQ(returned[1].params[0], "after");
}

TEST_F(SessionTest, KillClosesAtOnceAndIsStillHandedOut) {
    loginAndRegister();
    server->sendToAll("$!!SERVER:ABC123:go away");
    ASSERT_TRUE(pollSession([&] { return !returned.empty(); }));
    EXPECT_EQ(returned[0].type, PT_KILL);
    EXPECT_FALSE(session.isSessionConnected());
    EXPECT_FALSE(session.isRegistered());
    EXPECT_FALSE(session.isConnected());
}

TEST_F(SessionTest, LinesSentJustBeforeTheServerClosesAreAllHandedOut) {
    loginAndRegister();
    server->sendToAll("$ERSERVER:ABC123:006:ABC123:Duplicate callsign");
    server->sendToAll("$!!SERVER:ABC123:duplicate");
    server->disconnectAll();
    ASSERT_TRUE(pollSession([&] { return !session.isSessionConnected(); }));
    EXPECT_THAT(tokens(returned), ElementsAre("$ERSERVER:ABC123:006:ABC123:Duplicate callsign",
                                              "$!!SERVER:ABC123:duplicate"));
}

TEST_F(SessionTest, ErrorPacketKeepsALiveConnection) {
    loginAndRegister();
    server->sendToAll("$ERSERVER:ABC123:001:oops");
    ASSERT_TRUE(pollSession([&] { return !returned.empty(); }));
    EXPECT_EQ(returned[0].type, PT_ERROR);
    EXPECT_TRUE(session.isSessionConnected());
}

TEST_F(SessionTest, UnreachableHostPrintsConnectionError) {
    std::string port;
    {
        koru::KoruServer gone;
        ASSERT_TRUE(gone.start());
        port = std::to_string(gone.port());
    }
    session.setHooks({[this](int c, const std::string& t) { printed.emplace_back(c, t); }, nullptr,
                      nullptr, nullptr, nullptr});
    session.login("127.0.0.1", port, "ABC123", "1", "pw", false, 16, "Jane");
    // The connect never waits; the refusal comes with a later poll.
    ASSERT_TRUE(test::pollUntil([&] {
        session.pump(1);
        session.receivePacket();
        return !session.isSessionConnected();
    }));
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].first, NetSession::kColorRed);
    EXPECT_EQ(printed[0].second.rfind("Connection error: ", 0), 0u) << printed[0].second;
    EXPECT_GT(printed[0].second.size(), std::string("Connection error: ").size());
    EXPECT_EQ(session.receivePacket().type, PT_INVALID);
}

TEST_F(SessionTest, LoginWithoutPlaneInfoSaysWhyAndStaysOffline) {
    NetSession fresh;
    std::vector<std::string> lines;
    fresh.setHooks({[&](int c, const std::string& t) {
                        EXPECT_EQ(c, NetSession::kColorRed);
                        lines.push_back(t);
                    },
                    nullptr, nullptr, nullptr, nullptr});
    fresh.login("127.0.0.1", "6809", "ABC123", "1", "pw", false, 16, "Jane");
    EXPECT_FALSE(fresh.isSessionConnected());
    EXPECT_FALSE(fresh.isConnected());
    ASSERT_EQ(lines.size(), 1u);
}

TEST_F(SessionTest, LogoffWritesTheBareLineAndKeepsTheServerValue) {
    loginAndRegister();
    ASSERT_TRUE(session.sendSurfaceFlags(5));
    session.logoff();
    EXPECT_FALSE(session.isSessionConnected());
    EXPECT_FALSE(session.isRegistered());
    EXPECT_EQ(session.getLastLightsWord(), 0u);
    EXPECT_EQ(session.getServerValue(), 7);
    ASSERT_TRUE(server->waitForLine("#DP"));
    EXPECT_THAT(linesStartingWith("#DP"), ElementsAre("#DPABC123"));
    EXPECT_TRUE(server->waitUntil([&] { return server->registeredCallsigns().empty(); }));
}

TEST_F(SessionTest, DeadLinkClearsTheSessionAndPendingPacketsWaitForTheNextRegistration) {
    loginAndRegister();
    server->disconnectAll();
    ASSERT_TRUE(pollSession([&] { return !session.isSessionConnected(); }));
    EXPECT_FALSE(session.isRegistered());
    EXPECT_THAT(printed,
                ElementsAre(std::make_pair(NetSession::kColorRed,
                                           std::string("Connection closed by the server"))));
    EXPECT_EQ(session.endReason(), "Connection closed by the server");

    session.sendPlaneInfo("B738");
    login();
    session.subscribeWeather();
    session.sendVoiceCapability(false);
    EXPECT_TRUE(session.isWeatherSubscriptionPending());
    EXPECT_TRUE(session.isVoiceCapabilityPending());
    ASSERT_TRUE(pollSession([&] { return session.isRegistered(); }));
    flush();
    EXPECT_THAT(linesStartingWith("$NV"), ElementsAre("$NVABC123:SERVER:ABC123:0"));
    EXPECT_THAT(linesStartingWith("-PD"),
                ElementsAre("-PDABC123:SERVER:C172", "-PDABC123:SERVER:B738"));
}

TEST(ModelAliases, FileLinesTable) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("xwemp-alias-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path, std::ios::binary) << "; comment\n"
                                             "\"abc\" \"xyz\"   comment\n"
                                             "ABC XYZ\n"
                                             "\"ONE\" TWO\n"
                                             "\"OPEN\n"
                                             "\"A\" \"B\n"
                                             "  \"first\"  \"dup\"\r\n"
                                             "\"second\" \"dup\"\n"
                                             "\"\" \"EMPTY\"\n"
                                             "\"LAST\" \"NOEND\"";
    NetSession session(path.string());
    const std::map<std::string, std::string> expected = {
        {"XYZ", "ABC"}, {"DUP", "SECOND"}, {"EMPTY", ""}};
    EXPECT_EQ(session.getModelAliases(), expected);
    session.loadModelAliases((path.string() + ".missing"));
    EXPECT_TRUE(session.getModelAliases().empty());
    std::filesystem::remove(path);
}

TEST(Handshake, AnswerAndProofAreThirtyOneBitAndDependOnTheirInputs) {
    const std::string& key = defaultClientKey();
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(handshakeProof("", 123, 456), 0u);
    for (uint32_t number : {0u, 1u, 31337u, 0xFFFFFFFFu}) {
        EXPECT_LT(handshakeAnswer(key, number), 0x80000000u);
        EXPECT_NE(handshakeAnswer(key, number),
                  handshakeAnswer((key[0] == 'Q' ? "R" : "Q") + key.substr(1), number));
    }
    EXPECT_NE(handshakeAnswer(key, 1), handshakeAnswer(key, 2));
    for (uint64_t seed : {0ull, 1ull, 1700000000000ull, ~0ull}) {
        EXPECT_LT(handshakeProof("1234567", seed, 99), 0x80000000u);
    }
    EXPECT_NE(handshakeProof("1234567", 1, 2), handshakeProof("1234568", 1, 2));
    EXPECT_NE(handshakeProof("1234567", 1700000000000ull, 2),
              handshakeProof("1234567", 1700000000001ull, 2));
}

TEST_F(SessionTest, FloodIsReadAtMostOneBudgetPerPoll) {
    loginAndRegister();
    constexpr int kLines = 1000;
    for (int i = 0; i < kLines; ++i)
        server->sendToAll(i % 2 ? "$PISERVER:ABC123:" + std::to_string(i)
                                : "#TMSERVER:ABC123:" + std::to_string(i));
    server->sendToAll("#TMSERVER:ABC123:end");
    size_t polls = 0;
    ASSERT_TRUE(test::pollUntil([&] {
        ++polls;
        size_t handed = 0;
        for (Packet p = session.receivePacket(); p.type != PT_INVALID;
             p = session.receivePacket()) {
            returned.push_back(p);
            ++handed;
        }
        // Answered pings count against the budget too.
        EXPECT_LE(handed, NetSession::kPollLineBudget);
        return !returned.empty() && returned.back().params[0] == "end";
    }));
    EXPECT_EQ(returned.size(), size_t(kLines / 2 + 1)) << "every line is handled in later polls";
    EXPECT_GE(polls, size_t(kLines / NetSession::kPollLineBudget));
    EXPECT_TRUE(session.isSessionConnected());
}

TEST_F(SessionTest, ControlBytesFromTheServerArriveAsReadableText) {
    loginAndRegister();
    server->sendToAll(std::string("#TMSERVER:ABC123:a\x01"
                                  "b\x7f"
                                  "c\x1b[2J\tend\xc3\xa9"));
    ASSERT_TRUE(pollSession([&] { return !returned.empty(); }));
    EXPECT_EQ(returned[0].params[0], "a?b?c?[2J?end\xc3\xa9");
    EXPECT_EQ(returned[0].line.find('\x01'), std::string::npos);
}

TEST_F(SessionTest, EveryPacketHandedOutLooksAsIfItsLineWereReadAlone) {
    // The session reads every line into one packet: a wide line first, then
    // narrower and unknown ones, would show stale fields if any were kept.
    const std::vector<std::string> lines = {
        "$FPDLH400:SERVER:I:1/A320/M-SDE2/S:N0450:EDDF:1200::F350:KJFK:08:30:10:00:KBOS:RMK:"
        "ANEKI8L ANEKI Y163 NATOR N850 ABNUV:S:150:",
        "#TMSERVER:ABC123:a short one",
        "XYZ an unknown line:with:fields",
        "-PDDLH400",
        "#TMSERVER:ABC123:",
        "@N:DLH400:1200:7:50.03330:8.57050:35000:450:4236247040:-120",
    };
    loginAndRegister();
    for (const std::string& line : lines)
        server->sendToAll(line);
    ASSERT_TRUE(pollSession([&] { return returned.size() == lines.size(); }));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const Packet alone(lines[i]);
        EXPECT_EQ(returned[i].line, alone.line);
        EXPECT_EQ(returned[i].type, alone.type);
        EXPECT_EQ(returned[i].source, alone.source);
        EXPECT_EQ(returned[i].destination, alone.destination);
        EXPECT_EQ(returned[i].params, alone.params);
    }
}

TEST_F(SessionTest, EmptyLinesNeitherReachTheDispatcherNorEndThePoll) {
    loginAndRegister();
    // 250 bare line ends, then one line: it must not wait 250 polls.
    std::string bytes;
    for (int i = 0; i < 250; ++i)
        bytes += "\r\n";
    server->sendToAll(bytes + "#TMSERVER:ABC123:after");
    ASSERT_TRUE(test::pollUntil([&] { return session.hasWaitingData(); }));
    size_t polls = 0;
    ASSERT_TRUE(pollSession([&] {
        ++polls;
        return !returned.empty();
    }));
    EXPECT_LE(polls, 5u);
    EXPECT_THAT(tokens(returned), ElementsAre("#TMSERVER:ABC123:after"));
    EXPECT_TRUE(session.isSessionConnected());
}

TEST_F(SessionTest, ServerThatStopsInTheMiddleOfALineIsDroppedAtTheLineDeadline) {
    loginAndRegister();
    server->sendBytesToAll("#TMSERVER:ABC123:cut o");
    ASSERT_TRUE(test::pollUntil([&] {
        session.receivePacket();
        return session.hasPartialLine();
    }));
    session.pump(100);
    session.pump(120);
    ASSERT_TRUE(session.isSessionConnected());

    // The line ends and the next one stops midway: its own deadline starts.
    server->sendBytesToAll("ff\r\n#TMSERVER:ABC123:cut again");
    ASSERT_TRUE(pollSession([&] { return !returned.empty() && session.hasPartialLine(); }));
    EXPECT_THAT(tokens(returned), ElementsAre("#TMSERVER:ABC123:cut off"));
    session.pump(125);
    session.pump(150);
    EXPECT_TRUE(session.isSessionConnected());
    session.pump(155.5);
    EXPECT_FALSE(session.isSessionConnected());
    const std::string reason =
        "The server stopped in the middle of a line: no line end within 30 seconds";
    EXPECT_EQ(session.endReason(), reason);
    EXPECT_THAT(printed, testing::Contains(std::make_pair(NetSession::kColorRed, reason)));
}
