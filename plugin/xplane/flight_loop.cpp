#include "plugin/xplane/flight_loop.h"
#include "plugin/core/guard.h"

namespace xwemp {

void FlightLoop::start(float interval, Body body) {
    stop();
    body_ = std::move(body);
    interval_ = interval;
    XPLMRegisterFlightLoopCallback(&FlightLoop::call, interval, this);
    running_ = true;
}

void FlightLoop::stop() {
    if (!running_) return;
    XPLMUnregisterFlightLoopCallback(&FlightLoop::call, this);
    running_ = false;
}

float FlightLoop::call(float, float, int, void* refcon) {
    auto* loop = static_cast<FlightLoop*>(refcon);
    if (!loop || !loop->body_) return 0.0f;
    // A body that fails keeps the schedule it was started with.
    return guarded("flight loop", loop->interval_, [=] { return loop->body_(); });
}

} // namespace xwemp
