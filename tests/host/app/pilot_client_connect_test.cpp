// PilotClient's connect, disconnect, identity and main loop inside the
// stand-in simulator, against the stand-in server on loopback.
#include "host/host.h"
#include "host/sim_controls.h"
#include "host/widgets/widgets.h"
#include "tests/host/app/message_box_text.h"
#include "plugin/app/pilot_client.h"
#include "plugin/ui/panel_graphics.h"
#include "plugin/audio/sound_player.h"
#include "sdk/fmod/fmod_standin.h"
#include "sdk/win/platform.h"
#include "tools/koru-server/src/koru_server.h"

#include "XPLMMenus.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace host = xwemp::host;
using namespace xwemp;
using test::boxed;

namespace {

class ConnectTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        // No peer-to-peer test: it would look up the STUN server.
        std::ofstream(host::resourceDir() + "X-Wemp.conf") << "[P2P]\r\nENABLE=0\r\n";
        ASSERT_TRUE(server_.start());
        client_ = std::make_unique<PilotClient>();
        client_->setSecretStore(std::make_unique<MemorySecretStore>());
        client_->start();
    }
    void TearDown() override {
        client_->stop();
        client_.reset();
        server_.stop();
    }

    void frame(double dt = 1.0 / 30) {
        host::runFrames(1, dt);
        client_->onFlightLoop();
    }

    void connect(bool followMe = false) {
        client_->connect("TEST1", "123456", "secret", "Jane Pilot EDDF", false, "127.0.0.1",
                         std::to_string(server_.port()), false, followMe);
    }

    // Frames of simulated time until the server has registered the login.
    bool connectAndRegister() {
        connect();
        for (int i = 0; i < 400 && !client_->session().isRegistered(); ++i) {
            frame(0.01);
            server_.waitUntil([] { return false; }, std::chrono::milliseconds(5));
        }
        return client_->session().isRegistered();
    }

    size_t linesStartingWith(const std::string& prefix) const {
        const auto lines = server_.receivedLines();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    bool waitForLines(const std::string& prefix, size_t count) const {
        return server_.waitUntil([&] { return linesStartingWith(prefix) >= count; });
    }

    bool debugHas(const std::string& part) const { return debugCount(part) > 0; }
    int debugCount(const std::string& part) const {
        int n = 0;
        for (const auto& line : client_->debugLines())
            if (line.text.find(part) != std::string::npos) ++n;
        return n;
    }

    std::string messageBox() { return test::messageBoxText(*client_); }

    koru::KoruServer server_;
    std::unique_ptr<PilotClient> client_;
};

TEST_F(ConnectTest, LoginHandshakeAndDeferredPackets) {
    ASSERT_TRUE(connectAndRegister());
    EXPECT_TRUE(debugHas("Connecting as TEST1 to 127.0.0.1..."));
    EXPECT_EQ(messageBox(), boxed("WARNING: You are connecting without a flight plan. Please "
                                  "submit one (Plugins -> X-Wemp -> Send flightplan)"));
    ASSERT_TRUE(waitForLines("$NV", 1));
    auto lines = server_.receivedLines();
    ASSERT_EQ(lines.size(), 5u);
    // The stand-in simulator reports version 11550: code 16.
    EXPECT_EQ(lines[0], "#APTEST1:SERVER:123456:secret:11:B:16:Jane Pilot EDDF");
    EXPECT_EQ(lines[1].rfind("!CTEST1:SERVER:3:", 0), 0u) << lines[1];
    // What waited for the registration: weather, the plane info queued at
    // construction (none is sent at connect without a prefiled plan), voice.
    EXPECT_EQ(lines[2], "&RTEST1:SERVER:1");
    EXPECT_EQ(lines[3], "-PDTEST1:SERVER:C172");
    EXPECT_EQ(lines[4], "$NVTEST1:SERVER:TEST1:0");
    EXPECT_TRUE(client_->packetPollTimer().isOn());
    EXPECT_TRUE(client_->positionReportTimer().isOn());
}

TEST_F(ConnectTest, FollowMeCarSendsCode73) {
    connect(true);
    ASSERT_TRUE(waitForLines("#AP", 1));
    EXPECT_EQ(server_.receivedLines()[0], "#APTEST1:SERVER:123456:secret:11:B:73:Jane Pilot EDDF");
    EXPECT_TRUE(client_->isFollowMeCar());
    client_->disconnect();
    EXPECT_FALSE(client_->isFollowMeCar());
}

