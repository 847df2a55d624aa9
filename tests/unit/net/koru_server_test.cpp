#include "tools/koru-server/src/koru_server.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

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
                             "on-register\n", "clientkey\n"}) {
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
