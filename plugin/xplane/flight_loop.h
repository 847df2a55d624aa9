#pragma once
// A flight loop that calls its body until it is stopped or goes; the body's
// return value is the interval to its next call, as X-Plane reads it.
#include "XPLMProcessing.h"

#include <functional>

namespace xwemp {

class FlightLoop {
  public:
    using Body = std::function<float()>;

    FlightLoop() = default;
    ~FlightLoop() { stop(); }
    FlightLoop(const FlightLoop&) = delete;
    FlightLoop& operator=(const FlightLoop&) = delete;

    void start(float interval, Body body);
    void stop();
    bool isRunning() const { return running_; }

  private:
    static float call(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
    Body body_;
    float interval_ = 0;
    bool running_ = false;
};

} // namespace xwemp
