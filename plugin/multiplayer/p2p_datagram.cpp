#include "plugin/multiplayer/p2p_datagram.h"

#include <cmath>
#include <cstring>

namespace xwemp {

namespace {
// The same bounds as a server position report.
constexpr float kMinAltitudeFt = -2000;
constexpr float kMaxAltitudeFt = 150000;

bool usablePosition(const TlvPositionData& p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.altitudeFt) &&
           std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180 &&
           p.altitudeFt >= kMinAltitudeFt && p.altitudeFt <= kMaxAltitudeFt;
}

bool parseSmallDecimal(const std::string& text, size_t maxDigits, uint32_t& value) {
    if (text.empty() || text.size() > maxDigits) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + uint32_t(c - '0');
    }
    return true;
}
} // namespace

bool readP2pDatagram(const uint8_t* data, int length, P2pDatagram& out) {
    out = P2pDatagram();
    if (!data || length < 4) return false;
    TlvMessage msg;
    if (!msg.parse(data, length)) out.brokenText = msg.brokenText();
    if (msg.has(TlvPing)) {
        out.hasPing = true;
        out.ping = msg.value(TlvPing);
    }
    if (msg.has(TlvPong)) {
        out.hasPong = true;
        out.pong = msg.value(TlvPong);
    }
    out.callsignQuery = msg.has(TlvCallsignQuery);
    if (msg.has(TlvCallsign)) {
        const uint16_t n = msg.blobLength(TlvCallsign);
        const uint8_t* bytes = msg.blob(TlvCallsign);
        // A NUL inside would let "A\0B" stand for "A".
        if (n >= 2 && n <= 29 && bytes[n - 1] == 0 && !std::memchr(bytes, 0, n - 1u)) {
            out.hasCallsign = true;
            out.callsign.assign(reinterpret_cast<const char*>(bytes), n - 1u);
        }
    }
    if (msg.has(TlvRate)) {
        out.hasRate = true;
        out.rate = msg.value(TlvRate);
    }
    if (msg.has(TlvPosition)) {
        TlvPositionData p;
        if (decodeTlvPosition(msg.blob(TlvPosition), msg.blobLength(TlvPosition), p) &&
            usablePosition(p)) {
            out.hasPosition = true;
            out.position = p;
        }
    }
    if (msg.has(TlvSurfaces) && msg.blobLength(TlvSurfaces) >= 4) {
        const uint8_t* b = msg.blob(TlvSurfaces);
        out.hasSurfaces = true;
        out.lightsWord =
            (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    return true;
}

bool parseDottedIpv4(const std::string& text, uint32_t& address) {
    uint32_t result = 0;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const size_t end = part < 3 ? text.find('.', start) : text.size();
        if (end == std::string::npos) return false;
        uint32_t octet = 0;
        if (!parseSmallDecimal(text.substr(start, end - start), 3, octet) || octet > 255)
            return false;
        result = (result << 8) | octet;
        start = end + 1;
    }
    address = result;
    return true;
}

std::string dottedIpv4(uint32_t a) {
    return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 255) + "." +
           std::to_string((a >> 8) & 255) + "." + std::to_string(a & 255);
}

bool isUsablePeerAddress(uint32_t address) {
    if (address == 0 || address == 0xFFFFFFFFu) return false;
    return (address >> 28) != 0xE; // 224.0.0.0/4
}

bool parsePeerPort(const std::string& text, uint16_t& port) {
    uint32_t value = 0;
    if (!parseSmallDecimal(text, 5, value) || value < 1 || value > 65535) return false;
    port = uint16_t(value);
    return true;
}

} // namespace xwemp
