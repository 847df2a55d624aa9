// CSL packages: the line reader, the token splitter, package files and
// model matching, over a fixture tree each test writes.
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/csl/csl_state.h"

#include "XPLMPlanes.h"
#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

std::vector<std::string> readLines(const std::string& bytes, int size) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    std::vector<std::string> lines;
    std::vector<char> buffer(size_t(size), '\0');
    while (readCslLine(buffer.data(), size, f))
        lines.push_back(buffer.data());
    std::fclose(f);
    return lines;
}

TEST(CslLineReader, EveryLineEndReadsAsOneLine) {
    using L = std::vector<std::string>;
    EXPECT_EQ(readLines("a\nb\n", 64), (L{"a\n", "b\n"}));
    EXPECT_EQ(readLines("a\r\nb\r\n", 64), (L{"a\r", "b\r"}));
    EXPECT_EQ(readLines("a\n\rb\n\r", 64), (L{"a\n", "b\n"}));
    EXPECT_EQ(readLines("a\rb\r", 64), (L{"a\r", "b\r"}));
    EXPECT_EQ(readLines("a\r\n\r\nb", 64), (L{"a\r", "\r", "b"}));
    EXPECT_EQ(readLines("", 64), L{});
    // A line longer than the buffer comes in pieces.
    EXPECT_EQ(readLines("abcdefg\n", 4), (L{"abc", "def", "g\n"}));
}

TEST(CslTokens, SeparatorsAndTheRestOfTheLine) {
    std::vector<std::string> t;
    splitCslTokens("  OBJECT  a b\tc  ", t, 2, " \t");
    EXPECT_EQ(t, (std::vector<std::string>{"OBJECT", "a b\tc  "}));
    splitCslTokens("\t\tA\t\tB\t", t, 0, "\t");
    EXPECT_EQ(t, (std::vector<std::string>{"A", "B"}));
    splitCslTokens("  ", t, 4, " ");
    EXPECT_TRUE(t.empty());
}

TEST(CslKeyTables, FirstNumberStaysAndIterationRunsInByteOrder) {
    CslKeyTable::Builder builder;
    CslKeyTable table;
    // A first package with many keys grows the builder; the second must not see them.
    for (int i = 0; i < 1000; ++i)
        builder.add({"T" + std::to_string(i), "AIR"}, i);
    builder.build(table);
    EXPECT_EQ(table.size(), 1000u);
    EXPECT_EQ(table.find("T999 AIR"), 999);

    builder.add({"A321"}, 0);
    builder.add({"A320", "DLH"}, 1);
    builder.add({"A320"}, 2);
    builder.add({"A321"}, 3); // repeated: model 0 stays
    builder.add({"a320"}, 4);
    builder.add({"A32"}, 5);
    builder.build(table);
    EXPECT_EQ(table.find("A321"), 0);
    EXPECT_EQ(table.find("A320 DLH"), 1);
    EXPECT_EQ(table.find("A320 DL"), -1);
    EXPECT_EQ(table.find("T5 AIR"), -1);
    std::vector<std::string> order;
    for (const auto& entry : table)
        order.push_back(std::string(entry.first) + "=" + std::to_string(entry.second));
    EXPECT_EQ(order, (std::vector<std::string>{"A32=5", "A320=2", "A320 DLH=1", "A321=0",
                                               "a320=4"}));
    // Equal whatever order the keys came in.
    EXPECT_EQ(table, (CslKeyTable{{"a320", 4}, {"A32", 5}, {"A321", 0}, {"A320", 2},
                                  {"A320 DLH", 1}, {"A321", 7}}));
    EXPECT_FALSE(table == (CslKeyTable{{"a320", 4}, {"A32", 5}, {"A321", 3}, {"A320", 2},
                                       {"A320 DLH", 1}}));
    EXPECT_TRUE(CslKeyTable().empty());
    EXPECT_EQ(CslKeyTable().find(""), -1);
}

