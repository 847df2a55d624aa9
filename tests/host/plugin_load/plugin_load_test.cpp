// xwemp-host loads a real plug-in library and runs a scenario against it.
#include "tests/host/plugin_load/host_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using xwemp::test::HostRun;
using xwemp::test::runHost;

TEST(PluginLoad, HostRunsTheEntryPointsInOrderAndTheScenario) {
    HostRun r = runHost(std::string(XWEMP_TEST_PLUGIN) + " " + XWEMP_PROBE_SCENARIO);
    EXPECT_EQ(r.status, 0) << r.output;
    const char* inOrder[] = {"started Probe (xwemp.probe): Checks the host",
                             "Probe: started",
                             "Probe: enabled",
                             "Probe: message 102 from 0",
                             "Probe: message 103 from 0",
                             "Probe: tick 1",
                             "Probe: window shown",
                             "Probe: window clicked",
                             "Probe: menu item 3, squawk 4321",
                             "Probe: message 16777221 from 2",
                             "Probe: disabled",
                             "Probe: stopped"};
    size_t at = 0;
    for (const char* line : inOrder) {
        size_t found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n"
                                            << r.output;
        at = found;
    }
    // Shift+F1 is not the hot key.
    EXPECT_EQ(r.output.find("window hidden"), std::string::npos);
}

TEST(PluginLoad, MissingLibraryOrBadScenarioLineFailsWithAMessage) {
    HostRun missing = runHost("/nonexistent/plugin.xpl");
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("/nonexistent/plugin.xpl"), std::string::npos);

    std::string bad = std::string(XWEMP_BINARY_DIR) + "/bad.scenario";
    FILE* f = std::fopen(bad.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("frames 1\nfly to the moon\n", f);
    std::fclose(f);
    HostRun r = runHost(std::string(XWEMP_TEST_PLUGIN) + " " + bad);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("scenario line 2: unknown command fly"), std::string::npos) << r.output;
    // The plug-in is still stopped cleanly.
    EXPECT_NE(r.output.find("Probe: stopped"), std::string::npos);
}

} // namespace
