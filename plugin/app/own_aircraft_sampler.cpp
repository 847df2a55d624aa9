#include "plugin/app/own_aircraft_sampler.h"

#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

namespace {

constexpr double kLightsComputePeriod = 0.2;
constexpr float kMetresPerSecondToKnots = 1.9438444f;

} // namespace

void OwnAircraftSampler::findDataRefs() {
    DataRefs& r = refs_;
    r.latitude.find("sim/flightmodel/position/latitude");
    r.longitude.find("sim/flightmodel/position/longitude");
    r.elevation.find("sim/flightmodel/position/elevation");
    r.pitch.find("sim/flightmodel/position/theta");
    r.bank.find("sim/flightmodel/position/phi");
    r.heading.find("sim/flightmodel/position/psi");
    r.groundSpeed.find("sim/flightmodel/position/groundspeed");
    r.heightAgl.find("sim/flightmodel/position/y_agl");
    r.transponderCode.find("sim/cockpit/radios/transponder_code");
    r.transponderMode.find("sim/cockpit/radios/transponder_mode");
    r.transponderIdent.find("sim/cockpit/radios/transponder_id");
    r.barometer.find("sim/cockpit/misc/barometer_setting");
    r.indicatedAltitude.find("sim/flightmodel/misc/h_ind");
    r.autopilotMode.find("sim/cockpit/autopilot/autopilot_mode");
    r.autopilotState.find("sim/cockpit/autopilot/autopilot_state");
    r.gearHandle.find("sim/cockpit/switches/gear_handle_status");
    r.beaconLights.find("sim/cockpit/electrical/beacon_lights_on");
    r.landingLights.find("sim/cockpit/electrical/landing_lights_on");
    r.navLights.find("sim/cockpit/electrical/nav_lights_on");
    r.strobeLights.find("sim/cockpit/electrical/strobe_lights_on");
    r.taxiLight.find("sim/cockpit/electrical/taxi_light_on");
    r.propMode.find("sim/flightmodel/engine/ENGN_propmode");
    r.throttle.find("sim/flightmodel/engine/ENGN_thro");
    r.engineRunning.find("sim/flightmodel/engine/ENGN_running");
    r.flapRatio.find("sim/flightmodel/controls/flaprat");
    r.speedBrake.find("sim/flightmodel/controls/sbrkrqst");
}

bool OwnAircraftSampler::samplePosition(PositionSample* sample) {
    own_.latitude = refs_.latitude.get();
    own_.longitude = refs_.longitude.get();
    own_.elevation = refs_.elevation.get();
    own_.pitch = refs_.pitch.get();
    own_.bank = refs_.bank.get();
    own_.heading = refs_.heading.get();
    own_.heightAgl = refs_.heightAgl.get();
    own_.groundSpeed = refs_.groundSpeed.get() * kMetresPerSecondToKnots;
    if (sample) {
        sample->localTime = sample->senderStamp = uint32_t(clock_.getElapsedMicroseconds());
        sample->latency = 0;
        sample->latitude = own_.latitude;
        sample->longitude = own_.longitude;
        sample->elevation = own_.elevation;
        sample->pitch = own_.pitch;
        sample->roll = own_.bank;
        sample->heading = own_.heading;
    }
    own_.onGround = own_.heightAgl < 1.5f;
    own_.groundElevation = own_.elevation - double(own_.heightAgl);
    return own_.onGround;
}

void OwnAircraftSampler::sampleTransponder() {
    own_.squawk = refs_.transponderCode.get();
    own_.transponderMode = unsigned(refs_.transponderMode.get()) > 1 ? 'N' : 'S';
    if (refs_.transponderIdent.get() != 0) own_.transponderMode = 'Y';
}

uint32_t OwnAircraftSampler::updateLightsWord() {
    const double now = XPLMGetElapsedTime();
    if (now < lastLightsComputation_ + kLightsComputePeriod) return lightsWord_;
    lastLightsComputation_ = now;
    LightsInputs in;
    in.gearHandle = refs_.gearHandle.get();
    in.beaconLights = refs_.beaconLights.get();
    in.landingLights = refs_.landingLights.get();
    in.navLights = refs_.navLights.get();
    in.strobeLights = refs_.strobeLights.get();
    in.taxiLight = refs_.taxiLight.get();
    int propMode[8] = {};
    refs_.propMode.get(propMode, 0, 8);
    in.propMode0 = propMode[0];
    in.engineCount = engineCount_;
    refs_.engineRunning.get(in.engineRunning, 0, 8);
    refs_.throttle.get(in.throttle, 0, 8);
    in.flapRatio = refs_.flapRatio.get();
    in.speedBrake = refs_.speedBrake.get();
    lightsWord_ = computeLightsWord(in);
    return lightsWord_;
}

double OwnAircraftSampler::pressureAltitude() const {
    return double(refs_.indicatedAltitude.get()) - (double(refs_.barometer.get()) - 29.92) * 1000;
}

bool OwnAircraftSampler::isAutopilotOn() const {
    return refs_.autopilotMode.get() == 2 && refs_.autopilotState.get() != 0;
}

std::string OwnAircraftSampler::describeAutopilotModes() const {
    return describeAutopilotState(refs_.autopilotState.get());
}

void OwnAircraftSampler::readEngineCount() {
    // Nothing indexes per-engine arrays beyond the eight X-Plane has.
    engineCount_ = std::clamp(DataRef<int>("sim/aircraft/engine/acf_num_engines").get(), 0, 8);
}

OwnAircraft OwnAircraftSampler::ownAircraft() const {
    OwnAircraft a;
    a.latitude = own_.latitude;
    a.longitude = own_.longitude;
    a.elevationM = own_.elevation;
    a.pitch = own_.pitch;
    a.roll = own_.bank;
    a.heading = own_.heading;
    a.onGround = own_.onGround;
    return a;
}

} // namespace xwemp
