// The connect dialog's server lists: line rules and the files.
#include "plugin/network/server_list.h"

#include <gtest/gtest.h>

using namespace xwemp;

namespace {
const std::string kDir = XWEMP_FIXTURES_DIR "/serverlists/";
} // namespace

TEST(ServerLine, Table) {
    struct Case {
        const char* line;
        bool ok;
        const char* name;
        const char* host;
    };
    const Case cases[] = {
        {"N:KORU-DE:de.koru.test:Frankfurt:1\n", true, "KORU-DE", "de.koru.test"},
        {"N:AB:host1:\n", true, "AB", "host1"},
        {"N:A:host1.test:\n", false, "", ""},              // name too short
        {"N:ABC:h.io:\n", false, "", ""},                  // host too short
        {"N:ABC:localhost\r\n", true, "ABC", "localhost"}, // host takes the rest
        {"N:ABC:bad host.test:\n", false, "", ""},
        {"N:ABC:x;rm -rf.test:\n", false, "", ""},
        {"N:A;B;C:semi.test:\n", true, "A B C", "semi.test"},
        {"N:(HIDE):hidden.test:\n", true, " (HIDE)", "hidden.test"},
        {"N:--:dash.test:\n", true, "--", "dash.test"},
        {"M:ABC:host1.test:\n", false, "", ""},
        {"N\n", false, "", ""},
        {"", false, "", ""},
        {"N:NOCOLON\n", false, "", ""},
        {"Nx12:host1.test:\n", true, "12", "host1.test"}, // the second character is not looked at
    };
    for (const Case& c : cases) {
        ServerEntry e;
        EXPECT_EQ(parseServerLine(c.line, e), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(e.name, c.name) << c.line;
            EXPECT_EQ(e.host, c.host) << c.line;
        }
    }
}

TEST(VersionLine, Table) {
    const std::pair<const char*, double> cases[] = {
        {"@:X:20240101:0.3.3\n", 3.3},  {"@:X:20240101:0.3.3.1\n", 3.3},
        {"@:X:20240101:0.3.10\n", 3.1}, {"@:X:1:0.3.9\n", -1}, // shorter than 14
        {"@:X:123456789012\n", -1},                            // no ':' after the prefix
        {"@:X:20240101:0.\n", 0},       {"N:X:20240101:0.3.3\n", -1},
    };
    for (const auto& [line, version] : cases)
        EXPECT_DOUBLE_EQ(parseVersionLine(line), version) << line;
}

TEST(ServerListFile, SkipsBadLinesAndDropsTheLastLineWithoutEnd) {
    ServerList list;
    bool handled = false, newer = false;
    EXPECT_EQ(list.parseFile(kDir + "mixed.txt", true, handled, newer), 4);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(newer);
    ASSERT_EQ(list.entries().size(), 4u);
    EXPECT_EQ(list.entries()[0].host, "de.koru.test");
    EXPECT_EQ(list.entries()[1].name, "KORU-UK");
    EXPECT_EQ(list.popupItems(), "KORU-DE;KORU-UK; (HIDDEN);A B;");
    EXPECT_EQ(list.indexOfHost("uk.koru.test"), 1);
    EXPECT_EQ(list.indexOfHost("nowhere.test"), 0);
    EXPECT_EQ(list.hostAt(7), "de.koru.test");
}

TEST(ServerListFile, VersionNoticeRules) {
    struct Case {
        const char* file;
        bool check;
        bool handledBefore;
        bool handled;
        bool newer;
    };
    const Case cases[] = {
        {"version_only.txt", true, false, true, true},
        {"version_only.txt", false, false, false, false}, // myservers.txt: no check
        {"version_only.txt", true, true, true, false},    // once per load
        {"short_version.txt", true, false, false, false}, // too short to count
        {"older_version.txt", true, false, true, false},  // 0.3.10 reads as 3.1
        {"does_not_exist.txt", true, false, false, false},
    };
    for (const Case& c : cases) {
        ServerList list;
        bool handled = c.handledBefore, newer = false;
        list.parseFile(kDir + c.file, c.check, handled, newer);
        EXPECT_EQ(handled, c.handled) << c.file;
        EXPECT_EQ(newer, c.newer) << c.file;
    }
}

TEST(ServerListFile, BuiltInEntriesThenOwnServers) {
    ServerList list;
    bool handled = false, newer = false;
    EXPECT_EQ(list.parseFile(kDir + "version_only.txt", true, handled, newer), 0);
    list.addBuiltIn();
    EXPECT_EQ(list.parseFile(kDir + "myservers.txt", false, handled, newer), 2);
    EXPECT_EQ(list.popupItems(), "EU1;EU2;EU3;MY-LOCAL;MY-OTHER;");
    ASSERT_EQ(list.entries().size(), 5u);
    EXPECT_EQ(list.entries()[0].name, "KORU.EU1");
    EXPECT_EQ(list.entries()[3].host, "127.0.0.1");
    EXPECT_EQ(list.entries()[4].host, "localhost");
}
