// A server that keeps sending: every frame handles at most one poll budget of
// lines, the rest waits for the next frames, and the maps stay capped.
#include "tests/host/network/client_frames.h"
#include "tools/koru-server/src/koru_server.h"

#include <chrono>

using namespace xwemp;

namespace {

class FloodTest : public test::ClientFrames {
  protected:
    bool connectAndRegister() {
        EXPECT_TRUE(server.start());
        connect("127.0.0.1", std::to_string(server.port()));
        for (int i = 0; i < 400 && !client->session().isRegistered(); ++i) {
            frame(0.01);
            server.waitUntil([] { return false; }, std::chrono::milliseconds(5));
        }
        return client->session().isRegistered();
    }
    koru::KoruServer server;
};

TEST_F(FloodTest, EachFrameHandlesAtMostOneBudgetAndEveryLineArrivesLater) {
    ASSERT_TRUE(connectAndRegister());
    // Invented controllers and weather stations, more than either map holds.
    const size_t stations = StationList::kMaxStations + 200;
    for (size_t i = 0; i < stations; ++i) {
        server.sendToAll("%CTR" + std::to_string(i) + ":22800:4:50:5:50:8");
        server.sendToAll("&GSERVER:*:WX" + std::to_string(i) + ":1013:1:1:0:1");
    }
    server.sendToAll("#TMSERVER:ABC123:end");
    const auto endSeen = [&] {
        return !client->debugLines().empty() && client->debugLines().front().text == "end";
    };
    size_t frames = 0;
    size_t handledBefore = 0;
    for (; frames < 2000 && !endSeen(); ++frames) {
        frame();
        const size_t handled =
            client->stationList().size() + client->weatherStationDB().stations().size();
        // Every line of the flood adds one entry until the maps are full.
        if (handled < StationList::kMaxStations) {
            EXPECT_LE(handled - handledBefore, NetSession::kPollLineBudget);
        }
        handledBefore = handled;
        if (!endSeen()) server.waitUntil([] { return false; }, std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(endSeen()) << "the whole flood is handled over later frames";
    EXPECT_GE(frames, 2 * stations / NetSession::kPollLineBudget);
    EXPECT_EQ(client->stationList().size(), StationList::kMaxStations);
    EXPECT_LE(client->weatherStationDB().stations().size(), WeatherStationDB::kMaxStations);
    EXPECT_TRUE(client->session().isSessionConnected());
}

} // namespace
