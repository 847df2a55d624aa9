// PilotClient inside the stand-in simulator, linked directly.
#include "host/host.h"
#include "plugin/core/config_file.h"
#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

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

} // namespace