class CslPackages : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        setLogSink(&XPLMDebugString);
        cslState().intPref = [](const char*, const char*, int32_t) -> int32_t { return 1; };
        root = host::xplaneDir() + "csltest/";
        csl = root + "CSL";
        ::mkdir(root.c_str(), 0755);
        ::mkdir(csl.c_str(), 0755);
        write(root + "Doc8643.txt", "Maker\tModel A\tA320\tL2J\tM\r\n"
                                    "Maker\tModel B\tB738\tL2J\tM\r\n"
                                    "Maker\tModel C\tC172\tL1P\tL\r\n"
                                    "Maker\tModel D\tDH8D\tL2T\tM\r\n"
                                    "Maker\tModel E\tB744\tL4J\tH\r\n"
                                    "Maker\tModel F\tMD11\tL3J\tH\r\n"
                                    "Maker\tshort\tE190\tL2J\r\n");
        write(root + "related.txt", "; comment A320 B738\n\nA319 A320 A321\n");
    }
    void TearDown() override {
        cslResetForTests();
        setLogSink(nullptr);
    }

    static void write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    void package(const std::string& name, const std::string& text) {
        ::mkdir((csl + "/" + name).c_str(), 0755);
        write(csl + "/" + name + "/vud_aircraft.txt", text);
    }
    bool load() { return loadCslPackages(csl, root + "related.txt", root + "Doc8643.txt"); }
    CslPackage& pkg(size_t n) { return *cslState().packages.at(n); }

    std::string root, csl;
};

TEST_F(CslPackages, TwoPassesDependenciesKeysAndTextures) {
    // "b" depends on "z", which is listed after it; a plain file sits in the folder.
    package("b", "EXPORT_NAME B\r\nDEPENDENCY Z\r\n"
                 "OBJECT B/plane with blank.obj\r\nTEXTURE B/tex/a.png\r\n"
                 "ICAO A320\r\nICAO A320\r\nAIRLINE A320 DLH\r\nLIVERY A320 DLH RETRO\r\n"
                 "OBJECT Z/other.obj\n\rHASGEAR NO\n\rICAO A320\n\rICAO B738\n\r"
                 "TEXTURE B/x.png\n\rTEXTURE B/plain");
    package("z", "# comment\nEXPORT_NAME Z\nAIRCRAFT 800 1099 Z/old.acf\n"
                 "AIRCRAFT 11000 11999 Z:a320.acf\nTEXTURE Z/dir.v2/noext\nICAO C172\n");
    write(csl + "/index.txt", "not a package");
    EXPECT_TRUE(load());

    ASSERT_EQ(cslState().packages.size(), 2u);
    CslPackage& b = pkg(0);
    ASSERT_EQ(b.models.size(), 2u);
    EXPECT_EQ(b.models[0]->kind, 1);
    EXPECT_TRUE(b.models[0]->objPending);
    EXPECT_EQ(b.models[0]->path, csl + "/b/plane with blank.obj");
    EXPECT_EQ(b.models[0]->texturePath, csl + "/b/tex/a.png");
    EXPECT_EQ(b.models[0]->litTexturePath, csl + "/b/tex/a_LIT.png");
    EXPECT_EQ(b.models[1]->path, csl + "/z/other.obj");
    EXPECT_FALSE(b.models[1]->hasGear);
    // A later TEXTURE line without a '.' takes the night texture away too.
    EXPECT_EQ(b.models[1]->texturePath, csl + "/b/plain");
    EXPECT_FALSE(b.models[1]->hasLitTexture);
    EXPECT_EQ(b.models[1]->litTexturePath, "");
    EXPECT_TRUE(b.models[0]->hasGear);
    // The first model number under a key stays.
    EXPECT_EQ(b.byIcao, (CslKeyTable{{"A320", 0}, {"B738", 1}}));
    EXPECT_EQ(b.byGroup, (CslKeyTable{{"A319 A320 A321", 0}}));
    EXPECT_EQ(b.byIcaoAirline, (CslKeyTable{{"A320 DLH", 0}}));
    EXPECT_EQ(b.byGroupAirlineLivery, (CslKeyTable{{"A319 A320 A321 DLH RETRO", 0}}));

    CslPackage& z = pkg(1);
    ASSERT_EQ(z.models.size(), 1u); // the 800-1099 model is not for this version
    EXPECT_EQ(z.models[0]->kind, 0);
    EXPECT_EQ(z.models[0]->path, csl + "/z/a320.acf");
    // The '.' of a folder name still makes a lit path.
    EXPECT_EQ(z.models[0]->litTexturePath, csl + "/z/dir_LIT.v2/noext");
    EXPECT_NE(host::log().find("VUD WARNING: package '" + csl + "/index.txt' could not be opened."),
              std::string::npos);
    EXPECT_NE(host::log().find("I found now3-3 files to load\r\n"), std::string::npos);
}

