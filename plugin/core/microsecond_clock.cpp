#include "plugin/core/microsecond_clock.h"
#include "sdk/win/platform.h"

namespace xwemp {

MicrosecondClock::MicrosecondClock()
    : frequency_(platform::performanceFrequency()), start_(platform::performanceCounter()) {}

int64_t MicrosecondClock::getElapsedMicroseconds() const {
    return ticksToMicroseconds(platform::performanceCounter() - start_, frequency_);
}

int64_t MicrosecondClock::ticksToMicroseconds(int64_t ticks, int64_t frequency) {
    if (frequency <= 0) return 0;
    // Whole seconds and the rest apart: ticks * 1000000 alone overflows after
    // about 100 days of a 1 GHz counter.
    const int64_t seconds = ticks / frequency;
    const int64_t rest = ticks % frequency;
    return seconds * 1000000 + rest * 1000000 / frequency;
}

} // namespace xwemp
