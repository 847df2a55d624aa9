// The peer-to-peer exchange driven through a fake UDP side: offers, replies,
// handshakes, binding of senders, positions, rates and the frame limits.
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/multiplayer/multiplayer_manager.h"

#include <gtest/gtest.h>

#include "XPLMUtilities.h"

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

constexpr uint32_t ip(int a, int b, int c, int d) {
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}
const uint32_t kOwnMapped = ip(203, 0, 113, 5);
const uint32_t kPeerExternal = ip(198, 51, 100, 7);
const uint32_t kPeerInternal = ip(10, 0, 0, 7);
constexpr double kFeetPerMetre = 3.2808399;

struct Datagram {
    std::vector<uint8_t> bytes;
    uint32_t address = 0;
    uint16_t port = 0;
    TlvMessage message() const {
        TlvMessage m;
        m.parse(bytes.data(), int(bytes.size()));
        return m;
    }
};

struct FakeUdp {
    std::deque<Datagram> inbox;
    std::vector<Datagram> sent;
    int reads = 0;
};

class FakeTransport : public P2pTransport {
  public:
    explicit FakeTransport(FakeUdp& udp) : udp_(udp) {}
    ReadResult receive(uint8_t* buffer, int capacity, int& length, uint32_t& address,
                       uint16_t& port, std::string&) override {
        ++udp_.reads;
        if (udp_.inbox.empty()) return kNothing;
        const Datagram d = udp_.inbox.front();
        udp_.inbox.pop_front();
        length = std::min(int(d.bytes.size()), capacity);
        std::copy(d.bytes.begin(), d.bytes.begin() + length, buffer);
        address = d.address;
        port = d.port;
        return kDatagram;
    }
    bool send(const uint8_t* data, int length, uint32_t address, uint16_t port,
              std::string&) override {
        udp_.sent.push_back({std::vector<uint8_t>(data, data + length), address, port});
        return true;
    }
    uint32_t mappedAddress() const override { return kOwnMapped; }
    uint16_t externalPort() const override { return 40000; }
    uint16_t localPort() const override { return 40001; }

  private:
    FakeUdp& udp_;
};

struct Query {
    std::string callsign;
    int mode;
    std::string extra;
};

std::vector<uint8_t> encode(const TlvMessage& m) {
    std::vector<uint8_t> out(511);
    uint16_t n = 0;
    EXPECT_TRUE(m.serialize(out.data(), 511, n));
    out.resize(n);
    return out;
}

std::vector<uint8_t> positionDatagram(float lat, float lon, float altFt, uint32_t stamp) {
    TlvPositionData d;
    d.latitude = lat;
    d.longitude = lon;
    d.altitudeFt = altFt;
    d.attitude = packPositionAttitude(0, 0, 90, false);
    d.stamp = stamp;
    uint8_t bytes[kTlvPositionSize];
    encodeTlvPosition(d, bytes);
    TlvMessage m;
    m.setBlob(TlvPosition, kTlvPositionSize, bytes);
    return encode(m);
}

std::vector<uint8_t> callsignDatagram(const std::string& text, bool withNul = true) {
    TlvMessage m;
    m.setBlob(TlvCallsign, uint16_t(text.size() + (withNul ? 1 : 0)),
              reinterpret_cast<const uint8_t*>(text.c_str()));
    m.setValue(TlvPing, 7);
    return encode(m);
}

// A heading no extrapolation follows: 80 to 100, jumping about.
float wobbleHeading(int frame) {
    return 80.0f + float(frame * 37 % 21);
}

