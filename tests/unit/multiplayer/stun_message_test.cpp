#include "plugin/multiplayer/stun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace xwemp;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const StunMessage& msg) {
    Bytes out(512);
    out.resize(encodeStunMessage(msg, out.data(), out.size()));
    return out;
}

// A 20-byte header with the given attribute bytes and a fitting length.
Bytes message(const Bytes& attributes, uint16_t type = kStunBindingResponse) {
    Bytes m = {uint8_t(type >> 8), uint8_t(type), uint8_t(attributes.size() >> 8),
               uint8_t(attributes.size())};
    for (int i = 0; i < 16; ++i)
        m.push_back(uint8_t(0xA0 + i));
    m.insert(m.end(), attributes.begin(), attributes.end());
    return m;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kMapped = {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x13, 0x88, 192, 0, 2, 7};
const Bytes kChanged = {0x00, 0x05, 0x00, 0x08, 0x00, 0x01, 0x0D, 0x97, 192, 0, 2, 9};

} // namespace

TEST(StunMessage, TestRequestsCarryTheirChangeFlags) {
    struct Case {
        int test;
        uint8_t flags;
    };
    for (Case c : {Case{1, 0}, Case{2, 4}, Case{3, 2}, Case{10, 0}, Case{11, 0}}) {
        SCOPED_TRACE(c.test);
        const StunMessage req = buildTestRequest(c.test);
        const Bytes bytes = encode(req);
        ASSERT_EQ(bytes.size(), 28u);
        EXPECT_EQ(bytes[0], 0x00);
        EXPECT_EQ(bytes[1], 0x01); // Binding Request
        EXPECT_EQ(bytes[2], 0x00);
        EXPECT_EQ(bytes[3], 0x08);
        EXPECT_EQ(bytes[4], c.test); // the test number opens the transaction id
        EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 20),
                  Bytes(req.id.begin(), req.id.end()));
        EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.end()),
                  (Bytes{0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, c.flags}));
    }
}

TEST(StunMessage, TransactionIdsDiffer) {
    std::set<std::array<uint8_t, 16>> ids;
    for (int i = 0; i < 50; ++i)
        ids.insert(buildTestRequest(1).id);
    EXPECT_EQ(ids.size(), 50u);
}

TEST(StunMessage, EncodeRefusesASmallBuffer) {
    uint8_t buf[27];
    EXPECT_EQ(encodeStunMessage(buildTestRequest(1), buf, sizeof buf), 0u);
}

