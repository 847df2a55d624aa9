// Commands: the simulator's own and a plug-in's, with handlers before and
// after the simulator.
#include "host/host.h"

#include "XPLMDataAccess.h"
#include "XPLMUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

std::vector<std::string> seen;
int handle(XPLMCommandRef, XPLMCommandPhase phase, void* ref) {
    const char* names[] = {"begin", "continue", "end"};
    seen.push_back(std::string(static_cast<const char*>(ref)) + " " + names[phase]);
    return std::string(static_cast<const char*>(ref)).find("stop") == std::string::npos;
}

TEST(Commands, TransponderIdentIsTheSimulatorsCommand) {
    reset();
    XPLMCommandRef ident = XPLMFindCommand("sim/transponder/transponder_ident");
    ASSERT_NE(ident, nullptr);
    EXPECT_EQ(XPLMFindCommand("sim/no/such/command"), nullptr);
    EXPECT_EQ(XPLMCreateCommand("sim/transponder/transponder_ident", "again"), ident);

    // The dataref is the simulator's to set; the command sets it.
    XPLMCommandOnce(ident);
    EXPECT_EQ(commandRuns("sim/transponder/transponder_ident"), 1);
    EXPECT_EQ(getInt("sim/cockpit/radios/transponder_id"), 1);
    runFrames(17 * 30);
    EXPECT_EQ(getInt("sim/cockpit/radios/transponder_id"), 1);
    runFrames(2 * 30);
    EXPECT_EQ(getInt("sim/cockpit/radios/transponder_id"), 0);
    EXPECT_TRUE(hostErrors().empty());
}

TEST(Commands, HandlersRunBeforeAndAfterTheSimulatorAndMayStopIt) {
    struct Case {
        const char* what;
        const char* before; // refcon names; "stop" in a name answers 0
        const char* after;
        std::vector<std::string> seen;
        int simulatorRuns;
    } cases[] = {
        {"both let it run", "b", "a", {"b begin", "a begin", "b end", "a end"}, 1},
        {"before stops it", "b-stop", "a", {"b-stop begin", "b-stop end"}, 0},
        {"after stops nothing",
         "b",
         "a-stop",
         {"b begin", "a-stop begin", "b end", "a-stop end"},
         1},
    };
    for (const Case& c : cases) {
        reset();
        seen.clear();
        XPLMCommandRef ident = XPLMFindCommand("sim/transponder/transponder_ident");
        XPLMRegisterCommandHandler(ident, handle, 0, const_cast<char*>(c.after));
        XPLMRegisterCommandHandler(ident, handle, 1, const_cast<char*>(c.before));
        XPLMCommandOnce(ident);
        EXPECT_EQ(seen, c.seen) << c.what;
        EXPECT_EQ(commandRuns("sim/transponder/transponder_ident"), c.simulatorRuns) << c.what;
    }
}

TEST(Commands, HeldCommandsContinueEachFrameAndEndOnlyWhenBegun) {
    reset();
    seen.clear();
    XPLMCommandRef own = XPLMCreateCommand("xwemp/test/hold", "Hold");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(XPLMFindCommand("xwemp/test/hold"), own);
    XPLMRegisterCommandHandler(own, handle, 1, const_cast<char*>("h"));
    XPLMCommandBegin(own);
    runFrames(2);
    XPLMCommandEnd(own);
    runFrames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"h begin", "h continue", "h continue", "h end"}));
    // "You must not issue XPLMCommandEnd for a command you did not begin."
    XPLMCommandEnd(own);
    EXPECT_EQ(takeHostErrors(),
              std::vector<std::string>{"XPLMCommandEnd for xwemp/test/hold, which was not begun"});
    EXPECT_EQ(seen.size(), 4u);
    XPLMUnregisterCommandHandler(own, handle, 1, const_cast<char*>("h"));
    XPLMCommandOnce(own);
    EXPECT_EQ(seen.size(), 4u);
}

} // namespace
