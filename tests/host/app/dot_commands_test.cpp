// Commands typed after a '.': what goes out, what changes, what is printed.
#include "tests/host/app/dispatch_fixture.h"

#include "plugin/app/dot_commands.h"

#include <cmath>

using namespace xwemp;
using xwemp::test::DispatchTest;

namespace {

using Lines = std::vector<std::string>;

class DotCommandTest : public DispatchTest {
  protected:
    CduWindow& cdu() { return client->cduWindow(); }
};

TEST_F(DotCommandTest, DotCommandsOnlineSendTheirPackets) {
    startClient();
    connect();
    struct Case {
        const char* typed;
        Lines sent;
        const char* printed; // the newest console line after it, or "" for none
    };
    const Case cases[] = {
        {".R hi", {}, ""}, // no private message yet
        {".MSG abc.d hello", {"#TMABC123:ABCD:hello"}, "ABCD> hello"},
        {".msg dlh1   spaced text ", {"#TMABC123:DLH1:spaced text"}, "DLH1> spaced text"},
        {".MSG abc", {}, ""},
        {".MSG .@* hi", {}, ""},
        {".MSG", {}, ""},
        // A word alone is its own argument, as typed.
        {".WALLOP", {"#TMABC123:*S:WALLOP"}, "WALLOP> WALLOP"},
        {".Broadcast  ", {"#TMABC123:*:Broadcast"}, "BROADCAST> Broadcast"},
        {".TAF", {"&DABC123:SERVER:1:TAF"}, ""},
        {".METAR", {}, ""}, // five letters name no station
        {".ATIS", {"$CQABC123:ATIS:ATIS"}, ""},
        {".inf", {"$CQABC123:INF:INF"}, ""},
        {".WALLOP need help", {"#TMABC123:*S:need help"}, "WALLOP> need help"},
        {".broadcast hi all", {"#TMABC123:*:hi all"}, "BROADCAST> hi all"},
        {".METAR eddf", {"&DABC123:SERVER:0:EDDF"}, ""},
        {".TAF eddf", {"&DABC123:SERVER:1:EDDF"}, ""},
        {".SHORTTAF lowi", {"&DABC123:SERVER:2:LOWI"}, ""},
        {".ATIS EDDF_TWR", {"$CQABC123:EDDF_TWR:ATIS"}, ""},
        {".inf dlh1 more", {"$CQABC123:DLH1:INF"}, ""},
        {".TEST", {}, ""},
        {".NOSUCH thing", {}, ""},
        {"..", {}, ""},
    };
    for (const Case& c : cases) {
        const std::string before = cdu().console().empty() ? "" : cdu().console().front().text;
        client->executeDotCommand(c.typed);
        EXPECT_EQ(sentLines(), c.sent) << c.typed;
        const std::string after = cdu().console().empty() ? "" : cdu().console().front().text;
        EXPECT_EQ(after == before ? "" : after, c.printed) << c.typed;
    }

    // A private message makes its sender the one ".R" answers.
    deliver({"#TMDLH7:ABC123:hello there"});
    client->executeDotCommand(".R thanks");
    EXPECT_EQ(sentLines(), Lines{"#TMABC123:DLH7:thanks"});
    EXPECT_EQ(cdu().console().front().text, "DLH7> thanks");
    EXPECT_EQ(cdu().console().front().color, kGreen);
    EXPECT_EQ(client->messageOverlay().messages().front().text, "DLH7> thanks");

    // Kill: the callsign the dialogs show stays the own one.
    client->executeDotCommand(".kill abc spamming the frequency");
    EXPECT_EQ(sentLines(), Lines{"$!!ABC123:ABC:Killed by ABC123  spamming the frequency"});
    EXPECT_EQ(client->session().getCallsign(), "ABC123");
}

TEST_F(DotCommandTest, OnlineDotCommandsNeedARegisteredSession) {
    startClient();
    for (const char* typed : {".MSG ABC hi", ".WALLOP hi", ".METAR EDDF", ".R hi"}) {
        client->executeDotCommand(typed);
        EXPECT_TRUE(cdu().console().empty() || cdu().console().front().text != "ABC> hi") << typed;
    }
    EXPECT_TRUE(client->messageOverlay().messages().empty());
}

struct RadioCase {
    const char* typed;
    int squawk;
    int com1;
    int com2;
};

TEST_F(DotCommandTest, DotCommandsTuneTransponderRadiosAndAltimeter) {
    startClient();
    client->tuneCom(1, 11800, "");
    client->tuneCom(2, 11800, "");
    host::setInt("sim/cockpit/radios/transponder_code", 1200);
    const RadioCase cases[] = {
        {".X 70001", 7000, 11800, 11800},
        {".X 7008", 7000, 11800, 11800},
        {".X 12", 12, 11800, 11800},
        {".X", 12, 11800, 11800},
        {".X -123", 12, 11800, 11800},
        {".C1 122.8", 12, 12280, 11800},
        {".C1 1228", 12, 12280, 11800},
        {".C2 122.805", 12, 12280, 122805},
        {".C1 140.000", 12, 12280, 122805},
        {".C1 117.975", 12, 12280, 122805},
        {".C2 99999999999999999999", 12, 12280, 122805},
        {".C2 -12280", 12, 12280, 122805},
        {".C1", 12, 12280, 122805},
    };
    for (const RadioCase& c : cases) {
        client->executeDotCommand(c.typed);
        EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_code"), c.squawk) << c.typed;
        EXPECT_EQ(client->comFrequency(1), c.com1) << c.typed;
        EXPECT_EQ(client->comFrequency(2), c.com2) << c.typed;
    }

    const std::pair<const char*, float> altimeter[] = {
        {".QNH 1013", 29.91f},  {".QNH 899", 29.91f},  {".QNH 10130", 29.91f},
        {".ALT 30.12", 30.12f}, {".ALT 29.9", 30.12f}, {".QNH 99999999999", 30.12f},
        {".ALT 50.00", 30.12f}, {".QNH 1120", 33.07f},
    };
    for (const auto& [typed, inches] : altimeter) {
        client->executeDotCommand(typed);
        EXPECT_NEAR(host::getFloat("sim/cockpit/misc/barometer_setting"), inches, 0.01) << typed;
    }
}

TEST_F(DotCommandTest, DotCommandSwitchesUsageAndHelp) {
    startClient();
    const size_t debugBefore = client->debugLines().size();

    client->executeDotCommand(".help");
    const auto& help = DotCommands::helpLines();
    ASSERT_EQ(help.size(), 20u);
    // Long lines wrap on the console: every line from the first help line on
    // is yellow, the newest is the last help line.
    const auto& console = cdu().console();
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.front().text, help.back());
    size_t shown = 0;
    for (; shown < console.size() && console[shown].text != help.front(); ++shown)
        EXPECT_EQ(console[shown].color, kYellow) << console[shown].text;
    ASSERT_LT(shown, console.size());
    EXPECT_GE(shown + 1, help.size());
    EXPECT_EQ(client->debugLines().size(), debugBefore); // none copied

