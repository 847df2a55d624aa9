// The simulated clock and flight-loop scheduling.
#include "host/host.h"

#include "XPLMProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

struct Loop {
    explicit Loop(float r) : returnValue(r) {}
    float returnValue;
    int calls = 0;
    std::vector<float> sinceLast;
    std::vector<float> sinceDispatch;
    std::vector<int> counters;
};

float loopCallback(float sinceLast, float sinceDispatch, int counter, void* ref) {
    Loop* l = static_cast<Loop*>(ref);
    ++l->calls;
    l->sinceLast.push_back(sinceLast);
    l->sinceDispatch.push_back(sinceDispatch);
    l->counters.push_back(counter);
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

// As XPLMFlightLoop_f documents them: the time since this callback last ran,
// then the time since any flight loop was dispatched, then the counter.
TEST(FlightLoops, ArgumentsAreTheTimesSinceThisLoopAndSinceTheLastDispatch) {
    reset();
    Loop everySecond(1.0f), everyFrame(-1.0f);
    XPLMRegisterFlightLoopCallback(loopCallback, 1.0f, &everySecond);
    runFrames(10, 0.05); // half a second
    XPLMRegisterFlightLoopCallback(loopCallback, -1.0f, &everyFrame);
    runFrames(30, 0.05);
    ASSERT_EQ(everySecond.calls, 2);
    EXPECT_NEAR(everySecond.sinceLast[0], 1.0f, 1e-3);
    EXPECT_NEAR(everySecond.sinceLast[1], 1.0f, 1e-3);
    EXPECT_NEAR(everySecond.sinceDispatch[1], 0.05f, 1e-4);
    ASSERT_EQ(everyFrame.calls, 30);
    EXPECT_NEAR(everyFrame.sinceLast[0], 0.05f, 1e-4); // since it was registered
    EXPECT_NEAR(everyFrame.sinceLast[5], 0.05f, 1e-4);
    EXPECT_NEAR(everyFrame.sinceDispatch[5], 0.05f, 1e-4);
    EXPECT_EQ(everyFrame.counters[1], everyFrame.counters[0] + 1);
}

float unregistersItself(float, float, int, void* ref) {
    ++*static_cast<int*>(ref);
    XPLMUnregisterFlightLoopCallback(unregistersItself, ref);
    return -1.0f;
}

float retimesItself(float, float, int, void* ref) {
    ++*static_cast<int*>(ref);
    XPLMSetFlightLoopCallbackInterval(retimesItself, 5.0f, 1, ref);
    return -1.0f;
}

Loop other(-1.0f);
float changesAnother(float, float, int, void* ref) {
    ++*static_cast<int*>(ref);
    XPLMSetFlightLoopCallbackInterval(loopCallback, 5.0f, 1, &other);
    XPLMUnregisterFlightLoopCallback(loopCallback, &other);
    return -1.0f;
}

// "Do not call from your callback": a loop changes its own interval through
// its return value. The host records the call as an error, then does it.
TEST(FlightLoops, UnregisteringOrRetimingALoopFromItsOwnCallbackIsAHostError) {
    struct Case {
        const char* what;
        XPLMFlightLoop_f loop;
        const char* error; // null: none
        int calls;         // over 10 frames
    } cases[] = {
        {"unregisters itself", unregistersItself,
         "XPLMUnregisterFlightLoopCallback from inside that flight loop", 1},
        {"retimes itself", retimesItself,
         "XPLMSetFlightLoopCallbackInterval from inside that flight loop", 10},
        {"changes another loop", changesAnother, nullptr, 10},
    };
    for (const Case& c : cases) {
        reset();
        other = Loop(-1.0f);
        XPLMRegisterFlightLoopCallback(loopCallback, -1.0f, &other);
        int calls = 0;
        XPLMRegisterFlightLoopCallback(c.loop, -1.0f, &calls);
        runFrames(10);
        EXPECT_EQ(calls, c.calls) << c.what;
        std::vector<std::string> errors = takeHostErrors();
        if (!c.error) {
            EXPECT_TRUE(errors.empty()) << c.what;
            continue;
        }
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_EQ(errors[0], c.error) << c.what;
    }
    reset();
    XPLMRegisterFlightLoopCallback(nullptr, -1.0f, nullptr);
    EXPECT_EQ(flightLoopCount(), 0);
    EXPECT_EQ(takeHostErrors(),
              std::vector<std::string>{"XPLMRegisterFlightLoopCallback with a null callback"});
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
    XPLMCreateFlightLoop_t wrongSize = params;
    wrongSize.structSize = 4;
    EXPECT_EQ(XPLMCreateFlightLoop(&wrongSize), nullptr);
    EXPECT_EQ(takeHostErrors(), std::vector<std::string>{"XPLMCreateFlightLoop with structSize 4"});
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
