#pragma once
// The NAT test for the peer-to-peer exchange. Owns the exchange's UDP socket,
// which is bound at the first test and kept for the life of the plug-in.
#include "plugin/multiplayer/stun.h"

#include <cstdint>
#include <string>

namespace xwemp {

enum NatResult : int {
    NAT_ERROR = -1,
    NAT_OPEN = 1,
    NAT_INDEPENDENT_FILTER = 2,
    NAT_DEPENDENT_FILTER = 3,
    NAT_PORT_DEPENDENT_FILTER = 4,
    NAT_DEPENDENT_MAPPING = 5,
    NAT_FIREWALL = 6,
    NAT_BLOCKED = 7,
};

class StunClient {
  public:
    explicit StunClient(const char* server = nullptr, uint32_t localPort = 0);
    ~StunClient();
    StunClient(const StunClient&) = delete;
    StunClient& operator=(const StunClient&) = delete;

    void setServer(const std::string& server);
    void setLocalPort(uint32_t port);
    int test();
    void ping();

    // The forced port when one is set, else the port the server saw.
    uint32_t externalPort() const;
    // Network byte order, as it goes into socket addresses.
    uint32_t mappedAddress() const;
    const StunAddress& mappedStunAddress() const { return mapped_; }
    uint32_t localPort() const { return localPort_; }
    const std::string& errorText() const { return errorText_; }
    int result() const { return result_; }
    bool isBound() const { return bound_; }
    // The exchange's socket; kInvalidSocket until the first test bound it.
    SocketHandle socket() const { return socket_; }

  private:
    StunAddress server_;
    uint32_t localPort_ = 0;
    StunAddress mapped_;
    std::string errorText_;
    std::string serverText_;
    bool preservePort_ = false;
    bool hairpin_ = false;
    int result_ = NAT_ERROR;
    SocketHandle socket_ = kInvalidSocket;
    SocketHandle secondSocket_ = kInvalidSocket;
    bool bound_ = false;
    bool portForced_ = false;
};

} // namespace xwemp