class P2pExchange : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        auto& h = mp_.hooks();
        h.printDebug = [this](int, const std::string& text) { lines_.push_back(text); };
        h.microseconds = [this] { return clock_; };
        h.elapsedSeconds = [this] { return elapsed_; };
        h.ownCallsign = [] { return std::string("OWN"); };
        h.resourceDirectory = [] { return std::string(XWEMP_RESOURCES_DIR "/"); };
        h.localAddress = [] { return htonl(ip(192, 168, 1, 10)); };
        h.ownAircraft = [this] {
            OwnAircraft a;
            a.latitude = 10;
            a.longitude = 8;
            a.elevationM = ownFeet_ / kFeetPerMetre;
            return a;
        };
        h.sampleOwnPosition = [this](PositionSample* s) {
            s->latitude = 10 + ownNorth_;
            s->longitude = 8;
            s->elevation = ownFeet_ / kFeetPerMetre;
            s->heading = ownHeading_;
            s->localTime = s->senderStamp = clock_;
            return false;
        };
        h.updateLightsWord = [] { return 0x14u; };
        h.multiplayerOn = [this] { return multiplayerOn_; };
        h.sendP2pRequest = [this](const std::string& c, const std::string& payload, int mode,
                                  const std::string& extra) {
            EXPECT_EQ(payload, "PPOS1");
            requests_.push_back({c, mode, extra});
        };
        h.sendP2pReply = [this](const std::string& c, const std::string& payload, int mode,
                                const std::string& extra) {
            EXPECT_EQ(payload, "PPOS1");
            replies_.push_back({c, mode, extra});
        };
        ASSERT_TRUE(mp_.enable());
        mp_.setTransport(std::make_unique<FakeTransport>(udp_));
        mp_.setP2pMode(3);
    }
    void TearDown() override {
        mp_.removeAllPilots();
        cslResetForTests();
    }

    void packet(const std::string& line) { mp_.handleServerPacket(Packet(line)); }
    // A server report distanceNm north of the own aircraft.
    void serverPosition(const std::string& cs, double distanceNm, double altitudeFt) {
        char line[200];
        std::snprintf(line, sizeof line, "@N:%s:2000:7:%.6f:8.0:%.0f:250:%u:0", cs.c_str(),
                      10 + distanceNm / 60, altitudeFt, packAttitude(0, 0, 90, false));
        packet(line);
    }
    void request(const std::string& cs, const std::string& payload) {
        packet("$CQ" + cs + ":OWN:P2P:" + payload);
    }
    void reply(const std::string& cs, const std::string& payload) {
        packet("$CR" + cs + ":OWN:P2P:" + payload);
    }
    // A peer that asked us and whose addresses we now know.
    RemotePilot& linkedPeer(const std::string& cs = "PEER") {
        request(cs, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001");
        serverPosition(cs, 5, ownFeet_); // no offer: it asked first
        return const_cast<RemotePilot&>(*mp_.pilot(cs));
    }
    void deliver(const std::vector<uint8_t>& bytes, uint32_t address = kPeerExternal,
                 uint16_t port = 5000) {
        udp_.inbox.push_back({bytes, address, port});
    }
    void advance(uint32_t micros) {
        clock_ += micros;
        elapsed_ += float(micros) / 1e6f;
    }
    bool printed(const std::string& prefix) const {
        for (const auto& l : lines_)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    MultiplayerManager mp_;
    FakeUdp udp_;
    uint32_t clock_ = 1000000;
    float elapsed_ = 1;
    double ownFeet_ = 3000;
    double ownNorth_ = 0;
    float ownHeading_ = 90;
    bool multiplayerOn_ = true;
    std::vector<std::string> lines_;
    std::vector<Query> requests_, replies_;
};

TEST_F(P2pExchange, OfferNeedsNearbyPilotAndOwnMode) {
    struct Case {
        double distanceNm, altitudeDiffFt;
        int ownMode;
        bool offered;
    } cases[] = {
        {5, 500, 3, true},   {9.9, 2990, 2, true}, {5, -2990, 3, true}, {10.1, 0, 3, false},
        {5, 3010, 3, false}, {5, -3010, 3, false}, {5, 500, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string cs = "P" + std::to_string(n++);
        requests_.clear();
        mp_.setP2pMode(c.ownMode);
        serverPosition(cs, c.distanceNm, ownFeet_ + c.altitudeDiffFt);
        serverPosition(cs, c.distanceNm, ownFeet_ + c.altitudeDiffFt);
        ASSERT_EQ(requests_.size(), c.offered ? 1u : 0u);
        if (!c.offered) continue;
        EXPECT_EQ(requests_[0].callsign, cs);
        EXPECT_EQ(requests_[0].mode, c.ownMode);
        EXPECT_EQ(requests_[0].extra, "203.0.113.5:40000:192.168.1.10:40001");
    }
    // No offer to a pilot who asked first.
    requests_.clear();
    mp_.setP2pMode(3);
    request("ASKER", "0:PPOS1");
    serverPosition("ASKER", 5, ownFeet_);
    EXPECT_TRUE(requests_.empty());
}

TEST_F(P2pExchange, RepliesAndHandshakesByModes) {
    struct Case {
        int ownMode;
        std::string payload;
        std::vector<int> replyModes;
        int handshakes;
        uint32_t handshakeTo;
    } cases[] = {
        {2, "2:PPOS1:198.51.100.7:5000:10.0.0.7:5001", {2}, 1, kPeerExternal},
        {3, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001", {3}, 1, kPeerExternal},
        // Same external address: the LAN gets both replies, sent inside.
        {3, "3:PPOS1:203.0.113.5:5000:10.0.0.7:5001", {3, 3}, 2, kPeerInternal},
        {2, "2:PPOS1:203.0.113.5:5000:10.0.0.7:5001", {3}, 1, kPeerInternal},
        {0, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001", {}, 0, 0},
        {3, "1:PPOS1", {}, 0, 0},
        {3, "3:PPOS2:198.51.100.7:5000:10.0.0.7:5001", {}, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string cs = "Q" + std::to_string(n++);
        replies_.clear();
        udp_.sent.clear();
        mp_.setP2pMode(c.ownMode);
        request(cs, c.payload);
        std::vector<int> modes;
        for (const Query& q : replies_) {
            EXPECT_EQ(q.callsign, cs);
            modes.push_back(q.mode);
        }
        EXPECT_EQ(modes, c.replyModes);
        ASSERT_EQ(int(udp_.sent.size()), c.handshakes);
        for (const Datagram& d : udp_.sent)
            EXPECT_EQ(d.address, c.handshakeTo);
    }
}

TEST_F(P2pExchange, ReplyHandshakesOnlyActivePeersAndOnlyWhenOffered) {
    struct Case {
        int ownMode;
        bool offered;
        std::string payload;
        size_t handshakes;
    } cases[] = {
        {2, true, "2:PPOS1:198.51.100.7:5000:10.0.0.7:5001", 0},
        {2, true, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001", 1},
        {3, true, "2:PPOS1:203.0.113.5:5000:10.0.0.7:5001", 1}, // same LAN
        {0, true, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001", 0},
        {3, false, "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string cs = "R" + std::to_string(n++);
        udp_.sent.clear();
        mp_.setP2pMode(c.offered ? 3 : 0);
        serverPosition(cs, 5, ownFeet_);
        mp_.setP2pMode(c.ownMode);
        reply(cs, c.payload);
        EXPECT_EQ(udp_.sent.size(), c.handshakes);
    }
}

TEST_F(P2pExchange, RefusesAddressesThatAreNoPeer) {
    const char* bad[] = {
        "peer.invalid:5000",  "0.0.0.0:5000",     "255.255.255.255:5000", "224.0.0.1:5000",
        "239.1.2.3:5000",     "1.2.3:5000",       "1.2.3.256:5000",       "1.2.3.4.5:5000",
        "01.2.3.4444:5000",   "198.51.100.7:0",   "198.51.100.7:65536",   "198.51.100.7:-1",
        "198.51.100.7:+5000", "198.51.100.7:5e3", " 198.51.100.7:5000",
    };
    int n = 0;
    for (const char* address : bad) {
        SCOPED_TRACE(address);
        const std::string cs = "B" + std::to_string(n++);
        replies_.clear();
        udp_.sent.clear();
        lines_.clear();
        request(cs, std::string("3:PPOS1:") + address + ":10.0.0.7:5001");
        EXPECT_TRUE(replies_.empty());
        EXPECT_TRUE(udp_.sent.empty());
        EXPECT_TRUE(printed("Warning: unusable p2p address from " + cs));
    }
    // A bad internal address only keeps the link outside.
    request("GOOD", "3:PPOS1:198.51.100.7:65535:0.0.0.0:1");
    ASSERT_EQ(udp_.sent.size(), 1u);
    EXPECT_EQ(udp_.sent[0].port, 65535);
    EXPECT_EQ(mp_.pilot("GOOD")->internalPort, 0);
}

TEST_F(P2pExchange, HandshakeBytesAndRepeats) {
    RemotePilot& p = linkedPeer();
    ASSERT_EQ(udp_.sent.size(), 1u);
    EXPECT_LE(udp_.sent[0].bytes.size(), 64u);
    const TlvMessage first = udp_.sent[0].message();
    ASSERT_EQ(first.blobLength(TlvCallsign), 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.blob(TlvCallsign)), 4),
              std::string("OWN\0", 4));
    EXPECT_EQ(first.value(TlvPing), 1);
    EXPECT_TRUE(first.has(TlvCallsignQuery));
    EXPECT_TRUE(printed("sent p2p handshake to PEER"));

    // Rounds every 3 s: four repeats with pings, then silence.
    int handshakes = 1, pings = 1;
    for (int round = 0; round < 10; ++round) {
        advance(3000001);
        udp_.sent.clear();
        mp_.update();
        for (const Datagram& d : udp_.sent) {
            const TlvMessage m = d.message();
            EXPECT_EQ(d.address, kPeerExternal);
            if (m.has(TlvCallsign)) ++handshakes;
            if (m.has(TlvPing)) ++pings;
        }
    }
    EXPECT_EQ(handshakes, 5);
    EXPECT_EQ(pings, 4); // none once the fifth handshake went out
    EXPECT_EQ(p.handshakeCount, 5);
}

TEST_F(P2pExchange, CallsignBindsOnlyPendingPeerFromAnnouncedAddress) {
    struct Case {
        const char* name;
        bool linked;
        std::vector<uint8_t> bytes;
        uint32_t from;
        bool binds;
    } cases[] = {
        {"NAT changed the port", true, callsignDatagram("PEER"), kPeerExternal, true},
        {"from the internal address", true, callsignDatagram("PEER"), kPeerInternal, true},
        {"from elsewhere", true, callsignDatagram("PEER"), ip(198, 51, 100, 8), false},
        {"nothing pending", false, callsignDatagram("PEER"), kPeerExternal, false},
        {"no NUL", true, callsignDatagram("PEER", false), kPeerExternal, false},
        {"30 bytes", true, callsignDatagram(std::string(29, 'P')), kPeerExternal, false},
        {"NUL inside", true, callsignDatagram(std::string("PEER\0X", 6)), kPeerExternal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mp_.removeAllPilots();
        udp_.sent.clear();
        if (c.linked) {
            linkedPeer();
            linkedPeer(std::string(29, 'P'));
        } else {
            serverPosition("PEER", 20, ownFeet_);
        }
        udp_.sent.clear();
        deliver(c.bytes, c.from, 6000);
        mp_.update();
        const RemotePilot& p = *mp_.pilot("PEER");
        EXPECT_EQ(p.established, c.binds);
        EXPECT_EQ(p.externalPort, c.binds ? 6000 : c.linked ? 5000 : 0);
        // Only a bound sender is answered (the pong).
        EXPECT_EQ(udp_.sent.size(), c.binds ? 1u : 0u);
    }
    // The longest callsign that binds: 28 characters and the NUL.
    mp_.removeAllPilots();
    RemotePilot& longest = linkedPeer(std::string(28, 'P'));
    deliver(callsignDatagram(std::string(28, 'P')), kPeerExternal, 6000);
    mp_.update();
    EXPECT_TRUE(longest.established);
    // Once bound, another address cannot take the callsign over.
    mp_.removeAllPilots();
    linkedPeer();
    deliver(callsignDatagram("PEER"), kPeerExternal, 6000);
    deliver(callsignDatagram("PEER"), kPeerExternal, 6001);
    mp_.update();
    EXPECT_EQ(mp_.pilot("PEER")->externalPort, 6000);
}

TEST_F(P2pExchange, BrokenCallsignStillLetsOtherItemsThrough) {
    RemotePilot& p = linkedPeer();
    p.sendRate = 8;
    TlvMessage m;
    std::string longName(30, 'X');
    m.setBlob(TlvCallsign, 30, reinterpret_cast<const uint8_t*>(longName.data()));
    m.setValue(TlvRate, 3);
    deliver(encode(m));
    mp_.update();
    EXPECT_EQ(p.peerAskedRate, 3);
    EXPECT_EQ(p.sendRate, 3);
    EXPECT_TRUE(p.established);
}

TEST_F(P2pExchange, PositionsStaleStampsAndServerFallBack) {
    RemotePilot& p = linkedPeer();
    const size_t server = p.receiveHistory.size();
    auto position = [&](uint32_t stamp, float lat = 10.05f) {
        deliver(positionDatagram(lat, 8, float(ownFeet_), stamp));
        mp_.update();
    };
    position(0xFFFFFF00u);
    EXPECT_EQ(p.receiveHistory.size(), server + 1);
    EXPECT_TRUE(printed("p2p positions from PEER"));
    position(0x100); // newer across the wrap
    position(0x100); // same stamp
    position(0x50);  // older
    EXPECT_EQ(p.receiveHistory.size(), server + 2);
    EXPECT_EQ(p.lastPeerStamp, 0x100u);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 91.0f})
        position(0x200, bad);
    EXPECT_EQ(p.receiveHistory.size(), server + 2);

    // While peer positions are fresh the server's are skipped.
    advance(4000000);
    serverPosition("PEER", 20, ownFeet_);
    EXPECT_EQ(p.receiveHistory.size(), server + 2);
    EXPECT_FALSE(printed("no p2p position from PEER"));
    advance(1000001);
    serverPosition("PEER", 20, ownFeet_);
    EXPECT_EQ(p.receiveHistory.size(), server + 3);
    EXPECT_TRUE(printed("no p2p position from PEER for 5 s, using the server's"));
    // A restarted peer starts its stamps anew and is heard again.
    position(0x10);
    EXPECT_EQ(p.receiveHistory.size(), server + 4);
}

TEST_F(P2pExchange, DirectLinkStartingAfterServerReportsNeverRunsTheAircraftBackwards) {
    // 250 kt due east, 5 nm north of the own aircraft: server reports every
    // 5 s, then the first direct position 4.9 s after the last report, then
    // one every 0.2 s; the aircraft is drawn at 20 frames a second.
    int frame = 1;
    mp_.hooks().frameCounter = [&frame] { return frame; };
    const double lat = 10 + 5.0 / 60;
    const double degreesPerSecond = 250.0 / 3600 / (60 * std::cos(lat * 3.141592653589793 / 180));
    double flown = 0; // seconds of flight since the first report
    auto longitude = [&] { return 8.0 + flown * degreesPerSecond; };
    auto serverReport = [&] {
        char line[200];
        std::snprintf(line, sizeof line, "@N:PEER:2000:7:%.6f:%.7f:3000:250:%u:0", lat, longitude(),
                      packAttitude(0, 0, 90, false));
        packet(line);
    };
    request("PEER", "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001");
    std::vector<double> drawn;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            advance(50000);
            flown += 0.05;
            ++frame;
            PlanePosition pos;
            if (planeDataCallback(mp_.planeForCallsign("PEER"), kPlaneDataPosition, &pos,
                                  nullptr) == kPlaneDataNew)
                drawn.push_back(pos.longitude);
        }
    };
    for (int i = 0; i < 3; ++i) { // the third report registers the pilot
        serverReport();
        frames(100);
    }
    serverReport();
    frames(98); // the last report is 4.9 s old
    const size_t beforeLink = drawn.size();
    ASSERT_GT(beforeLink, 0u);
    uint32_t stamp = 700000000;
    for (int i = 0; i < 6; ++i) {
        deliver(positionDatagram(float(lat), float(longitude()), 3000, stamp));
        mp_.update();
        frames(4);
        stamp += 200000;
    }
    ASSERT_TRUE(printed("p2p positions from PEER"));
    ASSERT_GT(drawn.size(), beforeLink + 20);
    for (size_t i = 1; i < drawn.size(); ++i)
        EXPECT_GE(drawn[i], drawn[i - 1]) << "frame " << i << (i > beforeLink ? " (direct)" : "");
    // The direct positions bring it up to where it really is.
    EXPECT_NEAR(drawn.back(), longitude(), 0.02 / 60);
}

TEST_F(P2pExchange, StopMessageBeyondRange) {
    struct Case {
        float lat;
        double feet;
        bool stop;
    } cases[] = {
        {10.1f, 3000, false}, {10.4f, 3000, true}, {10.1f, 9100, true}, {10.1f, 8900, false}};
    uint32_t stamp = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat + c.feet);
        RemotePilot& p = linkedPeer();
        udp_.sent.clear();
        lines_.clear();
        deliver(positionDatagram(c.lat, 8, float(c.feet), stamp++));
        mp_.update();
        EXPECT_EQ(printed("Sent STFU to PEER"), c.stop);
        bool rateZero = false;
        for (const Datagram& d : udp_.sent)
            rateZero |= d.message().has(TlvRate) && d.message().value(TlvRate) == 0;
        EXPECT_EQ(rateZero, c.stop);
        (void)p;
    }
}

TEST_F(P2pExchange, RatesShareTheByteBudget) {
    mp_.init(true, 400, 5000, 0, "A320");
    RemotePilot& a = linkedPeer("ALPHA");
    RemotePilot& b = linkedPeer("BRAVO");
    for (RemotePilot* p : {&a, &b})
        p->distance = 0.5; // weight 1
    udp_.sent.clear();
    mp_.allocateRates();
    EXPECT_EQ(a.sendRate, 6);
    EXPECT_EQ(b.sendRate, 6);
    EXPECT_EQ(a.askedRate, 10);
    EXPECT_TRUE(printed("P2P sent interval 10 to ALPHA"));
    EXPECT_EQ(udp_.sent.size(), 2u);
    // The peer's own wish caps what we send; asking again only on change.
    b.peerAskedRate = 2;
    udp_.sent.clear();
    mp_.allocateRates();
    EXPECT_EQ(b.sendRate, 2);
    EXPECT_TRUE(udp_.sent.empty());
    // Far away or far above: nothing.
    a.distance = 10.6;
    mp_.allocateRates();
    EXPECT_EQ(a.sendRate, 0);
}

TEST(P2pPong, LatencyFromHalfTheRoundTrip) {
    RemotePilot p("X");
    const uint16_t seq = uint16_t(p.nextPingSequence(0xFFFFFF00u));
    p.onPong(uint16_t(seq + 1), 0xFFFFFF00u + 2000); // not ours
    EXPECT_EQ(p.latency, 0u);
    p.onPong(seq, 0xFFFFFF00u + 2000); // across the wrap
    EXPECT_EQ(p.latency, 1000u);
    p.nextPingSequence(100000);
    p.onPong(uint16_t(p.pingSequence), 110000); // half 5000 > 4 * 1000
    EXPECT_EQ(p.latency, 1000u);
    p.nextPingSequence(200000);
    p.onPong(uint16_t(p.pingSequence), 204000); // half 2000
    EXPECT_EQ(p.latency, (2000u + 15 * 1000u) / 16);
}

TEST_F(P2pExchange, OwnPositionsAtTheAllottedRate) {
    RemotePilot& p = linkedPeer(); // 5 nm: weight 0.56
    mp_.allocateRates();
    ASSERT_EQ(p.sendRate, 5);
    int frame = 0;
    auto countOver = [&](int frames, bool wobble) {
        int positions = 0;
        for (int i = 0; i < frames; ++i, ++frame) {
            udp_.sent.clear();
            advance(20000);
            // A steady line is predicted by the peer; a wobble is not.
            ownHeading_ = wobble ? wobbleHeading(frame) : 90.0f;
            mp_.update();
            for (const Datagram& d : udp_.sent)
                if (d.message().has(TlvPosition)) ++positions;
        }
        return positions;
    };
    // Once the peer is heard, lights no longer hurry the messages.
    deliver(positionDatagram(10.05f, 8, 3000, 1));
    countOver(10, false);
    const int still = countOver(500, false); // 10 s: one every 2 s
    EXPECT_GE(still, 4);
    EXPECT_LE(still, 5);
    const int wobbling = countOver(500, true);
    // Passes come every 40 ms (250 in 10 s); the rate and the lights
    // every 5 s let through about 5 a second.
    EXPECT_GE(wobbling, 35);
    EXPECT_LE(wobbling, 60);

    // The message is the own position in feet with a fresh stamp, and the
    // lights word only while it is due.
    auto positionSent = [&]() -> const Datagram* {
        for (const Datagram& d : udp_.sent)
            if (d.message().has(TlvPosition)) return &d;
        return nullptr;
    };
    udp_.sent.clear();
    advance(2000001);
    ownHeading_ = 90;
    mp_.update();
    const Datagram* sent = positionSent();
    ASSERT_TRUE(sent);
    TlvPositionData d;
    const TlvMessage m = sent->message();
    ASSERT_TRUE(decodeTlvPosition(m.blob(TlvPosition), m.blobLength(TlvPosition), d));
    EXPECT_NEAR(d.altitudeFt, 3000, 0.01);
    EXPECT_EQ(d.stamp, clock_);
    EXPECT_TRUE(m.has(TlvSurfaces)); // the last peer position is too old
    deliver(positionDatagram(10.05f, 8, 3000, 2));
    mp_.update();
    udp_.sent.clear();
    advance(2000001);
    mp_.update();
    ASSERT_TRUE(positionSent());
    EXPECT_FALSE(positionSent()->message().has(TlvSurfaces));
}

TEST_F(P2pExchange, ClockStartingJustBelowTheWrap) {
    clock_ = 0xFFFFFFFFu - 1500000;
    RemotePilot& p = linkedPeer();
    mp_.allocateRates();
    int rounds = 0, positions = 0;
    for (int i = 0; i < 350; ++i) { // 7 s across the wrap
        udp_.sent.clear();
        advance(20000);
        ownHeading_ = wobbleHeading(i);
        mp_.update();
        for (const Datagram& d : udp_.sent) {
            if (d.message().has(TlvCallsign)) ++rounds;
            if (d.message().has(TlvPosition)) ++positions;
        }
    }
    EXPECT_EQ(rounds, 2);     // repeats 3 s and 6 s after the first handshake
    EXPECT_GE(positions, 30); // 5 a second
    // Peer positions stay fresh across the wrap too.
    deliver(positionDatagram(10.05f, 8, 3000, 5));
    mp_.update();
    const size_t n = p.receiveHistory.size();
    serverPosition("PEER", 20, ownFeet_);
    EXPECT_EQ(p.receiveHistory.size(), n);
}

TEST_F(P2pExchange, AtMost64DatagramsAFrame) {
    linkedPeer();
    for (int i = 0; i < 100; ++i)
        deliver({1, 2, 3, 4, 5}, ip(192, 0, 2, 1), 9);
    mp_.update();
    EXPECT_EQ(udp_.inbox.size(), 36u);
    mp_.update();
    EXPECT_TRUE(udp_.inbox.empty());
}

// Lines of the log that contain text.
size_t logLinesWith(const std::string& text) {
    size_t n = 0;
    const std::string& log = host::log();
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

TEST_F(P2pExchange, BrokenDatagramFloodLogsOneLineASecondAndCountsTheRest) {
    setLogSink(&XPLMDebugString);
    linkedPeer();
    // A blob that claims 20 bytes where 2 follow, from anyone.
    const std::vector<uint8_t> broken = {0x05, 0x02, 0x00, 0x14, 1, 2};
    for (int i = 0; i < 100; ++i)
        deliver(broken, ip(192, 0, 2, 1), 9);
    mp_.update();
    mp_.update();
    ASSERT_TRUE(udp_.inbox.empty());
    EXPECT_EQ(logLinesWith("X-Wemp: broken packet - length is 20 but total packetlen is 6\r\n"),
              1u);
    EXPECT_EQ(logLinesWith("more broken peer-to-peer packets"), 0u);

    // Once the second is over the count is told, even when the flood has stopped.
    advance(1000000);
    mp_.update();
    EXPECT_EQ(logLinesWith("X-Wemp: 99 more broken peer-to-peer packets were not logged\r\n"), 1u);
    mp_.update();
    EXPECT_EQ(logLinesWith("more broken peer-to-peer packets"), 1u);

    // A broken datagram a second later is logged again.
    advance(1000000);
    deliver(broken, ip(192, 0, 2, 1), 9);
    mp_.update();
    EXPECT_EQ(logLinesWith("broken packet - "), 2u);
    EXPECT_EQ(logLinesWith("more broken peer-to-peer packets"), 1u);
    setLogSink(nullptr);
}

TEST_F(P2pExchange, NothingWhileMultiplayerIsOff) {
    multiplayerOn_ = false;
    request("PEER", "3:PPOS1:198.51.100.7:5000:10.0.0.7:5001");
    EXPECT_TRUE(replies_.empty());
    deliver(callsignDatagram("PEER"));
    mp_.update();
    EXPECT_EQ(udp_.reads, 0);
    EXPECT_TRUE(udp_.sent.empty());
    multiplayerOn_ = true;
    mp_.update();
    EXPECT_GT(udp_.reads, 0);
}

} // namespace