    struct Case {
        const char* typed;
        const char* printed;
        TextColor color;
    };
    const Case cases[] = {
        {".kill ABC", "You have to provide a callsign and a reason", kYellow},
        {".KILL", "You have to provide a callsign and a reason", kYellow},
        {".Model", "Usage: .model AIRCRAFT/AIRLINE/LIVERY", kYellow},
        {".model a320/abc", "Usage: .model AIRCRAFT/AIRLINE/LIVERY", kYellow},
        {".model a320/abc/", "Setting all models to A320/ABC/", kYellow},
        {".NOWX", "Weather disabled", kDarkGreen},
        {".yeswx", "Weather enabled", kDarkGreen},
        {".NOVOICE", "Voice disabled", kDarkGreen},
        {".NOMP", "Multiplayer disabled", kDarkGreen},
    };
    for (const Case& c : cases) {
        client->executeDotCommand(c.typed);
        ASSERT_FALSE(cdu().console().empty());
        EXPECT_EQ(cdu().console().front().text, c.printed) << c.typed;
        EXPECT_EQ(cdu().console().front().color, c.color) << c.typed;
    }
    EXPECT_TRUE(client->isWeatherEnabled());
    EXPECT_FALSE(client->isVoiceEnabled());
    EXPECT_FALSE(client->isMultiplayerEnabled());

    // ".DUMPWX" only for a four-letter code.
    const size_t debugLines = client->debugLines().size();
    client->executeDotCommand(".dumpwx EDDFX");
    EXPECT_EQ(client->debugLines().size(), debugLines);
    client->executeDotCommand(".dumpwx EDDF");
    EXPECT_GT(client->debugLines().size(), debugLines);
}

TEST_F(DotCommandTest, ChatCommandOpensWindowsBelowTheNewest) {
    startClient();
    client->executeDotCommand(".CHAT abc");
    client->executeDotCommand(".chat  dlh12 ");
    client->executeDotCommand(".chat"); // the word alone names the window
    ASSERT_EQ(client->chatWindows().size(), 3u);
    const ChatWindow& first = *client->chatWindows()[0];
    const ChatWindow& second = *client->chatWindows()[1];
    const ChatWindow& third = *client->chatWindows()[2];
    EXPECT_EQ(first.title(), "ABC");
    EXPECT_EQ(second.title(), "DLH12");
    EXPECT_EQ(third.title(), "CHAT");
    EXPECT_EQ(first.left(), 20);
    EXPECT_EQ(first.top(), 748);
    EXPECT_EQ(second.left(), 35);
    EXPECT_EQ(second.top(), 733);
    EXPECT_EQ(third.left(), 50);
    EXPECT_EQ(third.top(), 718);
}

} // namespace
