#pragma once
// A deadline on the simulator's clock that can be switched off. "Off" is its
// own state: elapsed time 0 is a time like any other.
namespace xwemp {

class LoopTimer {
  public:
    bool isOn() const { return on_; }
    double at() const { return at_; }
    void startAt(double time) {
        on_ = true;
        at_ = time;
    }
    void stop() {
        on_ = false;
        at_ = 0;
    }
    bool isDue(double now) const { return on_ && now >= at_; }
    bool isPast(double now) const { return on_ && now > at_; }
    // One period on; a timer that fell behind restarts from now instead of
    // firing again to catch up.
    void advance(double period, double now) {
        at_ += period;
        if (at_ < now) at_ = now + period;
    }

  private:
    bool on_ = false;
    double at_ = 0;
};

} // namespace xwemp
