#include "plugin/multiplayer/stun.h"
#include "plugin/core/log.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace xwemp {

namespace {

constexpr size_t kHeaderSize = 20;

void putU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
void putU32(uint8_t* p, uint32_t v) {
    putU16(p, static_cast<uint16_t>(v >> 16));
    putU16(p + 2, static_cast<uint16_t>(v));
}
uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
uint32_t getU32(const uint8_t* p) {
    return (uint32_t(getU16(p)) << 16) | getU16(p + 2);
}

std::string dotted(uint32_t hostOrder) {
    return std::to_string(hostOrder >> 24) + "." + std::to_string((hostOrder >> 16) & 0xFF) + "." +
           std::to_string((hostOrder >> 8) & 0xFF) + "." + std::to_string(hostOrder & 0xFF);
}

std::string describe(const StunAddress& a) {
    return dotted(a.addr) + ":" + std::to_string(a.port);
}

// Bounded writer: every put checks the room left, so a small buffer only fails.
class Writer {
  public:
    Writer(uint8_t* buf, size_t len) : buf_(buf), len_(len) {}
    bool room(size_t n) const { return ok_ && pos_ + n <= len_; }
    void u16(uint16_t v) {
        if (!room(2)) return fail();
        putU16(buf_ + pos_, v);
        pos_ += 2;
    }
    void u32(uint32_t v) {
        if (!room(4)) return fail();
        putU32(buf_ + pos_, v);
        pos_ += 4;
    }
    void bytes(const void* p, size_t n) {
        if (!room(n)) return fail();
        if (n) std::memcpy(buf_ + pos_, p, n);
        pos_ += n;
    }
    void u8(uint8_t v) { bytes(&v, 1); }
    size_t pos() const { return pos_; }
    bool ok() const { return ok_; }
    uint8_t* at(size_t i) { return buf_ + i; }

