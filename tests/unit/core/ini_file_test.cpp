#include "plugin/core/ini_file.h"
#include "temp_dir.h"

#include <filesystem>

using xwemp::IniFile;

namespace {

class IniFileTest : public TempDirTest {
  protected:
    IniFile load(const std::string& content) {
        writeFile("f.ini", content);
        IniFile ini;
        ini.read(path("f.ini"));
        return ini;
    }
};

TEST_F(IniFileTest, LookupRules) {
    const IniFile ini = load("ORPHAN=before any header\r\n"
                             "[account]\r\n"
                             "# CALLSIGN=COMMENTED\r\n"
                             "; VID=COMMENTED\r\n"
                             "A=\r\n"
                             "=LEADING\r\n"
                             "  Key = some = text \t\r\n"
                             "callsign=ABC123\r\n"
                             "[]\r\n"
                             "AFTEREMPTY=y\r\n"
                             "[abc\r\n"
                             "AFTERBRACKET=still account\r\n"
                             "[ ACCOUNT]\r\n"
                             "INBLANKHEADER=x\r\n"
                             "[ACCOUNT]\r\n"
                             "SECOND=second section\r\n"
                             "CALLSIGN=SECOND\r\n");
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"ACCOUNT", "CALLSIGN", "ABC123"}, // first section of the name wins
        {" Account ", "callsign", "ABC123"},
        {"account", "KEY", "some = text"}, // further '=' belong to the value
        {"ACCOUNT", "key", "some = text"},
        {"ACCOUNT", "ORPHAN", ""},                    // before the first header
        {"ACCOUNT", "VID", ""},                       // only in a comment
        {"ACCOUNT", "A", ""},                         // "A=" is a short line
        {"ACCOUNT", "", ""},                          // "=LEADING" is no key line
        {"ACCOUNT", "AFTERBRACKET", "still account"}, // "[abc" is no header
        {"ACCOUNT", "INBLANKHEADER", ""},             // "[ ACCOUNT]" names " ACCOUNT"
        {" ACCOUNT", "INBLANKHEADER", ""},            // and arguments are trimmed
        {"ACCOUNT", "SECOND", ""},                    // second section of the same name
        {"ACCOUNT", "AFTEREMPTY", "y"},               // "[]" is short and opens nothing
        {"MISSING", "CALLSIGN", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.get(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, SetPlacesLines) {
    IniFile ini = load("[ACCOUNT]\r\nA=\r\nVID=1\r\n[SOUND]\r\nVOICE=1\r\n[ACCOUNT]\r\nX=2\r\n");
    ini.set("account", "vid", "  42 ");    // replaced in place
    ini.set("ACCOUNT", "A", "7");          // the short line stays, a new one goes on top
    ini.set("Account", "New", "v");        // newest missing key right after the header
    ini.set("ACCOUNT", "X", "3");          // not in the first section: added there
    ini.set("plane", "icao", "c172");      // new section at the end
    ini.set("SOUND", "VOICE", "a\r\nb\n"); // line breaks cannot split the line
    EXPECT_EQ(ini.lines(),
              (IniFile::Lines{"[ACCOUNT]\r\n", "X=3\r\n", "NEW=v\r\n", "A=7\r\n", "A=\r\n",
                              "VID=42\r\n", "[SOUND]\r\n", "VOICE=ab\r\n", "[ACCOUNT]\r\n",
                              "X=2\r\n", "[PLANE]\r\n", "ICAO=c172\r\n"}));
}

TEST_F(IniFileTest, SetOnMissingFileWritesTwoLines) {
    IniFile ini;
    ini.read(path("absent.conf"));
    EXPECT_TRUE(ini.lines().empty());
    EXPECT_EQ(ini.get("ACCOUNT", "CALLSIGN"), "");
    ini.set(" account ", "callsign ", " ABC ");
    ASSERT_TRUE(ini.write(path("absent.conf")));
    EXPECT_EQ(readFile("absent.conf"), "[ACCOUNT]\r\nCALLSIGN=ABC\r\n");
}

TEST_F(IniFileTest, NothingSavedIsLost) {
    const std::string longLine = "REMARKS=" + std::string(600, 'r') + "\r\n";
    const std::string content = "; mixed\n[FLIGHTPLAN]\r\n" + longLine + "weird line\nLAST=kept";
    IniFile ini = load(content);
    EXPECT_EQ(ini.get("FLIGHTPLAN", "REMARKS"), std::string(600, 'r'));
    EXPECT_EQ(ini.get("FLIGHTPLAN", "LAST"), "kept");
    ASSERT_TRUE(ini.write(path("f.ini")));
    EXPECT_EQ(readFile("f.ini"), content);

    // A line added after a last line without line end starts on its own line.
    ini.set("OTHER", "K", "v");
    ASSERT_TRUE(ini.write(path("f.ini")));
    EXPECT_EQ(readFile("f.ini"), content + "\r\n[OTHER]\r\nK=v\r\n");
    IniFile header = load("[ONLY]");
    header.set("ONLY", "K", "v");
    EXPECT_EQ(header.lines(), (IniFile::Lines{"[ONLY]\r\n", "K=v\r\n"}));
}

TEST_F(IniFileTest, RemoveAndListSections) {
    IniFile ini = load("[KLAX1]\r\nA=1\r\n# c\r\n[KLAX2]\r\nB=2\r\n[abc\r\nC=3\r\n"
                       "[KLAX1]\r\nD=4\r\n[]\r\n[\r\n  [ spaced ]  \r\n");
    EXPECT_EQ(ini.listSectionNames(),
              (std::vector<std::string>{"KLAX1", "KLAX2", "ab", "KLAX1", "", "", "spaced"}));
    ini.removeSection("klax2"); // stops before "[abc" although it is no header
    ini.removeSection("KLAX1"); // only the first of the name
    ini.removeSection("NONE");
    EXPECT_EQ(ini.lines(), (IniFile::Lines{"[abc\r\n", "C=3\r\n", "[KLAX1]\r\n", "D=4\r\n",
                                           "[]\r\n", "[\r\n", "  [ spaced ]  \r\n"}));
    EXPECT_EQ(ini.get("KLAX1", "D"), "4");
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile) {
    IniFile ini;
    ini.set("A", "B", "C");
    EXPECT_FALSE(ini.write(path("no/such/folder/f.ini")));

    // The target cannot be replaced (it is a folder): it stays, no temporary is left.
    std::filesystem::create_directory(path("busy"));
    EXPECT_FALSE(ini.write(path("busy")));
    EXPECT_TRUE(std::filesystem::is_directory(path("busy")));
    EXPECT_FALSE(std::filesystem::exists(path("busy.tmp")));

    writeFile("kept.ini", "[A]\r\nB=old\r\n");
    // The replacement keeps the access rights the user gave the file (a mode
    // no umask gives a new file).
    namespace fs = std::filesystem;
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read;
    fs::permissions(path("kept.ini"), mode);
    ASSERT_TRUE(ini.write(path("kept.ini")));
    EXPECT_EQ(readFile("kept.ini"), "[A]\r\nB=C\r\n");
    EXPECT_FALSE(fs::exists(path("kept.ini.tmp")));
    EXPECT_EQ(fs::status(path("kept.ini")).permissions(), mode);
}

} // namespace
