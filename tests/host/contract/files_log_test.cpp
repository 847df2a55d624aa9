// Paths, directory listing, the log and the scenario runner.
#include "host/host.h"
#include "host/scenario.h"

#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace xwemp::host;
namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Files, SystemPathIsAFreshFolderWithTheResourceFolder) {
    reset({});
    char path[512];
    XPLMGetSystemPath(path);
    std::string first = path;
    EXPECT_EQ(first.back(), '/');
    EXPECT_TRUE(fs::is_directory(first + "Resources/plugins"));
    EXPECT_STREQ(XPLMGetDirectorySeparator(), "/");

    ResetOptions withResources;
    withResources.withResources = true;
    fs::path shipped = fs::temp_directory_path() / ("xwemp-shipped-" + std::to_string(getpid()));
    withResources.resourcesFrom = shipped.string();
    fs::create_directories(withResources.resourcesFrom + "/Sounds");
    std::ofstream(withResources.resourcesFrom + "/X-Wemp.conf") << "[SOUND]\n";
    reset(withResources);
    XPLMGetSystemPath(path);
    EXPECT_NE(first, path);
    EXPECT_FALSE(fs::exists(first)); // the previous folder is gone
    EXPECT_TRUE(fs::is_regular_file(resourceDir() + "X-Wemp.conf"));
    EXPECT_TRUE(fs::is_directory(resourceDir() + "Sounds"));
    fs::remove_all(shipped);
    EXPECT_EQ(resourceDir(), std::string(path) + "Resources/plugins/X-Wemp Resources/");
}

TEST(Files, DirectoryContentsInPiecesThatFitTheBuffers) {
    reset();
    std::string dir = xplaneDir() + "list";
    fs::create_directories(dir + "/sub");
    for (const char* n : {"a.txt", "bb.txt", "ccc.txt"})
        std::ofstream(dir + "/" + n) << "x";

    // The four names take 6 + 7 + 8 + 4 = 25 bytes with their terminators; the
    // list ends with an empty name in the buffer and a null in the index.
    char names[64];
    char* index[8];
    int total = -1, returned = -1;
    std::fill(std::begin(names), std::end(names), 'x');
    std::fill(std::begin(index), std::end(index), static_cast<char*>(names));
    EXPECT_EQ(XPLMGetDirectoryContents(dir.c_str(), 0, names, 26, index, 5, &total, &returned), 1);
    EXPECT_EQ(total, 4);
    ASSERT_EQ(returned, 4);
    EXPECT_STREQ(index[0], "a.txt");
    EXPECT_STREQ(index[3], "sub");
    EXPECT_EQ(names[25], '\0'); // the empty name
    EXPECT_EQ(index[4], nullptr);

    struct Case {
        const char* what;
        int first, bufSize, indexCount, result, returned;
    } cases[] = {
        {"sized to the names alone", 0, 25, 8, 0, 3},
        {"index without room for its null", 0, 64, 4, 0, 3},
        {"two names and the empty one", 0, 14, 8, 0, 2},
        {"from the third name on", 2, 64, 8, 1, 2},
        {"past the end", 9, 64, 8, 1, 0},
        {"no room at all", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XPLMGetDirectoryContents(dir.c_str(), c.first, names, c.bufSize, index,
                                           c.indexCount, &total, &returned),
                  c.result)
            << c.what;
        EXPECT_EQ(returned, c.returned) << c.what;
        if (c.indexCount > c.returned) {
            EXPECT_EQ(index[c.returned], nullptr) << c.what;
        }
    }
    // Without an index array only the buffer counts.
    EXPECT_EQ(XPLMGetDirectoryContents(dir.c_str(), 0, names, 26, nullptr, 0, &total, &returned),
              1);
    EXPECT_EQ(returned, 4);
    EXPECT_EQ(XPLMGetDirectoryContents((dir + "/missing").c_str(), 0, names, sizeof names, index, 8,
                                       &total, &returned),
              0);
    EXPECT_EQ(total, 0);
}

TEST(Log, DebugStringsAreCapturedAndWrittenToLogTxt) {
    reset();
    XPLMDebugString("X-Wemp: one\r\n");
    XPLMDebugString("two");
    XPLMDebugString(nullptr);
    EXPECT_EQ(log(), "X-Wemp: one\r\ntwo");
    EXPECT_EQ(readFile(xplaneDir() + "Log.txt"), "X-Wemp: one\r\ntwo");
}

TEST(Scenario, DrivesTheHostAndReportsBadLines) {
    reset();
    XPLMDebugString("ready\n");
    std::istringstream script("# comment\n"
                              "frames 30 0.1\n"
                              "set sim/cockpit/radios/com1_freq_hz 12345\n"
                              "dataref sim/cockpit/radios/com1_freq_hz\n"
                              "key TAB shift\n"
                              "expect-log ready\n"
                              "expect-log not there\n");
    std::ostringstream out;
    double before = elapsedTime();
    ScenarioResult r = runScenario(script, out);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.failedChecks, 1);
    EXPECT_NEAR(elapsedTime() - before, 3.0, 1e-9);
    EXPECT_NE(out.str().find("sim/cockpit/radios/com1_freq_hz = 12345"), std::string::npos);
    ASSERT_EQ(keysToSimulator().size(), 2u);
    EXPECT_EQ(keysToSimulator()[0].flags, xplm_ShiftFlag | xplm_DownFlag);

    for (const char* bad : {"frames many", "key NOKEY", "menu Plugins > Nothing", "launch"}) {
        std::istringstream s(std::string("frames 1\n") + bad + "\n");
        ScenarioResult b = runScenario(s, out);
        EXPECT_FALSE(b.ok) << bad;
        EXPECT_NE(b.error.find("line 2"), std::string::npos) << b.error;
    }
}

TEST(Scenario, WaitsForALogLineInRealTimeWithABound) {
    reset();
    static int frames;
    frames = 0;
    XPLMRegisterFlightLoopCallback(
        [](float, float, int, void*) -> float {
            if (++frames == 3) XPLMDebugString("Connected\n");
            return -1;
        },
        -1, nullptr);
    std::istringstream script("wait-log 5 Connected\n"
                              "wait-log 5 Connected\n"
                              "wait-screen 0.1 never drawn\n");
    std::ostringstream out;
    const double before = elapsedTime();
    ScenarioResult r = runScenario(script, out);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.failedChecks, 1);
    EXPECT_NE(out.str().find("CHECK FAILED (line 3)"), std::string::npos) << out.str();
    // Three frames to the line, none once it is there, three in vain.
    EXPECT_NEAR(elapsedTime() - before, 6.0 / 30.0, 1e-6);

    std::istringstream bad("wait-log soon\n");
    EXPECT_FALSE(runScenario(bad, out).ok);
}

} // namespace
