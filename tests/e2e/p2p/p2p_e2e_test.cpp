// Two pilots 3 nm apart fly the built plug-in in two stand-in simulators,
// logged in to one stand-in server. After the NAT test against a real stund
// they agree on a link through the server, exchange positions over UDP on
// loopback, and when one flies out of range and stops sending, the other goes
// back to the server's positions.
#include "tests/unit/multiplayer/stun_test_support.h"
#include "tools/koru-server/src/koru_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <spawn.h>
#include <fcntl.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;
using xwemp::testing_support::StundProcess;

namespace {

// The connect dialog's fields and button, as the pilot clicks them.
std::string connectSteps(const std::string& callsign) {
    return "menu Plugins > X-Wemp > Toggle console (debug) window\n"
           "menu Plugins > X-Wemp > Connect...\n"
           "frames 1\n"
           "click 156 714\ntype " +
           callsign +
           "\n"
           "click 200 671\ntype Test Pilot\n"
           "click 166 649\ntype eddf\n"
           "click 348 671\ntype 123456\n"
           "click 348 649\ntype secret\n"
           "click 290 493\n";
}

std::string placeAt(double latitude) {
    std::ostringstream s;
    s.precision(10);
    s << "set sim/flightmodel/position/latitude " << latitude << "\n"
      << "set sim/flightmodel/position/longitude 8.0\n"
      << "set sim/flightmodel/position/elevation 1000\n";
    return s.str();
}

class Pilot {
  public:
    Pilot(const fs::path& dir, const std::string& scenario, uint16_t serverPort,
          const std::string& stun)
        : dir_(dir) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path resources = dir / "resources";
        fs::copy(XWEMP_RESOURCES_DIR, resources, fs::copy_options::recursive);
        std::ofstream(resources / "myservers.txt") << "N:LOCAL:127.0.0.1:\r\n";
        std::ofstream(resources / "X-Wemp.conf")
            << "[ACCOUNT]\r\nSERVER=127.0.0.1\r\nPORT=" << serverPort
            << "\r\n[P2P]\r\nENABLE=1\r\nSTUNSERVER=" << stun << "\r\n";
        std::ofstream(dir / "pilot.scenario") << scenario;
        output_ = (dir / "output.txt").string();
        const std::string host = XWEMP_BINARY_DIR "/host/xwemp-host";
        const std::string plugin = XWEMP_BINARY_DIR "/plugin/entry/X-Wemp-64.xpl";
        const std::string res = resources.string(), scen = (dir / "pilot.scenario").string();
        const char* argv[] = {host.c_str(),   "--resources", res.c_str(),
                              plugin.c_str(), scen.c_str(),  nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, host.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Pilot() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    // The exit status once the run ends within the bound; -1 otherwise.
    int wait(std::chrono::seconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (pid_ > 0) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() > until) return -1;
            ::usleep(50000); // polling a child process, bounded above
        }
        return -1;
    }
    std::string output() const {
        std::ifstream in(output_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    fs::path dir_;
    std::string output_;
    pid_t pid_ = -1;
};

TEST(P2pE2e, TwoPilotsExchangePositionsAndFallBackToTheServer) {
    StundProcess stund;
    ASSERT_TRUE(stund.ready()) << "stund did not come up";
    koru::KoruServer server;
    ASSERT_TRUE(server.start());

    // Alpha stays put and watches; Bravo, 3 nm north, flies 30 nm away once
    // the link has carried positions both ways.
    const std::string alpha = placeAt(50.0) + connectSteps("pila") +
                              "realtime 24\nscreen\n"
                              "expect-screen got p2p\n"
                              "expect-screen sent p2p handshake to PILB\n"
                              "expect-screen p2p positions from PILB\n"
                              "realtime 26\nscreen\n"
                              "expect-screen Sent STFU to PILB\n"
                              "expect-screen no p2p position from PILB for 5 s\n";
    const std::string bravo = placeAt(50.05) + connectSteps("pilb") +
                              "realtime 24\nscreen\n"
                              "expect-screen p2p positions from PILA\n" +
                              placeAt(50.5) + "realtime 30\n";
    const fs::path base = fs::path(XWEMP_BINARY_DIR) / "tests/e2e/p2p/run";
    Pilot a(base / "alpha", alpha, server.port(), stund.text());
    Pilot b(base / "bravo", bravo, server.port(), stund.text());
    ASSERT_TRUE(a.started() && b.started());

    const int statusA = a.wait(std::chrono::seconds(180));
    const int statusB = b.wait(std::chrono::seconds(60));
    EXPECT_EQ(statusA, 0) << a.output();
    EXPECT_EQ(statusB, 0) << b.output();

    // The offer and its answer went through the server, callsign to callsign.
    bool offer = false, answer = false;
    for (const std::string& line : server.receivedLines()) {
        offer |=
            line.rfind("$CQ", 0) == 0 && line.find(":P2P:3:PPOS1:127.0.0.1:") != std::string::npos;
        answer |=
            line.rfind("$CR", 0) == 0 && line.find(":P2P:3:PPOS1:127.0.0.1:") != std::string::npos;
    }
    EXPECT_TRUE(offer);
    EXPECT_TRUE(answer);
}

} // namespace
