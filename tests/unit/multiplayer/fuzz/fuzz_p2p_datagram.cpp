// Every datagram on the peer-to-peer port, and every address a peer announces,
// is read by these before the exchange acts on it.
#include "plugin/multiplayer/p2p_datagram.h"

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 511) return 0; // the exchange reads no more
    xwemp::P2pDatagram d;
    if (xwemp::readP2pDatagram(data, static_cast<int>(size), d)) {
        if (d.hasCallsign && (d.callsign.empty() || d.callsign.size() > 28 ||
                              d.callsign.find('\0') != std::string::npos))
            std::abort();
        if (d.hasPosition &&
            (!std::isfinite(d.position.latitude) || !std::isfinite(d.position.longitude) ||
             !std::isfinite(d.position.altitudeFt) || std::fabs(d.position.latitude) > 90))
            std::abort();
    }
    // The same bytes as an announced address and port.
    const std::string text(reinterpret_cast<const char*>(data), size);
    uint32_t address = 0;
    if (xwemp::parseDottedIpv4(text, address)) {
        uint32_t again = 0;
        if (!xwemp::parseDottedIpv4(xwemp::dottedIpv4(address), again) || again != address)
            std::abort();
    }
    uint16_t port = 0;
    if (xwemp::parsePeerPort(text, port) && port == 0) std::abort();
    return 0;
}
