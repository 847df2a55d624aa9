// Starting the installed voice client over a scripted desktop and registry.
#include "plugin/audio/voice_control.h"
#include "plugin/build32/client_path.h"
#include "sdk/win/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform = xwemp::platform;
using namespace xwemp;

namespace {

const char* const kKey = "teamspeak\\DefaultIcon";

platform::RegistryValue text(const std::string& data) {
    return {platform::RegistryType::Text, data};
}

class VoiceClientStartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        voice.hooks.printDebug = [this](TextColor color, const std::string& line) {
            EXPECT_EQ(color, kCyan);
            logged.push_back(line);
        };
        platform::overrideShellOpen([this](const std::string& path) {
            opened.push_back(path);
            return shellSucceeds;
        });
    }
    void TearDown() override {
        platform::overrideShellOpen(nullptr);
        platform::scriptTopLevelWindows({});
        platform::scriptClassesRootDefault(kKey, std::nullopt);
    }

    VoiceControl voice;
    std::vector<std::string> logged;
    std::vector<std::string> opened;
    bool shellSucceeds = true;
};

TEST_F(VoiceClientStartTest, OnlyAnUnownedWindowWithTheExactTitleIsTheClient) {
    struct Case {
        std::vector<platform::ScriptedWindow> windows;
        bool found;
    };
    const Case cases[] = {
        {{{"Notepad", false}, {"TeamSpeak 2", false}}, true},
        {{{"TeamSpeak 2 - connected", false}}, false},
        {{{"TeamSpeak 2", true}}, false},
        {{{"teamspeak 2", false}, {" TeamSpeak 2", false}}, false},
        {{}, false},
    };
    platform::scriptClassesRootDefault(kKey, text("C:\\TS\\TeamSpeak.exe"));
    for (const Case& c : cases) {
        opened.clear();
        platform::scriptTopLevelWindows(c.windows);
        voice.startClient(false);
        EXPECT_EQ(opened.empty(), c.found) << (c.windows.empty() ? "" : c.windows[0].title);
    }
}

TEST_F(VoiceClientStartTest, SearchStopsAtTheClientsWindow) {
    platform::scriptTopLevelWindows({{"TeamSpeak 2", false}, {"Other", false}});
    int visited = 0;
    bool found = false;
    platform::enumerateTopLevelWindows([&](platform::WindowHandle w) {
        ++visited;
        return VoiceControl::findClientWindow(w, found);
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(visited, 1);
}

TEST_F(VoiceClientStartTest, NoRegistryKeyStartsAndLogsNothing) {
    voice.startClient(true);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(logged.empty());
}

TEST_F(VoiceClientStartTest, InstalledClientIsStartedOnceAndLogged) {
    platform::scriptClassesRootDefault(kKey, text("\"C:\\Program Files\\TS2\\TeamSpeak.exe\",0"));
    voice.startClient(false);
    ASSERT_EQ(opened, std::vector<std::string>{"C:\\Program Files\\TS2\\TeamSpeak.exe"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0],
              "Teamspeak: starting teamspeak installed in C:\\Program Files\\TS2\\TeamSpeak.exe");
}

TEST_F(VoiceClientStartTest, FailedStartIsNotLoggedAsStarted) {
    platform::scriptClassesRootDefault(kKey, text("C:\\TS\\TeamSpeak.exe"));
    shellSucceeds = false;
    EXPECT_FALSE(voice.launchInstalledClient());
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Teamspeak: could not start teamspeak installed in C:\\TS\\TeamSpeak.exe");
}

TEST_F(VoiceClientStartTest, UnusableRegistryValueStartsNothing) {
    const platform::RegistryValue values[] = {
        {platform::RegistryType::Other, "C:\\TS\\TeamSpeak.exe"},
        text(""),
        text(std::string("\0C:\\TS\\TeamSpeak.exe", 20)),
        text("\"C:\\TS\\TeamSpeak.exe"),
        text("C:\\TS\\Team\nSpeak.exe"),
        text("\"\",0"),
    };
    for (const auto& v : values) {
        platform::scriptClassesRootDefault(kKey, v);
        EXPECT_FALSE(voice.launchInstalledClient()) << v.data;
    }
    EXPECT_TRUE(opened.empty());
}

TEST(ClientPathTest, IconValueBecomesThePath) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\TS\\TeamSpeak.exe", "C:\\TS\\TeamSpeak.exe"},
        {"C:\\TS\\TeamSpeak.exe,0", "C:\\TS\\TeamSpeak.exe"},
        {"C:\\TS\\TeamSpeak.exe, -101", "C:\\TS\\TeamSpeak.exe"},
        {"\"C:\\Program Files\\TS2\\TeamSpeak.exe\",0", "C:\\Program Files\\TS2\\TeamSpeak.exe"},
        // Terminated by the size, with or without the zero the registry may keep.
        {std::string("C:\\TS\\TeamSpeak.exe\0garbage", 28), "C:\\TS\\TeamSpeak.exe"},
        // A comma that is not an icon index stays part of the path.
        {"C:\\a,b\\TeamSpeak.exe", "C:\\a,b\\TeamSpeak.exe"},
        {"C:\\Programme\\Sprachfunk \xc3\xa4\xc3\xb6\\TS.exe,0",
         "C:\\Programme\\Sprachfunk \xc3\xa4\xc3\xb6\\TS.exe"},
    };
    for (const auto& [data, path] : cases)
        EXPECT_EQ(clientPathFromIconValue(text(data)), path) << data;
}

} // namespace
