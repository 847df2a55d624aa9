// The simulated clock and flight-loop scheduling.
#include "host/host.h"

#include "XPLMProcessing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace xwemp::host;

struct Loop {
    explicit Loop(float r) : returnValue(r) {}
    float returnValue;
    int calls = 0;
    std::vector<float> sinceLast;
};

float loopCallback(float sinceLast, float, int, void* ref) {
    Loop* l = static_cast<Loop*>(ref);
    ++l->calls;
    l->sinceLast.push_back(sinceLast);
    return l->returnValue;
}

TEST(FlightLoops, ClockStartsAboveZeroAndCycleAtOne) {
    reset();
    EXPECT_GT(XPLMGetElapsedTime(), 0.0f);
    EXPECT_EQ(XPLMGetCycleNumber(), 1);
    float before = XPLMGetElapsedTime();
    runFrames(30, 0.1);
    EXPECT_NEAR(XPLMGetElapsedTime() - before, 3.0f, 1e-4);
    EXPECT_EQ(XPLMGetCycleNumber(), 31);
}

TEST(FlightLoops, IntervalsAndReturnValuesScheduleTheNextCall) {
    struct Case {
        const char* what;
        float registerInterval;
        float returnValue;
        int expectedCalls; // over 90 frames of 1/30 s
    } cases[] = {
        {"every frame", -1.0f, -1.0f, 90},
        {"every second frame", -2.0f, -2.0f, 45},
        {"every second", 1.0f, 1.0f, 3},
        {"every half second", 0.5f, 0.5f, 6},
        {"registered stopped", 0.0f, -1.0f, 0},
        {"stops itself", -1.0f, 0.0f, 1},
        {"first after 2 s, then every frame", 2.0f, -1.0f, 31},
    };
    for (const Case& c : cases) {
        reset();
        Loop loop(c.returnValue);
        XPLMRegisterFlightLoopCallback(loopCallback, c.registerInterval, &loop);
        runFrames(90, 1.0 / 30.0);
        EXPECT_EQ(loop.calls, c.expectedCalls) << c.what;
        XPLMUnregisterFlightLoopCallback(loopCallback, &loop);
    }
}

TEST(FlightLoops, ElapsedSinceLastCallAndUnregistering) {
    reset();
    Loop loop(1.0f);
    XPLMRegisterFlightLoopCallback(loopCallback, 1.0f, &loop);
    runFrames(60, 1.0 / 30.0);
    ASSERT_EQ(loop.calls, 2);
    EXPECT_NEAR(loop.sinceLast[0], 1.0f, 1e-3);
    EXPECT_NEAR(loop.sinceLast[1], 1.0f, 1e-3);

    // Moved to the next frame; its return value then waits a second again.
    XPLMSetFlightLoopCallbackInterval(loopCallback, -1.0f, 1, &loop);
    runFrames(3);
    EXPECT_EQ(loop.calls, 3);

    XPLMUnregisterFlightLoopCallback(loopCallback, &loop);
    runFrames(60);
    EXPECT_EQ(loop.calls, 3);
    EXPECT_EQ(flightLoopCount(), 0);
}

TEST(FlightLoops, LoopMayUnregisterItselfAndRegisterAnother) {
    reset();
    static Loop second(-1.0f);
    second = Loop(-1.0f);
    XPLMFlightLoop_f first = [](float, float, int, void*) -> float {
        XPLMUnregisterFlightLoopCallback(loopCallback, nullptr); // not registered: ignored
        XPLMRegisterFlightLoopCallback(loopCallback, -1.0f, &second);
        return -1.0f;
    };
    XPLMRegisterFlightLoopCallback(first, -1.0f, nullptr);
    runFrames(1);
    XPLMUnregisterFlightLoopCallback(first, nullptr);
    runFrames(2);
    // Registered during frame 1, so first called in frame 2.
    EXPECT_EQ(second.calls, 2);
}

TEST(FlightLoops, CreatedLoopsAreScheduledExplicitly) {
    reset();
    Loop loop(0.0f);
    XPLMCreateFlightLoop_t params = {sizeof params, xplm_FlightLoop_Phase_AfterFlightModel,
                                     loopCallback, &loop};
    XPLMFlightLoopID id = XPLMCreateFlightLoop(&params);
    runFrames(10);
    EXPECT_EQ(loop.calls, 0); // created unscheduled
    XPLMScheduleFlightLoop(id, -1.0f, 1);
    runFrames(10);
    EXPECT_EQ(loop.calls, 1); // returned 0: stopped again
    XPLMDestroyFlightLoop(id);
    XPLMScheduleFlightLoop(id, -1.0f, 1); // stale handle: ignored
    runFrames(10);
    EXPECT_EQ(loop.calls, 1);
}

} // namespace
