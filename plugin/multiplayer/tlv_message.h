#pragma once
// The binary message of the peer-to-peer exchange: numbered items, each a
// 16-bit value (odd id) or a run of bytes (even id), in one UDP datagram.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace xwemp {

enum TlvId : uint16_t {
    TlvPing = 1025,
    TlvPong = 1027,
    TlvRate = 1281,
    TlvPosition = 1282,
    TlvSurfaces = 1284,
    TlvCallsignQuery = 1285,
    TlvCallsign = 1286,
};

class TlvMessage {
  public:
    TlvMessage();

    bool setValue(uint16_t id, uint16_t value);
    bool setBlob(uint16_t id, uint16_t length, const uint8_t* bytes);
    bool has(uint16_t id) const;
    uint16_t value(uint16_t id) const;
    const uint8_t* blob(uint16_t id) const;
    uint16_t blobLength(uint16_t id) const;
    // Bytes on the wire; above 65535 the message cannot be sent.
    uint32_t encodedSize() const;
    // False, nothing written, when the message does not fit into capacity bytes.
    bool serialize(uint8_t* out, uint16_t capacity, uint16_t& length) const;
    // False when the datagram ends inside an item: the items before it are
    // kept, and brokenText() says what was wrong. Prints nothing, so a flood of
    // broken datagrams costs no console or log lines here.
    bool parse(const uint8_t* data, int length);
    // Why the last parse stopped early, without a line end; "" after a whole datagram.
    const std::string& brokenText() const { return brokenText_; }
    void clear();

    int capacity() const { return capacity_; }

  private:
    void grow(int size);

    int32_t capacity_ = 1024;
    int32_t used_ = 0;
    std::vector<uint8_t> buffer_;
    std::map<uint16_t, uint16_t> values_;
    std::map<uint16_t, uint16_t> blobLengths_;
    std::map<uint16_t, int32_t> blobOffsets_;
    std::string brokenText_;
};

// The 20-byte payload of TlvPosition.
struct TlvPositionData {
    float latitude = 0;
    float longitude = 0;
    float altitudeFt = 0;
    uint32_t attitude = 0; // packed attitude word, pitch and bank not negated
    uint32_t stamp = 0;    // sender's microsecond clock when sampled
};

constexpr int kTlvPositionSize = 20;

void encodeTlvPosition(const TlvPositionData& position, uint8_t out[kTlvPositionSize]);
// False when fewer than 20 bytes are given.
bool decodeTlvPosition(const uint8_t* bytes, int length, TlvPositionData& position);
// Attitude word of a position: degrees times 1024/360, truncated toward zero.
uint32_t packPositionAttitude(float pitch, float roll, float heading, bool onGround);

} // namespace xwemp
