#include "tools/koru-server/src/koru_server.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "plugin/network/net_session.h"
#include "tests/unit/network/poll.h"

namespace {

std::string writeScenario(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("xwemp-scenario-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << text;
    return path.string();
}

} // namespace

TEST(KoruServerScenario, ReadsEveryKindOfLine) {
    koru::ServerSettings settings;
    std::string error;
    ASSERT_TRUE(koru::loadScenario(writeScenario("# demo\n"
                                                 "number 42\n"
                                                 "value 3\n"
                                                 "badproof\n"
                                                 "clientkey ABCDEFGHIJ0123456789\n"
                                                 "on-connect #TMSERVER:*:hello\n"
                                                 "on-register %EDDF_TWR:{CALLSIGN}:x\n"
                                                 "after 1.5 #TMSERVER:{CALLSIGN}:later\n"
                                                 "every 5 &GSERVER:*:GLOB\n"),
                                   settings, error))
        << error;
    EXPECT_EQ(settings.serverNumber, 42u);
    EXPECT_EQ(settings.serverValue, 3);
    EXPECT_TRUE(settings.badProof);
    EXPECT_EQ(settings.clientKey, "ABCDEFGHIJ0123456789");
    ASSERT_EQ(settings.script.size(), 4u);
    EXPECT_EQ(settings.script[2].when, koru::ScriptedLine::After);
    EXPECT_DOUBLE_EQ(settings.script[2].seconds, 1.5);
    EXPECT_EQ(settings.script[2].text, "#TMSERVER:{CALLSIGN}:later");
}

TEST(KoruServerScenario, BadLinesAreNamed) {
    for (const char* text : {"bogus\n", "number x\n", "after soon #TM\n", "every 0 #TM\n",
                             "on-register\n", "clientkey\n", "after inf #TM\n", "every 1e300 #TM\n",
                             "after 1e12 #TM\n", "number 5000000000\n"}) {
        koru::ServerSettings settings;
        std::string error;
        EXPECT_FALSE(koru::loadScenario(writeScenario(text), settings, error)) << text;
        EXPECT_NE(error.find(":1: "), std::string::npos) << error;
    }
    koru::ServerSettings settings;
    std::string error;
    EXPECT_FALSE(koru::loadScenario("/nonexistent/scenario.txt", settings, error));
}

TEST(KoruServerScenario, PasswordIsHiddenWhenPrinted) {
    EXPECT_EQ(koru::maskSecrets("#APABC:SERVER:123:secret:11:B:16:Jane"),
              "#APABC:SERVER:123:***:11:B:16:Jane");
    EXPECT_EQ(koru::maskSecrets("#TMABC:XYZ:secret"), "#TMABC:XYZ:secret");
}

TEST(KoruServer, SendAndDisconnectWithoutARunningServerReturn) {
    koru::KoruServer server;
    server.sendToAll("#TMSERVER:*:nobody");
    server.disconnectAll();
    ASSERT_TRUE(server.start());
    server.stop();
    server.sendToAll("#TMSERVER:*:nobody");
    server.disconnectAll();
    EXPECT_EQ(server.connectionCount(), 0u);
}

namespace {

// Runs the koru-server program; stops it on destruction.
class ServerProcess {
  public:
    explicit ServerProcess(const std::string& scenario) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            const std::string program =
                std::string(XWEMP_BINARY_DIR) + "/tools/koru-server/koru-server";
            execl(program.c_str(), program.c_str(), "0", scenario.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        output_ = fdopen(fds[0], "r");
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_) fclose(output_);
    }
    // The next line the program printed ("" at its end).
    std::string nextLine() {
        char buffer[512];
        if (!output_ || !fgets(buffer, sizeof buffer, output_)) return "";
        return buffer;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

} // namespace

TEST(KoruServerProgram, ServesAScenarioAndPrintsLinesWithoutThePassword) {
    ServerProcess process(writeScenario("on-register #TMSERVER:{CALLSIGN}:welcome\n"));
    const std::string banner = process.nextLine();
    const size_t colon = banner.rfind(':');
    ASSERT_NE(banner.find("listening on 127.0.0.1:"), std::string::npos) << banner;
    const std::string port = banner.substr(colon + 1, banner.find('\n') - colon - 1);

    xwemp::NetSession session;
    session.sendPlaneInfo("C172");
    session.login("127.0.0.1", port, "ABC123", "1234567", "secret", false, 16, "Jane");
    xwemp::Packet packet;
    ASSERT_TRUE(xwemp::test::pollUntil([&] {
        packet = session.receivePacket();
        return packet.type != xwemp::PT_INVALID;
    }));
    EXPECT_TRUE(session.isRegistered());
    EXPECT_EQ(packet.line, "#TMSERVER:ABC123:welcome");
    EXPECT_EQ(process.nextLine(), "[1] #APABC123:SERVER:1234567:***:11:B:16:Jane\n");
}
