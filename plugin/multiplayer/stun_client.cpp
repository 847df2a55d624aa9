/*
 * Runs the STUN NAT test for one client that owns and reuses a UDP socket. The server text and
 * local port are stored first, by the constructor or the setters. test() then resolves the server,
 * picks a random port if none was given, binds the socket once, runs detectNatType and maps its
 * STUN_NAT_* answer onto NatResult. ping() sends keep-alives on that socket after a test has
 * stored a server, and setLocalPort() with a new port closes both sockets so that the next test()
 * binds again.
 */
#include "plugin/multiplayer/stun_client.h"

namespace xwemp {

StunClient::StunClient(const char* server, uint32_t localPort) {
    startWinsock();
    if (server) serverText_ = server;
    // A nonzero port given here counts as forced, the same as one set through setLocalPort.
    if (localPort != 0) setLocalPort(localPort);
}

StunClient::~StunClient() {
    if (socket_ != kInvalidSocket) closeSocket(socket_);
    if (secondSocket_ != kInvalidSocket) closeSocket(secondSocket_);
}

void StunClient::setServer(const std::string& server) {
    serverText_ = server;
}

void StunClient::setLocalPort(uint32_t port) {
    // Any earlier result is dropped, even for port 0, so result() reads NAT_ERROR until the next
    // test().
    result_ = NAT_ERROR;
    if (port == 0) return; // keep the port already chosen or bound
    portForced_ = true;
    // An unbound client only stores the port, and the same port keeps its socket; test() binds
    // whatever port is stored.
    if (bound_ && port != localPort_) {
        // A new forced port needs a socket on that port; both are opened again.
        closeSocket(socket_);
        socket_ = kInvalidSocket;
        if (secondSocket_ != kInvalidSocket) closeSocket(secondSocket_);
        secondSocket_ = kInvalidSocket;
        bound_ = false;
    }
    localPort_ = port;
}

int StunClient::test() {
    if (serverText_.empty()) {
        errorText_ = "StunClient must be initialized with a server name";
        return result_ = NAT_ERROR;
    }
    server_ = StunAddress{};
    if (!parseStunServer(serverText_, server_)) {
        errorText_ = serverText_ + " is not a valid server";
        return result_ = NAT_ERROR;
    }
    // Once picked, the random port stays in localPort_, so later tests reuse it.
    if (localPort_ == 0) localPort_ = randomStunPort();
    // Preset so that the mapped port reads as the local port unless detectNatType writes another.
    mapped_.port = static_cast<uint16_t>(localPort_);

    if (!bound_) {
        socket_ = openUdpPort(static_cast<uint16_t>(localPort_), 0);
        if (socket_ == kInvalidSocket) {
            errorText_ = "Could not bind local socket";
            return result_ = NAT_ERROR;
        }
        bound_ = true;
    }

    int nat = detectNatType(server_, false, socket_, secondSocket_, preservePort_, hairpin_,
                            static_cast<uint16_t>(localPort_), mapped_);
    int result = NAT_ERROR;
    if (portForced_) {
        // A forwarded port is reachable whatever the test saw.
        result = NAT_INDEPENDENT_FILTER;
    } else {
        switch (nat) {
        case STUN_NAT_OPEN:
            result = NAT_OPEN;
            break;
        case STUN_NAT_INDEPENDENT_FILTER:
            result = NAT_INDEPENDENT_FILTER;
            break;
        case STUN_NAT_DEPENDENT_FILTER:
            result = NAT_DEPENDENT_FILTER;
            break;
        case STUN_NAT_PORT_DEPENDENT_FILTER:
            result = NAT_PORT_DEPENDENT_FILTER;
            break;
        case STUN_NAT_DEPENDENT_MAPPING:
            result = NAT_DEPENDENT_MAPPING;
            break;
        case STUN_NAT_FIREWALL:
            result = NAT_FIREWALL;
            break;
        case STUN_NAT_BLOCKED:
            result = NAT_BLOCKED;
            break;
        case STUN_NAT_UNKNOWN:
            errorText_ = "Some unknown type error detetecting NAT type";
            break;
        case STUN_NAT_FAILURE:
            errorText_ = "Some stun error detetecting NAT type";
            break;
        default:
            errorText_ = "Unkown NAT type";
            break;
        }
    }
    // With a forced port this also clears the text after a failed detection.
    if (result != NAT_ERROR) errorText_.clear();
    return result_ = result;
}

void StunClient::ping() {
    if (serverText_.empty() || localPort_ == 0) {
        errorText_ = "StunClient must be initialized with a server name and a port before "
                     "sending pings";
        return;
    }
    // server_ is zeroed at the start of each test(), so an address of 0 means no test has stored a
    // server address.
    if (server_.addr == 0) {
        errorText_ = "Cannot ping before testrun";
        return;
    }
    sendStunKeepAlive(socket_, server_);
}

uint32_t StunClient::externalPort() const {
    return portForced_ ? localPort_ : mapped_.port;
}

uint32_t StunClient::mappedAddress() const {
    return htonl(mapped_.addr);
}

} // namespace xwemp
