// The TCAS display wired to the client: traffic from the server reaches it,
// placed against the own aircraft's sample, its callouts reach the sound
// player, and the main window's panel key 23 shows it.
#include "dispatch_fixture.h"
#include "plugin/ui/tcas.h"
#include "tests/host/own_aircraft_setup.h"

#include <filesystem>

namespace xwemp::test {
namespace {

const TcasTarget* findTarget(const Tcas& tcas, const std::string& callsign) {
    for (const TcasTarget& t : tcas.targets())
        if (t.active != 0 && t.callsign == callsign) return &t;
    return nullptr;
}

TEST_F(DispatchTest, ServerTrafficReachesTheTcasAndPanelKey23ShowsIt) {
    // The model library starts only with its lists and packages in place.
    namespace fs = std::filesystem;
    fs::create_directories(host::resourceDir());
    for (const std::string name : {"CSL", "related.txt", "lights.png", "Doc8643.txt"})
        fs::copy(XWEMP_RESOURCES_DIR "/" + name, host::resourceDir() + name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    startClient();
    ASSERT_TRUE(client->multiplayer().enable());
    connect();
    // 1400 ft above the ground at 100 kt, heading north.
    test::placeOwnAircraft(50.0, 8.0, 1400, 100, 0);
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
