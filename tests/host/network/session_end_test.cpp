// How a session ends reaches the pilot and Log.txt, whatever ended it.
#include "tests/host/network/client_frames.h"
#include "tests/unit/network/raw_peer.h"

#include "plugin/core/log.h"

#include "XPLMUtilities.h"

using namespace xwemp;

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class SessionEndTest : public test::ClientFrames {
  protected:
    void SetUp() override {
        ClientFrames::SetUp();
        setLogSink(&XPLMDebugString);
    }
    void TearDown() override {
        ClientFrames::TearDown();
        setLogSink(nullptr);
    }
    bool framesUntil(const std::function<bool()>& done, double dt = 0.01, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame(dt);
        }
        return done();
    }
};

TEST_F(SessionEndTest, ServerClosingIsShownAndLogged) {
    test::RawPeer peer;
    connect("127.0.0.1", peer.port());
    peer.finish(peer.accept());
    ASSERT_TRUE(framesUntil([&] { return debugCount("Disconnected") > 0; }));
    EXPECT_EQ(debugCount("Connection closed by the server"), 1);
    // One line in Log.txt, with the reason.
    EXPECT_EQ(occurrences(host::log(), "Connection closed by the server"), 1u);
    EXPECT_NE(host::log().find("X-Wemp: Disconnected (Connection closed by the server)\r\n"),
              std::string::npos);
    // The disconnects of disable and stop find no session: they log nothing more.
    client->disconnect();
    client->disconnect();
    EXPECT_EQ(occurrences(host::log(), "Connection closed by the server"), 1u);
    EXPECT_EQ(occurrences(host::log(), "X-Wemp: Disconnected"), 1u);
}

TEST_F(SessionEndTest, SilentServerEndsAtTheLoginDeadlineWhileFramesRunOn) {
    test::RawPeer peer;
    connect("127.0.0.1", peer.port());
    peer.accept(); // says nothing
    int frames = 0;
    ASSERT_TRUE(framesUntil(
        [&] {
            ++frames;
            return debugCount("Disconnected") > 0;
        },
        0.1));
    EXPECT_GT(frames * 0.1, NetSession::kLoginDeadline - 1);
    EXPECT_EQ(debugCount("Login timed out"), 1);
    EXPECT_EQ(occurrences(host::log(), "Login timed out"), 1u);
    EXPECT_NE(host::log().find("X-Wemp: Disconnected (Login timed out"), std::string::npos);
}

TEST_F(SessionEndTest, PilotsOwnDisconnectIsLoggedAsSuch) {
    test::RawPeer peer;
    connect("127.0.0.1", peer.port());
    peer.accept();
    frame();
    client->disconnect();
    EXPECT_NE(host::log().find("X-Wemp: Disconnected (by the pilot)\r\n"), std::string::npos);
}

class ConnectDeadlineTest : public SessionEndTest {
  protected:
    void SetUp() override {
        conf = "[ACCOUNT]\r\nCONNECTTIMEOUT=5\r\n";
        SessionEndTest::SetUp();
    }
};

TEST_F(ConnectDeadlineTest, ServerThatNeverAcceptsEndsAtTheConfiguredDeadline) {
    test::RawPeer peer(0);
    peer.fillBacklog();
    connect("127.0.0.1", peer.port());
    int frames = 0;
    ASSERT_TRUE(framesUntil(
        [&] {
            ++frames;
            return debugCount("Disconnected") > 0;
        },
        0.1, 200));
    EXPECT_GE(frames * 0.1, 5 - 0.5) << "frames ran on while the connect was pending";
    EXPECT_EQ(debugCount("Could not connect to 127.0.0.1: no answer within 5 seconds"), 1);
    EXPECT_NE(host::log().find("X-Wemp: Disconnected (Could not connect"), std::string::npos);
}

} // namespace