TEST_F(ConnectTest, ConnectOverALiveSessionLogsOffFirst) {
    ASSERT_TRUE(connectAndRegister());
    connect();
    // Two sockets: the server may read them in either order.
    ASSERT_TRUE(waitForLines("#AP", 2));
    ASSERT_TRUE(waitForLines("#DPTEST1", 1));
    EXPECT_TRUE(debugHas("Disconnected"));
    EXPECT_TRUE(client_->session().isSessionConnected());
    EXPECT_TRUE(server_.waitUntil([&] { return server_.connectionCount() == 1; }));
}

TEST_F(ConnectTest, DisconnectWhileOfflineStillTidiesUp) {
    // The menu as the entry unit builds it, left in its online state.
    XPLMMenuID plugins = XPLMFindPluginsMenu();
    XPLMMenuID menu = XPLMCreateMenu(
        "X-Wemp", plugins, XPLMAppendMenuItem(plugins, "X-Wemp", nullptr, 1), nullptr, nullptr);
    const int connectItem = XPLMAppendMenuItem(menu, "Connect...", nullptr, 1);
    const int disconnectItem = XPLMAppendMenuItem(menu, "Disconnect", nullptr, 1);
    client_->setMenu(menu, connectItem, disconnectItem, -1);
    client_->enableConnectMenu(false);
    std::filesystem::copy(XWEMP_RESOURCES_DIR "/sound", host::resourceDir() + "sound");
    fmod_standin::reset();
    fmod_standin::setRecording(true);
    ASSERT_TRUE(SoundPlayer::init());

    frame(); // the second tick takes the simulator's frequencies
    client_->disconnect();
    ASSERT_EQ(fmod_standin::plays().size(), 1u);
    EXPECT_EQ(fmod_standin::plays()[0].path, host::resourceDir() + "sound/disconnect.wav");
    SoundPlayer::release();
    fmod_standin::reset();
    EXPECT_TRUE(debugHas("Disconnected"));
    ASSERT_FALSE(client_->messageOverlay().messages().empty());
    EXPECT_EQ(client_->messageOverlay().messages().back().text, "Disconnected");
    EXPECT_EQ(client_->messageOverlay().messages().back().color, kWhite);
    const auto items = host::menuItems({"Plugins", "X-Wemp"});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0].enabled);  // Connect...
    EXPECT_FALSE(items[1].enabled); // Disconnect
    EXPECT_FALSE(client_->packetPollTimer().isOn());
    EXPECT_TRUE(client_->session().isPlaneInfoPending());
    EXPECT_EQ(client_->session().getPendingPlaneInfo(), "C172");
    EXPECT_EQ(client_->comStationName(1), "UNICOM");
    EXPECT_EQ(client_->comStationName(2), "121.500");
}

TEST_F(ConnectTest, DisconnectSendsLogoffAndStopsTheTimers) {
    ASSERT_TRUE(connectAndRegister());
    client_->fileFlightPlan();
    client_->disconnect();
    ASSERT_TRUE(waitForLines("#DPTEST1", 1));
    EXPECT_EQ(server_.receivedLines().back(), "#DPTEST1");
    EXPECT_FALSE(client_->session().isSessionConnected());
    EXPECT_FALSE(client_->positionReportTimer().isOn());
    EXPECT_TRUE(client_->isFlightPlanPrefiled()); // files again at the next login
    const size_t reports = linesStartingWith("@");
    for (int i = 0; i < 10; ++i)
        frame(1);
    EXPECT_EQ(linesStartingWith("@"), reports);
}

