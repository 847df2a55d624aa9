// Voice rooms through a fake remote-control library, and the shell road
// when there is none.
#include "plugin/audio/voice_control.h"
#include "plugin/core/folders.h"
#include "sdk/win/platform.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace platform = xwemp::platform;
using namespace xwemp;

namespace {

using ScriptFn = void (*)(int, const char*, int, const char*, int, int, const char*);
using CallsFn = const char* (*)();

const std::string kUrl =
    "teamspeak://voice.example.test?nickname=ABC123?loginname=1234567?password=secret"
    "?channel=eddf_twr";

class VoiceControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        voice.hooks.printDebug = [this](TextColor color, const std::string& text) {
            EXPECT_EQ(color, kCyan);
            logged.push_back(text);
        };
        platform::overrideShellOpen([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        voice.unloadSdk(true);
        if (fake) platform::freeLibrary(fake);
        platform::overrideShellOpen(nullptr);
        platform::overrideApplicationPath(nullptr);
        // The login never reaches the debug console.
        for (const std::string& line : logged)
            EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }

    // Binds the fake library and scripts its answers.
    void bind(int serverInfo, const char* address, int userInfo, const char* channel,
              int connect = 0, int switchResult = 0, const char* error = "no luck") {
        ASSERT_EQ(voice.bindSdk(FAKE_TSREMOTE), 0);
        if (!fake) fake = platform::loadLibrary(FAKE_TSREMOTE);
        ASSERT_NE(fake, nullptr);
        auto script = reinterpret_cast<ScriptFn>(platform::librarySymbol(fake, "fakeTsrScript"));
        script(serverInfo, address, userInfo, channel, connect, switchResult, error);
    }
    std::string calls() {
        return reinterpret_cast<CallsFn>(platform::librarySymbol(fake, "fakeTsrCalls"))();
    }
    void join() {
        voice.joinRoom(true, "1234567", "secret", "voice.example.test", "ABC123", "eddf_twr");
    }

    VoiceControl voice;
    void* fake = nullptr;
    std::vector<std::string> logged;
    std::vector<std::string> opened;
};

TEST_F(VoiceControlTest, AddressPutsTheFieldsInOrderWithoutEncoding) {
    EXPECT_EQ(
        VoiceControl::buildUrl("1234567", "secret", "voice.example.test", "ABC123", "eddf_twr"),
        kUrl);
    EXPECT_EQ(VoiceControl::buildUrl("1", "", "h.test:8767", "N", "c_d"),
              "teamspeak://h.test:8767?nickname=N?loginname=1?password=?channel=c_d");
}

TEST_F(VoiceControlTest, TheRoomAlreadyJoinedAsksOnlyWhereTheClientIs) {
    bind(0, "voice.example.test:8767", 0, "eddf_twr");
    join();
    // Both records arrive cleared.
    EXPECT_EQ(calls(), "server info\nuser info\n");
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(logged.back(), "Teamspeak: switch to channel eddf_twr on voice.example.test");
}

TEST_F(VoiceControlTest, AnotherChannelOnTheSameServerIsSwitchedTo) {
    bind(0, "voice.example.test:8767", 0, "eddf_app");
    join();
    EXPECT_EQ(calls(), "server info\nuser info\nswitch eddf_twr []\n");
    EXPECT_TRUE(opened.empty());

    // A refused switch reads the error and takes the shell road.
    bind(0, "voice.example.test:8767", 0, "eddf_app", 0, 3);
    join();
    EXPECT_EQ(calls(), "server info\nuser info\nswitch eddf_twr []\nerror 1000\n");
    EXPECT_EQ(opened, std::vector<std::string>{kUrl});
    EXPECT_EQ(logged.back(), "Teamspeak: sdk switch failed, trying with url");
}

TEST_F(VoiceControlTest, AnotherServerOrNoneConnectsWithTheAddress) {
    for (auto [result, address] : {std::pair<int, const char*>{0, "other.example.test:8767"},
                                   {0, "voice.example.test"}, // no port: no host either
                                   {-1, ""}}) {
        SCOPED_TRACE(address);
        bind(result, address, 0, "eddf_twr");
        join();
        EXPECT_EQ(calls(), "server info\nconnect " + kUrl + "\n");
    }
    EXPECT_TRUE(opened.empty());
}

TEST_F(VoiceControlTest, ARefusedConnectLogsTheErrorAndFallsBackToTheShell) {
    bind(-1, "", 0, "", 7, 0, "server full");
    join();
    EXPECT_EQ(calls(), "server info\nconnect " + kUrl + "\nerror 1000\n");
    EXPECT_EQ(opened, std::vector<std::string>{kUrl});
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[logged.size() - 2], "Teamspeak: failed to connect to server, server full");
    EXPECT_EQ(logged.back(), "Teamspeak: sdk switch failed, trying with url");

