#pragma once
// Owner of every other pilot the plug-in shows, and of the peer-to-peer link.
// It reaches the rest of the plug-in only through the hooks its owner fills in,
// so it can be driven alone in tests.
#include "plugin/core/log_throttle.h"
#include "plugin/csl/csl.h"
#include "plugin/multiplayer/p2p_datagram.h"
#include "plugin/multiplayer/p2p_transport.h"
#include "plugin/multiplayer/remote_pilot.h"
#include "plugin/multiplayer/stun_client.h"
#include "plugin/network/packet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace xwemp {

// The own aircraft as the manager needs it (peer offers, distances, positions sent).
struct OwnAircraft {
    double latitude = 0;
    double longitude = 0;
    double elevationM = 0;
    float pitch = 0;
    float roll = 0;
    float heading = 0;
    bool onGround = false;
};

// Everything the manager calls outside itself. Unset hooks are skipped.
struct MultiplayerHooks {
    // colour is an index into textColors (0 white, 4 red, 8 cyan).
    std::function<void(int colour, const std::string& text)> printDebug;
    // MicrosecondClock modulo 2^32.
    std::function<uint32_t()> microseconds;
    // X-Plane's elapsed time and frame counter.
    std::function<float()> elapsedSeconds;
    std::function<int()> frameCounter;
    std::function<OwnAircraft()> ownAircraft;
    std::function<uint32_t()> updateLightsWord;
    std::function<std::string()> ownCallsign;
    // Local IPv4 address of the server connection, network byte order.
    std::function<uint32_t()> localAddress;
    std::function<bool()> tagging;
    std::function<int()> planeResolution;
    std::function<void(const std::string& callsign, const std::string& payload, int mode,
                       const std::string& extra)>
        sendP2pRequest;
    std::function<void(const std::string& callsign, const std::string& payload, int mode,
                       const std::string& extra)>
        sendP2pReply;
    std::function<void(const std::string& callsign)> requestPlaneInfo;
    std::function<void(const std::string& callsign)> requestSurfaceFlags;
    // The wake category of an aircraft type ('X' when unknown).
    std::function<char(const std::string& icao)> wakeCategory;
    // A position report for the TCAS display.
    std::function<void(const std::string& callsign, double latitude, double longitude,
                       float altitudeFt, int radarMode, float groundSpeed, float heading)>
        updateTcasTarget;
    // Samples the own aircraft now into the sample (position in metres,
    // stamped with the microsecond clock); returns the on-ground flag.
    std::function<bool(PositionSample* sample)> sampleOwnPosition;
    // Where "CSL", "related.txt", "lights.png" and "Doc8643.txt" lie.
    std::function<std::string()> resourceDirectory;
    // The MULTIPLAYER preference: while it is off no peer-to-peer query is
    // answered and the UDP socket is left alone. Unset: on.
    std::function<bool()> multiplayerOn;
};

class MultiplayerManager {
  public:
    explicit MultiplayerManager(MultiplayerHooks hooks = {});
    ~MultiplayerManager();
    MultiplayerManager(const MultiplayerManager&) = delete;
    MultiplayerManager& operator=(const MultiplayerManager&) = delete;

    // The manager the model library's callbacks reach; null when there is none.
    static MultiplayerManager* instance();

    bool init(bool p2pEnabled, int maxSend, int maxReceive, uint32_t forcedPort,
              const std::string& defaultIcao);
    bool enable();
    // Runs the NAT test against "host" or "host:port" and sets the own p2p mode.
    void detectNat(const std::string& stunServer);
    void handleServerPacket(const Packet& packet);
    void update();
    void setModelForAll(const std::string& icao, const std::string& airline,
                        const std::string& livery);
    void removeAllPilots();

    // The last error of init or enable, already wrapped in apostrophes.
    const std::string& errorText() const { return errorText_; }
    bool isInitialised() const { return initialised_; }
    bool isEnabled() const { return enabled_; }
    const std::string& defaultModel() const { return defaultModel_; }
    // 0 none, 2 passive, 3 active.
    int p2pMode() const { return p2pMode_; }
    // What detectNat sets; tests set it directly.
    void setP2pMode(int mode) { p2pMode_ = mode; }
    // The exchange's UDP side; the NAT test's socket unless replaced (tests).
    void setTransport(std::unique_ptr<P2pTransport> transport);
    bool p2pEnabled() const { return p2pEnabled_; }
    int maxSend() const { return maxSend_; }
    int maxReceive() const { return maxReceive_; }
    uint32_t forcedPort() const { return forcedPort_; }
    StunClient& stun() { return stun_; }
    const StunClient& stun() const { return stun_; }
    MultiplayerHooks& hooks() { return hooks_; }

