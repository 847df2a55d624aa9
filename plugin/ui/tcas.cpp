#include "plugin/ui/tcas.h"

#include "plugin/audio/sound_player.h"
#include "plugin/core/log.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_colors.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xwemp {

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kFeetPerMetre = 3.2808399;
constexpr float kUnitsPerNm = 2.2f;
constexpr int kCharWidth = 6;
constexpr int kZoneSize = 30;
constexpr int kZoneDepth = 10;

constexpr float kRangesNm[] = {3, 5, 10, 20, 40};
// Pixels per unit at each range: the range limit lands about 88 pixels out.
constexpr int kRangeScale[] = {13, 8, 4, 2, 1};
constexpr const char* kOperatingModeNames[] = {"STBY", "TA", "RA"};
constexpr const char* kDisplayModeNames[] = {"NRM", "ALL", "ABV", "BLW"};

// Own height above ground decides the band: thresholds, times, distances and
// altitudes of the published TCAS II sensitivity levels.
struct Sensitivity {
    float upperLimitFt;
    float taTime, raTime;
    float taDistance, raDistance;
    float taAltitude, raAltitude;
};
constexpr Sensitivity kBands[] = {
    {1000, 20, 0, 0.3f, 0, 850, 0},         {2350, 25, 15, 0.33f, 0.2f, 850, 300},
    {5000, 30, 20, 0.48f, 0.35f, 850, 300}, {10000, 40, 25, 0.75f, 0.55f, 850, 350},
    {20000, 45, 30, 1.0f, 0.8f, 850, 400},  {42500, 48, 35, 1.3f, 1.1f, 850, 600},
    {1e30f, 48, 35, 1.3f, 1.1f, 1200, 700},
};

// Callout codes of the advisories.
enum Callout : int {
    kTraffic = 1,
    kClearOfConflict = 3,
    kClimb = 4,
    kDescend = 5,
    kClimbNow = 8,
    kDescendNow = 9,
    kCrossingClimb = 14,
    kCrossingDescend = 15,
};

double toRadians(double d) {
    return d * kPi / 180;
}
double toDegrees(double r) {
    return r * 180 / kPi;
}

// The angle between two directions, 0 to 180.
double angleBetween(double a, double b) {
    if (a > 359) a -= 360;
    if (b > 359) b -= 360;
    const double d = a > b ? a - b : b - a;
    return d > 179 ? 360 - d : d;
}

double bearingDeg(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = toRadians(lat1), p2 = toRadians(lat2), dl = toRadians(lon2 - lon1);
    const double b = toDegrees(
        std::atan2(std::sin(dl) * std::cos(p2),
                   std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl)));
    return std::fmod(b + 360, 360);
}

// Truncation toward zero that stays defined for any input.
int truncated(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double kLimit = 1e9;
    if (v > kLimit) return int(kLimit);
    if (v < -kLimit) return -int(kLimit);
    return int(v);
}

// A time to the crossing, or none.
float crossingTime(double time) {
    return std::isfinite(time) && time >= 0 ? float(time) : Tcas::kNoCrossing;
}

const Sensitivity& bandFor(float heightAglM) {
    const double feet = double(heightAglM) * kFeetPerMetre;
    for (const Sensitivity& s : kBands)
        if (s.upperLimitFt > feet) return s;
    return kBands[6];
}

} // namespace

Tcas::~Tcas() {
    destroyWindow();
}

float Tcas::rangeNm() const {
    return kRangesNm[rangeIndex_];
}

void Tcas::setRangeIndex(int index) {
    rangeIndex_ = int8_t(index >= 0 && index <= 4 ? index : 3);
}

TcasOwnAircraft Tcas::own() const {
    return hooks_.ownAircraft ? hooks_.ownAircraft() : TcasOwnAircraft{};
}

bool Tcas::mainWindowShown() const {
    return !hooks_.mainWindowVisible || hooks_.mainWindowVisible();
}

void Tcas::create() {
    destroyWindow();
    rangeIndex_ = 3;
    soundOn_ = true;
    displayMode_ = kAll;
    operatingMode_ = kStandby;
    left_ = 50;
    top_ = 720;
    right_ = left_ + kSize;
    bottom_ = top_ - kSize;
    window_.create(left_, top_, right_, bottom_, true, *this);
    displayOn_ = false;
    for (TcasTarget& t : targets_) {
        t.active = 0;
        t.shown = false;
    }
    loop_.start(1.0f, [this] {
        tick();
        return 1.0f;
    });
}

