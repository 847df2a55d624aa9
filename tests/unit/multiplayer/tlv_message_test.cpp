#include "plugin/multiplayer/tlv_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace xwemp;

namespace {

std::vector<uint8_t> encode(const TlvMessage& msg, uint16_t capacity = 511) {
    std::vector<uint8_t> out(capacity);
    uint16_t len = 0;
    if (!msg.serialize(out.data(), capacity, len)) return {};
    out.resize(len);
    return out;
}

void setCallsign(TlvMessage& msg, const char* callsign) {
    msg.setBlob(TlvCallsign, static_cast<uint16_t>(std::strlen(callsign) + 1),
                reinterpret_cast<const uint8_t*>(callsign));
}

} // namespace

TEST(TlvMessage, EncodesItemsInIdOrder) {
    TlvMessage ping;
    ping.setValue(TlvPing, 7);
    ping.setValue(TlvCallsignQuery, 0);
    EXPECT_EQ(encode(ping), (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x07, 0x05, 0x05, 0x00, 0x00}));

    TlvMessage callsign;
    setCallsign(callsign, "ABC");
    EXPECT_EQ(callsign.encodedSize(), 8u);
    EXPECT_EQ(encode(callsign),
              (std::vector<uint8_t>{0x05, 0x06, 0x00, 0x04, 0x41, 0x42, 0x43, 0x00}));

    // Set out of order: callsign, ping, query -> ping, query, callsign on the wire.
    TlvMessage mixed;
    setCallsign(mixed, "ABC");
    mixed.setValue(TlvPing, 1);
    mixed.setValue(TlvCallsignQuery, 0);
    EXPECT_EQ(encode(mixed),
              (std::vector<uint8_t>{0x04, 0x01, 0x00, 0x01, 0x05, 0x05, 0x00, 0x00, 0x05, 0x06,
                                    0x00, 0x04, 0x41, 0x42, 0x43, 0x00}));
}

TEST(TlvMessage, KindFollowsIdParity) {
    TlvMessage msg;
    const uint8_t bytes[2] = {1, 2};
    EXPECT_FALSE(msg.setValue(TlvPosition, 5));
    EXPECT_FALSE(msg.setBlob(TlvPing, 2, bytes));
    EXPECT_FALSE(msg.has(TlvPosition));
    EXPECT_FALSE(msg.has(TlvPing));
    EXPECT_EQ(msg.encodedSize(), 0u);

    ASSERT_TRUE(msg.setValue(TlvRate, 3));
    ASSERT_TRUE(msg.setBlob(TlvSurfaces, 2, bytes));
    EXPECT_EQ(msg.value(TlvSurfaces), 0); // even id
    EXPECT_EQ(msg.value(TlvPong), 0);     // absent
    EXPECT_EQ(msg.blob(TlvRate), nullptr);
    EXPECT_EQ(msg.blobLength(TlvRate), 0);
    EXPECT_EQ(msg.blob(TlvCallsign), nullptr);
    EXPECT_EQ(msg.value(TlvRate), 3);
    EXPECT_EQ(msg.blobLength(TlvSurfaces), 2);
}

TEST(TlvMessage, ParsesDatagrams) {
    TlvMessage msg;
    const uint8_t pong[] = {0x04, 0x03, 0x00, 0x09};
    msg.parse(pong, sizeof pong);
    EXPECT_TRUE(msg.has(TlvPong));
    EXPECT_EQ(msg.value(TlvPong), 9);

    // Parsing starts from a cleared message.
    const uint8_t callsign[] = {0x05, 0x06, 0x00, 0x04, 'X', 'Y', 'Z', 0x00};
    msg.parse(callsign, sizeof callsign);
    EXPECT_FALSE(msg.has(TlvPong));
    ASSERT_EQ(msg.blobLength(TlvCallsign), 4);
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.blob(TlvCallsign)), "XYZ");
}

TEST(TlvMessage, BrokenDatagramsKeepEarlierItemsAndSayWhyWithoutPrinting) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* why;
    };
    const Case cases[] = {
        // Blob claims 20 bytes, only 10 follow.
        {"short blob",
         {0x04, 0x01, 0x00, 0x02, 0x05, 0x02, 0x00, 0x14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         "broken packet - length is 20 but total packetlen is 18"},
        // Two bytes of a next item header.
        {"trailing fragment",
         {0x04, 0x01, 0x00, 0x02, 0x05, 0x05},
         "broken packet - 2 bytes left where an item should begin"},
        {"value header cut",
         {0x04, 0x01, 0x00, 0x02, 0x04},
         "broken packet - 1 bytes left where an item should begin"},
    };
    TlvMessage msg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(msg.parse(c.bytes.data(), static_cast<int>(c.bytes.size())));
        // A flood of these must not become a flood of console lines.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(msg.brokenText(), c.why);
        EXPECT_EQ(msg.value(TlvPing), 2);
        EXPECT_FALSE(msg.has(TlvPosition));
        EXPECT_FALSE(msg.has(TlvCallsignQuery));
    }
    // A whole datagram after a broken one leaves no reason behind.
    const uint8_t pong[] = {0x04, 0x03, 0x00, 0x09};
    EXPECT_TRUE(msg.parse(pong, sizeof pong));
    EXPECT_EQ(msg.brokenText(), "");
}