TEST_F(ConnectTest, ServerGoneEndsTheSessionAtThePoll) {
    ASSERT_TRUE(connectAndRegister());
    server_.disconnectAll();
    for (int i = 0; i < 400 && client_->packetPollTimer().isOn(); ++i) {
        frame(0.05);
        server_.waitUntil([] { return false; }, std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(client_->packetPollTimer().isOn());
    EXPECT_TRUE(debugHas("Disconnected"));
}

TEST_F(ConnectTest, PositionReportsEveryFiveSecondsWithoutCatchingUp) {
    host::setDouble("sim/flightmodel/position/elevation", 1000);
    host::setFloat("sim/flightmodel/position/groundspeed", 100);
    host::setFloat("sim/flightmodel/misc/h_ind", 3400.5f);
    host::setFloat("sim/cockpit/misc/barometer_setting", 30.12f);
    host::setInt("sim/cockpit/radios/transponder_code", 4711);
    host::setInt("sim/cockpit/radios/transponder_mode", 2);
    ASSERT_TRUE(connectAndRegister());
    const size_t before = linesStartingWith("@");

    const double due = client_->positionReportTimer().at();
    frame(7); // one long frame: one report
    ASSERT_TRUE(waitForLines("@", before + 1));
    EXPECT_DOUBLE_EQ(client_->positionReportTimer().at(), due + 5);
    EXPECT_GT(client_->positionReportTimer().at(), host::elapsedTime());
    const std::string report = server_.receivedLines().back();
    // Mode N, squawk, server value, position, 3280 ft, 194 kt, attitude,
    // pressure minus true altitude (3200 - 3280).
    EXPECT_EQ(report.rfind("@N:TEST1:4711:7:47.44900:-122.30900:3280:194:", 0), 0u) << report;
    EXPECT_EQ(report.substr(report.rfind(':')), ":-80") << report;

    while (host::elapsedTime() + 0.5 < client_->positionReportTimer().at())
        frame(0.5);
    EXPECT_EQ(linesStartingWith("@"), before + 1);
    frame(0.5);
    frame(0.5);
    EXPECT_TRUE(waitForLines("@", before + 2));
}

TEST_F(ConnectTest, PrefiledPlanGoesOutAfterTheFirstReport) {
    client_->fileFlightPlan();
    ASSERT_TRUE(client_->isFlightPlanPrefiled());
    ASSERT_TRUE(connectAndRegister());
    EXPECT_EQ(messageBox(), ""); // no warning with a plan on file
    ASSERT_TRUE(waitForLines("-PD", 1));
    EXPECT_EQ(linesStartingWith("$FP"), 0u);
    frame(5);
    ASSERT_TRUE(waitForLines("$FP", 1));
    EXPECT_FALSE(client_->isFlightPlanPrefiled());
    const auto lines = server_.receivedLines();
    const auto report =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == '@'; });
    const auto plan = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("$FP", 0) == 0; });
    EXPECT_LT(report, plan);
}

TEST_F(ConnectTest, ComRetuneOnlyWhenTheSimulatorChangedIt) {
    struct Case {
        int stored; // what the plug-in tuned
        int inSim;  // what X-Plane then shows
        int expected;
    };
    const Case cases[] = {
        {122805, 12280, 122805}, // 1-kHz units compare divided by ten
        {122805, 12282, 12282},
        {12280, 12280, 12280},
        {11800, 12150, 12150},
    };
    for (const Case& c : cases) {
        client_->tuneCom(1, c.stored, "");
        host::setInt("sim/cockpit/radios/com1_freq_hz", c.inSim);
        frame(1);
        EXPECT_EQ(client_->comFrequency(1), c.expected) << c.stored << " / " << c.inSim;
    }
    host::setInt("sim/cockpit/radios/com2_freq_hz", 11870);
    host::setInt("sim/cockpit/switches/audio_panel_out", 11);
    frame(1);
    EXPECT_EQ(client_->comFrequency(2), 11870);
    EXPECT_EQ(client_->comStationName(2), "118.700");
    EXPECT_EQ(client_->activeCom(), 2);
}

TEST_F(ConnectTest, TransponderLettersAndIdentEnd) {
    const std::pair<int, char> modes[] = {{0, 'S'}, {1, 'S'}, {2, 'N'}, {3, 'N'}, {-1, 'N'}};
    for (const auto& [mode, letter] : modes) {
        host::setInt("sim/cockpit/radios/transponder_mode", mode);
        frame(1);
        EXPECT_EQ(client_->ownState().transponderMode, letter) << mode;
    }

    host::setInt("sim/cockpit/radios/transponder_mode", 1);
    // The ident is X-Plane's own command; the dataref is X-Plane's to set.
    client_->identSquawk();
    EXPECT_EQ(host::commandRuns("sim/transponder/transponder_ident"), 1);
    EXPECT_EQ(host::getInt("sim/cockpit/radios/transponder_id"), 1);
    EXPECT_TRUE(panelStatusFlags & 0x10);
    frame(1);
    EXPECT_EQ(client_->ownState().transponderMode, 'Y');
    frame(4.4); // 5.4 s after the ident
    EXPECT_TRUE(client_->isIdentActive());
    frame(0.2);
    EXPECT_FALSE(client_->isIdentActive());
    EXPECT_FALSE(panelStatusFlags & 0x10);
    // The letter follows X-Plane's ident, which the plug-in no longer ends.
    host::setInt("sim/cockpit/radios/transponder_id", 0);
    frame(1);
    EXPECT_EQ(client_->ownState().transponderMode, 'S');
    EXPECT_TRUE(host::readOnlyWrites().empty());
}