void Tcas::destroyWindow() {
    loop_.stop();
    window_.destroy();
    gesture_.reset();
}

// ---- traffic -------------------------------------------------------------------

void Tcas::place(TcasTarget& t, float dist, double bearing, const TcasOwnAircraft& own) const {
    const double a = toRadians(bearing - double(own.headingDeg));
    t.x = float(std::sin(a) * double(dist) * kUnitsPerNm);
    t.y = float(std::cos(a) * double(dist) * kUnitsPerNm);
    t.range = dist;
    t.active = kActiveTicks;
}

void Tcas::setAltitude(TcasTarget& t, float altitudeFt, const TcasOwnAircraft& own) const {
    t.relativeAltitude = truncated(double(altitudeFt) - own.elevationM * kFeetPerMetre) / 100;
    t.currentAltitude = truncated(altitudeFt);
}

void Tcas::updateTarget(const std::string& callsign, double latitude, double longitude,
                        float altitudeFt, int mode, float groundSpeedKt, float headingDeg) {
    if (mode == 0) return;
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(altitudeFt)) return;
    const TcasOwnAircraft me = own();
    const float dist = float(greatCircleDistanceNm(me.latitude, me.longitude, latitude, longitude));
    const bool inRange = dist <= kMaxRangeNm; // false for NaN too

    TcasTarget* found = nullptr;
    for (TcasTarget& t : targets_)
        if (t.callsign == callsign) {
            found = &t;
            break;
        }

    const double bearing = bearingDeg(me.latitude, me.longitude, latitude, longitude);
    if (found) {
        TcasTarget& t = *found;
        if (!inRange) {
            t.active = 0;
            return;
        }
        place(t, dist, bearing, me);
        setAltitude(t, altitudeFt, me);

        // Where the two tracks cross, from the triangle own - target - crossing.
        const double c = angleBetween(bearing, double(me.headingDeg));
        const double d = angleBetween(bearing + 180, double(headingDeg));
        const double e = 180 - d - c;
        if (e == 0 || e == 180 || !std::isfinite(e)) {
            t.ownTime = t.targetTime = kNoCrossing;
            return;
        }
        const double ownDistance = double(dist) * std::sin(toRadians(d)) / std::sin(toRadians(e));
        const double targetDistance =
            double(dist) * std::sin(toRadians(c)) / std::sin(toRadians(e));
        if (me.groundSpeedKt > 50) {
            t.targetTime = groundSpeedKt > 40 && groundSpeedKt < 900
                               ? crossingTime(targetDistance * 3600 / double(groundSpeedKt))
                               : kNoCrossing;
            t.ownTime = crossingTime(ownDistance * 3600 / double(me.groundSpeedKt));
        } else {
            t.ownTime = t.targetTime = kNoCrossing;
        }
        return;
    }

    if (!inRange) return;
    TcasTarget* free = nullptr;
    for (TcasTarget& t : targets_)
        if (t.active == 0) {
            free = &t;
            break;
        }
    if (!free) {
        if (!fullLogged_) logText("Tcaslist full\r\n");
        fullLogged_ = true;
        return;
    }
    TcasTarget& t = *free;
    t.callsign = callsign;
    place(t, dist, bearing, me);
    t.shown = false;
    t.trend = 0;
    t.resolutionAdvisory = false;
    // The slot's last user may have been anything: start as other traffic.
    t.symbolClass = 0;
    t.trendCountdown = kTrendTicks;
    t.holdOff = 0;
    t.ownTime = t.targetTime = kNoCrossing;
    setAltitude(t, altitudeFt, me);
    t.lastSampleAltitude = t.currentAltitude;
}

