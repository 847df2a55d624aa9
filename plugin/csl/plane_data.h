#pragma once
// The three records the model library reads through a plane's data callback.
// Each begins with its own size; the doubles are aligned to 8 so that the
// 32-bit build lays them out as the 64-bit one does.
#include <cstdint>

namespace xwemp {

enum PlaneDataType : int32_t {
    kPlaneDataPosition = 2,
    kPlaneDataSurfaces = 4,
    kPlaneDataRadar = 8,
};

enum PlaneDataResult : int32_t {
    kPlaneDataNone = 0,
    kPlaneDataUnchanged = 1,
    kPlaneDataNew = 2,
};

constexpr int kPlaneLabelSize = 32;

struct PlanePosition {
    int32_t size = 80;
    alignas(8) double latitude = 0;
    alignas(8) double longitude = 0;
    // Feet for other pilots' aircraft, metres in own-aircraft samples.
    alignas(8) double elevation = 0;
    float pitch = 0;
    float roll = 0;
    float heading = 0;
    char label[kPlaneLabelSize] = {};
};

// Bits of PlaneSurfaces::lights above the 16-bit flash offset.
constexpr uint32_t kLightLanding = 1u << 16;
constexpr uint32_t kLightBeacon = 1u << 17;
constexpr uint32_t kLightStrobe = 1u << 18;
constexpr uint32_t kLightNavigation = 1u << 19;
constexpr int kLightPatternShift = 20;
constexpr uint32_t kLightPatternMask = 0xFu << kLightPatternShift;

struct PlaneSurfaces {
    int32_t size = 48;
    float gear = 0;
    float flaps = 0;
    float spoilers = 0;
    float speedBrakes = 0;
    float slats = 0;
    float wingSweep = 0;
    float thrust = 0;
    float yokePitch = 0;
    float yokeHeading = 0;
    float yokeRoll = 0;
    uint32_t lights = 0;
};

struct PlaneRadar {
    int32_t size = 12;
    // The decimal number the four squawk digits spell.
    int32_t code = 0;
    // 0 standby, 2 on, 4 ident.
    int32_t mode = 0;
};

static_assert(sizeof(PlanePosition) == 80, "PlanePosition is 80 bytes on every build");
static_assert(sizeof(PlaneSurfaces) == 48, "PlaneSurfaces is 48 bytes on every build");
static_assert(sizeof(PlaneRadar) == 12, "PlaneRadar is 12 bytes on every build");
static_assert(alignof(PlanePosition) == 8, "PlanePosition keeps 8-byte alignment");

} // namespace xwemp