    // Failing info calls: their own lines, then the shell.
    bind(4, "", 0, "", 0, 0, "no server info");
    join();
    EXPECT_EQ(calls(), "server info\nerror 1000\n");
    EXPECT_EQ(logged[logged.size() - 2],
              "Teamspeak: failed to retreive current server info, no server info");
    bind(0, "voice.example.test:1", 9, "", 0, 0, "no user info");
    join();
    EXPECT_EQ(logged[logged.size() - 2], "Teamspeak: failed to retreive user info, no user info");
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(VoiceControlTest, RecordsAndErrorTextsAreReadOnlyWithinTheirSize) {
    // Texts that fill their records and the error buffer to the last byte.
    const std::string longAddress(496 - 362, 'a');
    const std::string longError(1000, 'e');
    bind(0, longAddress.c_str(), 0, "", 5, 0, longError.c_str());
    join();
    EXPECT_EQ(calls(), "server info\nconnect " + kUrl + "\nerror 1000\n");
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(logged[logged.size() - 2],
              "Teamspeak: failed to connect to server, " + std::string(999, 'e'));
}

TEST_F(VoiceControlTest, LeavingAndQuittingGoThroughTheLibraryOnly) {
    bind(0, "", 0, "");
    bool quitFlag = false;
    EXPECT_TRUE(voice.disconnect(true));
    EXPECT_TRUE(voice.quit(true, &quitFlag));
    EXPECT_TRUE(quitFlag);
    EXPECT_EQ(calls(), "disconnect\nquit\n");
    EXPECT_TRUE(opened.empty());
}

TEST_F(VoiceControlTest, RoomsThatFailTheRoomCheckAreNeitherJoinedNorOpened) {
    voice.hooks.acceptRoom = [](const std::string& server, const std::string& channel) {
        return server.find('?') == std::string::npos && channel.find('?') == std::string::npos;
    };
    bind(-1, "", 0, "");
    voice.joinRoom(true, "1", "secret", "evil.test?nickname=x", "N", "c_d");
    voice.joinRoom(true, "1", "secret", "voice.example.test", "N", "c_d?password=x");
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(opened.empty());
    voice.joinRoom(true, "1", "secret", "voice.example.test", "N", "c_d");
    EXPECT_EQ(calls().rfind("server info\nconnect ", 0), 0u);
}

TEST_F(VoiceControlTest, WithoutTheLibraryEverythingTakesTheShellRoad) {
    const fs::path dir = fs::temp_directory_path() / ("voice_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string exe = (dir / "X-Plane").string();
    platform::overrideApplicationPath(exe.c_str());
    bool loaded = true;
    voice.loadSdk(loaded);
    EXPECT_FALSE(loaded);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0],
              "Teamspeak: trying to load sdk from " + resourceDirectory() + "TSRemote.dll");
    EXPECT_EQ(logged[1], "Teamspeak: sdk not found, trying with teamspeak:// urls");

    voice.joinRoom(false, "1234567", "secret", "voice.example.test", "ABC123", "eddf_twr");
    EXPECT_FALSE(voice.disconnect(false));
    bool quitFlag = false;
    EXPECT_FALSE(voice.quit(false, &quitFlag));
    EXPECT_FALSE(quitFlag);
    EXPECT_EQ(opened, (std::vector<std::string>{kUrl, "teamspeak://"}));

    // The library where the client looks for it.
    fs::create_directories(resourceDirectory());
    fs::copy_file(FAKE_TSREMOTE, resourceDirectory() + "TSRemote.dll");
    logged.clear();
    voice.loadSdk(loaded);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(logged.back(), "Teamspeak: sdk found and linked");
    voice.unloadSdk(loaded);
    fs::remove_all(dir);
}

TEST_F(VoiceControlTest, ALibraryMissingAnEntryPointIsNotKept) {
    EXPECT_EQ(voice.bindSdk("/nonexistent/TSRemote.dll"), -2);
    EXPECT_EQ(voice.bindSdk(FAKE_TSREMOTE_MISSING), -3);
    EXPECT_FALSE(voice.isLibraryLoaded());
    EXPECT_EQ(dlopen(FAKE_TSREMOTE_MISSING, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

} // namespace
