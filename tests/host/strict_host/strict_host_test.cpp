// xwemp-host fails a run in which the plug-in breaks one of X-Plane's rules,
// and says which.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct HostRun {
    std::string output;
    int status;
};

HostRun runHost(const std::string& rule) {
    std::string command = "XWEMP_BREAK=" + rule + " " + XWEMP_HOST_EXE + " " + XWEMP_RULE_BREAKER +
                          " " + XWEMP_SCENARIO + " 2>&1";
    HostRun r{{}, -1};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.output.append(buffer, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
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
