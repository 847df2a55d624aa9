#include "plugin/core/config_file.h"
#include "plugin/core/ini_file.h"
#include "sdk/secrets/secret_store.h"
#include "temp_dir.h"

using namespace xwemp;

namespace {

class ConfigFileTest : public TempDirTest {
  protected:
    StartSettings readWith(const std::string& content) {
        writeFile("X-Wemp.conf", content);
        IniFile ini;
        ini.read(path("X-Wemp.conf"));
        StartSettings s;
        readStartSettings(ini, s);
        return s;
    }
};

TEST_F(ConfigFileTest, MissingFileGivesTheDefaults) {
    IniFile ini;
    ini.read(path("X-Wemp.conf"));
    StartSettings s;
    readStartSettings(ini, s);
    EXPECT_FALSE(s.voice); // on only when "1"
    EXPECT_FALSE(s.coupling);
    EXPECT_TRUE(s.weather); // off only when "0"
    EXPECT_TRUE(s.multiplayer);
    EXPECT_TRUE(s.tagging);
    EXPECT_TRUE(s.fixedWindLayer);
    EXPECT_TRUE(s.privateMessageSound);
    EXPECT_TRUE(s.p2pEnable);
    EXPECT_EQ(s.maxVisibility, 40000);
    EXPECT_EQ(s.turbulence, 15);
    EXPECT_EQ(s.forcedPort, 0);
    EXPECT_EQ(s.maxSendBps, 1024);
    EXPECT_EQ(s.maxRecvBps, 5000);
    EXPECT_EQ(s.resolution, 3);
    EXPECT_EQ(s.stunServer, kDefaultStunServer);
}

TEST_F(ConfigFileTest, KeysByTheirRules) {
    const StartSettings s = readWith("[sound]\r\nvoice = 1\r\n"
                                     "[PREFERENCES]\r\nCOUPLING=yes\r\nWEATHER=no\r\n"
                                     "MULTIPLAYER=0\r\nTAGGING=\r\nFIXEDWINDLAYER=0\r\n"
                                     "PRVTMSGSOUND=off\r\nMAXVISIBILITY=100000\r\nTURBULANCE=4\r\n"
                                     "[P2P]\r\nENABLE=0\r\nFORCED_PORT=3479\r\nMAXSENDBPS=abc\r\n"
                                     "MAXRECVBPS=0\r\nSTUNSERVER=stun.example.invalid:3478\r\n"
                                     "[PLANE]\r\nRESOLUTION=5x\r\nICAO=B738\r\n");
    EXPECT_TRUE(s.voice);
    EXPECT_FALSE(s.coupling); // "yes" is not "1"
    EXPECT_TRUE(s.weather);   // "no" is not "0"
    EXPECT_FALSE(s.multiplayer);
    EXPECT_TRUE(s.tagging); // empty is on
    EXPECT_FALSE(s.fixedWindLayer);
    EXPECT_TRUE(s.privateMessageSound);
    EXPECT_FALSE(s.p2pEnable);
    EXPECT_EQ(s.maxVisibility, 100000);
    EXPECT_EQ(s.turbulence, 4);
    EXPECT_EQ(s.forcedPort, 3479);
    EXPECT_EQ(s.maxSendBps, 0);    // taken, read as 0
    EXPECT_EQ(s.maxRecvBps, 5000); // "0" keeps the default
    EXPECT_EQ(s.stunServer, "stun.example.invalid:3478");
    EXPECT_EQ(s.resolution, 5);
}

TEST_F(ConfigFileTest, Clamps) {
    const struct {
        const char* maxVisibility;
        int expectedVisibility;
        const char* turbulence;
        int expectedTurbulence;
    } cases[] = {
        {"0", 40000, "0", 15},       {"", 40000, "", 15},
        {"39999", 40000, "3", 15},   {"100001", 40000, "31", 15},
        {"40000", 40000, "30", 30},  {"55000", 55000, "12", 12},
        {"-50000", 40000, "-5", 15}, {"99999999999", 40000, "99999999999", 15},
    };
    for (const auto& c : cases) {
        const StartSettings s =
            readWith(std::string("[PREFERENCES]\r\nMAXVISIBILITY=") + c.maxVisibility +
                     "\r\nTURBULANCE=" + c.turbulence + "\r\n[P2P]\r\nSTUNSERVER=\r\n");
        EXPECT_EQ(s.maxVisibility, c.expectedVisibility) << c.maxVisibility;
        EXPECT_EQ(s.turbulence, c.expectedTurbulence) << c.turbulence;
        EXPECT_EQ(s.stunServer, kDefaultStunServer); // empty keeps the built-in server
    }
    for (auto [text, port] : {std::pair{"65535", 65535}, {"65536", 0}, {"-1", 0}, {"1", 1}})
        EXPECT_EQ(readWith(std::string("[P2P]\r\nFORCED_PORT=") + text + "\r\n").forcedPort, port)
            << text;
}

TEST(ConfigRules, NumbersDurationsAndPort) {
    const struct {
        const char* value;
        int number; // with 77 as the previous value
    } numbers[] = {{"", 77},
                   {"0", 77},
                   {"00", 0},
                   {"12", 12},
                   {"12abc", 12},
                   {"abc", 0},
                   {"-3", -3},
                   {"+8", 8},
                   {"2147483647", 2147483647},
                   {"2147483648", 2147483647},
                   {"-99999999999", -2147483647 - 1}};
    for (const auto& n : numbers)
        EXPECT_EQ(conf::number(n.value, 77), n.number) << n.value;

    EXPECT_EQ(conf::messageShowDuration(""), 20);
    EXPECT_EQ(conf::messageShowDuration("0"), 20);
    EXPECT_EQ(conf::messageShowDuration("-4"), 20);
    EXPECT_EQ(conf::messageShowDuration("7"), 7);

    EXPECT_EQ(conf::accountPort(""), "6809");
    EXPECT_EQ(conf::accountPort("8"), "6809");
    EXPECT_EQ(conf::accountPort("80"), "80");

    EXPECT_TRUE(conf::onlyWhenOne("1"));
    EXPECT_FALSE(conf::onlyWhenOne("yes"));
    EXPECT_FALSE(conf::onlyWhenOne("11"));
    EXPECT_TRUE(conf::unlessZero("no"));
    EXPECT_FALSE(conf::unlessZero("0"));
}

TEST_F(ConfigFileTest, FlagWriteKeepsTheRest) {
    writeFile("X-Wemp.conf", "[ACCOUNT]\r\nCALLSIGN=ABC\r\n# note\r\n");
    ASSERT_TRUE(writeConfigFlag(path("X-Wemp.conf"), "PREFERENCES", "TAGGING", false));
    ASSERT_TRUE(writeConfigFlag(path("X-Wemp.conf"), "PREFERENCES", "TAGGING", true));
    EXPECT_EQ(readFile("X-Wemp.conf"),
              "[ACCOUNT]\r\nCALLSIGN=ABC\r\n# note\r\n[PREFERENCES]\r\nTAGGING=1\r\n");
}

TEST_F(ConfigFileTest, LegacyPasswordMovesIntoTheStore) {
    const std::string conf = "[ACCOUNT]\r\nCALLSIGN=ABC\r\nPASSWORD= s3cret:x \r\n";

    MemorySecretStore store;
    writeFile("X-Wemp.conf", conf);
    EXPECT_EQ(moveLegacyPassword(path("X-Wemp.conf"), store), PasswordMove::Moved);
    EXPECT_EQ(store.load(kPasswordSecretEntry), "s3cret:x");
    EXPECT_EQ(readFile("X-Wemp.conf"), "[ACCOUNT]\r\nCALLSIGN=ABC\r\nPASSWORD=\r\n");
    EXPECT_EQ(moveLegacyPassword(path("X-Wemp.conf"), store), PasswordMove::Nothing);

    // A password already in the store is newer than the file's: keep it, empty the key.
    writeFile("X-Wemp.conf", conf);
    store.save(kPasswordSecretEntry, "newer");
    EXPECT_EQ(moveLegacyPassword(path("X-Wemp.conf"), store), PasswordMove::AlreadyStored);
    EXPECT_EQ(store.load(kPasswordSecretEntry), "newer");
    EXPECT_EQ(readFile("X-Wemp.conf"), "[ACCOUNT]\r\nCALLSIGN=ABC\r\nPASSWORD=\r\n");

    // No store on this system: the file keeps the password rather than losing it.
    auto none = makeSystemSecretStore();
    EXPECT_FALSE(none->isAvailable());
    EXPECT_EQ(none->lastError().find("s3cret"), std::string::npos);
    writeFile("X-Wemp.conf", conf);
    EXPECT_EQ(moveLegacyPassword(path("X-Wemp.conf"), *none), PasswordMove::StoreFailed);
    EXPECT_EQ(readFile("X-Wemp.conf"), conf);
}

TEST(MemorySecretStore, SaveLoadRemove) {
    MemorySecretStore store;
    EXPECT_EQ(store.load("e"), std::nullopt);
    EXPECT_TRUE(store.save("e", "one"));
    EXPECT_TRUE(store.save("e", "two"));
    EXPECT_EQ(store.load("e"), "two");
    EXPECT_TRUE(store.remove("e"));
    EXPECT_TRUE(store.remove("e"));
    EXPECT_EQ(store.load("e"), std::nullopt);
}

} // namespace
