#pragma once
// Navigation arithmetic and the packed attitude word shared by the plug-in.
#include <cstdint>
#include <string>

namespace xwemp {

// Great-circle distance in nautical miles (one per minute of arc).
double greatCircleDistanceNm(double lat1, double lon1, double lat2, double lon2);
// Initial true course from point 1 to point 2, 0 to 360 degrees.
double initialCourseDeg(double lat1, double lon1, double lat2, double lon2);
// "D.M.S" with whole numbers, degrees truncated toward zero.
std::string formatDegreesDms(float degrees);

struct Attitude {
    float pitch = 0;
    float bank = 0;
    float heading = 0;
    bool onGround = false;
};
// Pitch and bank in signed 10-bit fields, heading unsigned, 1024/360 per degree.
void unpackAttitude(uint32_t word, float& pitch, float& bank, float& heading, bool& onGround);
Attitude unpackAttitude(uint32_t word);
// The writer's side: fields wrap into their 10 bits.
uint32_t packAttitude(float pitch, float bank, float heading, bool onGround);

} // namespace xwemp
