#pragma once
// Keeps a line that outside input can trigger at will (a flood of broken
// datagrams) from filling the log: at most one such line a period, and the
// count of those held back told once the period is over.
#include <cstddef>

namespace xwemp {

class LogThrottle {
  public:
    explicit LogThrottle(double periodSeconds) : period_(periodSeconds) {}

    // True when a line may be written at now; otherwise the line is counted
    // as held back. A clock that went backwards starts a new period.
    bool allow(double now) {
        if (written_ && now >= lastWritten_ && now - lastWritten_ < period_) {
            ++held_;
            return false;
        }
        written_ = true;
        lastWritten_ = now;
        return true;
    }
    // Lines held back since the last count was taken, once a period has
    // passed since the last line written; 0 otherwise. Resets the count.
    size_t takeHeldIfDue(double now) {
        if (held_ == 0 || (now >= lastWritten_ && now - lastWritten_ < period_)) return 0;
        const size_t held = held_;
        held_ = 0;
        return held;
    }
    size_t held() const { return held_; }

  private:
    double period_;
    double lastWritten_ = 0;
    bool written_ = false;
    size_t held_ = 0;
};

} // namespace xwemp