TEST(StunMessage, EncodedAnswersParseBack) {
    StunMessage answer;
    answer.msgType = kStunBindingResponse;
    answer.id = buildTestRequest(2).id;
    answer.hasMappedAddress = true;
    answer.mappedAddress.family = 1;
    answer.mappedAddress.ipv4 = {5000, 0xC0000207};
    answer.hasSourceAddress = true;
    answer.sourceAddress.family = 1;
    answer.sourceAddress.ipv4 = {3478, 0x7F000002};
    answer.hasChangedAddress = true;
    answer.changedAddress.family = 1;
    answer.changedAddress.ipv4 = {3479, 0x7F000002};
    answer.hasServerName = true;
    std::string name = "test"; // a multiple of 4
    std::copy(name.begin(), name.end(), answer.serverName.value);
    answer.serverName.sizeValue = 4;
    answer.hasErrorCode = true;
    answer.errorCode.errorClass = 4;
    answer.errorCode.number = 20;
    answer.errorCode.sizeReason = 4;
    std::copy_n("Nope", 4, answer.errorCode.reason);

    const Bytes bytes = encode(answer);
    StunMessage back;
    ASSERT_TRUE(parseStunMessage(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.msgType, kStunBindingResponse);
    EXPECT_EQ(back.id, answer.id);
    ASSERT_TRUE(back.hasMappedAddress);
    EXPECT_EQ(back.mappedAddress.ipv4, answer.mappedAddress.ipv4);
    EXPECT_EQ(back.changedAddress.ipv4, answer.changedAddress.ipv4);
    EXPECT_EQ(back.sourceAddress.ipv4, answer.sourceAddress.ipv4);
    EXPECT_STREQ(back.serverName.value, "test");
    EXPECT_EQ(back.errorCode.number, 20);
    EXPECT_STREQ(back.errorCode.reason, "Nope");
}

TEST(StunMessage, ParseTable) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
    };
    const Bytes header = message({});
    Bytes wrongLength = message(kMapped);
    wrongLength[3] = 8;
    Bytes attrPastEnd = message(kMapped);
    attrPastEnd[23] = 9; // MappedAddress claims 9 bytes, 8 remain
    Bytes ipv6 = kMapped;
    ipv6[5] = 2;
    Bytes family7 = kMapped;
    family7[5] = 7;
    Bytes mappedShort = {0x00, 0x01, 0x00, 0x04, 0x00, 0x01, 0x13, 0x88};
    const Bytes unknownLow = {0x00, 0x30, 0x00, 0x04, 1, 2, 3, 4};
    const Bytes unknownHigh = {0x80, 0x28, 0x00, 0x04, 1, 2, 3, 4};
    // Servers of today send XOR-MAPPED-ADDRESS as 0x0020; it must not sink the answer.
    const Bytes xorMapped = {0x00, 0x20, 0x00, 0x08, 0x00, 0x01,
                             0x32, 0x9A, 0xE1, 0x12, 0xA4, 0x42};
    const Bytes errorTooShort = {0x00, 0x09, 0x00, 0x02, 0, 0};
    Bytes errorTooLong = {0x00, 0x09, 0x01, 0x06}; // 262
    errorTooLong.resize(4 + 262, 'x');
    Bytes errorLongest = {0x00, 0x09, 0x01, 0x05}; // 261: 257 bytes of reason
    errorLongest.resize(4 + 261, 'x');
    Bytes stringOdd = {0x00, 0x06, 0x00, 0x03, 'a', 'b', 'c', 0};
    stringOdd.resize(7);
    Bytes stringLong = {0x00, 0x06, 0x01, 0x00};
    stringLong.resize(4 + 256, 'u');
    const Bytes integrity19 = concat({{0x00, 0x08, 0x00, 0x13}, Bytes(19, 0)});
    const Bytes change3 = {0x00, 0x03, 0x00, 0x03, 0, 0, 4};

    const Case cases[] = {
        {"empty message of 20 bytes", header, true},
        {"19 bytes", Bytes(header.begin(), header.end() - 1), false},
        {"mapped and changed", message(concat({kMapped, kChanged})), true},
        {"length field disagrees with size", wrongLength, false},
        {"attribute past the end", attrPastEnd, false},
        {"attribute header cut short", message({0x00, 0x01}), false},
        {"ipv6 family", message(ipv6), false},
        {"unknown family", message(family7), false},
        {"address of 4 bytes", message(mappedShort), false},
        {"unknown mandatory attribute", message(concat({kMapped, unknownLow})), false},
        {"unknown optional attribute skipped", message(concat({unknownHigh, kMapped})), true},
        {"xor mapped address under 0x0020", message(concat({kMapped, xorMapped})), true},
        {"error code under 4 bytes", message(errorTooShort), false},
        {"error code of 262 bytes", message(errorTooLong), false},
        {"error code of 261 bytes", message(errorLongest), true},
        {"username not a multiple of 4", message(stringOdd), false},
        {"username of 256 bytes", message(stringLong), false},
        {"message integrity of 19 bytes", message(integrity19), false},
        {"change request of 3 bytes", message(change3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StunMessage msg;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parseStunMessage(c.bytes.data(), c.bytes.size(), msg), c.ok);
        testing::internal::GetCapturedStderr();
    }

    StunMessage msg;
    const Bytes both = message(concat({unknownHigh, kMapped, kChanged}));
    ASSERT_TRUE(parseStunMessage(both.data(), both.size(), msg));
    EXPECT_EQ(msg.mappedAddress.ipv4, (StunAddress{5000, 0xC0000207}));
    EXPECT_EQ(msg.changedAddress.ipv4, (StunAddress{3479, 0xC0000209}));

    const Bytes longest = message(errorLongest);
    ASSERT_TRUE(parseStunMessage(longest.data(), longest.size(), msg));
    EXPECT_EQ(msg.errorCode.sizeReason, 257);
    EXPECT_EQ(std::string(msg.errorCode.reason).size(), 257u);
}

TEST(StunMessage, ErrorLinesNameTheFault) {
    const Bytes header = message({});
    StunMessage msg;
    testing::internal::CaptureStderr();
    parseStunMessage(header.data(), 19, msg);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad message"), std::string::npos);

    Bytes ipv6 = kMapped;
    ipv6[5] = 2;
    const Bytes m = message(ipv6);
    testing::internal::CaptureStderr();
    parseStunMessage(m.data(), m.size(), msg);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ipv6 not supported"), std::string::npos) << err;
    EXPECT_NE(err.find("problem parsing MappedAddress"), std::string::npos) << err;
}

TEST(StunServerText, ParseTable) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t addr;
        uint16_t port;
    };
    const Case cases[] = {
        {"10.0.0.1", true, 0x0A000001, 3478},
        {"10.0.0.1:5000", true, 0x0A000001, 5000},
        {"127.0.0.1:3478x", true, 0x7F000001, 3478}, // trailing text: default port
        {"127.0.0.1:80", false, 0, 0xFFFF},          // below 1024
        {"127.0.0.1:1024", true, 0x7F000001, 1024},
        {"127.0.0.1:65534", true, 0x7F000001, 65534},
        {"127.0.0.1:65535", false, 0, 0xFFFF},
        {"127.0.0.1:", false, 0, 0xFFFF},
        {"127.0.0.1:-4000", false, 0, 0xFFFF},
        {"255.255.255.255", true, 0xFFFFFFFF, 3478},
        {"10.0.0.300", false, 0, 0xFFFF}, // not turned into 255.255.255.255
        {"1.2.3", false, 0, 0xFFFF},
        {"10.0.0.1 ", false, 0, 0xFFFF},
        {"", false, 0, 0xFFFF},
        {":3478", false, 0, 0xFFFF},
        {"localhost:4000", true, 0x7F000001, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StunAddress a;
        testing::internal::CaptureStderr();
        EXPECT_EQ(parseStunServer(c.text, a), c.ok);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(a.addr, c.addr);
        EXPECT_EQ(a.port, c.port);
    }
}

TEST(StunServerText, RandomPortsStayInRange) {
    for (int i = 0; i < 200; ++i) {
        const uint16_t p = randomStunPort();
        EXPECT_GE(p, 16384);
        EXPECT_LE(p, 32767);
    }
}
