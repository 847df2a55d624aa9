#pragma once
// The few BSD socket calls the STUN code uses, under one name on every platform.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <string>

namespace xwemp {

#ifdef _WIN32
using SocketHandle = SOCKET;
constexpr SocketHandle kInvalidSocket = INVALID_SOCKET;
inline int closeSocket(SocketHandle s) {
    return ::closesocket(s);
}
inline int lastSocketError() {
    return ::WSAGetLastError();
}
constexpr int kErrAddrInUse = WSAEADDRINUSE;
constexpr int kErrAddrNotAvail = WSAEADDRNOTAVAIL;
constexpr int kErrConnReset = WSAECONNRESET;
constexpr int kErrNotSock = WSAENOTSOCK;
constexpr int kErrAfNoSupport = WSAEAFNOSUPPORT;
constexpr int kErrHostUnreach = WSAEHOSTUNREACH;
constexpr int kErrConnRefused = WSAECONNREFUSED;
constexpr int kErrWouldBlock = WSAEWOULDBLOCK;
constexpr int kRecvNoWait = 0;
#else
// POSIX descriptors: 0 is a valid socket, only -1 means none.
using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;
inline int closeSocket(SocketHandle s) {
    return ::close(s);
}
inline int lastSocketError() {
    return errno;
}
constexpr int kErrAddrInUse = EADDRINUSE;
constexpr int kErrAddrNotAvail = EADDRNOTAVAIL;
constexpr int kErrConnReset = ECONNRESET;
constexpr int kErrNotSock = ENOTSOCK;
constexpr int kErrAfNoSupport = EAFNOSUPPORT;
constexpr int kErrHostUnreach = EHOSTUNREACH;
constexpr int kErrConnRefused = ECONNREFUSED;
constexpr int kErrWouldBlock = EAGAIN; // EWOULDBLOCK is the same number
// select may call a socket readable and the kernel then drop the datagram
// (bad checksum): reads after select must not wait.
constexpr int kRecvNoWait = MSG_DONTWAIT;
#endif

inline std::string socketErrorText(int error) {
#ifdef _WIN32
    return "WinSock error " + std::to_string(error);
#else
    return std::strerror(error);
#endif
}

} // namespace xwemp