void Tcas::tick() {
    fullLogged_ = false;
    const float limit = rangeNm();
    for (int slot = 0; slot < kSlots; ++slot) {
        TcasTarget& t = targets_[size_t(slot)];
        t.shown = false;
        if (t.active == 0) continue;
        if (--t.active == 0) logText("removing somebody from active list\r\n");

        if (--t.trendCountdown == 0) {
            t.trendCountdown = kTrendTicks;
            if (t.lastSampleAltitude - t.currentAltitude > 100)
                t.trend = -1;
            else
                t.trend = t.currentAltitude - t.lastSampleAltitude > 100 ? 1 : 0;
            t.lastSampleAltitude = t.currentAltitude;
        }

        const int r = t.relativeAltitude;
        if (limit > t.range) {
            switch (displayMode_) {
            case kNormal:
                t.shown = r > -27 && r < 27;
                break;
            case kAbove:
                t.shown = r > -27 && r < 99;
                break;
            case kBelow:
                t.shown = r > -99 && r < 27;
                break;
            default:
                t.shown = true;
                break;
            }
        }

        const int scale = kRangeScale[rangeIndex_];
        t.drawX = truncated(double(t.x) * scale);
        t.drawY = truncated(double(t.y) * scale);

        if (std::abs(r) > 12 || t.range >= 6)
            t.symbolClass = 0;
        else if (t.range > 3)
            t.symbolClass = 1;
        else if (t.range > 1)
            t.symbolClass = 3;

        if (evaluateAdvisory(slot)) t.symbolClass = 2;
    }
}

void Tcas::resetAdvisory(TcasTarget& t) {
    if (t.resolutionAdvisory) {
        playAural(kClearOfConflict);
        t.resolutionAdvisory = false;
    }
    t.holdOff = 0;
}

bool Tcas::evaluateAdvisory(int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    TcasTarget& t = targets_[size_t(slot)];
    const TcasOwnAircraft me = own();
    const Sensitivity& band = bandFor(me.heightAglM);
    if (!(me.groundSpeedKt >= 50)) return false;

    const float verticalFt = std::fabs(float(t.relativeAltitude) * 100);
    const float apart = std::fabs(t.ownTime - t.targetTime);
    switch (operatingMode_) {
    case kTrafficAdvisory:
        if (t.holdOff > 0) {
            --t.holdOff;
            return true;
        }
        if (verticalFt > band.taAltitude) return false;
        if (band.taDistance > t.range) {
            t.holdOff = 10;
            playAural(kTraffic);
            return true;
        }
        if (apart < 5 && band.taTime > t.ownTime && band.taTime > t.targetTime) {
            playAural(kTraffic);
            t.holdOff = 3;
            return true;
        }
        break;
    case kResolutionAdvisory: {
        if (t.holdOff > 0) {
            --t.holdOff;
            return true;
        }
        if (verticalFt > band.raAltitude) return false;
        logText("inside alitude\r\n");
        if (band.raDistance > t.range) {
            t.holdOff = 10;
            playAural(kTraffic);
            return true;
        }
        char line[96];
        std::snprintf(line, sizeof line, "table:%4.1f -%3.1f-%3.1f\r\n", double(band.raTime),
                      double(t.ownTime), double(t.targetTime));
        logText(line);
        if (!(band.raTime > t.ownTime && band.raTime > t.targetTime)) break;
        if (apart >= 15) {
            playAural(kTraffic);
            t.holdOff = 3;
            return true;
        }
        int callout = 0;
        if (t.trend == 1)
            callout = kCrossingClimb;
        else if (t.trend == -1)
            callout = kCrossingDescend;
        else if (t.ownTime < band.raTime * 0.25f)
            callout = t.relativeAltitude < 0 ? kClimbNow : kDescendNow;
        else if (t.ownTime < band.raTime * 0.5f)
            callout = t.relativeAltitude < 0 ? kClimb : kDescend;
        if (callout == 0) {
            playAural(kTraffic);
            t.holdOff = 3;
            return true;
        }
        playAural(callout);
        t.resolutionAdvisory = true;
        t.holdOff = 3;
        return true;
    }
    default:
        break;
    }
    resetAdvisory(t);
    return false;
}

void Tcas::playAural(int code) {
    logText("aural warning given\r\n");
    if (!soundOn_) return;
    const char* file = nullptr;
    switch (code) {
    case 0:
        file = "cabin.wav";
        break;
    case 1:
        file = "tcas_traffic.wav";
        break;
    case 2:
        file = "tcas.wav";
        break;
    case 3:
        file = "tcas_clear.wav";
        break;
    case 4:
        file = "tcas_climb.wav";
        break;
    case 5:
        file = "tcas_descend.wav";
        break;
    case 8:
        file = "tcas_climb_now.wav";
        break;
    case 9:
        file = "tcas_descend_now.wav";
        break;
    case 10:
        file = "tcas_climb_incr.wav";
        break;
    case 11:
        file = "tcas_descend_incr.wav";
        break;
    case 14:
        file = "tcas_climb_x.wav";
        break;
    case 15:
        file = "tcas_descend_x.wav";
        break;
    default:
        return;
    }
    if (hooks_.playSound)
        hooks_.playSound(file);
    else
        SoundPlayer::play(file);
}

