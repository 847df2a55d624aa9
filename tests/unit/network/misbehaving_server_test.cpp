// Servers that stall, close, reset, never read or send garbage: the session
// never waits on them and every end says why.
#include <gmock/gmock.h>

#include "tests/unit/network/raw_peer.h"
#include "tests/unit/network/session_fixture.h"

using namespace xwemp;
using xwemp::test::RawPeer;
using xwemp::test::SessionTest;

namespace {

class MisbehavingServer : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        NetSessionHooks hooks;
        hooks.print = [this](int color, const std::string& text) {
            printed.emplace_back(color, text);
        };
        session.setHooks(std::move(hooks));
    }
    void loginTo(const RawPeer& peer) {
        session.login("127.0.0.1", peer.port(), "ABC123", "1", "pw", false, 16, "Jane");
    }
    // Polls until the session has ended.
    bool pollUntilEnded(double now = 1) {
        return test::pollUntil([&] {
            session.pump(now);
            while (session.receivePacket().type != PT_INVALID) {
            }
            return !session.isSessionConnected();
        });
    }
    bool printedInRed(const std::string& prefix) const {
        for (const auto& [color, text] : printed)
            if (color == NetSession::kColorRed && text.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

TEST_F(MisbehavingServer, EveryEndOfASessionSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(RawPeer&, int)> server;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"accept and close", [](RawPeer& p, int fd) { p.finish(fd); },
         "Connection closed by the server"},
        {"reset", [](RawPeer& p, int fd) { p.reset(fd); }, "Connection error: "},
        {"garbage without a line end",
         [](RawPeer& p, int fd) { p.send(fd, std::string(5000, '\x07')); },
         "Connection error: Line longer than 4096 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed.clear();
        RawPeer peer;
        loginTo(peer);
        c.server(peer, peer.accept());
        ASSERT_TRUE(pollUntilEnded());
        EXPECT_TRUE(printedInRed(c.reason));
        EXPECT_EQ(session.endReason().rfind(c.reason, 0), 0u) << session.endReason();
        session.sendPlaneInfo("C172");
    }
}

TEST_F(MisbehavingServer, HalfALineThenSilenceEndsAtTheLoginDeadline) {
    RawPeer peer;
    loginTo(peer);
    const int fd = peer.accept();
    peer.send(fd, "!SSERVER:CLIENT:KO");
    session.pump(100);
    EXPECT_EQ(session.receivePacket().type, PT_INVALID) << "half a line is never waited for";
    session.pump(100 + NetSession::kLoginDeadline - 1);
    EXPECT_TRUE(session.isSessionConnected());
    session.pump(100 + NetSession::kLoginDeadline + 1);
    EXPECT_FALSE(session.isSessionConnected());
    EXPECT_TRUE(printedInRed("Login timed out: the server did not answer within 30 seconds"));
    EXPECT_EQ(session.endReason(), "Login timed out: the server did not answer within 30 seconds");
}

TEST_F(MisbehavingServer, ServerThatNeverReadsIsDroppedOnlyAtTheOutgoingCap) {
    RawPeer peer;
    loginTo(peer);
    peer.accept(); // and never reads
    // Writes never wait: they queue until the kernel's buffers and then the queue are full.
    const std::string line(300, 'x');
    size_t written = 0;
    while (session.writeLine(line)) {
        written += line.size() + 2;
        ASSERT_LT(written, size_t(64) << 20) << "the queue never filled";
    }
    EXPECT_GE(written, LineSocket::kMaxOutgoing - line.size() - 2);
    EXPECT_EQ(session.getLastError(), "Outgoing buffer full: the server takes no data");
    EXPECT_FALSE(session.isConnected());
    ASSERT_TRUE(pollUntilEnded());
    EXPECT_TRUE(printedInRed("Connection error: Outgoing buffer full"));
}

TEST_F(MisbehavingServer, QueuedLinesGoOutWhenTheServerReadsAgain) {
    RawPeer peer;
    loginTo(peer);
    const int fd = peer.accept();
    const std::string line(1000, 'y');
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(session.writeLine(line));
    // Reading now drains what the kernel holds; the pump sends the rest.
    size_t received = 0;
    char chunk[65536];
    ASSERT_TRUE(test::pollUntil([&] {
        session.pump(1);
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) received += size_t(n);
        return received >= 40 * (line.size() + 2);
    }));
    EXPECT_EQ(session.outgoingSize(), 0u);
    EXPECT_TRUE(session.isSessionConnected());
}

TEST_F(MisbehavingServer, ServerThatNeverAcceptsEndsAtTheConnectDeadline) {
    RawPeer peer(0);
    peer.fillBacklog();
    session.setConnectDeadline(15);
    loginTo(peer);
    EXPECT_TRUE(session.isSessionConnected()) << "the connect goes on without waiting";
    for (double now : {0.0, 5.0, 14.9}) {
        session.pump(now);
        EXPECT_EQ(session.receivePacket().type, PT_INVALID);
    }
    EXPECT_TRUE(session.isConnecting());
    session.pump(15.1);
    EXPECT_FALSE(session.isSessionConnected());
    EXPECT_TRUE(printedInRed("Could not connect to 127.0.0.1: no answer within 15 seconds"));
}

TEST_F(MisbehavingServer, HostNamesAreLookedUpWithoutWaiting) {
    koru::KoruServer server;
    ASSERT_TRUE(server.start());
    session.login("localhost", std::to_string(server.port()), "ABC123", "1", "pw", false, 16,
                  "Jane");
    ASSERT_TRUE(test::pollUntil([&] {
        session.pump(1);
        session.receivePacket();
        return session.isRegistered() || !session.isSessionConnected();
    }));
    EXPECT_TRUE(session.isRegistered());
}

} // namespace
