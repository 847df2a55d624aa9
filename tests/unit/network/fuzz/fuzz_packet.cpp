// Any line parses without harm, and a parsed packet survives a send and a
// second parse unchanged apart from the trimmed, upper-cased addresses.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/packet.h"
#include "plugin/core/text_helpers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    xwemp::Packet packet(line);
    const std::string escaped = packet.serialize(true);
    if (packet.type == xwemp::PT_INVALID) {
        if (!escaped.empty()) std::abort();
        return 0;
    }
    const xwemp::Packet again(packet.serialize(false));
    if (again.type != packet.type || again.params != packet.params ||
        again.source != xwemp::toUpperAscii(xwemp::trimWhitespace(packet.source)) ||
        again.destination != xwemp::toUpperAscii(xwemp::trimWhitespace(packet.destination)))
        std::abort();
    if (xwemp::Packet(escaped).params.size() != packet.params.size()) std::abort();
    return 0;
}
