/*
 * Holds the items of one exchange datagram and converts them to and from bytes. Odd ids keep a
 * 16-bit value in a map. Even ids keep a length and an offset into one growing byte buffer, which
 * blob() points into. serialize() writes both kinds in ascending id order, each as a big-endian id
 * and value or length, with the blob bytes following; parse() reverses this after clearing the
 * message. The position helpers give the TlvPosition payload a fixed big-endian layout.
 */
#include "plugin/multiplayer/tlv_message.h"

#include "plugin/core/nav_helpers.h"

#include <cmath>
#include <cstring>

namespace xwemp {

namespace {
bool isValueId(uint16_t id) {
    // The low bit picks the kind: 1285 is a value and 1286 is a blob.
    return (id & 1u) != 0;
}

// All integers go on the wire big-endian, whatever the host order.
void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
void putU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
uint32_t getU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
// The float's bits are copied unchanged and sent as a big-endian word, so both ends must use the
// same float format.
void putFloat(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(p, bits);
}
float getFloat(const uint8_t* p) {
    const uint32_t bits = getU32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
} // namespace

TlvMessage::TlvMessage() : buffer_(static_cast<size_t>(capacity_)) {}

void TlvMessage::grow(int size) {
    // Never shrinks; a size below the capacity leaves the buffer as it is.
    if (size < capacity_) return;
    buffer_.resize(static_cast<size_t>(size));
    capacity_ = size;
}

bool TlvMessage::setValue(uint16_t id, uint16_t value) {
    if (!isValueId(id)) return false;
    values_[id] = value;
    return true;
}

bool TlvMessage::setBlob(uint16_t id, uint16_t length, const uint8_t* bytes) {
    if (isValueId(id)) return false;
    // The extra 128 bytes spare a resize for small blobs that follow. Growing can move the buffer,
    // so pointers from blob() become stale.
    if (used_ + length > capacity_) grow(used_ + length + 128);
    // A repeated id overwrites its length and offset, but its old bytes stay in the buffer and
    // still count in used_.
    blobLengths_[id] = length;
    blobOffsets_[id] = used_;
    if (length > 0) std::memcpy(buffer_.data() + used_, bytes, length);
    used_ += length;
    return true;
}

bool TlvMessage::has(uint16_t id) const {
    return isValueId(id) ? values_.count(id) != 0 : blobLengths_.count(id) != 0;
}

uint16_t TlvMessage::value(uint16_t id) const {
    if (!isValueId(id)) return 0;
    auto it = values_.find(id);
    // Also 0 for a missing id, so has() is needed to tell a stored 0 from no item.
    return it == values_.end() ? 0 : it->second;
}

const uint8_t* TlvMessage::blob(uint16_t id) const {
    if (isValueId(id)) return nullptr;
    auto it = blobOffsets_.find(id);
    return it == blobOffsets_.end() ? nullptr : buffer_.data() + it->second;
}

uint16_t TlvMessage::blobLength(uint16_t id) const {
    if (isValueId(id)) return 0;
    auto it = blobLengths_.find(id);
    return it == blobLengths_.end() ? 0 : it->second;
}

uint32_t TlvMessage::encodedSize() const {
    // Summed from the items, not from the buffer: a datagram that repeats a
    // blob id leaves unused bytes behind in the buffer.
    uint32_t size = 4u * static_cast<uint32_t>(values_.size() + blobLengths_.size());
    // Example: one value and a 20-byte TlvPosition blob give 4 + 4 + 20 = 28 bytes.
    for (const auto& blob : blobLengths_)
        size += blob.second;
    return size;
}

bool TlvMessage::serialize(uint8_t* out, uint16_t capacity, uint16_t& length) const {
    const uint32_t size = encodedSize();
    // A size past 16 bits would wrap; such a message is not sent at all.
    if (size > 0xFFFFu || size > capacity) return false;
    auto v = values_.begin();
    auto b = blobLengths_.begin();
    uint8_t* p = out;
    // Merges the two sorted maps by id. Ids never tie because values are odd and blobs are even.
    while (v != values_.end() || b != blobLengths_.end()) {
        if (b == blobLengths_.end() || (v != values_.end() && v->first < b->first)) {
            putU16(p, v->first);
            putU16(p + 2, v->second);
            p += 4;
            ++v;
        } else {
            putU16(p, b->first);
            putU16(p + 2, b->second);
            if (b->second > 0)
                std::memcpy(p + 4, buffer_.data() + blobOffsets_.at(b->first), b->second);
            p += 4 + b->second;
            ++b;
        }
    }
    length = static_cast<uint16_t>(size);
    return true;
}

bool TlvMessage::parse(const uint8_t* data, int length) {
    clear();
    brokenText_.clear();
    if (!data || length <= 0) return true;
    // Growing to the datagram length up front fits every blob, since the blob bytes never exceed
    // it.
    if (length > capacity_) grow(length);
    int p = 0;
    while (p < length) {
        if (length - p < 4) {
            // Never read past the datagram for a header cut short.
            brokenText_ = "broken packet - " + std::to_string(length - p) +
                          " bytes left where an item should begin";
            return false;
        }
        const uint16_t id = getU16(data + p);
        const uint16_t field = getU16(data + p + 2);
        p += 4;
        if (isValueId(id)) {
            // When a datagram repeats an id, the last item wins.
            setValue(id, field);
        } else {
            // Example: a 10-byte datagram whose blob header gives length 8 has 6 bytes left, so
            // parsing stops here.
            if (length - p < field) {
                brokenText_ = "broken packet - length is " + std::to_string(field) +
                              " but total packetlen is " + std::to_string(length);
                return false;
            }
            setBlob(id, field, data + p);
            p += field;
        }
    }
    return true;
}

void TlvMessage::clear() {
    values_.clear();
    blobLengths_.clear();
    blobOffsets_.clear();
    used_ = 0;
}

void encodeTlvPosition(const TlvPositionData& position, uint8_t out[kTlvPositionSize]) {
    // Latitude, longitude and altitude sit at bytes 0, 4 and 8, the attitude at 12 and the stamp
    // at 16.
    putFloat(out, position.latitude);
    putFloat(out + 4, position.longitude);
    putFloat(out + 8, position.altitudeFt);
    putU32(out + 12, position.attitude);
    putU32(out + 16, position.stamp);
}

bool decodeTlvPosition(const uint8_t* bytes, int length, TlvPositionData& position) {
    // Any bytes past the first 20 are ignored.
    if (!bytes || length < kTlvPositionSize) return false;
    position.latitude = getFloat(bytes);
    position.longitude = getFloat(bytes + 4);
    position.altitudeFt = getFloat(bytes + 8);
    position.attitude = getU32(bytes + 12);
    position.stamp = getU32(bytes + 16);
    return true;
}

uint32_t packPositionAttitude(float pitch, float roll, float heading, bool onGround) {
    return packAttitude(pitch, roll, heading, onGround);
}

} // namespace xwemp