TEST_F(ConnectTest, LightsWordFromTheSimulator) {
    host::setInt("sim/cockpit/switches/gear_handle_status", 1);
    host::setInt("sim/cockpit/electrical/beacon_lights_on", 1);
    host::setInts("sim/flightmodel/engine/ENGN_running", {1, 1});
    host::setFloats("sim/flightmodel/engine/ENGN_thro", {0.5f, 0.5f});
    host::setFloat("sim/flightmodel/controls/sbrkrqst", -0.5f);
    host::runFrames(1, 1);
    // One engine in the stand-in's aircraft: engine 2 does not count.
    EXPECT_EQ(client_->updateLightsWord(), 0x1u | 0x10u | 0x40u | (3u << 16) | (5u << 13));
    host::setInt("sim/cockpit/electrical/beacon_lights_on", 0);
    EXPECT_EQ(client_->updateLightsWord() & 0x10u, 0x10u); // kept for 0.2 s
    host::runFrames(1, 0.25);
    EXPECT_EQ(client_->updateLightsWord() & 0x10u, 0u);
}

TEST_F(ConnectTest, LightsGoOutOnlyWhenChangedAndAtMostEveryFiveSeconds) {
    ASSERT_TRUE(connectAndRegister());
    for (int i = 0; i < 6; ++i)
        frame(1);
    ASSERT_TRUE(waitForLines("-MD", 1)); // gear down differs from nothing sent yet
    host::setInt("sim/cockpit/electrical/landing_lights_on", 1);
    frame(1);
    for (int i = 0; i < 6; ++i)
        frame(1);
    ASSERT_TRUE(waitForLines("-MD", 2));
    for (int i = 0; i < 12; ++i)
        frame(1);
    EXPECT_EQ(linesStartingWith("-MD"), 2u);
}

TEST_F(ConnectTest, AircraftCountWarningOnlyOnce) {
    host::setAircraftSlots(3);
    frame();
    frame();
    host::setAircraftSlots(2);
    frame();
    EXPECT_EQ(debugCount("Warning: TCAS will show 3 targets only"), 1);
    EXPECT_EQ(debugCount("TCAS will show"), 1);
    EXPECT_EQ(messageBox(), boxed("Warning: TCAS will show 3 targets only. If you need more, "
                                  "increase the number of airplanes in the rendering settings."));
}

TEST_F(ConnectTest, NoWarningWithEnoughAircraft) {
    frame();
    EXPECT_EQ(debugCount("TCAS will show"), 0);
}

TEST_F(ConnectTest, FmsWalkGivesAirportRouteAndDestination) {
    ASSERT_TRUE(host::setFmsNavaid(0, "EDDF", xplm_Nav_Airport));
    ASSERT_TRUE(host::setFmsNavaid(1, "CHA", xplm_Nav_Fix));
    ASSERT_TRUE(host::setFmsNavaid(2, "FFM", xplm_Nav_VOR));
    ASSERT_TRUE(host::setFmsNavaid(3, "EDDM", xplm_Nav_Airport));
    client_->identifyAirport();
    EXPECT_EQ(client_->nearestAirport(), "EDDF");
    EXPECT_EQ(client_->fmsRoute(), "CHA FFM ");
    EXPECT_EQ(client_->destinationAirport(), "EDDM");
    EXPECT_TRUE(debugHas("Your FMS destination: EDDM"));
}

