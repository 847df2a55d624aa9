#include "plugin/network/handshake.h"

namespace xwemp {

const std::string& defaultClientKey() {
    static const std::string key = "XW32ZODOR7KORU0CLNT5";
    return key;
}

uint32_t handshakeAnswer(const std::string& clientKey, uint32_t serverNumber) {
    uint32_t value = serverNumber ^ 0x2F6B3C1Du;
    for (size_t i = 0; i < clientKey.size(); ++i) {
        const uint32_t c = static_cast<unsigned char>(clientKey[i]);
        if (i % 2 == 0)
            value = (value << 5) ^ (value >> 27) ^ c;
        else
            value = (value << 11) ^ (value >> 21) ^ (c << 8) ^ serverNumber;
    }
    return value & 0x7FFFFFFFu;
}

uint32_t handshakeProof(const std::string& vid, uint64_t seed, uint64_t answer) {
    const uint64_t mix = seed + answer;
    // Both shifts stay in 1..31 so neither is undefined.
    const unsigned left = 1 + static_cast<unsigned>(mix % 13);
    const unsigned right = 14 + static_cast<unsigned>((mix >> 16) % 17);
    uint32_t value = 0;
    for (size_t i = 0; i < vid.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(vid[i]);
        const uint32_t part = (i % 2 == 0) ? c : static_cast<uint8_t>(~c);
        value = (value << left) ^ (value >> right) ^ part;
    }
    return value & 0x7FFFFFFFu;
}

} // namespace xwemp
