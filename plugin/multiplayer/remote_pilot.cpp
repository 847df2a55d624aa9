#include "plugin/multiplayer/remote_pilot.h"

#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"

#include <cstdlib>
#include <utility>

namespace xwemp {

bool splitModelText(const std::string& text, std::string& icao, std::string& airline,
                    std::string& livery) {
    if (text.size() < 2) return false;
    std::string t = toUpperAscii(text);
    // "1B738" and "H/B738": a prefix before the type.
    if (t.size() == 5)
        t.erase(0, 1);
    else if (t.size() == 6)
        t.erase(0, 2);
    icao = t.substr(0, 4);
    const std::string rest = t.size() > 4 ? t.substr(4) : std::string();
    if (rest.size() > 3) {
        airline = rest.substr(0, 3);
        livery = rest.substr(3);
    } else {
        airline = rest;
        livery.clear();
    }
    return true;
}

RemotePilot::RemotePilot(std::string cs) {
    reset();
    callsign = std::move(cs);
}

void RemotePilot::reset() {
    onGround = false;
    surfaces = PlaneSurfaces();
    // Aircraft do not flash in step: a random phase for each.
    surfaces.lights = uint32_t(std::rand()) & 0x7FFF;
    radar = PlaneRadar();
    callsign.clear();
    modelText.clear();
    asked = false;
    registered = false;
    plane = nullptr;
    lastCycle = 0;
    lastReportTime = 0;
    lastPeerPosition = 0;
    lastPeerStamp = 0;
    lightsTime = 0;
    distance = 0;
    peerMode = 0;
    externalAddress = internalAddress = 0;
    externalPort = internalPort = 0;
    sameLan = false;
    peerAskedRate = -1;
    askedRate = sendRate = 0;
    lastSend = lightsSent = 0;
    weight = 0;
    requestSent = requestReceived = established = false;
    handshakeCount = 0;
    lastPing = latency = lastHandshake = pingSequence = 0;
}

void RemotePilot::applyLightsWord(uint32_t w, uint32_t now) {
    lightsTime = now;
    uint32_t lights =
        surfaces.lights & ~(kLightLanding | kLightBeacon | kLightStrobe | kLightNavigation);
    if (w & (1u << 4)) lights |= kLightBeacon;
    if (w & (1u << 3)) lights |= kLightStrobe;
    if (w & (1u << 2)) lights |= kLightNavigation;
    if (w & (1u << 1)) lights |= kLightLanding;
    surfaces.lights = lights;
    surfaces.gear = float(w & 1);
    surfaces.flaps = float((w >> 10) & 7) * 0.125f;
    surfaces.slats = (w >> 10) & 7 ? 1.0f : 0.0f;
    surfaces.spoilers = float((w >> 13) & 7) * 0.125f;
    surfaces.speedBrakes = surfaces.spoilers;
    surfaces.thrust = float((w >> 16) & 7) * 0.125f;
    surfaces.wingSweep = onGround ? 0.8f : 0.0f;
    surfaces.yokePitch = 0;
    surfaces.yokeHeading = 0;
}

void RemotePilot::setLightPattern(char wakeCategory, const std::string& icao) {
    uint32_t pattern = 0;
    if (wakeCategory == 'L')
        pattern = 2;
    else if (icao.size() == 4 && icao[0] == 'A')
        pattern = 1;
    surfaces.lights = (surfaces.lights & ~kLightPatternMask) | (pattern << kLightPatternShift);
}

void RemotePilot::updateDistance(double ownLatitude, double ownLongitude) {
    if (receiveHistory.size() == 0) return;
    const PositionSample& last = receiveHistory.last();
    distance =
        last.latitude == 0 && last.longitude == 0
            ? 0
            : greatCircleDistanceNm(ownLatitude, ownLongitude, last.latitude, last.longitude);
}

bool RemotePilot::extrapolateForFrame(int frame, uint32_t now) {
    if (lastCycle < frame) {
        if (!receiveHistory.predict(now, current)) return false;
        lastCycle = frame;
    }
    return true;
}

bool RemotePilot::hasFreshP2pPosition(uint32_t now) {
    const int32_t age = timeDifference(now, lastPeerPosition);
    if (lastPeerPosition != 0 && age >= 0 && age <= kP2pFreshness) return true;
    lastPeerPosition = 0;
    lastPeerStamp = 0;
    return false;
}

uint32_t RemotePilot::nextPingSequence(uint32_t now) {
    lastPing = now;
    return ++pingSequence;
}

void RemotePilot::onPong(uint16_t sequence, uint32_t now) {
    // Pings carry the sequence's low 16 bits.
    if (sequence != uint16_t(pingSequence)) return;
    const int32_t roundTrip = timeDifference(now, lastPing);
    if (roundTrip < 0) return;
    const uint64_t half = uint64_t(roundTrip) / 2;
    if (latency == 0) {
        latency = uint32_t(half);
    } else if (half <= 4 * uint64_t(latency)) {
        latency = uint32_t((half + 15 * uint64_t(latency)) / 16);
    }
}

bool RemotePilot::mayBindSender(uint32_t address) const {
    if (established || !(requestSent || requestReceived) || peerMode <= 0 || externalPort == 0)
        return false;
    return address == externalAddress || (internalPort != 0 && address == internalAddress);
}

} // namespace xwemp
