#pragma once
// The UDP side of the peer-to-peer exchange, behind an interface so the
// exchange runs in tests without sockets. Addresses are in host byte order.
#include <cstdint>
#include <memory>
#include <string>

namespace xwemp {

class StunClient;

class P2pTransport {
  public:
    enum ReadResult { kNothing = 0, kDatagram = 1, kReadFailed = -1, kPollFailed = -2 };

    virtual ~P2pTransport() = default;
    // Never waits. A datagram longer than capacity is cut to it.
    virtual ReadResult receive(uint8_t* buffer, int capacity, int& length, uint32_t& address,
                               uint16_t& port, std::string& error) = 0;
    virtual bool send(const uint8_t* data, int length, uint32_t address, uint16_t port,
                      std::string& error) = 0;
    // What the NAT test found: the address peers see, the port to announce
    // and the socket's own port.
    virtual uint32_t mappedAddress() const = 0;
    virtual uint16_t externalPort() const = 0;
    virtual uint16_t localPort() const = 0;
};

// The socket the NAT test bound; nothing to read or send before that.
std::unique_ptr<P2pTransport> makeStunTransport(const StunClient& stun);

} // namespace xwemp