  private:
    void fail() { ok_ = false; }
    uint8_t* buf_;
    size_t len_;
    size_t pos_ = 0;
    bool ok_ = true;
};

void encodeAddress(Writer& w, uint16_t type, const StunAddressAttr& a) {
    w.u16(type);
    w.u16(8);
    w.u8(a.pad);
    w.u8(1); // IPv4
    w.u16(a.ipv4.port);
    w.u32(a.ipv4.addr);
}

void encodeString(Writer& w, uint16_t type, const StunString& s) {
    const uint16_t n = std::min<uint16_t>(s.sizeValue, 255);
    w.u16(type);
    w.u16(n);
    w.bytes(s.value, n);
}

bool parseAddress(const uint8_t* body, uint16_t len, StunAddressAttr& out) {
    if (len != 8) {
        XWEMP_LOG_LINE << "hdrLen wrong for Address";
        return false;
    }
    out.pad = body[0];
    out.family = body[1];
    if (out.family == 2) {
        XWEMP_LOG_LINE << "ipv6 not supported";
        return false;
    }
    if (out.family != 1) {
        XWEMP_LOG_LINE << "bad address family: " << int(out.family);
        return false;
    }
    out.ipv4.port = getU16(body + 2);
    out.ipv4.addr = getU32(body + 4);
    return true;
}

bool parseString(const uint8_t* body, uint16_t len, StunString& out) {
    if (len >= 256) {
        XWEMP_LOG_LINE << "String is too large";
        return false;
    }
    if (len % 4 != 0) {
        XWEMP_LOG_LINE << "Bad length string " << len;
        return false;
    }
    std::memcpy(out.value, body, len); // len <= 252, the NUL fits
    out.value[len] = 0;
    out.sizeValue = len;
    return true;
}

bool parseChangeRequest(const uint8_t* body, uint16_t len, uint32_t& out) {
    if (len != 4) {
        XWEMP_LOG_LINE << "hdr length = " << len << " expecting " << 4;
        XWEMP_LOG_LINE << "Incorrect size for ChangeRequest";
        return false;
    }
    out = getU32(body);
    return true;
}

bool parseErrorCode(const uint8_t* body, uint16_t len, StunErrorCode& out) {
    if (len > 261) {
        XWEMP_LOG_LINE << "head on Error too large";
        return false;
    }
    if (len < 4) {
        XWEMP_LOG_LINE << "ErrorCode too short";
        return false;
    }
    out.pad = getU16(body);
    out.errorClass = body[2];
    out.number = body[3];
    out.sizeReason = static_cast<uint16_t>(len - 4);
    std::memcpy(out.reason, body + 4, out.sizeReason);
    out.reason[out.sizeReason] = 0;
    return true;
}

bool parseUnknownAttributes(const uint8_t* body, uint16_t len, StunUnknownAttributes& out) {
    if (len > 17 || len % 4 != 0) return false;
    out.numAttributes = static_cast<uint16_t>(len / 2);
    for (int i = 0; i < out.numAttributes; ++i)
        out.attrType[i] = getU16(body + 2 * i);
    return true;
}

std::random_device& randomSource() {
    static std::random_device device;
    return device;
}

void waitAfterSend() {
    // Paces the requests so a slow path is not flooded; wall time, not CPU time.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

using TransactionId = std::array<uint8_t, 16>;

void sendTest(SocketHandle fd, const StunAddress& dest, int testNumber, bool verbose,
              std::vector<TransactionId>& sent) {
    StunMessage req = buildTestRequest(testNumber);
    uint8_t buf[256];
    const size_t len = encodeStunMessage(req, buf, sizeof buf);
    if (verbose) XWEMP_LOG_LINE << "About to send msg of len " << len << " to " << describe(dest);
    sent.push_back(req.id);
    sendDatagram(fd, buf, static_cast<int>(len), dest.addr, dest.port, verbose);
    waitAfterSend();
}

} // namespace

size_t encodeStunMessage(const StunMessage& msg, uint8_t* buf, size_t bufLen,
                         const StunString* password) {
    if (!buf) return 0;
    Writer w(buf, bufLen);
    w.u16(msg.msgType);
    w.u16(0); // length, filled in at the end
    w.bytes(msg.id.data(), msg.id.size());

    if (msg.hasMappedAddress) encodeAddress(w, STUN_MAPPED_ADDRESS, msg.mappedAddress);
    if (msg.hasResponseAddress) encodeAddress(w, STUN_RESPONSE_ADDRESS, msg.responseAddress);
    if (msg.hasChangeRequest) {
        w.u16(STUN_CHANGE_REQUEST);
        w.u16(4);
        w.u32(msg.changeRequest);
    }
    if (msg.hasSourceAddress) encodeAddress(w, STUN_SOURCE_ADDRESS, msg.sourceAddress);
    if (msg.hasChangedAddress) encodeAddress(w, STUN_CHANGED_ADDRESS, msg.changedAddress);
    if (msg.hasUsername) encodeString(w, STUN_USERNAME, msg.username);
    if (msg.hasPassword) encodeString(w, STUN_PASSWORD, msg.password);
    if (msg.hasErrorCode) {
        const uint16_t n = std::min<uint16_t>(msg.errorCode.sizeReason, 257);
        w.u16(STUN_ERROR_CODE);
        w.u16(static_cast<uint16_t>(4 + n));
        w.u16(0);
        w.u8(msg.errorCode.errorClass);
        w.u8(msg.errorCode.number);
        w.bytes(msg.errorCode.reason, n);
    }
    if (msg.hasUnknownAttributes) {
        const int n = std::min<int>(msg.unknownAttributes.numAttributes, 8);
        // An odd count repeats the last type to keep the 4-byte alignment.
        const int padded = (n % 2) ? n + 1 : n;
        w.u16(STUN_UNKNOWN_ATTRIBUTE);
        w.u16(static_cast<uint16_t>(2 * padded));
        for (int i = 0; i < padded; ++i)
            w.u16(msg.unknownAttributes.attrType[std::min(i, n - 1)]);
    }
    if (msg.hasReflectedFrom) encodeAddress(w, STUN_REFLECTED_FROM, msg.reflectedFrom);
    if (msg.hasXorMappedAddress) encodeAddress(w, STUN_XOR_MAPPED_ADDRESS, msg.xorMappedAddress);
    if (msg.xorOnly) {
        w.u16(STUN_XOR_ONLY);
        w.u16(0);
    }
    if (msg.hasServerName) encodeString(w, STUN_SERVER_NAME, msg.serverName);
    if (msg.hasSecondaryAddress) encodeAddress(w, STUN_SECONDARY_ADDRESS, msg.secondaryAddress);
    if (password && password->sizeValue > 0) {
        // No HMAC is computed; the client never sends a password.
        static const char kPlaceholder[21] = "hmac-not-implemented";
        w.u16(STUN_MESSAGE_INTEGRITY);
        w.u16(20);
        w.bytes(kPlaceholder, 20);
    }
    if (!w.ok()) return 0;
    putU16(w.at(2), static_cast<uint16_t>(w.pos() - kHeaderSize));
    return w.pos();
}

bool parseStunMessage(const uint8_t* buf, size_t size, StunMessage& msg, bool verbose) {
    msg = StunMessage{};
    if (!buf || size < kHeaderSize) {
        XWEMP_LOG_LINE << "Bad message";
        return false;
    }
    msg.msgType = getU16(buf);
    msg.msgLength = getU16(buf + 2);
    std::memcpy(msg.id.data(), buf + 4, 16);
    if (size_t(msg.msgLength) + kHeaderSize != size) {
        XWEMP_LOG_LINE << "Message header length doesn't match message size: " << msg.msgLength
                       << " - " << size;
        return false;
    }
    if (verbose) XWEMP_LOG_LINE << "Received stun message: " << size << " bytes";

    const uint8_t* p = buf + kHeaderSize;
    size_t remaining = msg.msgLength;
    while (remaining > 0) {
        if (remaining < 4) {
            XWEMP_LOG_LINE << "attribute header cut short at the end of the message";
            return false;
        }
        const uint16_t type = getU16(p);
        const uint16_t len = getU16(p + 2);
        if (size_t(len) + 4 > remaining) {
            XWEMP_LOG_LINE << "claims attribute is larger than size of message "
                           << "(attribute type=" << type << ")";
            return false;
        }
        const uint8_t* body = p + 4;
        const char* name = nullptr;
        bool ok = true;
        switch (type) {
        case STUN_MAPPED_ADDRESS:
            name = "MappedAddress";
            ok = msg.hasMappedAddress = parseAddress(body, len, msg.mappedAddress);
            break;
        case STUN_RESPONSE_ADDRESS:
            name = "ResponseAddress";
            ok = msg.hasResponseAddress = parseAddress(body, len, msg.responseAddress);
            break;
        case STUN_CHANGE_REQUEST:
            name = "ChangeRequest";
            ok = msg.hasChangeRequest = parseChangeRequest(body, len, msg.changeRequest);
            break;
        case STUN_SOURCE_ADDRESS:
            name = "SourceAddress";
            ok = msg.hasSourceAddress = parseAddress(body, len, msg.sourceAddress);
            break;
        case STUN_CHANGED_ADDRESS:
            name = "ChangedAddress";
            ok = msg.hasChangedAddress = parseAddress(body, len, msg.changedAddress);
            break;
        case STUN_USERNAME:
            name = "Username";
            ok = msg.hasUsername = parseString(body, len, msg.username);
            break;
        case STUN_PASSWORD:
            name = "Password";
            ok = msg.hasPassword = parseString(body, len, msg.password);
            break;
        case STUN_MESSAGE_INTEGRITY:
            name = "MessageIntegrity";
            if (len != 20) {
                XWEMP_LOG_LINE << "MessageIntegrity must be 20 bytes";
                ok = false;
            } else {
                msg.hasMessageIntegrity = true;
                std::memcpy(msg.messageIntegrity.data(), body, 20);
            }
            break;
        case STUN_ERROR_CODE:
            name = "ErrorCode";
            ok = msg.hasErrorCode = parseErrorCode(body, len, msg.errorCode);
            break;
        case STUN_UNKNOWN_ATTRIBUTE:
            name = "UnknownAttribute";
            ok = msg.hasUnknownAttributes =
                parseUnknownAttributes(body, len, msg.unknownAttributes);
            break;
        case STUN_REFLECTED_FROM:
            name = "ReflectedFrom";
            ok = msg.hasReflectedFrom = parseAddress(body, len, msg.reflectedFrom);
            break;
        case STUN_XOR_MAPPED_ADDRESS:
        case STUN_XOR_MAPPED_ADDRESS_STD:
            name = "XorMappedAddress";
            ok = msg.hasXorMappedAddress = parseAddress(body, len, msg.xorMappedAddress);
            break;
        case STUN_XOR_ONLY:
            msg.xorOnly = true;
            break;
        case STUN_SERVER_NAME:
            name = "ServerName";
            ok = msg.hasServerName = parseString(body, len, msg.serverName);
            break;
        case STUN_SECONDARY_ADDRESS:
            name = "SecondaryAddress";
            ok = msg.hasSecondaryAddress = parseAddress(body, len, msg.secondaryAddress);
            break;
        default:
            // Types from 0x8000 up are optional and may be skipped.
            if (type < 0x8000) {
                XWEMP_LOG_LINE << "Unknown attribute: " << type;
                return false;
            }
            if (verbose) XWEMP_LOG_LINE << "Unknown but optional attribute: " << type;
            break;
        }
        if (!ok) {
            XWEMP_LOG_LINE << "problem parsing " << name;
            return false;
        }
        if (verbose && name) XWEMP_LOG_LINE << "Received " << name;
        p += 4 + len;
        remaining -= 4 + len;
    }
    return true;
}

uint32_t stunRandom() {
    // A transaction id must not be guessable by anyone who wants to forge answers.
    return randomSource()();
}

uint16_t randomStunPort() {
    return static_cast<uint16_t>((stunRandom() & 0x3FFF) | 0x4000);
}

StunMessage buildTestRequest(int testNumber) {
    StunMessage msg;
    msg.msgType = kStunBindingRequest;
    for (int i = 0; i < 4; ++i) {
        const uint32_t r = stunRandom();
        for (int b = 0; b < 4; ++b)
            msg.id[4 * i + b] = static_cast<uint8_t>(r >> (8 * b));
    }
    msg.id[0] = static_cast<uint8_t>(testNumber);
    msg.hasChangeRequest = true;
    switch (testNumber) {
    case 1:
    case 10:
    case 11:
        msg.changeRequest = 0;
        break;
    case 2:
        msg.changeRequest = kChangeIpFlag;
        break;
    case 3:
        msg.changeRequest = kChangePortFlag;
        break;
    default:
        XWEMP_LOG_LINE << "Test " << testNumber << " is unknown";
        msg.changeRequest = 0;
        break;
    }
    return msg;
}

bool parseStunServer(const std::string& text, StunAddress& out, uint16_t defaultPort) {
    out = StunAddress{};
    out.port = 0xFFFF;
    std::string host = text.substr(0, 511);
    long port = defaultPort;
    const size_t colon = host.find(':');
    if (colon != std::string::npos) {
        const std::string portText = host.substr(colon + 1);
        host.erase(colon);
        char* end = nullptr;
        port = std::strtol(portText.c_str(), &end, 10);
        if (end && *end != 0) port = defaultPort;
    }
    if (port < 1024 || port > 65534) return false;
    if (host.empty()) return false;

    uint32_t addr = 0;
    if (host[0] >= '0' && host[0] <= '9') {
        in_addr parsed{};
        if (inet_pton(AF_INET, host.c_str(), &parsed) != 1) return false;
        addr = ntohl(parsed.s_addr);
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
        if (rc != 0 || !found) {
            XWEMP_LOG_LINE << "error was " << gai_strerror(rc);
            return false;
        }
        addr = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
        freeaddrinfo(found);
    }
    out.addr = addr;
    out.port = static_cast<uint16_t>(port);
    return true;
}

SocketHandle openUdpPort(uint16_t port, uint32_t interfaceAddr, bool verbose) {
    int type = SOCK_DGRAM;
#ifdef SOCK_CLOEXEC
    type |= SOCK_CLOEXEC;
#endif
    SocketHandle fd = ::socket(AF_INET, type, IPPROTO_UDP);
    if (fd == kInvalidSocket) {
        XWEMP_LOG_LINE << "Could not create a UDP socket:" << lastSocketError();
        return kInvalidSocket;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (interfaceAddr != 0 && interfaceAddr != 0x7F000001u) {
        if (verbose)
            XWEMP_LOG_LINE << "Binding to interface 0x" << std::hex << interfaceAddr << std::dec;
        addr.sin_addr.s_addr = htonl(interfaceAddr);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = lastSocketError();
        if (e == 0) {
            XWEMP_LOG_LINE << "Could not bind socket";
        } else if (e == kErrAddrInUse) {
            XWEMP_LOG_LINE << "Port " << port << " for receiving UDP is in use";
        } else if (e == kErrAddrNotAvail) {
            if (verbose) XWEMP_LOG_LINE << "Cannot assign requested address";
        } else {
            XWEMP_LOG_LINE << "Could not bind UDP receive port"
                           << "Error=" << e << " " << socketErrorText(e);
        }
        closeSocket(fd);
        return kInvalidSocket;
    }
    if (verbose) XWEMP_LOG_LINE << "Opened port " << port << " with fd " << fd;
    return fd;
}

bool receiveDatagram(SocketHandle fd, uint8_t* buf, int& len, uint32_t& srcAddr, uint16_t& srcPort,
                     bool verbose) {
    const int capacity = len;
    if (!buf || capacity <= 1) return false;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    const auto n = ::recvfrom(fd, reinterpret_cast<char*>(buf), capacity, kRecvNoWait,
                              reinterpret_cast<sockaddr*>(&from), &fromLen);
    if (n < 0) {
        const int e = lastSocketError();
        len = 0;
        if (e == kErrWouldBlock) return false; // nothing there after all
        if (e == kErrConnReset || e == kErrConnRefused)
            XWEMP_LOG_LINE << "Error connection reset - host not reachable";
        else if (e == kErrNotSock)
            XWEMP_LOG_LINE << "Error fd not a socket";
        else
            XWEMP_LOG_LINE << "Socket Error=" << e;
        return false;
    }
    if (n == 0) {
        XWEMP_LOG_LINE << "socket closed? zero len";
        len = 0;
        return false;
    }
    len = static_cast<int>(n);
    srcAddr = ntohl(from.sin_addr.s_addr);
    srcPort = ntohs(from.sin_port);
    if (len + 1 >= capacity) {
        // Filled the buffer: the datagram may have been cut.
        if (verbose) XWEMP_LOG_LINE << "Received a message that was too large";
        return false;
    }
    buf[len] = 0;
    return true;
}

bool sendDatagram(SocketHandle fd, const uint8_t* buf, int len, uint32_t dstAddr, uint16_t dstPort,
                  bool verbose) {
    if (fd == kInvalidSocket || !buf || len <= 0) return false;
    decltype(::send(fd, "", 0, 0)) s;
    if (dstPort == 0) {
        s = ::send(fd, reinterpret_cast<const char*>(buf), len, 0);
    } else {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(dstPort);
        to.sin_addr.s_addr = htonl(dstAddr);
        s = ::sendto(fd, reinterpret_cast<const char*>(buf), len, 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    if (s < 0) {
        const int e = lastSocketError();
        if (e == kErrHostUnreach || e == kErrConnRefused || e == kErrConnReset) return false;
        if (e == kErrAfNoSupport)
            XWEMP_LOG_LINE << "err EAFNOSUPPORT in send";
        else
            XWEMP_LOG_LINE << "err " << e << " " << socketErrorText(e) << " in send";
        return false;
    }
    if (s == 0) {
        XWEMP_LOG_LINE << "no data sent in send";
        return false;
    }
    if (s != len) {
        if (verbose) XWEMP_LOG_LINE << "only " << s << " out of " << len << " bytes sent";
        return false;
    }
    return true;
}

void sendStunKeepAlive(SocketHandle fd, const StunAddress& server) {
    if (fd == kInvalidSocket) return;
    static const uint8_t kKeepAlive[4] = {0x04, 0x01, 0x00, 0x00};
    sendDatagram(fd, kKeepAlive, 4, server.addr, server.port, false);
}

bool startWinsock() {
#ifdef _WIN32
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        XWEMP_LOG_LINE << "Could not load winsock";
        return false;
    }
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
        XWEMP_LOG_LINE << "Bad winsock verion";
        WSACleanup();
        return false;
    }
#endif
    return true;
}

int detectNatType(const StunAddress& server, bool verbose, SocketHandle firstSocket,
                  SocketHandle& secondSocket, bool& preservePort, bool& hairpin, uint16_t localPort,
                  StunAddress& source) {
    using Clock = std::chrono::steady_clock;
    // Whatever arrives, the test gives X-Plane's thread back by then.
    const auto deadline = Clock::now() + std::chrono::seconds(3);

    if (localPort == 0) localPort = randomStunPort();
    const bool ownFirst = firstSocket == kInvalidSocket;
    SocketHandle fd1 = ownFirst ? openUdpPort(localPort, source.addr, verbose) : firstSocket;
    if (fd1 != kInvalidSocket && secondSocket == kInvalidSocket) {
        secondSocket =
            openUdpPort(static_cast<uint16_t>(localPort + 1), ownFirst ? source.addr : 0, verbose);
    }
    if (fd1 == kInvalidSocket || secondSocket == kInvalidSocket) {
        XWEMP_LOG_LINE << "Some problem opening port/interface to send on";
        if (ownFirst && fd1 != kInvalidSocket) closeSocket(fd1);
        return STUN_NAT_FAILURE;
    }
    const SocketHandle fd2 = secondSocket;
#ifndef _WIN32
    if (fd1 >= FD_SETSIZE || fd2 >= FD_SETSIZE) {
        XWEMP_LOG_LINE << "Error " << EBADF << " socket number too large in select";
        if (ownFirst) closeSocket(fd1);
        return STUN_NAT_FAILURE;
    }
#endif

    bool respI = false, respII = false, respIII = false, respI2 = false, respHairpin = false;
    bool mappedIpSame = true;
    StunAddress mapped{};
    StunAddress testI2dest = server;
    std::vector<TransactionId> sent;
    int result = STUN_NAT_UNKNOWN;

    // Test I(2) reaches the changed address; a NAT that filters by address
    // alone would then let test II's answer through. So it waits until test
    // II has been answered or has had its rounds, and then has rounds of its own.
    constexpr int kRounds = 7;
    int roundsII = 0, roundsI2 = 0;
    auto i2Owed = [&] {
        return respI && !respI2 && testI2dest.addr != 0 && testI2dest.port != 0 &&
               roundsI2 < kRounds;
    };
    int count = 0;
    while ((count < kRounds || i2Owed()) && Clock::now() < deadline) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd1, &readable);
        FD_SET(fd2, &readable);
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const long waitUs =
            count == 0 ? 0 : std::max<long>(0, std::min<long>(150000, long(left.count())));
        timeval tv{};
        tv.tv_sec = waitUs / 1000000;
        tv.tv_usec = waitUs % 1000000;
        const int maxFd = static_cast<int>(std::max(fd1, fd2)) + 1;
        const int ready = ::select(maxFd, &readable, nullptr, nullptr, &tv);
        if (ready < 0) {
            const int e = lastSocketError();
#ifdef EINTR
            if (e == EINTR) continue;
#endif
            XWEMP_LOG_LINE << "Error " << e << " " << socketErrorText(e) << " in select";
            if (ownFirst) closeSocket(fd1);
            return STUN_NAT_FAILURE;
        }
        if (ready == 0) {
            ++count;
            if (!respI) sendTest(fd1, server, 1, verbose, sent);
            if (i2Owed() && (respII || roundsII >= kRounds)) {
                sendTest(fd1, testI2dest, 10, verbose, sent);
                ++roundsI2;
            }
            if (!respII && roundsII < kRounds) {
                sendTest(fd2, server, 2, verbose, sent);
                ++roundsII;
            }
            if (!respIII) sendTest(fd2, server, 3, verbose, sent);
            if (respI && !respHairpin && mapped.addr != 0 && mapped.port != 0)
                sendTest(fd1, mapped, 11, verbose, sent);
            continue;
        }
        for (SocketHandle fd : {fd1, fd2}) {
            if (!FD_ISSET(fd, &readable)) continue;
            uint8_t msgBuf[2048];
            int msgLen = sizeof msgBuf;
            uint32_t fromAddr = 0;
            uint16_t fromPort = 0;
            if (!receiveDatagram(fd, msgBuf, msgLen, fromAddr, fromPort, verbose)) continue;
            StunMessage resp;
            if (!parseStunMessage(msgBuf, size_t(msgLen), resp, verbose)) continue;
            // Only an answer to one of our own requests counts; anything else
            // could be forged to steer the result.
            if (std::find(sent.begin(), sent.end(), resp.id) == sent.end()) {
                if (verbose) XWEMP_LOG_LINE << "Ignoring a message with a foreign id";
                continue;
            }
            const int test = resp.id[0];
            if (verbose)
                XWEMP_LOG_LINE << "Received message of type " << resp.msgType << "  id=" << test;
            switch (test) {
            case 1:
                if (!respI) {
                    if (!resp.hasMappedAddress) {
                        XWEMP_LOG_LINE << "answer to test I without a MappedAddress";
                        continue;
                    }
                    mapped = resp.mappedAddress.ipv4;
                    source = mapped;
                    preservePort = mapped.port == localPort;
                    if (resp.hasChangedAddress) testI2dest.addr = resp.changedAddress.ipv4.addr;
                    count = 0;
                }
                respI = true;
                break;
            case 2:
                respII = true;
                break;
            case 3:
                respIII = true;
                break;
            case 10:
                if (!respI2) {
                    mappedIpSame = resp.hasMappedAddress && resp.mappedAddress.ipv4 == mapped;
                }
                respI2 = true;
                break;
            case 11:
                respHairpin = true;
                hairpin = true;
                break;
            default:
                break;
            }
        }
    }

    // A mapped address we can bind to is one of our own: no NAT in between.
    bool isNat = true;
    if (respI) {
        SocketHandle probe = openUdpPort(0, mapped.addr, false);
        if (probe != kInvalidSocket) {
            isNat = false;
            closeSocket(probe);
        }
    }
    if (verbose) {
        XWEMP_LOG_LINE << "test I = " << respI << "; test II = " << respII
                       << "; test III = " << respIII << "; test I(2) = " << respI2
                       << "; is nat = " << isNat << "; mapped IP same = " << mappedIpSame
                       << "; hairpin = " << respHairpin << "; preserves port = " << preservePort;
    }

    if (!respI)
        result = STUN_NAT_BLOCKED;
    else if (!isNat)
        result = respII ? STUN_NAT_OPEN : STUN_NAT_FIREWALL;
    else if (!mappedIpSame)
        result = STUN_NAT_DEPENDENT_MAPPING;
    else if (respII)
        result = STUN_NAT_INDEPENDENT_FILTER;
    else if (respIII)
        result = STUN_NAT_DEPENDENT_FILTER;
    else
        result = STUN_NAT_PORT_DEPENDENT_FILTER;

    if (ownFirst) closeSocket(fd1);
    return result;
}

} // namespace xwemp
