#pragma once
// The own aircraft as the simulator shows it: position and attitude, the
// transponder, the lights word, pressure altitude, the autopilot and the
// number of engines. Reads datarefs only; sends nothing.
#include "plugin/core/microsecond_clock.h"
#include "plugin/core/own_aircraft.h"
#include "plugin/multiplayer/multiplayer_manager.h"
#include "plugin/multiplayer/position_history.h"
#include "plugin/xplane/dataref.h"

#include <cstdint>
#include <string>

namespace xwemp {

// The own aircraft's state, sampled by the loop.
struct OwnState {
    double latitude = 0, longitude = 0, elevation = 0, groundElevation = 0;
    float pitch = 0, bank = 0, heading = 0, groundSpeed = 0, heightAgl = 0;
    int squawk = 0;
    int transponderMode = 'S';
    bool onGround = true;
};

class OwnAircraftSampler {
  public:
    explicit OwnAircraftSampler(MicrosecondClock& clock) : clock_(clock) {}

    void findDataRefs();
    // Reads the own position into state(), and into sample when given
    // (stamped with the microsecond clock); returns the on-ground flag.
    bool samplePosition(PositionSample* sample = nullptr);
    // Squawk and mode; a running ident shows as mode 'Y'.
    void sampleTransponder();
    // Computed at most every 0.2 s; in between the last word.
    uint32_t updateLightsWord();
    double pressureAltitude() const;
    bool isAutopilotOn() const;
    std::string describeAutopilotModes() const;
    // Reads the engine count of the loaded aircraft.
    void readEngineCount();
    int engineCount() const { return engineCount_; }
    // Position and attitude as other pilots' code takes them.
    OwnAircraft ownAircraft() const;

    OwnState& state() { return own_; }
    const OwnState& state() const { return own_; }

  private:
    struct DataRefs {
        DataRef<double> latitude, longitude, elevation;
        DataRef<float> pitch, bank, heading, groundSpeed, heightAgl;
        DataRef<int> transponderCode, transponderMode, transponderIdent;
        DataRef<float> barometer, indicatedAltitude;
        DataRef<int> autopilotMode, autopilotState, gearHandle;
        DataRef<int> beaconLights, landingLights, navLights, strobeLights, taxiLight;
        ArrayDataRef<int> propMode, engineRunning;
        ArrayDataRef<float> throttle;
        DataRef<float> flapRatio, speedBrake;
    };

    MicrosecondClock& clock_;
    DataRefs refs_;
    OwnState own_;
    int engineCount_ = 0;
    uint32_t lightsWord_ = 0;
    double lastLightsComputation_ = 0;
};

} // namespace xwemp
