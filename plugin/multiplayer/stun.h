#pragma once
// Classic STUN (RFC 3489) client core: message encoding and parsing, the
// Binding Request tests that classify the NAT, and the UDP socket helpers.
#include "plugin/multiplayer/socket_compat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace xwemp {

// Port and IPv4 address, both in host byte order.
struct StunAddress {
    uint16_t port = 0;
    uint32_t addr = 0;
};

inline bool operator==(const StunAddress& a, const StunAddress& b) {
    return a.port == b.port && a.addr == b.addr;
}

struct StunAddressAttr {
    uint8_t pad = 0;
    uint8_t family = 0;
    StunAddress ipv4;
};

struct StunString {
    char value[256] = {}; // always NUL terminated
    uint16_t sizeValue = 0;
};

struct StunErrorCode {
    uint16_t pad = 0;
    uint8_t errorClass = 0;
    uint8_t number = 0;
    char reason[258] = {}; // up to 257 bytes of text, always NUL terminated
    uint16_t sizeReason = 0;
};

struct StunUnknownAttributes {
    uint16_t attrType[8] = {};
    uint16_t numAttributes = 0;
};

constexpr uint16_t kStunBindingRequest = 0x0001;
constexpr uint16_t kStunBindingResponse = 0x0101;

enum StunAttributeType : uint16_t {
    STUN_MAPPED_ADDRESS = 0x0001,
    STUN_RESPONSE_ADDRESS = 0x0002,
    STUN_CHANGE_REQUEST = 0x0003,
    STUN_SOURCE_ADDRESS = 0x0004,
    STUN_CHANGED_ADDRESS = 0x0005,
    STUN_USERNAME = 0x0006,
    STUN_PASSWORD = 0x0007,
    STUN_MESSAGE_INTEGRITY = 0x0008,
    STUN_ERROR_CODE = 0x0009,
    STUN_UNKNOWN_ATTRIBUTE = 0x000A,
    STUN_REFLECTED_FROM = 0x000B,
    STUN_XOR_MAPPED_ADDRESS_STD = 0x0020, // the number current servers send it under
    STUN_XOR_ONLY = 0x0021,
    STUN_XOR_MAPPED_ADDRESS = 0x8020,
    STUN_SERVER_NAME = 0x8022,
    STUN_SECONDARY_ADDRESS = 0x8050,
};

constexpr uint32_t kChangeIpFlag = 0x04;
constexpr uint32_t kChangePortFlag = 0x02;

struct StunMessage {
    uint16_t msgType = 0;
    uint16_t msgLength = 0;
    std::array<uint8_t, 16> id{};

    bool hasMappedAddress = false;
    StunAddressAttr mappedAddress;
    bool hasResponseAddress = false;
    StunAddressAttr responseAddress;
    bool hasChangeRequest = false;
    uint32_t changeRequest = 0;
    bool hasSourceAddress = false;
    StunAddressAttr sourceAddress;
    bool hasChangedAddress = false;
    StunAddressAttr changedAddress;
    bool hasUsername = false;
    StunString username;
    bool hasPassword = false;
    StunString password;
    bool hasMessageIntegrity = false;
    std::array<uint8_t, 20> messageIntegrity{};
    bool hasErrorCode = false;
    StunErrorCode errorCode;
    bool hasUnknownAttributes = false;
    StunUnknownAttributes unknownAttributes;
    bool hasReflectedFrom = false;
    StunAddressAttr reflectedFrom;
    bool hasXorMappedAddress = false;
    StunAddressAttr xorMappedAddress;
    bool xorOnly = false;
    bool hasServerName = false;
    StunString serverName;
    bool hasSecondaryAddress = false;
    StunAddressAttr secondaryAddress;
};

// NAT types of detectNatType.
enum StunNatType : int {
    STUN_NAT_UNKNOWN = 0,
    STUN_NAT_FAILURE = 1,
    STUN_NAT_OPEN = 2,
    STUN_NAT_BLOCKED = 3,
    STUN_NAT_INDEPENDENT_FILTER = 4,
    STUN_NAT_DEPENDENT_FILTER = 5,
    STUN_NAT_PORT_DEPENDENT_FILTER = 6,
    STUN_NAT_DEPENDENT_MAPPING = 7,
    STUN_NAT_FIREWALL = 8,
};

constexpr uint16_t kStunDefaultPort = 3478;

// Writes the message into buf; returns the bytes written, 0 when buf is too small.
size_t encodeStunMessage(const StunMessage& msg, uint8_t* buf, size_t bufLen,
                         const StunString* password = nullptr);
// Reads one received message; false (with a line on stderr) when it is malformed.
bool parseStunMessage(const uint8_t* buf, size_t size, StunMessage& msg, bool verbose = false);

// A Binding Request for test 1, 2, 3, 10 or 11 with a fresh random transaction
// id whose first byte is the test number.
StunMessage buildTestRequest(int testNumber);

// "host" or "host:port"; false (port 0xFFFF) when the text is no usable server.
bool parseStunServer(const std::string& text, StunAddress& out,
                     uint16_t defaultPort = kStunDefaultPort);
// A random port from 16384 to 32767.
uint16_t randomStunPort();
// Random 32-bit words for transaction ids.
uint32_t stunRandom();

int detectNatType(const StunAddress& server, bool verbose, SocketHandle firstSocket,
                  SocketHandle& secondSocket, bool& preservePort, bool& hairpin, uint16_t localPort,
                  StunAddress& source);

void sendStunKeepAlive(SocketHandle fd, const StunAddress& server);
SocketHandle openUdpPort(uint16_t port, uint32_t interfaceAddr, bool verbose = false);
bool receiveDatagram(SocketHandle fd, uint8_t* buf, int& len, uint32_t& srcAddr, uint16_t& srcPort,
                     bool verbose = false);
bool sendDatagram(SocketHandle fd, const uint8_t* buf, int len, uint32_t dstAddr, uint16_t dstPort,
                  bool verbose = false);
// Starts the socket library where the platform needs it; false when it cannot.
bool startWinsock();

} // namespace xwemp
