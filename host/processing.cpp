// The simulated clock, frames and flight loops.
#include "host/state.h"

#include "XPLMProcessing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace xwemp::host {

namespace {

// Positive intervals are seconds, negative ones frames, zero stops the loop.
void schedule(FlightLoop& loop, float interval, bool relativeToNow) {
    State& s = state();
    // Zero only unschedules; the loop stays registered and can be scheduled again later.
    if (interval == 0) {
        loop.scheduled = false;
        return;
    }
    loop.scheduled = true;
    if (interval > 0) {
        loop.byFrames = false;
        // Not relative to now means counting from the last call: a loop last called at 2.0 s and
        // given 0.5 s is due at 2.5 s even when the time is already 2.3 s.
        double base = relativeToNow ? s.elapsed : loop.lastCallTime;
        loop.nextTime = base + interval;
    } else {
        loop.byFrames = true;
        // Frame counts round to the nearest frame: -1 means the next cycle and -2.4 means two
        // cycles on. -0.4 gives the current cycle, so the loop is due at the next dispatch.
        loop.nextCycle = s.cycle + static_cast<long long>(-interval + 0.5);
    }
}

FlightLoop* findLoop(XPLMFlightLoop_f func, void* refcon) {
    for (auto& l : state().flightLoops)
        if (!l->removed && !l->createdWithId && l->func == func && l->refcon == refcon)
            return l.get();
    return nullptr;
}

// Handles are FlightLoop addresses. Destroyed handle loops stay in the list, so they are found
// here but rejected as removed, with a warning; a null handle gives no warning.
FlightLoop* liveLoop(XPLMFlightLoopID id) {
    for (auto& l : state().flightLoops)
        if (l.get() == id && !l->removed) return l.get();
    if (id) warn("unknown flight loop handle");
    return nullptr;
}

using WallClock = std::chrono::steady_clock;

// Per-frame wall time and time inside the plug-in, in milliseconds. Held for
// at most kTimedFrames frames (about 9 hours at 30 frames a second).
constexpr size_t kTimedFrames = 1000000;
// frameMs and pluginMs grow together, so entry i of each belongs to the same frame.
// pluginThisFrame adds up every callback of the current frame.
struct Timing {
    std::vector<float> frameMs;
    std::vector<float> pluginMs;
    double pluginThisFrame = 0;
};
Timing& timing() {
    static Timing t;
    return t;
}

// Takes the values by copy because nth_element reorders them. The index is rounded: with 5 values,
// p 0.5 picks position 2 and p 0.9 picks position 4, the largest, as p 1 always does.
double percentile(std::vector<float> values, double p) {
    if (values.empty()) return 0;
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

bool due(const FlightLoop& l) {
    const State& s = state();
    if (!l.scheduled || l.removed) return false;
    // A small tolerance so that 30 steps of 1/30 s make a full second.
    return l.byFrames ? s.cycle >= l.nextCycle : s.elapsed + 1e-6 >= l.nextTime;
}

} // namespace

void runFlightLoops() {
    State& s = state();
    // The arguments as XPLMFlightLoop_f documents them: the time since this
    // callback last ran, then the time since any flight loop was dispatched.
    const float sinceDispatch = static_cast<float>(s.elapsed - s.lastDispatch);
    s.lastDispatch = s.elapsed;
    // Loops registered by a callback wait for the next frame.
    size_t count = s.flightLoops.size();
    // Indexed rather than iterated, because a callback may push_back new loops and reallocate the
    // vector. The FlightLoop objects sit behind unique_ptr and do not move, so l stays valid.
    for (size_t n = 0; n < count; ++n) {
        FlightLoop* l = s.flightLoops[n].get();
        if (!due(*l)) continue;
        // On the first call this counts from registration, since lastCallTime is set then.
        float sinceLast = static_cast<float>(s.elapsed - l->lastCallTime);
        l->lastCallTime = s.elapsed;
        s.runningLoop = l;
        const auto began = WallClock::now();
        // The cycle is passed narrowed to int.
        float next = l->func(sinceLast, sinceDispatch, static_cast<int>(s.cycle), l->refcon);
        timing().pluginThisFrame +=
            std::chrono::duration<double, std::milli>(WallClock::now() - began).count();
        s.runningLoop = nullptr;
        // The return value decides what follows, unless the loop went away.
        if (!l->removed) schedule(*l, next, true);
    }
    auto& loops = s.flightLoops;
    // Erased only after the pass, so indices stay stable during it. Handle loops are kept even
    // when destroyed, which lets liveLoop recognise and refuse a stale handle.
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [](const std::unique_ptr<FlightLoop>& l) {
                                   return l->removed && !l->createdWithId;
                               }),
                loops.end());
}

