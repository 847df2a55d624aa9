#include "plugin/multiplayer/position_history.h"

#include <algorithm>
#include <cmath>

namespace xwemp {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegToRad = kPi / 180;
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kNmPerRadian = 3437.7467707849396;
constexpr double kTwoToThe32 = 4294967296.0;

// Beyond this a report replaces the extrapolation at once; within a short
// interval a smaller miss already does.
constexpr double kResyncNm = 0.16;
constexpr double kShortResyncNm = 0.02;
constexpr uint32_t kShortInterval = 4000000;
// 0.1 m.
constexpr double kMovedNm = 0.00005399568034557236;

void normalizeSigned(float& value, float half) {
    if (value > half) value -= 2 * half;
    if (value < -half) value += 2 * half;
}

} // namespace

uint32_t wrapTime(double value) {
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), kTwoToThe32);
    if (wrapped < 0) wrapped += kTwoToThe32;
    return uint32_t(wrapped);
}

float normalizeHeading360(float heading) {
    if (heading <= 0) heading += 360;
    if (heading > 360) heading -= 360;
    return heading;
}

void PositionSample::assignValues(const PositionSample& o) {
    size = o.size;
    latitude = o.latitude;
    longitude = o.longitude;
    elevation = o.elevation;
    pitch = o.pitch;
    roll = o.roll;
    heading = o.heading;
    onGround = o.onGround;
    localTime = o.localTime;
    latency = o.latency;
    senderStamp = o.senderStamp;
}

PositionSample PositionSample::scaled(double x) const {
    PositionSample r(*this);
    r.latitude = latitude * x;
    r.longitude = longitude * x;
    r.elevation = elevation * x;
    r.pitch = float(double(pitch) * x);
    r.roll = float(double(roll) * x);
    r.heading = float(double(heading) * x);
    r.localTime = wrapTime(double(localTime) * x);
    r.latency = wrapTime(double(latency) * x);
    r.senderStamp = wrapTime(double(senderStamp) * x);
    return r;
}

PositionSample PositionSample::divided(double x) const {
    PositionSample r(*this);
    r.latitude = latitude / x;
    r.longitude = longitude / x;
    r.elevation = elevation / x;
    r.pitch = float(double(pitch) / x);
    r.roll = float(double(roll) / x);
    r.heading = float(double(heading) / x);
    r.localTime = wrapTime(double(localTime) / x);
    r.latency = wrapTime(double(latency) / x);
    r.senderStamp = wrapTime(double(senderStamp) / x);
    return r;
}

PositionSample PositionSample::operator+(const PositionSample& o) const {
    PositionSample r(*this);
    r.latitude += o.latitude;
    r.longitude += o.longitude;
    r.elevation += o.elevation;
    r.pitch += o.pitch;
    r.roll += o.roll;
    r.heading = normalizeHeading360(heading + o.heading);
    r.localTime += o.localTime;
    r.latency += o.latency;
    r.senderStamp += o.senderStamp;
    return r;
}

PositionSample PositionSample::operator-(const PositionSample& o) const {
    PositionSample r(*this);
    r.latitude -= o.latitude;
    r.longitude -= o.longitude;
    r.elevation -= o.elevation;
    r.pitch -= o.pitch;
    r.roll -= o.roll;
    r.heading = normalizeHeading360(heading - o.heading);
    r.localTime -= o.localTime;
    r.latency -= o.latency;
    r.senderStamp -= o.senderStamp;
    return r;
}