TEST_F(CslPackages, WarningsFailTheLoadButKeepTheRest) {
    package("a", "EXPORT_NAME A\n"
                 "ICAO A320\n" // no model yet
                 "OBJECT A/one.obj\n"
                 "TEXTURE A/has blank.png\n" // 1 argument only
                 "HASGEAR MAYBE\n"
                 "AIRLINE A320\n"
                 "OBJECT NOPE/x.obj\n"                     // unresolved, still added
                 "OBJECT A/../../../etc/passwd\n"          // leaves the CSL folder
                 "OBJECT /etc/passwd\n"                    // unresolved and rooted
                 "OBJECT \\\\server\\share\\x.obj\n" +     // a network share on Windows
                     ("OBJECT " + csl + "OTHER/x.obj\n") + // a sibling named like the folder
                     "OBJECT A/../b/fine.obj\n"
                     "UNKNOWN words are ignored\n"
                     "DEPENDENCY MISSING\n"
                     "OBJECT A/after.obj\n");
    EXPECT_FALSE(load());
    CslPackage& a = pkg(0);
    ASSERT_EQ(a.models.size(), 3u);
    EXPECT_EQ(a.models[1]->path, "NOPE/x.obj");
    EXPECT_EQ(a.models[2]->path, csl + "/a/../b/fine.obj");
    EXPECT_TRUE(a.byIcao.empty());
    const std::string& log = host::log();
    for (const char* text :
         {"VUD WARNING: Parse Error in file " /* header */,
          "line 4.\n             TEXTURE A/has blank.png.\nVUD WARNING: TEXTURE command takes 1 "
          "argument.\n",
          "VUD WARNING: HASGEAR takes one argument that must be YES or NO.\n",
          "XB WARNING: AIRLINE command takes two arguments.\n", "VUD WARNING: package not found.\n",
          "VUD WARNING: required package MISSING not found.  Aborting processing of this "
          "package.\n",
          "ICAO comes before the package's first model"})
        EXPECT_NE(log.find(text), std::string::npos) << text;
}

