#include "plugin/core/nav_helpers.h"

#include <cmath>

namespace xwemp {

namespace {
constexpr double kPi = 3.14159265359;
constexpr float kAttitudeScale = 2.8444445f; // 1024 / 360

// asin and acos of values that rounding pushed just past +-1 would give NaN.
double clampUnit(double v) {
    return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
}

double centralAngle(double p1, double l1, double p2, double l2) {
    const double a = std::sin((p1 - p2) / 2);
    const double b = std::sin((l1 - l2) / 2);
    return 2 * std::asin(clampUnit(std::sqrt(std::cos(p1) * std::cos(p2) * b * b + a * a)));
}

double latRad(double deg) {
    return deg * kPi / 180;
}
// West positive, as the course formula expects.
double lonRad(double deg) {
    return deg / -180 * kPi;
}
} // namespace

double greatCircleDistanceNm(double lat1, double lon1, double lat2, double lon2) {
    const double d = centralAngle(latRad(lat1), lonRad(lon1), latRad(lat2), lonRad(lon2));
    return d * 180 * 60 / kPi;
}

double initialCourseDeg(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = latRad(lat1), p2 = latRad(lat2);
    const double l1 = lonRad(lon1), l2 = lonRad(lon2);
    const double d = centralAngle(p1, l1, p2, l2);
    // Identical points divide zero by zero: NaN comes out, as callers expect.
    double x = (std::sin(p2) - std::cos(d) * std::sin(p1)) / (std::sin(d) * std::cos(p1));
    if (!std::isnan(x)) x = clampUnit(x);
    double c = std::sin(l2 - l1) < 0 ? std::acos(x) : 6.28318530718 - std::acos(x);
    double course = c * 180 / kPi;
    while (course < 0)
        course += 360;
    while (course > 360)
        course -= 360;
    return course;
}

std::string formatDegreesDms(float degrees) {
    // Beyond the int range the truncation below would be undefined.
    if (!std::isfinite(degrees) || std::fabs(degrees) >= 2147483648.0f) return "0.0.0";
    const int d = static_cast<int>(degrees);
    float m = (degrees - static_cast<float>(d)) * 60.0f;
    if (m < 0) m = -m;
    const int mi = static_cast<int>(m);
    float s = (m - static_cast<float>(mi)) * 60.0f;
    if (s < 0) s = -s;
    const int si = static_cast<int>(s);
    return std::to_string(d) + "." + std::to_string(mi) + "." + std::to_string(si);
}

void unpackAttitude(uint32_t word, float& pitch, float& bank, float& heading, bool& onGround) {
    const int32_t signedWord = static_cast<int32_t>(word);
    const int32_t pitchField = signedWord >> 22;
    const int32_t bankField = static_cast<int32_t>(word << 10) >> 22;
    const uint32_t headingField = (word >> 2) & 0x3FFu;
    pitch = static_cast<float>(pitchField) / kAttitudeScale;
    bank = static_cast<float>(bankField) / kAttitudeScale;
    heading = static_cast<float>(headingField) / kAttitudeScale;
    onGround = (word & 2u) != 0;
}

Attitude unpackAttitude(uint32_t word) {
    Attitude a;
    unpackAttitude(word, a.pitch, a.bank, a.heading, a.onGround);
    return a;
}

uint32_t packAttitude(float pitch, float bank, float heading, bool onGround) {
    // Single-precision multiply and truncation, as every peer packs it; the
    // unsigned arithmetic lets negative angles wrap into their 10-bit fields.
    auto units = [](float deg) -> uint32_t {
        // Out-of-range floats would make the int conversion undefined.
        if (!std::isfinite(deg) || std::fabs(deg) > 1.0e6f) return 0;
        return static_cast<uint32_t>(static_cast<int32_t>(deg * kAttitudeScale));
    };
    uint32_t word = units(pitch) << 22;
    word |= (units(bank) & 0x3FFu) << 12;
    word |= (units(heading) & 0x3FFu) << 2;
    if (onGround) word |= 2u;
    return word;
}

} // namespace xwemp