    // The model library's data callback lands here.
    PlaneDataResult providePlaneData(CslPlane* plane, PlaneDataType type, void* record);
    // Removes the pilots silent for 30 s.
    void expireSilentPilots();
    std::string callsignForPlane(CslPlane* plane) const;
    CslPlane* planeForCallsign(const std::string& callsign) const;
    const RemotePilot* pilot(const std::string& callsign) const;
    size_t pilotCount() const { return pilots_.size(); }
    // Fills a sample, the pilot's radar and on-ground flag from an "@"
    // packet; false, nothing changed, when the position cannot be used.
    bool parsePositionPacket(const Packet& packet, RemotePilot& pilot, PositionSample& sample);

    // The peer-to-peer exchange (p2p_exchange.cpp).
    void onP2pRequest(RemotePilot& pilot, const Packet& packet);
    void onP2pReply(RemotePilot& pilot, const Packet& packet);
    void sendHandshake(RemotePilot& pilot);
    void retryHandshakesAndPing();
    void allocateRates();
    bool sendOwnPosition();
    void receiveP2p();
    // One received datagram, as receiveP2p hands it on.
    void handleDatagram(const uint8_t* data, int length, uint32_t address, uint16_t port);
    void onP2pPosition(RemotePilot& pilot, const TlvPositionData& position);
    RemotePilot* pilotForAddress(uint32_t address, uint16_t port);
    // "ext address:ext port:internal address:internal port".
    std::string ownAddressText() const;
    // At most this many datagrams are read in one frame.
    static constexpr int kMaxDatagramsPerFrame = 64;
    // Seconds between two log lines about broken datagrams; the others are counted.
    static constexpr double kBrokenDatagramLogPeriod = 1.0;
    // Most pilots known at once: each one is extrapolated and drawn every
    // frame, and a server can name new callsigns without end.
    static constexpr size_t kMaxPilots = 1000;

  private:
    void print(int colour, const std::string& text) const;
    uint32_t now() const;
    float elapsed() const;
    char wakeOf(const std::string& icao) const;
    void destroyPilot(std::map<std::string, std::unique_ptr<RemotePilot>>::iterator it);
    bool multiplayerOn() const;
    void maybeOffer(RemotePilot& pilot);
    bool storePeerAddresses(RemotePilot& pilot, const Packet& packet);
    void updateP2p();
    bool sendDatagram(const TlvMessage& message, uint16_t capacity, uint32_t address, uint16_t port,
                      const char* errorPrefix);
    void logBrokenDatagram(const std::string& text);
    void logHeldBrokenDatagrams();

    MultiplayerHooks hooks_;
    std::string errorText_;
    bool initialised_ = false;
    bool enabled_ = false;
    std::string defaultModel_ = "A320";
    StunClient stun_;
    int p2pMode_ = 0;
    bool p2pEnabled_ = false;
    int maxSend_ = 0;
    int maxReceive_ = 0;
    uint32_t forcedPort_ = 0;
    std::map<std::string, std::unique_ptr<RemotePilot>> pilots_;
    std::unordered_map<CslPlane*, RemotePilot*> planeOwners_;
    // The frame timers; unset until their first pass.
    bool timeoutStarted_ = false;
    float timeoutTime_ = 0;
    bool keepAliveStarted_ = false;
    uint32_t keepAliveTime_ = 0;
    bool roundStarted_ = false;
    uint32_t roundTime_ = 0;
    float rateTime_ = 0;
    bool sendStarted_ = false;
    uint32_t sendTime_ = 0;
    std::unique_ptr<P2pTransport> transport_;
    PositionSample ownSample_;
    LogThrottle brokenDatagramLog_{kBrokenDatagramLogPeriod};
    LogThrottle refusedPilotLog_{1.0};
};

// The model library's preference and data callbacks.
int32_t multiplayerIntPref(const char* section, const char* key, int32_t fallback);
float multiplayerFloatPref(const char* section, const char* key, float fallback);
PlaneDataResult planeDataCallback(CslPlane* plane, PlaneDataType type, void* record, void* refcon);

} // namespace xwemp