void courseAndDistanceNm(double lat1, double lon1, double lat2, double lon2, double& distanceNm,
                         double& courseAngle) {
    const double p1 = lat1 * kDegToRad, p2 = lat2 * kDegToRad;
    const double dl = (lon1 - lon2) * kDegToRad;
    const double a = std::sin(dl / 2) * std::sin(dl / 2) * std::cos(p1) * std::cos(p2) +
                     std::sin((p1 - p2) / 2) * std::sin((p1 - p2) / 2);
    // Rounding can lift the sum of nearly antipodal points just above 1.
    const double d = 2 * std::asin(std::sqrt(std::min(1.0, a)));
    distanceNm = d * kNmPerRadian;
    const double c =
        std::atan2(std::sin(dl) * std::cos(p2),
                   std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    courseAngle = std::fmod(c, 2 * kPi) * kRadToDeg;
}

void destinationPoint(double lat1, double lon1, double distanceNm, double courseAngle, double& lat2,
                      double& lon2) {
    const double d = distanceNm * kPi / 10800;
    const double p1 = lat1 * kDegToRad, l1 = lon1 * kDegToRad, c = courseAngle * kDegToRad;
    const double p =
        std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
    const double l = std::fmod(l1 -
                                   std::atan2(std::sin(c) * std::sin(d) * std::cos(p1),
                                              std::cos(d) - std::sin(p1) * std::sin(p)) +
                                   kPi,
                               2 * kPi) -
                     kPi;
    lat2 = p * kRadToDeg;
    lon2 = l * kRadToDeg;
}

void PositionHistory::add(std::unique_ptr<PositionSample> sample) {
    if (!sample) return;
    PositionSample& s = *sample;
    if (samples_.size() >= kMaxSamples) samples_.pop_back();
    if (samples_.empty()) current_ = s;
    current_.heading = normalizeHeading360(current_.heading);
    if (s.senderStamp == 0) s.localTime += kServerPlayoutDelay;
    if (!samples_.empty() && last_.senderStamp != 0) {
        // Stamped samples keep the sender's spacing.
        s.localTime = last_.localTime - last_.senderStamp + s.senderStamp;
        uint32_t latencies = s.latency;
        for (const auto& queued : samples_)
            latencies += queued->latency;
        s.latency = latencies / uint32_t(samples_.size() + 1);
    }
    samples_.push_front(std::move(sample));

    // Aim from where the extrapolation stands at one interval beyond s.
    delta_ = (s.scaled(2) - last_) - current_;
    double miss = 0, unused = 0;
    courseAndDistanceNm(current_.latitude, current_.longitude, s.latitude, s.longitude, miss,
                        unused);
    if (miss > kResyncNm || (delta_.localTime < kShortInterval && miss > kShortResyncNm)) {
        current_ = s;
        delta_ = s - last_;
    }
    normalizeSigned(delta_.heading, 180);
    normalizeSigned(delta_.pitch, 90);
    normalizeSigned(delta_.roll, 180);

    courseAndDistanceNm(last_.latitude, last_.longitude, s.latitude, s.longitude, distance_,
                        course_);
    course_ -= double(0.25f * delta_.heading);
    const double t = double(delta_.heading) * kPi / 360;
    if (t > 0.00001 || t < -0.00001) distance_ = distance_ * 2 * std::sin(t / 2) / t;
    double targetLat = 0, targetLon = 0;
    destinationPoint(s.latitude, s.longitude, distance_, course_, targetLat, targetLon);
    courseAndDistanceNm(current_.latitude, current_.longitude, targetLat, targetLon, distance_,
                        course_);
    last_ = s;
}

bool PositionHistory::predict(uint32_t time, PositionSample& out) {
    if (samples_.size() < 2) return false;
    // The elapsed time is signed so the clock wrap never reorders it, but the
    // interval stays unsigned: a stamped sample that follows server samples
    // (played 5 s late) makes it wrap to a huge value, which holds the
    // aircraft still until the next sample rather than running it backwards.
    // A zero interval stands still rather than dividing by zero.
    const uint32_t interval = delta_.localTime;
    const double f =
        interval == 0 ? 0.0 : double(timeDifference(time, current_.localTime)) / double(interval);
    out = current_ + delta_.scaled(f);
    normalizeSigned(out.heading, 180);
    normalizeSigned(out.pitch, 90);
    normalizeSigned(out.roll, 180);
    course_ = std::fmod(course_ - double(delta_.heading) * f, 360.0);
    destinationPoint(current_.latitude, current_.longitude, f * distance_, course_, out.latitude,
                     out.longitude);
    out.localTime = time;
    out.heading = normalizeHeading360(out.heading);
    current_ = out;
    return true;
}

bool PositionHistory::hasMovedSignificantly(uint32_t time, const PositionSample& s) {
    if (samples_.size() < 2) return true;
    PositionSample p;
    predict(time, p);
    current_ = p;
    if (std::fabs(s.elevation - p.elevation) > 0.3) return true;
    if (std::fabs(s.heading - p.heading) > 3.0f) return true;
    if (std::fabs(s.pitch - p.pitch) > 3.0f) return true;
    if (std::fabs(s.roll - p.roll) > 3.0f) return true;
    double distance = 0, course = 0;
    courseAndDistanceNm(p.latitude, p.longitude, s.latitude, s.longitude, distance, course);
    return distance > kMovedNm;
}

} // namespace xwemp