TEST_F(CslPackages, LongLinesNulAndLargeFilesReadAsTheLineReaderReadsThem) {
    const std::string body = "EXPORT_NAME A\r\n"                            // 1
                             "OBJECT A/one.obj\n\r" +                        // 2
                             std::string(4095, 'x') + "\n" +                  // 3, 4: the line end alone
                             "HASGEAR MAYBE\r" +                             // 5
                             std::string(5000, 'y') + "\n" +                  // 6, 7
                             std::string("HASGEAR NO\0 junk\n", 17) +       // 8: the text ends at NUL
                             "HASGEAR MAYBE\n" +                             // 9
                             std::string(4095, 'z') + "EXPORT_NAME LATE";     // 10, 11: a name, no line end
    // Above a megabyte the file is not kept between the passes but read again.
    const int padding = 12000;
    std::string padded;
    for (int i = 0; i < padding; ++i)
        padded += "#" + std::string(98, 'c') + "\n";
    ASSERT_GT(padded.size(), size_t(1) << 20);
    for (const int shift : {0, padding}) {
        SCOPED_TRACE(shift);
        cslResetForTests();
        package("a", (shift ? padded : "") + body);
        const size_t before = host::log().size();
        EXPECT_FALSE(load());
        ASSERT_EQ(pkg(0).models.size(), 1u);
        EXPECT_FALSE(pkg(0).models[0]->hasGear);
        EXPECT_EQ(cslState().packageNames.count("LATE"), 1u);
        const std::string log = host::log().substr(before);
        for (const int line : {5 + shift, 9 + shift})
            EXPECT_NE(log.find(" line " + std::to_string(line) +
                               ".\n             HASGEAR MAYBE.\nVUD WARNING: HASGEAR"),
                      std::string::npos)
                << line;
        size_t warnings = 0;
        for (size_t at = log.find("Parse Error"); at != std::string::npos;
             at = log.find("Parse Error", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, 2u) << log;
    }
}

TEST_F(CslPackages, MissingListsAndDuplicateNamesFail) {
    package("a", "EXPORT_NAME SAME\n");
    package("b", "EXPORT_NAME SAME\n");
    EXPECT_FALSE(load());
    EXPECT_NE(host::log().find("VUD WARNING: Package name SAME already in use by " + csl +
                               "/a reqested by use by " + csl + "/b'\n"),
              std::string::npos);
    cslResetForTests();
    EXPECT_FALSE(loadCslPackages(csl, root + "none.txt", root + "Doc8643.txt"));
    EXPECT_NE(host::log().find("VUD WARNING: could not open related.txt at "), std::string::npos);
}

TEST_F(CslPackages, NameResolution) {
    package("b7", "EXPORT_NAME B7\n");
    package("b747", "EXPORT_NAME B747\n");
    // Blanks before the word are skipped; a longer word is not the command.
    package("e", " \tEXPORT_NAME E9\r\nEXPORT_NAMED F9\r\n");
    load();
    EXPECT_EQ(cslState().packageNames.count("E9"), 1u);
    EXPECT_EQ(cslState().packageNames.count("F9"), 0u);
    // A whole first component wins over a shorter prefix; else the smallest prefix.
    std::string path = "B747/x.obj";
    EXPECT_TRUE(resolveCslPath(path));
    EXPECT_EQ(path, csl + "/b747/x.obj");
    path = "B7470/x.obj";
    EXPECT_TRUE(resolveCslPath(path));
    EXPECT_EQ(path, csl + "/b7470/x.obj");
    path = "C/x.obj";
    EXPECT_FALSE(resolveCslPath(path));
    EXPECT_EQ(path, "C/x.obj");
}

// ---- matching ----------------------------------------------------------------

class CslMatching : public CslPackages {
  protected:
    const CslModel* match(const char* icao, const char* airline = "", const char* livery = "",
                          bool allowDefault = true) {
        return matchCslModel(icao, airline, livery, allowDefault);
    }
    const CslModel* model(size_t p, size_t m) { return pkg(p).models.at(m).get(); }
};

TEST_F(CslMatching, KeysPassesAndDefault) {
    package("p1", "EXPORT_NAME P1\n"
                  "OBJECT P1/a320.obj\nICAO A320\nAIRLINE A320 DLH\n" // 0
                  "OBJECT P1/a321.obj\nICAO A321\n"                   // 1
                  "OBJECT P1/b738.obj\nICAO B738\n"                   // 2
                  "OBJECT P1/c172.obj\nICAO C172\n"                   // 3
                  "OBJECT P1/broken.obj\nICAO B744\n");               // 4
    package("p2", "EXPORT_NAME P2\n"
                  "OBJECT P2/a320dlh.obj\nLIVERY A320 DLH RETRO\nAIRLINE A320 DLH\n" // 0
                  "OBJECT P2/md11.obj\nICAO MD11\n");                                // 1
    EXPECT_TRUE(load());
    pkg(0).models[4]->objIndex = -1; // failed to read: never matched again
    cslSetDefaultIcao("C172");

    struct Case {
        const char* icao;
        const char* airline;
        const char* livery;
        const CslModel* want;
    } cases[] = {
        // key order is the outer loop: p2's livery key beats p1's airline key
        {"A320", "DLH", "RETRO", model(1, 0)},
        {"A320", "DLH", "", model(0, 0)},
        {"A320", "", "", model(0, 0)},
        // the group (keys 2, 3, 5) before the type passes
        {"A319", "DLH", "RETRO", model(1, 0)},
        {"A319", "", "", model(0, 0)},
        // pass 1: same description and category (L2J M)
        {"E190", "", "", model(0, 3)}, // not in the table with 5 fields: default
        {"B744", "", "", model(1, 1)}, // H: the broken B744 is passed over, MD11 is H too
        {"DH8D", "", "", model(0, 0)}, // M, L2T: pass 3 (2 engines) finds A320 first
        {"ZZZZ", "", "", model(0, 3)}, // unknown: the default type
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.icao, c.airline, c.livery), c.want) << c.icao << " " << c.airline;
    EXPECT_EQ(match("ZZZZ", "", "", false), nullptr);
    const std::string& log = host::log();
    EXPECT_NE(log.find("VUD MATCH -    Group 0 key A320  \n"), std::string::npos);
    EXPECT_NE(log.find("VUD MATCH/acf - Looking for a  heavy L4J aircraft\n"), std::string::npos);
    EXPECT_NE(log.find("gAircraftCodes.find(ZZZZ) returned no match."), std::string::npos);
}

TEST_F(CslMatching, SlotModelsNeedASlotBelowTheAircraftCount) {
    package("p", "EXPORT_NAME P\nAIRCRAFT 0 99999 P/a.acf\nICAO A320\n"
                 "OBJECT P/b.obj\nICAO B738\n");
    load();
    cslSetDefaultIcao("A320");
    EXPECT_EQ(match("A320"), model(0, 1)); // no slot yet: B738 (same code) wins in pass 1
    ASSERT_EQ(cslEnable(), "");
    EXPECT_EQ(match("A320"), model(0, 0));
    pkg(0).models[0]->slot = 20; // not below the host's 20 aircraft
    EXPECT_EQ(match("A320"), model(0, 1));
    // The default type itself matching nothing gives null without a second search.
    pkg(0).models[1]->objIndex = -1;
    EXPECT_EQ(match("A320"), nullptr);
}

} // namespace