TEST(TlvMessage, GrowsPastItsFirstBufferAndRefusesSmallOutput) {
    TlvMessage msg;
    EXPECT_EQ(msg.capacity(), 1024);
    std::vector<uint8_t> big(1000, 0xAB), more(100, 0xCD);
    ASSERT_TRUE(msg.setBlob(2, 1000, big.data()));
    ASSERT_TRUE(msg.setBlob(4, 100, more.data()));
    EXPECT_GT(msg.capacity(), 1100);
    EXPECT_EQ(msg.encodedSize(), 1108u);
    // The first blob survived the move to the larger buffer.
    EXPECT_EQ(std::vector<uint8_t>(msg.blob(2), msg.blob(2) + 1000), big);
    EXPECT_EQ(std::vector<uint8_t>(msg.blob(4), msg.blob(4) + 100), more);

    std::vector<uint8_t> out(2000, 0x11);
    uint16_t len = 77;
    EXPECT_FALSE(msg.serialize(out.data(), 1107, len));
    EXPECT_EQ(len, 77);
    EXPECT_EQ(out[0], 0x11); // nothing written
    ASSERT_TRUE(msg.serialize(out.data(), 1108, len));
    EXPECT_EQ(len, 1108);

    // A datagram larger than the buffer is read whole.
    TlvMessage reader;
    reader.parse(out.data(), len);
    EXPECT_EQ(reader.blobLength(2), 1000);
    EXPECT_EQ(reader.blobLength(4), 100);
    EXPECT_EQ(reader.blob(4)[99], 0xCD);
}

TEST(TlvMessage, RefusesAnEncodedSizePast16Bits) {
    TlvMessage msg;
    std::vector<uint8_t> blob(65535, 1);
    ASSERT_TRUE(msg.setBlob(2, 65535, blob.data()));
    EXPECT_EQ(msg.encodedSize(), 65539u); // would wrap to 3 in 16 bits
    std::vector<uint8_t> out(65535);
    uint16_t len = 0;
    EXPECT_FALSE(msg.serialize(out.data(), 65535, len));
    EXPECT_EQ(len, 0);
}

TEST(TlvMessage, PositionPayloadRoundTrip) {
    TlvPositionData pos;
    pos.latitude = 47.25f;
    pos.longitude = -122.5f;
    pos.altitudeFt = 3280.8399f;
    pos.attitude = packPositionAttitude(-5.0f, 10.0f, 270.0f, true);
    pos.stamp = 0xDEADBEEF;

    uint8_t bytes[kTlvPositionSize];
    encodeTlvPosition(pos, bytes);
    // Big-endian float 47.25 = 0x423D0000; the stamp closes the payload.
    EXPECT_EQ(bytes[0], 0x42);
    EXPECT_EQ(bytes[1], 0x3D);
    EXPECT_EQ(bytes[16], 0xDE);
    EXPECT_EQ(bytes[19], 0xEF);

    TlvMessage msg;
    msg.setBlob(TlvPosition, kTlvPositionSize, bytes);
    const std::vector<uint8_t> wire = encode(msg, 63);
    ASSERT_EQ(wire.size(), 24u);
    TlvMessage reader;
    reader.parse(wire.data(), static_cast<int>(wire.size()));

    TlvPositionData back;
    ASSERT_TRUE(decodeTlvPosition(reader.blob(TlvPosition), reader.blobLength(TlvPosition), back));
    EXPECT_EQ(back.latitude, pos.latitude);
    EXPECT_EQ(back.longitude, pos.longitude);
    EXPECT_EQ(back.altitudeFt, pos.altitudeFt);
    EXPECT_EQ(back.attitude, pos.attitude);
    EXPECT_EQ(back.stamp, pos.stamp);
    EXPECT_FALSE(decodeTlvPosition(bytes, 19, back));
}

TEST(TlvMessage, PositionAttitudeFields) {
    // -5 deg pitch = -14 units in the top 10 bits; bank 10 = 28; heading 270 = 768.
    const uint32_t word = packPositionAttitude(-5.0f, 10.0f, 270.0f, true);
    EXPECT_EQ(word >> 22, uint32_t(-14) & 0x3FFu);
    EXPECT_EQ((word >> 12) & 0x3FFu, 28u);
    EXPECT_EQ((word >> 2) & 0x3FFu, 768u);
    EXPECT_EQ(word & 3u, 2u);
    EXPECT_EQ(packPositionAttitude(0, -1.0f, 0, false), (uint32_t(-2) << 12) & 0x003FF000u);
}

TEST(TlvMessage, RepeatedBlobIdCountsOnce) {
    // The same blob id twice: the later one is kept and the size matches what is written.
    const uint8_t datagram[] = {0x00, 0x02, 0x00, 0x01, 0xAA, 0x00, 0x02, 0x00, 0x00};
    TlvMessage msg;
    msg.parse(datagram, sizeof datagram);
    EXPECT_EQ(msg.blobLength(2), 0);
    EXPECT_EQ(msg.encodedSize(), 4u);
    EXPECT_EQ(encode(msg), (std::vector<uint8_t>{0x00, 0x02, 0x00, 0x00}));
}
