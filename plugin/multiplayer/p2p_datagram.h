#pragma once
// What one peer-to-peer datagram says, read and checked before the exchange
// acts on it, and the checks on the addresses peers announce.
#include "plugin/multiplayer/tlv_message.h"

#include <cstdint>
#include <string>

namespace xwemp {

struct P2pDatagram {
    bool hasPing = false;
    uint16_t ping = 0;
    bool hasPong = false;
    uint16_t pong = 0;
    bool callsignQuery = false;
    // A callsign item of 2 to 29 bytes ending in its only NUL.
    bool hasCallsign = false;
    std::string callsign;
    bool hasRate = false;
    uint16_t rate = 0;
    // A position whose numbers are finite and on the globe.
    bool hasPosition = false;
    TlvPositionData position;
    bool hasSurfaces = false;
    uint32_t lightsWord = 0;
    // Why reading stopped inside an item ("" for a whole datagram); the items
    // before it are above.
    std::string brokenText;
};

// Datagrams of fewer than 4 bytes carry nothing: false.
bool readP2pDatagram(const uint8_t* data, int length, P2pDatagram& out);

// A dotted IPv4 literal ("a.b.c.d", each 0-255, digits only) into a host-order
// address; never a host name. False for anything else.
bool parseDottedIpv4(const std::string& text, uint32_t& address);
// Host order to "a.b.c.d".
std::string dottedIpv4(uint32_t address);
// An address a datagram may go to: not 0.0.0.0, the broadcast address or multicast.
bool isUsablePeerAddress(uint32_t address);
// Ports 1-65535 in plain decimal; false otherwise.
bool parsePeerPort(const std::string& text, uint16_t& port);

} // namespace xwemp
