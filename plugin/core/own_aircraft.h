#pragma once
// What the network is told about the own aircraft, kept free of the simulator
// so the rules can be checked alone.
#include <cstdint>
#include <string>

namespace xwemp {

// The simulator code sent with the login, from the simulator's version number.
int simulatorCode(int xplaneVersion, bool followMeCar);

// The autopilot's active modes as text, one name and a blank per set bit.
std::string describeAutopilotState(int state);

// Truncates toward zero after clamping into int's range; NaN gives 0. Values
// come from datarefs any plug-in may write.
int truncateToInt(double value);

struct LightsInputs {
    int gearHandle = 0;
    int landingLights = 0;
    int navLights = 0;
    int strobeLights = 0;
    int beaconLights = 0;
    int taxiLight = 0;
    int engineCount = 0;
    int engineRunning[8] = {};
    float throttle[8] = {};
    int propMode0 = 0;
    float flapRatio = 0;
    float speedBrake = 0;
};

// The 20-bit lights word: gear, lights, engines, flaps, speed brake, throttle
// and reverse.
uint32_t computeLightsWord(const LightsInputs& in);

} // namespace xwemp
