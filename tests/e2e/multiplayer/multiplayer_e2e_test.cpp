// Three pilots fly straight lines on the stand-in server; after a few reports
// the model library holds three planes and each one's position answer lies
// within a few metres of where its pilot was 5 s before the frame (server
// positions are played 5 s late).
#include "host/host.h"
#include "plugin/app/pilot_client.h"
#include "plugin/csl/csl.h"
#include "plugin/multiplayer/position_history.h"
#include "sdk/win/platform.h"
#include "tools/koru-server/src/koru_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

koru::ServerSettings threePilots() {
    koru::ServerSettings settings;
    // Fast enough that each report lands far from the extrapolation (more
    // than 0.16 nm in the 5 s of play-out), so the drawn track follows the
    // reports exactly. Reported when the test says, every 5 s as the network
    // does.
    settings.pilots = {{"EAST1", 0.0, 10.0, 5000, 180, 90, 0},
                       {"NORTH2", 47.0, -122.0, 9000, 160, 0, 0},
                       {"DIAG3", 47.3, -122.5, 3000, 200, 225, 0}};
    return settings;
}

constexpr double kKnotsToMetresPerSecond = 1852.0 / 3600;
constexpr double kReportInterval = 5;

// What the library's renderer does each frame: ask every plane's position,
// so the extrapolation runs once a frame.
std::chrono::steady_clock::time_point g_askedFrom, g_askedUntil;
void askEveryPlane(void*, int, void*) {
    g_askedFrom = std::chrono::steady_clock::now();
    PlanePosition position;
    for (int n = 0; n < cslCountPlanes(); ++n)
        cslGetPlaneData(cslGetNthPlane(n), kPlaneDataPosition, &position);
    g_askedUntil = std::chrono::steady_clock::now();
}

class MultiplayerE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        host::ResetOptions options;
        options.withResources = true; // the model library's packages and lists
        host::reset(options);
        cslResetForTests();
        // No peer-to-peer test: it would look up the STUN server.
        std::ofstream(host::resourceDir() + "X-Wemp.conf") << "[P2P]\r\nENABLE=0\r\n";
        ASSERT_TRUE(server_.start());
        cslSetRenderer(askEveryPlane, nullptr);
        client_ = std::make_unique<PilotClient>();
        client_->setSecretStore(std::make_unique<MemorySecretStore>());
        client_->start();
    }
    void TearDown() override {
        client_->stop();
        client_.reset();
        server_.stop();
        cslResetForTests();
    }

    // One frame as long as the wall-clock time since the last one, so the
    // simulator's clock keeps pace with the server's pilots; the packets
    // waiting are read at once rather than at the next 0.2-s poll, so a
    // report is stamped when it arrives. Then a short pause for the server's
    // thread: bounded, not a wait for anything in particular.
    void frame() {
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::chrono::duration<double>(now - lastFrame_).count();
        lastFrame_ = now;
        host::runFrames(1, std::max(dt, 0.001));
        client_->onFlightLoop();
        if (client_->session().isSessionConnected()) client_->processPackets();
        server_.waitUntil([] { return false; }, std::chrono::milliseconds(2));
    }
    double wallSeconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - server_.startTime())
            .count();
    }
    // Frames until pred holds or the wall-clock time runs out; once logged in,
    // the server reports its pilots every 5 s, just before a frame reads
    // the reports. The longest time from a report to the end of the frame
    // that read it is kept: a report is stamped when it is read.
    bool framesUntil(const std::function<bool()>& pred, double seconds) {
        const double end = wallSeconds() + seconds;
        while (wallSeconds() < end) {
            if (pred()) return true;
            double sent = -1;
            if (client_->session().isRegistered() && wallSeconds() >= nextReport_) {
                sent = server_.reportScriptedPilots();
                nextReport_ = sent + kReportInterval;
            }
            frame();
            if (sent >= 0) slowestDelivery_ = std::max(slowestDelivery_, wallSeconds() - sent);
        }
        return pred();
    }

    double nextReport_ = 0;
    double slowestDelivery_ = 0;
    const koru::ServerSettings settings_ = threePilots();
    koru::KoruServer server_{settings_};
    std::unique_ptr<PilotClient> client_;
    std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
};

TEST_F(MultiplayerE2e, ThreeScriptedPilotsAreDrawnOnTheirLines) {
    client_->connect("TEST1", "123456", "secret", "Jane Pilot EDDF", false, "127.0.0.1",
                     std::to_string(server_.port()), false, false);
    ASSERT_TRUE(framesUntil([&] { return client_->session().isRegistered(); }, 10));
    // The third report of each pilot registers it with the model library.
    ASSERT_TRUE(framesUntil([] { return cslCountPlanes() == 3; }, 3 * kReportInterval + 5));
    // One more report, drawn frame by frame until it arrives, then a second on.
    const double fourth = nextReport_;
    ASSERT_TRUE(framesUntil([&] { return wallSeconds() > fourth + 1; }, kReportInterval + 5));
    EXPECT_EQ(client_->multiplayer().pilot("EAST1")->receiveHistory.size(), 4u);

    std::map<std::string, const koru::ScriptedPilot*> scripted;
    for (const koru::ScriptedPilot& p : settings_.pilots)
        scripted[p.callsign] = &p;
    for (int check = 0; check < 3; ++check) {
        frame();
        for (int n = 0; n < cslCountPlanes(); ++n) {
            CslPlane* plane = cslGetNthPlane(n);
            const std::string callsign = client_->multiplayer().callsignForPlane(plane);
            ASSERT_EQ(scripted.count(callsign), 1u) << callsign;
            const koru::ScriptedPilot& pilot = *scripted[callsign];
            PlanePosition position;
            // The renderer's question in this frame's drawing ran the extrapolation.
            ASSERT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &position), host::cycleNumber());
            const auto since = [&](std::chrono::steady_clock::time_point t) {
                return std::chrono::duration<double>(t - server_.startTime()).count();
            };
            const double before = since(g_askedFrom), after = since(g_askedUntil);
            // Where the pilot was 5 s before the frame's time.
            double latitude = 0, longitude = 0;
            koru::scriptedPilotPosition(
                pilot, (before + after) / 2 - PositionHistory::kServerPlayoutDelay / 1e6, latitude,
                longitude);
            double nm = 0, course = 0;
            courseAndDistanceNm(latitude, longitude, position.latitude, position.longitude, nm,
                                course);
            // A few metres, plus what the machine's own delays can explain.
            const double speed = pilot.speedKt * kKnotsToMetresPerSecond;
            const double allowed = 3.0 + speed * (slowestDelivery_ + (after - before) / 2);
            EXPECT_LT(nm * 1852, allowed) << callsign;
            EXPECT_DOUBLE_EQ(position.elevation, pilot.altitudeFt) << callsign;
            EXPECT_NEAR(position.heading, pilot.trackDeg == 0 ? 360 : pilot.trackDeg, 1.0)
                << callsign;
        }
    }
    EXPECT_EQ(client_->multiplayer().pilotCount(), 3u);
}

} // namespace
