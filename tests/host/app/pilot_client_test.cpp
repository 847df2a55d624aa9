// PilotClient inside the stand-in simulator, linked directly.
#include "host/host.h"
#include "plugin/core/config_file.h"
#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"
#include "tests/unit/network/poll.h"
#include "tests/unit/network/raw_peer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class PilotClientTest : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }

    std::string confPath() const { return host::resourceDir() + "X-Wemp.conf"; }
    void writeConf(const std::string& content) const {
        std::ofstream(confPath(), std::ios::binary) << content;
    }
    std::string readConf() const {
        std::ifstream in(confPath(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static bool hasCduLine(PilotClient& c, const std::string& text) {
        for (const auto& line : c.cduWindow().console())
            if (line.text == text) return true;
        return false;
    }
    std::string readResource(const std::string& name) const {
        std::ifstream in(host::resourceDir() + name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static bool hasDebugLine(const PilotClient& c, const std::string& part) {
        for (const auto& line : c.debugLines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PilotClientTest, StartTakesTheSettingsAndMovesTheOldPassword) {
    writeConf("[ACCOUNT]\r\nCALLSIGN=ABC\r\nPASSWORD=hunter2\r\n[SOUND]\r\nVOICE=yes\r\n"
              "[PREFERENCES]\r\nCOUPLING=1\r\nWEATHER=no\r\nTURBULANCE=31\r\n"
              "MAXVISIBILITY=60000\r\n[P2P]\r\nSTUNSERVER=stun.test.invalid:3478\r\n"
              "MAXSENDBPS=0\r\n[PLANE]\r\nRESOLUTION=4\r\n");
    PilotClient client;
    auto store = std::make_unique<MemorySecretStore>();
    MemorySecretStore* storePtr = store.get();
    client.setSecretStore(std::move(store));
    client.start();

    EXPECT_FALSE(client.isVoiceEnabled());
    EXPECT_TRUE(client.isRadioCoupling());
    EXPECT_TRUE(client.isWeatherEnabled());
    EXPECT_EQ(client.turbulence(), 15);
    EXPECT_EQ(client.maxVisibility(), 60000);
    EXPECT_EQ(client.stunServer(), "stun.test.invalid:3478");
    EXPECT_EQ(client.maxSendBps(), 1024);
    EXPECT_EQ(client.planeResolution(), 4);
    EXPECT_TRUE(client.isP2pEnabled());

    EXPECT_EQ(storePtr->load(kPasswordSecretEntry), "hunter2");
    EXPECT_EQ(readConf().find("hunter2"), std::string::npos);
    EXPECT_NE(readConf().find("PASSWORD=\r\n"), std::string::npos);
    for (const auto& line : client.debugLines())
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos);
    EXPECT_TRUE(hasDebugLine(client, "ready"));
    client.stop();
}

TEST_F(PilotClientTest, MissingFilesGiveDefaultsAndAWarning) {
    PilotClient client;
    client.start();
    EXPECT_EQ(client.maxVisibility(), 40000);
    EXPECT_EQ(client.turbulence(), 15);
    EXPECT_TRUE(client.isMultiplayerEnabled());
    EXPECT_EQ(client.stunServer(), kDefaultStunServer);
    EXPECT_TRUE(hasDebugLine(client, "Warning: icao.dat could not be found! Check if " +
                                         host::resourceDir() + " exists!"));
    EXPECT_FALSE(std::filesystem::exists(confPath())); // reading never creates it
    client.stop();
    EXPECT_TRUE(hasDebugLine(client, "Disconnected")); // also when never connected
}

TEST_F(PilotClientTest, SwitchesWriteTheirKeyOnlyWhenChanged) {
    writeConf("[PREFERENCES]\r\nTAGGING=1\r\nCOUPLING=0\r\n");
    PilotClient client;
    client.start();
    ASSERT_TRUE(client.isTagging());

    std::filesystem::remove(confPath());
    client.setTagging(true); // unchanged: the file is left alone
    client.setPrivateMessageSound(client.isPrivateMessageSound());
    EXPECT_FALSE(std::filesystem::exists(confPath()));

    client.setRadioCoupling(false); // rewrites even when unchanged
    EXPECT_EQ(readConf(), "[PREFERENCES]\r\nCOUPLING=0\r\n");

    client.setTagging(false);
    EXPECT_FALSE(client.isTagging());
    EXPECT_EQ(readConf(), "[PREFERENCES]\r\nTAGGING=0\r\nCOUPLING=0\r\n");
    client.stop();
}

TEST_F(PilotClientTest, DebugLinesAndDialogs) {
    PilotClient client;
    for (int i = 0; i < 29; ++i)
        client.printDebug(kWhite, "line " + std::to_string(i));
    client.printDebug(kRed, "hidden", false);
    ASSERT_EQ(client.debugLines().size(), PilotClient::kDebugLineLimit);
    EXPECT_EQ(client.debugLines().front().text, "line 28");
    EXPECT_EQ(client.debugLines().back().text, "line 1");

    EXPECT_EQ(&client.getConnectDialog(), &client.getConnectDialog());
    EXPECT_EQ(&client.getMessageDialog(), &client.getMessageDialog());
}

TEST_F(PilotClientTest, ServerListComesFromTheConfiguredStatusHost) {
    {
        PilotClient client;
        EXPECT_EQ(client.statusWebHost(), "www.koru-network.invalid");
        writeConf("[NETWORK]\r\nSTATUSHOST= web.test.invalid \r\n");
        EXPECT_EQ(client.statusWebHost(), "web.test.invalid");
    }

    // A host with a port, served on loopback.
    test::RawPeer peer;
    const std::string host = "127.0.0.1:" + peer.port();
    writeConf("[NETWORK]\r\nSTATUSHOST=" + host + "\r\n[P2P]\r\nENABLE=0\r\n");
    std::string request;
    std::thread server([&] {
        const int fd = peer.accept();
        test::pollUntil([&] {
            char buf[1024];
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) request.append(buf, size_t(n));
            return request.find("\r\n\r\n") != std::string::npos;
        });
        peer.send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                      "N:LOOP:127.0.0.1:\r\n");
        peer.finish(fd);
    });
    {
        PilotClient client;
        client.start();
        client.onEnable();
        EXPECT_TRUE(test::pollUntil([&] {
            host::runFrames(1, 1.0);
            client.onFlightLoop();
            return !client.isDownloadRunning();
        }));
        server.join();
        EXPECT_EQ(request.substr(0, request.find("\r\nConnection")),
                  "GET /network/status.asp HTTP/1.1\r\nHost: " + host);
        EXPECT_EQ(readResource("serverlist.txt"), "N:LOOP:127.0.0.1:\r\n");
        EXPECT_FALSE(hasCduLine(client, "Failed to download server list"));
        client.stop();
    }

    // Values that name no host and port fail at once; the old list stays.
    for (const char* bad : {"127.0.0.1:0", "127.0.0.1:65536", "127.0.0.1:http", "web test",
                            "web.test.invalid/evil", ":80", "web.test.invalid:80:81"}) {
        SCOPED_TRACE(bad);
        writeConf(std::string("[NETWORK]\r\nSTATUSHOST=") + bad + "\r\n[P2P]\r\nENABLE=0\r\n");
        PilotClient client;
        client.start();
        client.onEnable();
        EXPECT_FALSE(client.isDownloadRunning());
        EXPECT_TRUE(hasCduLine(client, "Failed to download server list"));
        EXPECT_TRUE(hasDebugLine(client, "Invalid NETWORK STATUSHOST '"));
        EXPECT_EQ(readResource("serverlist.txt"), "N:LOOP:127.0.0.1:\r\n");
        client.stop();
    }
}

} // namespace
