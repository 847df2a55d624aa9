// The TCAS display wired to the client: traffic from the server reaches it,
// placed against the own aircraft's sample, its callouts reach the sound
// player, and the main window's panel key 23 shows it.
#include "dispatch_fixture.h"
#include "plugin/ui/tcas.h"

namespace xwemp::test {
namespace {

const TcasTarget* findTarget(const Tcas& tcas, const std::string& callsign) {
    for (const TcasTarget& t : tcas.targets())
        if (t.active != 0 && t.callsign == callsign) return &t;
    return nullptr;
}

TEST_F(DispatchTest, ServerTrafficReachesTheTcasAndPanelKey23ShowsIt) {
    startClient();
    ASSERT_TRUE(client->multiplayer().enable());
    connect();
    // 1400 ft above the ground at 100 kt, heading north.
    host::setDouble("sim/flightmodel/position/latitude", 50.0);
    host::setDouble("sim/flightmodel/position/longitude", 8.0);
    host::setDouble("sim/flightmodel/position/elevation", 1400 / 3.2808399);
    host::setFloat("sim/flightmodel/position/y_agl", float(1400 / 3.2808399));
    host::setFloat("sim/flightmodel/position/groundspeed", float(100 * 1852.0 / 3600));
    host::setFloat("sim/flightmodel/position/psi", 0);
    client->sampleOwnPosition();

    Tcas& tcas = client->tcas();
    tcas.setOperatingMode(Tcas::kTrafficAdvisory);
    // 0.24 nm ahead, 700 ft above; a standby transponder is not shown.
    deliver({"@N:TFC1:1200:1:50.004000:8.000000:2100:120:0:0",
             "@S:TFC2:1200:1:50.010000:8.000000:2100:120:0:0"});
    const TcasTarget* t = findTarget(tcas, "TFC1");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->range, 0.24, 0.01);
    EXPECT_EQ(t->relativeAltitude, 7);
    EXPECT_EQ(findTarget(tcas, "TFC2"), nullptr);

    tcas.tick();
    EXPECT_EQ(t->symbolClass, 2);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"tcas_traffic.wav"});

    // Panel key 23 shows the display, only while the main window is shown.
    EXPECT_FALSE(tcas.isDisplayOn());
    client->cduWindow().pressLineSelectKey(23);
    EXPECT_TRUE(tcas.isDisplayOn());
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("20nm"));
    EXPECT_TRUE(host::screenShows("+7"));
    client->toggleMainWindow();
    host::runFrames(1);
    EXPECT_FALSE(host::screenShows("20nm"));
    client->toggleMainWindow();
    client->cduWindow().pressLineSelectKey(23);
    EXPECT_FALSE(tcas.isDisplayOn());

    // Stopped, the display's loop and window are gone.
    const int loops = host::flightLoopCount();
    client->stop();
    EXPECT_EQ(host::flightLoopCount(), loops - 1);
    EXPECT_EQ(tcas.windowId(), nullptr);
    client.reset();
}

} // namespace
} // namespace xwemp::test
