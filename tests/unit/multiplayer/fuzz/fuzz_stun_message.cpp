// Any datagram that reaches the NAT test goes through this parser.
#include "plugin/multiplayer/stun.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    xwemp::StunMessage msg;
    if (!xwemp::parseStunMessage(data, size, msg)) return 0;
    // Whatever parsed must encode without overrunning, and parse again.
    uint8_t out[2048];
    const size_t n = xwemp::encodeStunMessage(msg, out, sizeof out);
    if (n == 0) std::abort();
    xwemp::StunMessage again;
    if (!xwemp::parseStunMessage(out, n, again)) std::abort();
    if (again.id != msg.id || again.hasMappedAddress != msg.hasMappedAddress) std::abort();
    return 0;
}