void runFrames(int count, double dt) {
    State& s = state();
    Timing& t = timing();
    for (int n = 0; n < count; ++n) {
        const auto began = WallClock::now();
        t.pluginThisFrame = 0;
        // Time and cycle advance first, so every step of the frame sees the new values. Example:
        // 30 frames of 1/30 s add up to 1.0 s, give or take rounding, which due allows for.
        s.elapsed += dt;
        ++s.cycle;
        runHeldCommands();
        placeOwnAircraft();
        runFlightLoops();
        // A plug-in that controls the camera places it before drawing.
        if (s.cameraControl && !s.cameraControl(&s.camera, 0, s.cameraRefcon)) {
            s.cameraControl = nullptr;
            s.cameraDuration = 0;
        }
        drawFrame();
        // Once kTimedFrames frames are stored, frames still run but are no longer timed.
        if (t.frameMs.size() < kTimedFrames) {
            t.frameMs.push_back(static_cast<float>(
                std::chrono::duration<double, std::milli>(WallClock::now() - began).count()));
            t.pluginMs.push_back(static_cast<float>(t.pluginThisFrame));
        }
    }
}

// Each percentile works on its own copy of the vectors. pluginShare is the total plug-in time over
// the total frame time, and 0 when no frame was timed.
FrameTimes frameTimes() {
    const Timing& t = timing();
    FrameTimes out;
    out.frames = t.frameMs.size();
    out.frameP50 = percentile(t.frameMs, 0.5);
    out.frameP90 = percentile(t.frameMs, 0.9);
    out.frameP99 = percentile(t.frameMs, 0.99);
    out.frameMax = percentile(t.frameMs, 1);
    out.pluginP50 = percentile(t.pluginMs, 0.5);
    out.pluginP90 = percentile(t.pluginMs, 0.9);
    out.pluginP99 = percentile(t.pluginMs, 0.99);
    out.pluginMax = percentile(t.pluginMs, 1);
    double frameSum = 0, pluginSum = 0;
    for (size_t i = 0; i < t.frameMs.size(); ++i) {
        frameSum += t.frameMs[i];
        pluginSum += t.pluginMs[i];
    }
    out.pluginShare = frameSum > 0 ? pluginSum / frameSum : 0;
    return out;
}

// pluginThisFrame needs no reset here, because runFrames sets it to zero at the start of every
// frame.
void resetFrameTimes() {
    timing().frameMs.clear();
    timing().pluginMs.clear();
}

std::string describeFrameTimes(const FrameTimes& f) {
    char text[400];
    // Output longer than the 400-byte buffer is cut short by snprintf.
    std::snprintf(text, sizeof text,
                  "frame times: %zu frames; frame ms p50 %.3f p90 %.3f p99 %.3f max %.3f; "
                  "in the plug-in ms p50 %.3f p90 %.3f p99 %.3f max %.3f; plug-in share %.1f%%",
                  f.frames, f.frameP50, f.frameP90, f.frameP99, f.frameMax, f.pluginP50,
                  f.pluginP90, f.pluginP99, f.pluginMax, 100 * f.pluginShare);
    return text;
}

double elapsedTime() {
    return state().elapsed;
}
int cycleNumber() {
    return static_cast<int>(state().cycle);
}

