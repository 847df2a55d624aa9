#pragma once
// Real and fake STUN servers on loopback, and private network namespaces, for
// the NAT tests.
#include "plugin/multiplayer/multiplayer_manager.h"
#include "plugin/multiplayer/stun.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace xwemp::testing_support {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr uint32_t kLoopback2 = 0x7F000002;

// A port P on 127.0.0.1 and 127.0.0.2 with P and P + 1 free for UDP right now.
uint16_t freeUdpPortPair();

// Debian's stund, started on free ports and stopped when this goes away.
class StundProcess {
  public:
    StundProcess();
    ~StundProcess();
    // False when stund did not answer within its start-up bound.
    bool ready() const { return ready_; }
    StunAddress address() const { return {port_, kLoopback}; }
    std::string text() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    bool ready_ = false;
};

// What the fake server does with one test's requests.
struct FakeAnswer {
    bool answer = false;
    // The mapped address reported; the request's real source when empty.
    std::optional<StunAddress> mapped;
};

// A STUN server that answers chosen tests (by the test number in the
// transaction id) with chosen mapped addresses, from its one socket. It listens
// on 127.0.0.1 at a free port unless told where, and reports its own address as
// the changed address unless given another.
class FakeStunServer {
  public:
    explicit FakeStunServer(std::map<int, FakeAnswer> answers,
                            std::optional<StunAddress> changed = std::nullopt,
                            StunAddress listen = {0, kLoopback});
    ~FakeStunServer();

    StunAddress address() const { return {port_, addr_}; }
    std::string text() const;

    // Answers with one byte of the transaction id changed.
    void forgeIds() { forge_ = true; }
    // Once a request came, sends junk to its sender without pause until stopped.
    void floodAfterFirstRequest() { flood_ = true; }
    void stopFlood() { stopFlood_ = true; }
    bool flooding() const { return flooding_; }

    int requestsFor(int test) const;
    // The test number of every request, in the order they came.
    std::vector<int> requestOrder() const;
    // Datagrams that were no STUN message (the keep-alive, for one).
    std::vector<std::vector<uint8_t>> others() const;

  private:
    void run();

    std::map<int, FakeAnswer> answers_;
    std::optional<StunAddress> changed_;
    SocketHandle fd_ = kInvalidSocket;
    uint32_t addr_ = kLoopback;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> forge_{false};
    std::atomic<bool> flood_{false};
    std::atomic<bool> stopFlood_{false};
    std::atomic<bool> flooding_{false};
    mutable std::mutex mutex_;
    std::map<int, int> requests_;
    std::vector<int> order_;
    std::vector<std::vector<uint8_t>> others_;
    std::thread thread_;
};

// A multiplayer manager with its debug lines (colour, text) collected.
struct RecordingManager {
    std::vector<std::pair<int, std::string>> lines;
    MultiplayerManager mp;

    explicit RecordingManager(uint32_t forcedPort = 0, bool p2pEnabled = true);
    // The NAT test, with the core's diagnostics kept off the test output.
    void detect(const std::string& server);
    std::vector<std::string> texts() const;
    std::string lastLine() const { return lines.empty() ? "" : lines.back().second; }
};

// Runs fn in a child process and gives back the text it returned ("!child
// failed" when the child died).
std::string runInChild(const std::function<std::string()>& fn);

// Runs fn in a child process inside a new network namespace with only lo up,
// and gives back the text fn returned. nullopt (with why) when no namespace
// could be made here.
std::optional<std::string> runInPrivateNetwork(const std::function<std::string()>& fn,
                                               std::string* why = nullptr);

} // namespace xwemp::testing_support
