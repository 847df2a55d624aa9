#include "plugin/multiplayer/p2p_transport.h"

#include "plugin/multiplayer/socket_compat.h"
#include "plugin/multiplayer/stun_client.h"

namespace xwemp {

namespace {

class StunTransport : public P2pTransport {
  public:
    explicit StunTransport(const StunClient& stun) : stun_(stun) {}

    ReadResult receive(uint8_t* buffer, int capacity, int& length, uint32_t& address,
                       uint16_t& port, std::string& error) override {
        length = 0;
        const SocketHandle fd = stun_.socket();
        if (fd == kInvalidSocket || capacity <= 0) return kNothing;
#ifdef _WIN32
        // WinSock has no per-call non-blocking flag: ask first.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval none{0, 0};
        const int ready = ::select(0, &readable, nullptr, nullptr, &none);
        if (ready < 0) {
            error = socketErrorText(lastSocketError());
            return kPollFailed;
        }
        if (ready == 0) return kNothing;
#endif
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const auto n = ::recvfrom(fd, reinterpret_cast<char*>(buffer), capacity, kRecvNoWait,
                                  reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) {
            const int e = lastSocketError();
            if (e == kErrWouldBlock) return kNothing;
            error = socketErrorText(e);
            return kReadFailed;
        }
        length = int(n);
        address = ntohl(from.sin_addr.s_addr);
        port = ntohs(from.sin_port);
        return kDatagram;
    }

    bool send(const uint8_t* data, int length, uint32_t address, uint16_t port,
              std::string& error) override {
        const SocketHandle fd = stun_.socket();
        if (fd == kInvalidSocket) {
            error = "no peer-to-peer socket";
            return false;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(address);
        to.sin_port = htons(port);
        const auto n = ::sendto(fd, reinterpret_cast<const char*>(data), length, 0,
                                reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (n < 0) {
            error = socketErrorText(lastSocketError());
            return false;
        }
        return true;
    }

    uint32_t mappedAddress() const override {
        return stun_.mappedStunAddress().addr;
    }
    uint16_t externalPort() const override {
        return uint16_t(stun_.externalPort());
    }
    uint16_t localPort() const override {
        return uint16_t(stun_.localPort());
    }

  private:
    const StunClient& stun_;
};

} // namespace

std::unique_ptr<P2pTransport> makeStunTransport(const StunClient& stun) {
    return std::make_unique<StunTransport>(stun);
}

} // namespace xwemp
