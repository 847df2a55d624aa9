#pragma once
// One other pilot: its reported and extrapolated position, surfaces and
// transponder, and its plane in the model library once registered.
#include "plugin/csl/csl.h"
#include "plugin/multiplayer/position_history.h"

#include <cstdint>
#include <string>

namespace xwemp {

// ICAO type, airline and livery out of a model text such as "B738DLHXY1";
// false for a text of fewer than 2 characters.
bool splitModelText(const std::string& text, std::string& icao, std::string& airline,
                    std::string& livery);

class RemotePilot {
  public:
    // A peer-to-peer position stays fresh this long (microseconds).
    static constexpr int32_t kP2pFreshness = 5000000;

    explicit RemotePilot(std::string callsign);
    RemotePilot(const RemotePilot&) = delete;
    RemotePilot& operator=(const RemotePilot&) = delete;

    void reset();
    // The network's 20-bit lights word into the surfaces record; now is the
    // microsecond clock.
    void applyLightsWord(uint32_t word, uint32_t now);
    // Flash pattern by the type's wake category ('L' for light) and name.
    void setLightPattern(char wakeCategory, const std::string& icao);
    void updateDistance(double ownLatitude, double ownLongitude);
    // Predicts the position for now once per frame; false while the history
    // cannot predict.
    bool extrapolateForFrame(int frame, uint32_t now);
    // True while the last peer-to-peer position is at most 5 s old; once it
    // is older (or there is none) it is forgotten.
    bool hasFreshP2pPosition(uint32_t now);

    // Peer-to-peer: a new ping's sequence; notes when it went out.
    uint32_t nextPingSequence(uint32_t now);
    // The answer to the last ping: latency is half the round trip, smoothed.
    void onPong(uint16_t sequence, uint32_t now);
    // A datagram naming this pilot may bind its sender only while an offer
    // or reply is pending and it comes from the address the pilot announced.
    bool mayBindSender(uint32_t address) const;

    PositionSample current;
    bool onGround = false;
    PlaneSurfaces surfaces;
    PlaneRadar radar;
    std::string callsign;
    std::string modelText;
    bool asked = false;
    bool registered = false;
    CslPlane* plane = nullptr;
    int lastCycle = 0;
    float lastReportTime = 0;
    uint32_t lastPeerPosition = 0; // 0 = none
    uint32_t lastPeerStamp = 0;
    uint32_t lightsTime = 0;
    double distance = 0;

    // Peer-to-peer link. Addresses in host byte order; times are the
    // microsecond clock.
    int peerMode = 0;
    uint32_t externalAddress = 0;
    uint16_t externalPort = 0;
    uint32_t internalAddress = 0;
    uint16_t internalPort = 0;
    bool sameLan = false;
    int peerAskedRate = -1; // -1: not said
    int askedRate = 0;
    int sendRate = 0;
    uint32_t lastSend = 0;
    uint32_t lightsSent = 0;
    double weight = 0;
    bool requestSent = false;
    bool requestReceived = false;
    bool established = false;
    int handshakeCount = 0;
    uint32_t lastPing = 0;
    uint32_t latency = 0;
    uint32_t lastHandshake = 0;
    uint32_t pingSequence = 0;

    PositionHistory receiveHistory;
    PositionHistory sendHistory;
};

} // namespace xwemp