// ---- window --------------------------------------------------------------------

void Tcas::draw() {
    if (!window_ || !mainWindowShown() || !displayOn_) return;
    float white[3] = {1, 1, 1};
    const Rgb& redRgb = textColors[size_t(kRed)];
    float red[3] = {redRgb.r, redRgb.g, redRgb.b};
    char text[32];

    std::snprintf(text, sizeof text, "%dnm", int(rangeNm()));
    XPLMDrawString(white, left_, top_ - 7, text, nullptr, xplmFont_Basic);
    const int mode = operatingMode_ >= 0 && operatingMode_ <= 2 ? operatingMode_ : 0;
    if (operatingMode_ == kStandby)
        XPLMDrawString(red, left_ + 80, top_ - 60, "TCAS OFF", nullptr, xplmFont_Basic);
    XPLMDrawString(white, left_, bottom_ + 2, kOperatingModeNames[mode], nullptr, xplmFont_Basic);

    const int display = displayMode_ >= 0 && displayMode_ <= 3 ? int(displayMode_) : int(kAll);
    const std::string displayName = kDisplayModeNames[display];
    XPLMDrawString(white, right_ - kCharWidth * int(displayName.size()), top_ - 7,
                   displayName.c_str(), nullptr, xplmFont_Basic);
    const std::string sound = soundOn_ ? "SND ON" : "SND OFF";
    XPLMDrawString(white, right_ - kCharWidth * int(sound.size()), bottom_ + 2, sound.c_str(),
                   nullptr, xplmFont_Basic);

    if (operatingMode_ == kStandby) return;
    for (const TcasTarget& t : targets_) {
        if (!t.shown) continue;
        const char* format = t.trend == 1 ? "%+d^" : t.trend == -1 ? "%+dv" : "%+d";
        const int length = std::snprintf(text, sizeof text, format, t.relativeAltitude);
        const int y = top_ - 110 + t.drawY;
        // "!" under the trend mark draws an arrow.
        if (t.trend != 0)
            XPLMDrawString(white, left_ + 94 + t.drawX + kCharWidth * length, y, "!", nullptr,
                           xplmFont_Basic);
        XPLMDrawString(white, left_ + 100 + t.drawX, y, text, nullptr, xplmFont_Basic);
    }
}

int Tcas::zoneAt(int x, int y) const {
    if (x < left_ + kZoneSize && y > top_ - kZoneDepth) return 1;
    if (x < left_ + kZoneSize && y < bottom_ + kZoneDepth) return 3;
    if (x > right_ - kZoneSize && y > top_ - kZoneDepth) return 2;
    if (x > right_ - kZoneSize && y < bottom_ + kZoneDepth) return 4;
    return 0;
}

void Tcas::actOnZone(int zone) {
    switch (zone) {
    case 1:
        rangeIndex_ = int8_t(rangeIndex_ >= 4 ? 0 : rangeIndex_ + 1);
        break;
    case 2:
        displayMode_ = int8_t(displayMode_ >= 3 ? 0 : displayMode_ + 1);
        break;
    case 3:
        operatingMode_ = int8_t(operatingMode_ >= 2 ? 0 : operatingMode_ + 1);
        break;
    case 4:
        soundOn_ = !soundOn_;
        break;
    default:
        break;
    }
}

int Tcas::handleMouse(int x, int y, int status) {
    if (!mainWindowShown() || !displayOn_) {
        gesture_.reset();
        return 0;
    }
    if (status == xplm_MouseDown && window_) XPLMBringWindowToFront(window_.id());
    return gesture_.handle(
        status, x, y, left_, top_, [this](int hx, int hy) { return zoneAt(hx, hy); },
        [this] {
            right_ = left_ + kSize;
            bottom_ = top_ - kSize;
            if (window_) XPLMSetWindowGeometry(window_.id(), left_, top_, right_, bottom_);
        },
        [this](int zone) { actOnZone(zone); });
}

} // namespace xwemp
