// xwemp-host fails a run in which the plug-in breaks one of X-Plane's rules,
// and says which.
#include "tests/host/plugin_load/host_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xwemp::test::HostRun;

HostRun runHost(const std::string& rule) {
    return xwemp::test::runHost(std::string(XWEMP_TEST_PLUGIN) + " " + XWEMP_SCENARIO,
                                "XWEMP_BREAK=" + rule);
}

TEST(StrictHost, ARunThatBreaksARuleFailsWithAClearHostError) {
    struct Case {
        const char* rule;
        const char* error; // null: the run passes
    } cases[] = {
        {"none", nullptr},
        {"read-only-write", "write to read-only dataref sim/flightmodel/position/latitude"},
        {"draw-from-flight-loop", "XPLMDrawString outside a draw callback"},
        {"null-callback", "XPLMCreateWindow with a null callback"},
    };
    for (const Case& c : cases) {
        HostRun r = runHost(c.rule);
        if (!c.error) {
            EXPECT_EQ(r.status, 0) << r.output;
            EXPECT_EQ(r.output.find("host error"), std::string::npos) << r.output;
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.rule << "\n" << r.output;
        EXPECT_NE(r.output.find(std::string("xwemp-host error: ") + c.error), std::string::npos)
            << c.rule << "\n"
            << r.output;
        EXPECT_NE(r.output.find("---- host errors ----"), std::string::npos) << r.output;
    }
}

} // namespace
