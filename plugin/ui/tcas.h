#pragma once
// The TCAS display: other pilots around the own aircraft, heading up, with
// their relative altitude and trend, traffic and resolution advisories and
// their callouts. Targets come in through updateTarget; a one-second loop
// ages them, picks what the range and display mode show and evaluates the
// advisories. The window draws the texts; the status panel draws the
// background and the symbols from the state read here.
#include "plugin/xplane/press_or_drag.h"
#include "plugin/xplane/flight_loop.h"
#include "plugin/xplane/window.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace xwemp {

struct TcasTarget {
    // Kept whole: a long callsign must find its own slot again.
    std::string callsign;
    float range = 0; // nautical miles
    // Relative to the own aircraft, heading up, 2.2 units per nautical mile.
    float x = 0, y = 0;
    // x and y scaled to pixels for the current range.
    int drawX = 0, drawY = 0;
    // Ticks left before the slot frees; 0 is a free slot.
    uint8_t active = 0;
    // Hundreds of feet above the own aircraft, truncated toward zero.
    int relativeAltitude = 0;
    bool shown = false;
    int lastSampleAltitude = 0; // feet
    int currentAltitude = 0;    // feet
    int8_t trend = 0;           // 1 climbing, -1 descending
    uint8_t symbolClass = 0;    // 0 other, 1 proximate, 3 close, 2 advisory
    uint8_t trendCountdown = 0;
    int holdOff = 0;
    float ownTime = 0, targetTime = 0; // seconds to the crossing point; 9999 none
    bool resolutionAdvisory = false;
};

// The own aircraft as the display needs it.
struct TcasOwnAircraft {
    double latitude = 0, longitude = 0;
    double elevationM = 0;
    float headingDeg = 0;
    float groundSpeedKt = 0;
    float heightAglM = 0;
};

struct TcasHooks {
    // The display shows and takes clicks only while the main window is shown.
    std::function<bool()> mainWindowVisible;
    std::function<TcasOwnAircraft()> ownAircraft;
    // Plays a file of the sound folder; empty: the plug-in's sound player.
    std::function<void(const std::string& file)> playSound;
};

class Tcas : public WindowHandler {
  public:
    static constexpr int kSlots = 20;
    static constexpr int kSize = 200;
    static constexpr float kMaxRangeNm = 40;
    static constexpr uint8_t kActiveTicks = 10;
    static constexpr uint8_t kTrendTicks = 12;
    static constexpr float kNoCrossing = 9999;

    enum OperatingMode : int8_t { kStandby = 0, kTrafficAdvisory = 1, kResolutionAdvisory = 2 };
    enum DisplayMode : int8_t { kNormal = 0, kAll = 1, kAbove = 2, kBelow = 3 };

    Tcas() = default;
    ~Tcas() override;
    Tcas(const Tcas&) = delete;
    Tcas& operator=(const Tcas&) = delete;

    void setHooks(TcasHooks hooks) { hooks_ = std::move(hooks); }

    // The window at its start place, the start settings, empty slots and
    // the one-second loop.
    void create();
    // Destroys the window and stops the loop: after this the simulator calls
    // nothing of the display.
    void destroyWindow();

    // One position report; mode 0 (standby) is ignored.
    void updateTarget(const std::string& callsign, double latitude, double longitude,
                      float altitudeFt, int mode, float groundSpeedKt, float headingDeg);
    void tick();
    bool evaluateAdvisory(int slot);
    void playAural(int code);

    void draw() override;
    void handleKey(char, int, char, bool) override {}
    int handleMouse(int x, int y, int status) override;

    // Panel key of the main window.
    void toggleDisplay() { displayOn_ = !displayOn_; }

    bool isDisplayOn() const { return displayOn_; }
    int operatingMode() const { return operatingMode_; }
    int displayMode() const { return displayMode_; }
    int rangeIndex() const { return rangeIndex_; }
    float rangeNm() const;
    bool isSoundOn() const { return soundOn_; }
    int left() const { return left_; }
    int top() const { return top_; }
    int right() const { return right_; }
    int bottom() const { return bottom_; }
    const std::array<TcasTarget, kSlots>& targets() const { return targets_; }
    XPLMWindowID windowId() const { return window_.id(); }
    bool isLoopRunning() const { return loop_.isRunning(); }

    // The settings the zones of the window step through.
    void setOperatingMode(int mode) { operatingMode_ = int8_t(mode); }
    void setDisplayMode(int mode) { displayMode_ = int8_t(mode); }
    void setRangeIndex(int index);
    void setSoundOn(bool on) { soundOn_ = on; }

  private:
    TcasOwnAircraft own() const;
    bool mainWindowShown() const;
    int zoneAt(int x, int y) const;
    void actOnZone(int zone);
    // Bearing, position, range and activity of a report.
    void place(TcasTarget& t, float dist, double bearing, const TcasOwnAircraft& own) const;
    void setAltitude(TcasTarget& t, float altitudeFt, const TcasOwnAircraft& own) const;
    void resetAdvisory(TcasTarget& t);

    TcasHooks hooks_;
    Window window_;
    FlightLoop loop_;
    PressOrDrag gesture_;
    bool soundOn_ = true;
    int8_t displayMode_ = kAll;
    int left_ = 50, top_ = 720, right_ = 250, bottom_ = 520;
    bool displayOn_ = false;
    int8_t operatingMode_ = kStandby;
    int8_t rangeIndex_ = 3;
    std::array<TcasTarget, kSlots> targets_{};
    // One "list full" line a tick is enough, whatever the traffic.
    bool fullLogged_ = false;
};

} // namespace xwemp
