#include "tests/unit/multiplayer/stun_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace xwemp;
using namespace xwemp::testing_support;

namespace {

std::string silentServer() {
    return "127.0.0.1:" + std::to_string(freeUdpPortPair());
}

} // namespace

TEST(StunClient, ForcedPortWithoutAnswerIsIndependentFilter) {
    const uint16_t forced = freeUdpPortPair();
    RecordingManager m(forced);
    m.detect(silentServer());
    EXPECT_EQ(m.mp.stun().result(), NAT_INDEPENDENT_FILTER);
    EXPECT_EQ(m.lastLine(), "STUN determined active p2p (independent filter)");
    EXPECT_EQ(m.mp.p2pMode(), 3);
    EXPECT_EQ(m.mp.stun().externalPort(), forced);
    EXPECT_EQ(m.mp.stun().mappedAddress(), 0u);
    EXPECT_EQ(m.mp.stun().localPort(), forced);
}

TEST(StunClient, BadServerTextIsAnError) {
    struct Case {
        const char* server;
        const char* error;
    };
    for (Case c : {Case{"", "StunClient must be initialized with a server name"},
                   Case{"127.0.0.1:80", "127.0.0.1:80 is not a valid server"},
                   Case{"300.1.1.1", "300.1.1.1 is not a valid server"}}) {
        SCOPED_TRACE(c.server);
        RecordingManager m;
        m.detect(c.server);
        EXPECT_EQ(m.texts(), std::vector<std::string>{"STUN ERROR"});
        EXPECT_EQ(m.mp.p2pMode(), 0);
        EXPECT_EQ(m.mp.stun().result(), NAT_ERROR);
        EXPECT_EQ(m.mp.stun().errorText(), c.error);
        EXPECT_FALSE(m.mp.stun().isBound());
    }
}

TEST(StunClient, DisabledP2pRunsNoTest) {
    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
    RecordingManager m(0, false);
    m.detect(fake.text());
    EXPECT_TRUE(m.lines.empty());
    EXPECT_EQ(m.mp.p2pMode(), 0);
    EXPECT_EQ(fake.requestsFor(1), 0);
}

TEST(StunClient, SecondTestReusesTheBoundSocket) {
    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
    RecordingManager m;
    m.detect(fake.text());
    ASSERT_EQ(m.mp.stun().result(), NAT_OPEN) << m.mp.stun().errorText();
    const SocketHandle socket = m.mp.stun().socket();
    const uint32_t port = m.mp.stun().localPort();
    const int firstRequests = fake.requestsFor(1);
    EXPECT_EQ(m.mp.stun().externalPort(), port);

    m.detect(fake.text());
    EXPECT_EQ(m.mp.stun().result(), NAT_OPEN);
    EXPECT_EQ(m.mp.stun().socket(), socket);
    EXPECT_EQ(m.mp.stun().localPort(), port);
    EXPECT_EQ(m.mp.stun().externalPort(), port);
    EXPECT_GT(fake.requestsFor(1), firstRequests);
    EXPECT_EQ(m.texts(), (std::vector<std::string>{"STUN determined active p2p (open)",
                                                   "STUN determined active p2p (open)"}));
}

TEST(StunClient, BusyPortFailsUntilItIsFree) {
    const uint16_t forced = freeUdpPortPair();
    SocketHandle squatter = openUdpPort(forced, 0);
    ASSERT_NE(squatter, kInvalidSocket);
    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
    RecordingManager m(forced);
    m.detect(fake.text());
    EXPECT_EQ(m.lastLine(), "STUN ERROR");
    EXPECT_EQ(m.mp.stun().errorText(), "Could not bind local socket");
    EXPECT_EQ(m.mp.p2pMode(), 0);

    closeSocket(squatter);
    m.detect(fake.text());
    EXPECT_TRUE(m.mp.stun().isBound());
    EXPECT_EQ(m.lastLine(), "STUN determined active p2p (independent filter)");
    EXPECT_EQ(m.mp.p2pMode(), 3);
}

TEST(StunClient, KeepAlive) {
    StunClient unset;
    unset.ping();
    EXPECT_EQ(unset.errorText(),
              "StunClient must be initialized with a server name and a port before sending pings");

    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
    StunClient client(fake.text().c_str(), freeUdpPortPair());
    client.ping();
    EXPECT_EQ(client.errorText(), "Cannot ping before testrun");
    EXPECT_TRUE(fake.others().empty());

    testing::internal::CaptureStderr();
    client.test();
    testing::internal::GetCapturedStderr();
    client.ping();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fake.others().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(fake.others().size(), 1u);
    EXPECT_EQ(fake.others()[0], (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x00}));
}

TEST(StunClient, SocketZeroIsAValidSocket) {
    // With descriptor 0 free, the exchange's socket gets it; that must count as bound.
    const std::string got = runInChild([] {
        FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
        testing::internal::CaptureStderr();
        ::close(0);
        StunClient client(fake.text().c_str(), 0);
        const int result = client.test();
        testing::internal::GetCapturedStderr();
        return std::to_string(client.socket()) + " " + std::to_string(result) + " " +
               client.errorText();
    });
    EXPECT_EQ(got, "0 1 ");
}

TEST(StunClient, NewForcedPortMovesTheSocket) {
    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
    StunClient client(fake.text().c_str(), 0);
    testing::internal::CaptureStderr();
    ASSERT_EQ(client.test(), NAT_OPEN);
    const uint16_t forced = freeUdpPortPair();
    client.setLocalPort(forced);
    EXPECT_EQ(client.result(), NAT_ERROR);
    EXPECT_EQ(client.test(), NAT_INDEPENDENT_FILTER);
    testing::internal::GetCapturedStderr();

    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ASSERT_EQ(::getsockname(client.socket(), reinterpret_cast<sockaddr*>(&bound), &len), 0);
    EXPECT_EQ(ntohs(bound.sin_port), forced);
    EXPECT_EQ(client.externalPort(), forced);
}
