#include "plugin/multiplayer/stun.h"

namespace xwemp {
// Placeholder until the core lands: every test fails cleanly.
size_t encodeStunMessage(const StunMessage&, uint8_t*, size_t, const StunString*) {
    return 0;
}
bool parseStunMessage(const uint8_t*, size_t, StunMessage&, bool) {
    return false;
}
StunMessage buildTestRequest(int) {
    return {};
}
bool parseStunServer(const std::string&, StunAddress& out, uint16_t) {
    out.port = 0xFFFF;
    return false;
}
uint16_t randomStunPort() {
    return 16384;
}
uint32_t stunRandom() {
    return 0;
}
int detectNatType(const StunAddress&, bool, SocketHandle, SocketHandle&, bool&, bool&, uint16_t,
                  StunAddress&) {
    return STUN_NAT_FAILURE;
}
void sendStunKeepAlive(SocketHandle, const StunAddress&) {}
SocketHandle openUdpPort(uint16_t, uint32_t, bool) {
    return kInvalidSocket;
}
bool receiveDatagram(SocketHandle, uint8_t*, int&, uint32_t&, uint16_t&, bool) {
    return false;
}
bool sendDatagram(SocketHandle, const uint8_t*, int, uint32_t, uint16_t, bool) {
    return false;
}
bool startWinsock() {
    return true;
}
} // namespace xwemp
