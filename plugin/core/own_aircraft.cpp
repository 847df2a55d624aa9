#include "plugin/core/own_aircraft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace xwemp {

int simulatorCode(int xplaneVersion, bool followMeCar) {
    if (followMeCar) return 73;
    int major = xplaneVersion / 100;
    if (major > 70) major = xplaneVersion / 1000;
    switch (major) {
    case 8:
        return 12;
    case 9:
        return 13;
    case 10:
        return 14;
    case 11:
        return 16;
    case 12:
        return 17;
    default:
        return 11;
    }
}

std::string describeAutopilotState(int state) {
    static const char* const names[] = {"ATHR ",   "HDG ",   "WNGLVL ",   "IAS ",     "VVICLMB ",
                                        "ALT ",    "LVLCH ", "AUTOSYNC ", "HNAVarm ", "HNAV ",
                                        "GLSarm ", "GLS ",   "VNAVarm ",  "VNAV ",    "ALT "};
    const unsigned bits = unsigned(state);
    std::string text;
    for (unsigned bit = 0; bit < 15; ++bit)
        if (bits & (1u << bit)) text += names[bit];
    return text;
}

int truncateToInt(double value) {
    if (std::isnan(value)) return 0;
    constexpr double low = double(std::numeric_limits<int>::min());
    constexpr double high = double(std::numeric_limits<int>::max());
    return int(std::clamp(value, low, high));
}

uint32_t computeLightsWord(const LightsInputs& in) {
    const int engines = std::clamp(in.engineCount, 0, 8);
    uint32_t word = 0;
    auto setBits = [&word](unsigned shift, uint32_t mask, int value) {
        word &= ~(mask << shift);
        word |= (uint32_t(value) & mask) << shift;
    };
    setBits(0, 1, in.gearHandle);
    setBits(4, 1, in.beaconLights);
    setBits(1, 1, in.landingLights);
    setBits(2, 1, in.navLights);
    setBits(3, 1, in.strobeLights);
    setBits(5, 1, in.taxiLight);
    setBits(19, 1, in.propMode0 == 3 ? 1 : 0);
    for (int e = 0; e < 4; ++e)
        setBits(6 + unsigned(e), 1, e < engines ? in.engineRunning[e] : 0);
    int throttle = 0;
    if (engines >= 1) {
        double sum = 0;
        for (int e = 0; e < engines; ++e)
            sum += double(in.throttle[e]);
        throttle = truncateToInt(sum / engines * 7);
    }
    setBits(16, 7, throttle);
    // "& 7" keeps the low bits of a negative value too: -3 becomes 5.
    setBits(10, 7, truncateToInt(double(in.flapRatio) * 7));
    setBits(13, 7, truncateToInt(double(in.speedBrake) * 7));
    return word;
}

} // namespace xwemp