// Counts loops of both kinds that are not removed, so destroyed handle loops still in the list are
// left out.
int flightLoopCount() {
    int n = 0;
    for (auto& l : state().flightLoops)
        if (!l->removed) ++n;
    return n;
}

} // namespace xwemp::host

using namespace xwemp::host;

XPLM_API float XPLMGetElapsedTime(void) {
    return static_cast<float>(state().elapsed);
}

XPLM_API int XPLMGetCycleNumber(void) {
    return static_cast<int>(state().cycle);
}

XPLM_API void XPLMRegisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                             void* inRefcon) {
    // Reported and ignored, so no entry exists that a later unregister could find.
    if (!inFlightLoop) {
        hostError("XPLMRegisterFlightLoopCallback with a null callback");
        return;
    }
    State& s = state();
    auto l = std::make_unique<FlightLoop>();
    l->func = inFlightLoop;
    l->refcon = inRefcon;
    // Setting this makes the first sinceLast count from registration, and it is also the base when
    // an interval is later set not relative to now.
    l->lastCallTime = s.elapsed;
    schedule(*l, inInterval, true);
    s.flightLoops.push_back(std::move(l));
}

// Neither may be called from the loop's own callback, which changes its
// interval through its return value instead (XPLMProcessing). The host
// records that and then does as asked.
XPLM_API void XPLMUnregisterFlightLoopCallback(XPLMFlightLoop_f inFlightLoop, void* inRefcon) {
    FlightLoop* l = findLoop(inFlightLoop, inRefcon);
    if (!l) return;
    if (l == state().runningLoop)
        hostError("XPLMUnregisterFlightLoopCallback from inside that flight loop");
    // Removed even when the call comes from inside the loop's own callback, and runFlightLoops
    // then skips the rescheduling from its return value.
    l->removed = true;
}

XPLM_API void XPLMSetFlightLoopCallbackInterval(XPLMFlightLoop_f inFlightLoop, float inInterval,
                                                int inRelativeToNow, void* inRefcon) {
    FlightLoop* l = findLoop(inFlightLoop, inRefcon);
    if (!l) {
        warn("XPLMSetFlightLoopCallbackInterval for a loop that is not registered");
        return;
    }
    if (l == state().runningLoop)
        hostError("XPLMSetFlightLoopCallbackInterval from inside that flight loop");
    schedule(*l, inInterval, inRelativeToNow != 0);
}

XPLM_API XPLMFlightLoopID XPLMCreateFlightLoop(XPLMCreateFlightLoop_t* inParams) {
    if (!inParams || !inParams->callbackFunc) {
        hostError("XPLMCreateFlightLoop without a callback");
        return nullptr;
    }
    // The size must match exactly; any other struct size is refused.
    if (inParams->structSize != static_cast<int>(sizeof(XPLMCreateFlightLoop_t))) {
        hostError("XPLMCreateFlightLoop with structSize " + std::to_string(inParams->structSize));
        return nullptr;
    }
    State& s = state();
    auto l = std::make_unique<FlightLoop>();
    l->func = inParams->callbackFunc;
    l->refcon = inParams->refcon;
    l->createdWithId = true;
    l->lastCallTime = s.elapsed;
    // Left unscheduled until XPLMScheduleFlightLoop is called. The handle is the object's address,
    // which stays stable because the loop is owned by a unique_ptr.
    s.flightLoops.push_back(std::move(l));
    return s.flightLoops.back().get();
}

XPLM_API void XPLMDestroyFlightLoop(XPLMFlightLoopID inFlightLoopID) {
    // Only flagged: the loop stays in the list, so using the handle again gives a warning through
    // liveLoop instead of reaching freed memory.
    if (FlightLoop* l = liveLoop(inFlightLoopID)) l->removed = true;
}

XPLM_API void XPLMScheduleFlightLoop(XPLMFlightLoopID inFlightLoopID, float inInterval,
                                     int inRelativeToNow) {
    if (FlightLoop* l = liveLoop(inFlightLoopID)) schedule(*l, inInterval, inRelativeToNow != 0);
}
