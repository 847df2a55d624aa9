#pragma once
// A bare TCP listener on loopback for servers that misbehave: it accepts only
// when told, sends raw bytes, never reads, and closes or resets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace xwemp::test {

class RawPeer {
  public:
    explicit RawPeer(int backlog = 8) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener_, backlog);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~RawPeer() {
        for (int fd : peers_)
            ::close(fd);
        ::close(listener_);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    std::string port() const { return std::to_string(port_); }
    // Takes the next connection waiting in the backlog (blocks until one is there).
    int accept() {
        const int fd = ::accept(listener_, nullptr, nullptr);
        peers_.push_back(fd);
        return fd;
    }
    void send(int fd, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += size_t(n);
        }
    }
    // An orderly close of the server's side: the client reads the end of the stream.
    void finish(int fd) { ::shutdown(fd, SHUT_WR); }
    // A reset instead of an orderly close.
    void reset(int fd) {
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        closeFd(fd);
    }
    void closeFd(int fd) {
        ::close(fd);
        for (int& p : peers_)
            if (p == fd) p = -1;
    }
    // Fills the accept queue with connections nobody takes, so the next SYN goes unanswered.
    void fillBacklog() {
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(port_);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            peers_.push_back(fd);
        }
    }

  private:
    int listener_ = -1;
    uint16_t port_ = 0;
    std::vector<int> peers_;
};

} // namespace xwemp::test
