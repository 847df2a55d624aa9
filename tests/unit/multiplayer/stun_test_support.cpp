#include "tests/unit/multiplayer/stun_test_support.h"

#include <chrono>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

extern char** environ;

namespace xwemp::testing_support {

namespace {

bool canBind(uint32_t addr, uint16_t port) {
    SocketHandle fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(addr);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    closeSocket(fd);
    return ok;
}

uint16_t ephemeralPort() {
    SocketHandle fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    closeSocket(fd);
    return ntohs(a.sin_port);
}

bool waitReadable(SocketHandle fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

} // namespace

uint16_t freeUdpPortPair() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        const uint16_t p = ephemeralPort();
        if (p == 0 || p >= 65534) continue;
        if (canBind(kLoopback, p) && canBind(kLoopback, p + 1) && canBind(kLoopback2, p) &&
            canBind(kLoopback2, p + 1) && canBind(0, p) && canBind(0, p + 1))
            return p;
    }
    return 0;
}

StundProcess::StundProcess() {
    port_ = freeUdpPortPair();
    if (port_ == 0) return;
    const std::string p = std::to_string(port_), o = std::to_string(port_ + 1);
    const char* argv[] = {"stund", "-h",      "127.0.0.1", "-a",      "127.0.0.2",
                          "-p",    p.c_str(), "-o",        o.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "stund", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ < 0) return;

    // Ready once it answers a Binding Request; bounded, never a fixed sleep.
    SocketHandle fd = openUdpPort(0, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready_ && std::chrono::steady_clock::now() < until) {
        uint8_t buf[512];
        const size_t n = encodeStunMessage(buildTestRequest(1), buf, sizeof buf);
        sendDatagram(fd, buf, static_cast<int>(n), kLoopback, port_);
        if (waitReadable(fd, 100)) {
            int len = sizeof buf;
            uint32_t from;
            uint16_t fromPort;
            ready_ = receiveDatagram(fd, buf, len, from, fromPort) && len >= 20;
        }
    }
    closeSocket(fd);
}

StundProcess::~StundProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

FakeStunServer::FakeStunServer(std::map<int, FakeAnswer> answers,
                               std::optional<StunAddress> changed, StunAddress listen)
    : answers_(std::move(answers)), changed_(changed), addr_(listen.addr) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(listen.port);
    a.sin_addr.s_addr = htonl(listen.addr);
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

FakeStunServer::~FakeStunServer() {
    stop_ = true;
    thread_.join();
    closeSocket(fd_);
}

std::string FakeStunServer::text() const {
    in_addr a{};
    a.s_addr = htonl(addr_);
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, dotted, sizeof dotted);
    return std::string(dotted) + ":" + std::to_string(port_);
}

std::vector<int> FakeStunServer::requestOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return order_;
}

int FakeStunServer::requestsFor(int test) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = requests_.find(test);
    return it == requests_.end() ? 0 : it->second;
}

std::vector<std::vector<uint8_t>> FakeStunServer::others() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return others_;
}

void FakeStunServer::run() {
    uint32_t floodAddr = 0;
    uint16_t floodPort = 0;
    uint32_t junkCounter = 0;
    while (!stop_) {
        if (flooding_ && !stopFlood_) {
            // Junk of every kind: random bytes and STUN answers nobody asked for.
            uint8_t junk[64];
            for (auto& b : junk)
                b = static_cast<uint8_t>(junkCounter++ * 131);
            sendDatagram(fd_, junk, sizeof junk, floodAddr, floodPort);
            StunMessage fake;
            fake.msgType = kStunBindingResponse;
            fake.id[0] = 1;
            fake.hasMappedAddress = true;
            fake.mappedAddress.family = 1;
            fake.mappedAddress.ipv4 = {1, 0x01020304};
            uint8_t buf[128];
            const size_t n = encodeStunMessage(fake, buf, sizeof buf);
            sendDatagram(fd_, buf, static_cast<int>(n), floodAddr, floodPort);
            if (!waitReadable(fd_, 0)) continue;
        } else {
            if (stopFlood_) flooding_ = false;
            if (!waitReadable(fd_, 20)) continue;
        }
        uint8_t buf[2048];
        int len = sizeof buf;
        uint32_t from = 0;
        uint16_t fromPort = 0;
        if (!receiveDatagram(fd_, buf, len, from, fromPort)) continue;
        StunMessage req;
        if (len < 20 || !parseStunMessage(buf, size_t(len), req)) {
            std::lock_guard<std::mutex> lock(mutex_);
            others_.emplace_back(buf, buf + len);
            continue;
        }
        const int test = req.id[0];
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++requests_[test];
            order_.push_back(test);
        }
        if (flood_ && !flooding_ && !stopFlood_) {
            floodAddr = from;
            floodPort = fromPort;
            flooding_ = true;
        }
        auto it = answers_.find(test);
        if (it == answers_.end() || !it->second.answer) continue;
        StunMessage resp;
        resp.msgType = kStunBindingResponse;
        resp.id = req.id;
        if (forge_) resp.id[15] ^= 0x5A;
        resp.hasMappedAddress = true;
        resp.mappedAddress.family = 1;
        resp.mappedAddress.ipv4 = it->second.mapped.value_or(StunAddress{fromPort, from});
        resp.hasChangedAddress = true;
        resp.changedAddress.family = 1;
        resp.changedAddress.ipv4 = changed_.value_or(StunAddress{port_, addr_});
        uint8_t out[256];
        const size_t n = encodeStunMessage(resp, out, sizeof out);
        sendDatagram(fd_, out, static_cast<int>(n), from, fromPort);
    }
}

RecordingManager::RecordingManager(uint32_t forcedPort, bool p2pEnabled) {
    mp.hooks().resourceDirectory = [] { return std::string(XWEMP_RESOURCES_DIR "/"); };
    mp.hooks().printDebug = [this](int colour, const std::string& text) {
        lines.emplace_back(colour, text);
    };
    mp.init(p2pEnabled, 1024, 5000, forcedPort, "A320");
}

void RecordingManager::detect(const std::string& server) {
    ::testing::internal::CaptureStderr();
    mp.detectNat(server);
    ::testing::internal::GetCapturedStderr();
}

std::vector<std::string> RecordingManager::texts() const {
    std::vector<std::string> out;
    for (const auto& line : lines)
        out.push_back(line.second);
    return out;
}

std::string runInChild(const std::function<std::string()>& fn) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "!child failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "!child failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string text = fn();
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "!child failed";
    return out;
}

std::optional<std::string> runInPrivateNetwork(const std::function<std::string()>& fn,
                                               std::string* why) {
    const std::string out = runInChild([&]() -> std::string {
        if (::unshare(CLONE_NEWNET) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::string("!no network namespace: ") + std::strerror(errno);
        // A new namespace starts with lo down.
        const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        ifreq ifr{};
        std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
        const bool up = s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0 &&
                        (ifr.ifr_flags |= IFF_UP, ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0);
        if (s >= 0) ::close(s);
        if (!up) return "!cannot bring lo up";
        return fn();
    });
    if (out.rfind("!child failed", 0) == 0) return out;
    if (!out.empty() && out[0] == '!') {
        if (why) *why = out.substr(1);
        return std::nullopt;
    }
    return out;
}

} // namespace xwemp::testing_support
