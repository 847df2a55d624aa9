#include "tests/unit/multiplayer/stun_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

using namespace xwemp;
using namespace xwemp::testing_support;

namespace {

// "result|mode|line" of one detectNat run, so it can cross a process boundary.
std::string detectSummary(const std::string& server) {
    RecordingManager m;
    m.detect(server);
    std::ostringstream out;
    out << m.mp.stun().result() << "|" << m.mp.p2pMode() << "|" << m.lastLine();
    return out.str();
}

const StunAddress kPublic = {40000, 0xCB007107};  // 203.0.113.7
const StunAddress kPublic2 = {40001, 0xCB007108}; // 203.0.113.8

} // namespace

TEST(NatDetection, RealServerOnLoopbackIsOpen) {
    StundProcess stund;
    ASSERT_TRUE(stund.ready()) << "stund did not come up";
    RecordingManager m;
    m.mp.detectNat(stund.text());
    EXPECT_EQ(m.mp.stun().result(), NAT_OPEN) << m.mp.stun().errorText();
    EXPECT_EQ(m.mp.p2pMode(), 3);
    ASSERT_EQ(m.lines.size(), 1u);
    EXPECT_EQ(m.lines[0], (std::pair<int, std::string>{0, "STUN determined active p2p (open)"}));
    EXPECT_EQ(m.mp.stun().mappedAddress(), htonl(kLoopback));
    EXPECT_EQ(m.mp.stun().externalPort(), m.mp.stun().localPort());
    EXPECT_TRUE(m.mp.stun().errorText().empty());
}

TEST(NatDetection, NoServerIsBlocked) {
    const uint16_t port = freeUdpPortPair();
    RecordingManager m;
    m.detect("127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(m.mp.stun().result(), NAT_BLOCKED);
    EXPECT_EQ(m.mp.p2pMode(), 0);
    EXPECT_EQ(m.lastLine(), "STUN determined NO p2p (blocked)");
}

// Rows whose mapped address is our own run in the machine's namespace on loopback.
TEST(NatDetection, LocalMappedRows) {
    {
        FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}});
        EXPECT_EQ(detectSummary(fake.text()), "1|3|STUN determined active p2p (open)");
    }
    {
        FakeStunServer fake({{1, {true, {}}}, {3, {true, {}}}, {10, {true, {}}}});
        EXPECT_EQ(detectSummary(fake.text()), "6|0|STUN determined NO p2p (firewall)");
        EXPECT_GT(fake.requestsFor(2), 0);
    }
    {
        // Without a NAT a second mapping seen by test I(2) does not matter.
        FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}, {10, {true, kPublic}}});
        EXPECT_EQ(detectSummary(fake.text()), "1|3|STUN determined active p2p (open)");
        EXPECT_GT(fake.requestsFor(10), 0);
    }
}

TEST(NatDetection, SilentServerGetsSevenRounds) {
    FakeStunServer fake({});
    EXPECT_EQ(detectSummary(fake.text()), "7|0|STUN determined NO p2p (blocked)");
    // The last requests may still be on their way to the server thread.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (fake.requestsFor(3) < 7 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int test : {1, 2, 3})
        EXPECT_EQ(fake.requestsFor(test), 7) << "test " << test;
    // Tests I(2) and hairpin need an answer to test I first.
    EXPECT_EQ(fake.requestsFor(10), 0);
    EXPECT_EQ(fake.requestsFor(11), 0);
}

TEST(NatDetection, TestI2GoesToTheChangedAddressAtTheServersPort) {
    // The changed address names 127.0.0.2 and another port: test I(2) must use
    // that address with the port the server was reached on.
    FakeStunServer primary({{1, {true, {}}}, {2, {true, {}}}}, StunAddress{1, kLoopback2});
    FakeStunServer alternate({{10, {true, {}}}}, std::nullopt,
                             {primary.address().port, kLoopback2});
    ASSERT_EQ(alternate.address().port, primary.address().port);
    EXPECT_EQ(detectSummary(primary.text()), "1|3|STUN determined active p2p (open)");
    EXPECT_GT(alternate.requestsFor(10), 0);
    EXPECT_EQ(primary.requestsFor(10), 0);
}