TEST_F(ConnectTest, FmsWalkStopsAtAnEmptyEntry) {
    ASSERT_TRUE(host::setFmsNavaid(0, "FFM", xplm_Nav_VOR));
    ASSERT_TRUE(host::setFmsNavaid(2, "EDDM", xplm_Nav_Airport)); // entry 1 stays empty
    client_->identifyAirport();
    // Entry 0 is no airport: the nearest airport to the seeded position stays.
    EXPECT_EQ(client_->nearestAirport(), "KLAX");
    EXPECT_EQ(client_->fmsRoute(), "");
    EXPECT_EQ(client_->destinationAirport(), "FFM"); // the GPS flies to entry 0
}

TEST_F(ConnectTest, NoNavigationDataGivesEmptyAirport) {
    const std::string empty = host::xplaneDir() + "empty-navdb.dat";
    std::ofstream(empty) << "# nothing\n";
    ASSERT_TRUE(host::loadNavDatabase(empty));
    client_->identifyAirport();
    host::loadDefaultNavDatabase();
    EXPECT_EQ(client_->nearestAirport(), "");
    EXPECT_EQ(client_->destinationAirport(), "");
    EXPECT_TRUE(debugHas("Your Airport: "));
}

TEST_F(ConnectTest, IdentityBoundsHostileDatarefs) {
    host::setBytes("sim/aircraft/view/acf_ICAO", std::string(40, 'X'));
    host::setBytes("sim/aircraft/view/acf_tailnum", "");
    host::setInt("sim/aircraft/engine/acf_num_engines", 1000);
    client_->identifyOwnAircraft();
    EXPECT_EQ(client_->planeIcao(), std::string(40, 'X'));
    EXPECT_EQ(client_->engineCount(), 8);
    host::setBytes("sim/aircraft/view/acf_ICAO", "");
    host::setInt("sim/aircraft/engine/acf_num_engines", -3);
    client_->identifyOwnAircraft();
    EXPECT_EQ(client_->planeIcao(), ""); // an empty type still replaces the old one
    EXPECT_EQ(client_->engineCount(), 0);
}

TEST_F(ConnectTest, AutopilotForTheClientInformation) {
    host::setInt("sim/cockpit/autopilot/autopilot_state", 0x4021);
    host::setInt("sim/cockpit/autopilot/autopilot_mode", 1);
    EXPECT_FALSE(client_->isAutopilotOn());
    host::setInt("sim/cockpit/autopilot/autopilot_mode", 2);
    EXPECT_TRUE(client_->isAutopilotOn());
    EXPECT_EQ(client_->describeAutopilotModes(), "ATHR ALT ALT ");
    EXPECT_NE(client_->session().clientInfoText().find("AP on: [ATHR ALT ALT ]"),
              std::string::npos);
}

} // namespace

namespace {

// The network's weather reaches X-Plane through the main loop: the packets
// fill the station list, the 30-second choice sets the target (clouds at
// once) and the one-second steps move the rest.
TEST_F(ConnectTest, WeatherFromTheNetworkThroughTheMainLoop) {
    host::setDouble("sim/flightmodel/position/latitude", 50.05);
    host::setDouble("sim/flightmodel/position/longitude", 8.6);
    host::setDouble("sim/flightmodel/position/elevation", 800);
    host::setFloat("sim/weather/visibility_reported_m", 20000);
    host::setFloat("sim/weather/cloud_coverage[0]", 0);
    ASSERT_TRUE(connectAndRegister());
    for (const char* line :
         {"&GSERVER:TEST1:EDDF:1013.25:3:1:1:1",
          "&WSERVER:TEST1:EDDF:3:300:8:0:250:10:0:0:1500:15:25:260:0:0:0:4000:30:0:270:0:0:0",
          "&VSERVER:TEST1:EDDF:1:6000:0:2000", "&TSERVER:TEST1:EDDF:1:111:18:6:9",
          "&CSERVER:TEST1:EDDF:1:8:400:900:0:7:0:0:0:0:0:0"})
        server_.sendToAll(line);

    // Until the choice has run with the station: at most 40 s of simulated time.
    for (int i = 0; i < 400 && host::getFloat("sim/weather/cloud_coverage[0]") == 0; ++i) {
        frame(0.1);
        server_.waitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.7f);
    // The steps may already have begun in the frame of the choice.
    for (int i = 0; i < 30; ++i)
        frame(0.1);
    const float after = host::getFloat("sim/weather/visibility_reported_m");
    EXPECT_LT(after, 20000);
    EXPECT_GE(after, 6000);

    // Switched off: the stations are dropped and nothing moves any more.
    client_->setWeatherEnabled(false);
    for (int i = 0; i < 30; ++i)
        frame(0.1);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/visibility_reported_m"), after);
}

} // namespace

