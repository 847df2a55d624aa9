// Peer datagrams are read with TlvMessage::parse before anything else looks at them.
#include "plugin/multiplayer/tlv_message.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65535) return 0;
    xwemp::TlvMessage msg;
    msg.parse(data, static_cast<int>(size));
    for (uint16_t id : {1025, 1027, 1281, 1282, 1284, 1285, 1286}) {
        const uint8_t* blob = msg.blob(id);
        const uint16_t len = msg.blobLength(id);
        volatile uint8_t sink = 0;
        for (uint16_t i = 0; i < len; ++i)
            sink = sink + blob[i];
    }
    // What was read must write out and read back to the same bytes.
    std::vector<uint8_t> first(65535), second(65535);
    uint16_t firstLen = 0, secondLen = 0;
    if (!msg.serialize(first.data(), 65535, firstLen)) return 0;
    xwemp::TlvMessage again;
    // What this side wrote is never a broken datagram.
    if (!again.parse(first.data(), firstLen)) std::abort();
    if (!again.serialize(second.data(), 65535, secondLen)) std::abort();
    if (firstLen != secondLen ||
        !std::equal(first.begin(), first.begin() + firstLen, second.begin()))
        std::abort();
    return 0;
}
