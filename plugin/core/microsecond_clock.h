#pragma once
// Microseconds since the clock was built, from the high-resolution counter.
#include <cstdint>

namespace xwemp {

class MicrosecondClock {
  public:
    MicrosecondClock();
    int64_t getElapsedMicroseconds() const;

    // Counter ticks at a frequency in microseconds, truncated toward zero,
    // exact for any tick count (no intermediate product can overflow).
    static int64_t ticksToMicroseconds(int64_t ticks, int64_t frequency);

  private:
    int64_t frequency_;
    int64_t start_;
};

} // namespace xwemp