TEST(NatDetection, TestI2WaitsForTestII) {
    // Test I(2) to the changed address would open a filter by address for
    // test II's answer: it goes out only once test II is answered or given up.
    for (bool answerII : {false, true}) {
        SCOPED_TRACE(answerII);
        FakeStunServer fake(
            {{1, {true, {}}}, {2, {answerII, {}}}, {3, {true, {}}}, {10, {true, {}}}});
        detectSummary(fake.text());
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (fake.requestsFor(10) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::vector<int> order = fake.requestOrder();
        const auto lastII = std::find(order.rbegin(), order.rend(), 2);
        const auto firstI2 = std::find(order.begin(), order.end(), 10);
        ASSERT_NE(lastII, order.rend());
        ASSERT_NE(firstI2, order.end());
        EXPECT_LT(order.rend() - lastII - 1, firstI2 - order.begin());
        EXPECT_EQ(fake.requestsFor(2), answerII ? 1 : 7);
    }
}

// A non-local mapped address makes the path a NAT; those rows need a network of
// their own, where nothing can leave the machine.
TEST(NatDetection, NatRowsInPrivateNetwork) {
    struct Row {
        const char* name;
        std::map<int, FakeAnswer> answers;
        const char* expected;
    };
    const Row rows[] = {
        {"independent filter",
         {{1, {true, kPublic}}, {2, {true, kPublic}}, {3, {true, kPublic}}, {10, {true, kPublic}}},
         "2|3|STUN determined active p2p (independent filter)"},
        {"dependent filter",
         {{1, {true, kPublic}}, {3, {true, kPublic}}, {10, {true, kPublic}}},
         "3|2|STUN determined passive p2p (dependent filter)"},
        {"port dependent filter",
         {{1, {true, kPublic}}, {10, {true, kPublic}}},
         "4|2|STUN determined passive p2p (port dependent filter)"},
        {"dependent mapping",
         {{1, {true, kPublic}}, {2, {true, kPublic}}, {10, {true, kPublic2}}},
         "5|2|STUN determined passive p2p (dependent mapping)"},
        {"dependent mapping by the port alone",
         {{1, {true, kPublic}}, {2, {true, kPublic}}, {10, {true, {{40002, kPublic.addr}}}}},
         "5|2|STUN determined passive p2p (dependent mapping)"},
        {"test I(2) unanswered keeps the mapping",
         {{1, {true, kPublic}}, {2, {true, kPublic}}},
         "2|3|STUN determined active p2p (independent filter)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string why;
        const auto got = runInPrivateNetwork(
            [&] {
                FakeStunServer fake(row.answers);
                return detectSummary(fake.text());
            },
            &why);
        if (!got) GTEST_SKIP() << why;
        EXPECT_EQ(*got, row.expected);
    }
}

TEST(NatDetection, ForgedAnswersAreIgnored) {
    // Answers to every test, each with one byte of the id changed: a reader that
    // looked only at the test number would call this path open.
    FakeStunServer fake({{1, {true, {}}}, {2, {true, {}}}, {3, {true, {}}}, {10, {true, {}}}});
    fake.forgeIds();
    EXPECT_EQ(detectSummary(fake.text()), "7|0|STUN determined NO p2p (blocked)");
    EXPECT_GT(fake.requestsFor(1), 0);
}

TEST(NatDetection, FloodOfJunkEndsByTheDeadline) {
    FakeStunServer fake({});
    fake.floodAfterFirstRequest();
    const std::string summary = detectSummary(fake.text());
    // The test gave up while the flood was still going: only the deadline ended it.
    EXPECT_TRUE(fake.flooding());
    fake.stopFlood();
    EXPECT_EQ(summary, "7|0|STUN determined NO p2p (blocked)");
}

TEST(NatDetection, ReadingAfterSelectNeverWaits) {
    // select may report a datagram that the kernel then drops; the read that
    // follows must come back empty instead of holding the thread.
    const std::string got = runInChild([] {
        ::alarm(5);
        SocketHandle fd = openUdpPort(0, kLoopback);
        uint8_t buf[64];
        int len = sizeof buf;
        uint32_t from = 0;
        uint16_t port = 0;
        testing::internal::CaptureStderr();
        const bool read = receiveDatagram(fd, buf, len, from, port);
        const std::string err = testing::internal::GetCapturedStderr();
        closeSocket(fd);
        return std::string(read ? "read" : "empty") + "|" + err;
    });
    EXPECT_EQ(got, "empty|");
}