namespace {

// Far from every reporting station the global report is handed to the weather
// writer at every choice, so its clouds come back after X-Plane changed them.
TEST_F(ConnectTest, GlobalWeatherIsSetAgainAtEveryChoice) {
    ASSERT_TRUE(connectAndRegister());
    for (const char* line :
         {"&GSERVER:TEST1:GLOB:1013.25:3:1:1:1",
          "&WSERVER:TEST1:GLOB:3:300:8:0:250:10:0:0:1500:15:25:260:0:0:0:4000:30:0:270:0:0:0",
          "&VSERVER:TEST1:GLOB:1:6000:0:2000", "&TSERVER:TEST1:GLOB:1:111:18:6:9",
          "&CSERVER:TEST1:GLOB:1:8:400:900:0:7:0:0:0:0:0:0"})
        server_.sendToAll(line);
    host::setFloat("sim/weather/cloud_coverage[0]", 0);
    for (int i = 0; i < 400 && host::getFloat("sim/weather/cloud_coverage[0]") == 0; ++i) {
        frame(0.1);
        server_.waitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    ASSERT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.7f);
    EXPECT_EQ(client_->currentWeatherStation().name, "GLOB");

    host::setFloat("sim/weather/cloud_coverage[0]", 0);
    for (int i = 0; i < 29; ++i)
        frame(1);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 0);
    frame(1.5);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.7f);
}

} // namespace

namespace {

// The 30-second choice: the global report while no station is within 60 nm,
// the nearest one once there is, and no new target while its report is unchanged.
TEST_F(ConnectTest, WeatherChoiceTakesTheNearStationAndOnlyNewReports) {
    host::setDouble("sim/flightmodel/position/latitude", 47.26);
    host::setDouble("sim/flightmodel/position/longitude", 11.34); // EDDF is 190 nm away
    ASSERT_TRUE(connectAndRegister());
    for (const char* name : {"GLOB", "EDDF"}) {
        const std::string s = std::string("SERVER:TEST1:") + name + ":";
        server_.sendToAll("&G" + s + "1013.25:3:1:1:1");
        server_.sendToAll("&W" + s +
                          "3:300:8:0:250:10:0:0:1500:15:25:260:0:0:0:4000:30:0:270:0:0:0");
        server_.sendToAll("&V" + s + "1:6000:0:2000");
        server_.sendToAll("&T" + s + "1:111:18:6:9");
        server_.sendToAll("&C" + s +
                          (name == std::string("GLOB") ? "1:8:400:900:0:7:0:0:0:0:0:0"
                                                       : "1:9:400:900:0:2:0:0:0:0:0:0"));
    }
    auto untilStation = [&](const std::string& name) {
        for (int i = 0; i < 400 && client_->currentWeatherStation().name != name; ++i) {
            frame(0.1);
            server_.waitUntil([] { return false; }, std::chrono::milliseconds(1));
        }
        return client_->currentWeatherStation().name == name;
    };
    ASSERT_TRUE(untilStation("GLOB"));
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.7f);

    host::setDouble("sim/flightmodel/position/latitude", 50.05);
    host::setDouble("sim/flightmodel/position/longitude", 8.6);
    ASSERT_TRUE(untilStation("EDDF"));
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.2f);

    // The same report at the next choice: X-Plane's clouds are left alone.
    host::setFloat("sim/weather/cloud_coverage[0]", 0);
    for (int i = 0; i < 31; ++i)
        frame(1);
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 0);

    // A newer report of it is applied at the choice after it arrived.
    server_.sendToAll("&VSERVER:TEST1:EDDF:1:6000:0:2000");
    for (int i = 0; i < 31 && host::getFloat("sim/weather/cloud_coverage[0]") == 0; ++i) {
        frame(1);
        server_.waitUntil([] { return false; }, std::chrono::milliseconds(5));
    }
    EXPECT_FLOAT_EQ(host::getFloat("sim/weather/cloud_coverage[0]"), 5.2f);
}

} // namespace
