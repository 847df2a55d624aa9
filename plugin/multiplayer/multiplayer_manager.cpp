/*
 * Keeps the other pilots the plug-in draws, fed by server packets, and answers the model library's
 * per-frame questions about them. handleServerPacket creates a RemotePilot on its first packet and
 * registers it as a library plane once its receive history is ready. It then feeds the pilot
 * positions, model text and lights. providePlaneData finds the pilot again through planeOwners_
 * and hands over its extrapolated state. update runs each frame for the STUN keep-alive, the
 * peer-to-peer work and silence expiry, and nothing is acted on until init and enable have both
 * succeeded.
 */
#include "plugin/multiplayer/multiplayer_manager.h"

#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace xwemp {

namespace {
// Set by the most recently constructed manager and cleared only by that manager's destructor; the
// free callbacks below reach the manager through it.
MultiplayerManager* g_manager = nullptr;

constexpr int kColourWhite = 0;
constexpr int kColourCyan = 8;
constexpr float kSilenceSeconds = 30;
// 30 s in the microsecond clock that the microseconds hook returns.
constexpr uint32_t kKeepAliveInterval = 30000000;
constexpr const char* kFallbackModel = "A320";

// Positions the network can carry; anything else is a broken report.
constexpr double kMinAltitudeFt = -2000;
constexpr double kMaxAltitudeFt = 150000;

// Formats a model for the log, e.g. "B738", "RYR", "" gives (B738:RYR:).
std::string modelTriple(const std::string& icao, const std::string& airline,
                        const std::string& livery) {
    return "(" + icao + ":" + airline + ":" + livery + ")";
}
} // namespace

// Asked every frame by the renderer: compares in place, builds no strings.
int32_t multiplayerIntPref(const char* section, const char* key, int32_t fallback) {
    // A null section or key never matches, so it falls through to the fallback.
    const auto is = [](const char* a, const char* b) { return a && std::strcmp(a, b) == 0; };
    if (is(section, "planes") && is(key, "resolution")) {
        MultiplayerManager* m = MultiplayerManager::instance();
        if (m && m->hooks().planeResolution) return m->hooks().planeResolution();
        return fallback;
    }
    // Fixed answers, whatever fallback the library passes.
    if (is(section, "planes") && is(key, "max_full_count")) return 100;
    if (is(section, "debug") && is(key, "model_matching")) return 1;
    return fallback;
}

float multiplayerFloatPref(const char*, const char*, float fallback) {
    return fallback;
}

// With no manager alive, the library gets no data for the plane.
PlaneDataResult planeDataCallback(CslPlane* plane, PlaneDataType type, void* record, void*) {
    MultiplayerManager* m = MultiplayerManager::instance();
    return m ? m->providePlaneData(plane, type, record) : kPlaneDataNone;
}

// transport_ is built from stun_. This works only because stun_ is declared before transport_ in
// the class and so is constructed first.
MultiplayerManager::MultiplayerManager(MultiplayerHooks hooks)
    : hooks_(std::move(hooks)), transport_(makeStunTransport(stun_)) {
    g_manager = this;
}

void MultiplayerManager::setTransport(std::unique_ptr<P2pTransport> transport) {
    transport_ = std::move(transport);
}

bool MultiplayerManager::multiplayerOn() const {
    // An unset hook counts as on.
    return !hooks_.multiplayerOn || hooks_.multiplayerOn();
}

MultiplayerManager::~MultiplayerManager() {
    // A newer manager may own g_manager, so only the current one clears it. The pilots go
    // afterwards, which releases their library planes too.
    if (g_manager == this) g_manager = nullptr;
    removeAllPilots();
}

MultiplayerManager* MultiplayerManager::instance() {
    return g_manager;
}

void MultiplayerManager::print(int colour, const std::string& text) const {
    if (hooks_.printDebug) hooks_.printDebug(colour, text);
}

uint32_t MultiplayerManager::now() const {
    return hooks_.microseconds ? hooks_.microseconds() : 0;
}

float MultiplayerManager::elapsed() const {
    return hooks_.elapsedSeconds ? hooks_.elapsedSeconds() : 0;
}

char MultiplayerManager::wakeOf(const std::string& icao) const {
    return hooks_.wakeCategory ? hooks_.wakeCategory(icao) : 'X';
}

bool MultiplayerManager::init(bool p2pEnabled, int maxSend, int maxReceive, uint32_t forcedPort,
                              const std::string& defaultIcao) {
    // The model library is set up only once; later calls just replace the peer-to-peer settings
    // below.
    if (!initialised_) {
        defaultModel_ = defaultIcao;
        const std::string dir = hooks_.resourceDirectory ? hooks_.resourceDirectory() : "";
        // Each path is the directory text with the file name appended directly, so the hook must
        // return the directory with its trailing separator. An empty result from cslInit means
        // success.
        const std::string result =
            cslInit((dir + "CSL").c_str(), (dir + "related.txt").c_str(),
                    (dir + "lights.png").c_str(), (dir + "Doc8643.txt").c_str(),
                    defaultModel_.c_str(), multiplayerIntPref, multiplayerFloatPref);
        // On failure no setting is stored and initialised_ stays false, so the next call tries the
        // library again.
        if (!result.empty()) {
            errorText_ = "'" + result + "'";
            return false;
        }
    }
    p2pEnabled_ = p2pEnabled;
    maxSend_ = maxSend;
    maxReceive_ = maxReceive;
    forcedPort_ = forcedPort;
    initialised_ = true;
    return true;
}

bool MultiplayerManager::enable() {
    if (enabled_) return true;
    // Enabling before init falls back to peer-to-peer on, 1024 send, 5000 receive, no forced port
    // and the A320 model.
    if (!initialised_) init(true, 1024, 5000, 0, kFallbackModel);
    const std::string result = cslEnable();
    if (!result.empty()) {
        errorText_ = "'" + result + "'";
        return false;
    }
    enabled_ = true;
    cslLoadSlotModels();
    return true;
}

void MultiplayerManager::detectNat(const std::string& stunServer) {
    // With peer-to-peer off, the mode keeps its current value.
    if (!p2pEnabled_) return;
    stun_.setServer(stunServer);
    stun_.setLocalPort(forcedPort_);
    // Open and independent-filter NATs give active mode 3. The filter- or mapping-dependent ones
    // give passive mode 2. A firewall, a block or any other result gives 0.
    switch (stun_.test()) {
    case NAT_OPEN:
        print(kColourWhite, "STUN determined active p2p (open)");
        p2pMode_ = 3;
        break;
    case NAT_INDEPENDENT_FILTER:
        print(kColourWhite, "STUN determined active p2p (independent filter)");
        p2pMode_ = 3;
        break;
    case NAT_DEPENDENT_FILTER:
        print(kColourWhite, "STUN determined passive p2p (dependent filter)");
        p2pMode_ = 2;
        break;
    case NAT_PORT_DEPENDENT_FILTER:
        print(kColourWhite, "STUN determined passive p2p (port dependent filter)");
        p2pMode_ = 2;
        break;
    case NAT_DEPENDENT_MAPPING:
        print(kColourWhite, "STUN determined passive p2p (dependent mapping)");
        p2pMode_ = 2;
        break;
    case NAT_FIREWALL:
        print(kColourWhite, "STUN determined NO p2p (firewall)");
        p2pMode_ = 0;
        break;
    case NAT_BLOCKED:
        print(kColourWhite, "STUN determined NO p2p (blocked)");
        p2pMode_ = 0;
        break;
    default:
        print(kColourWhite, "STUN ERROR");
        p2pMode_ = 0;
        break;
    }
}

void MultiplayerManager::handleServerPacket(const Packet& packet) {
    // Add-pilot packets are ignored; a pilot is created below by its first other packet instead.
    if (!initialised_ || !enabled_ || packet.type == PT_ADD_PILOT) return;
    const bool p2pQuery = packet.type == PT_QUERY || packet.type == PT_QUERY_REPLY;
    // A query that fails this check is dropped before any pilot is created for its sender.
    if (p2pQuery && (!multiplayerOn() || packet.params.empty() || packet.params[0] != "P2P"))
        return;
    // Plane info and lights without their word carry nothing.
    if ((packet.type == PT_PLANE_INFO || packet.type == PT_LIGHTS) && packet.params.empty()) return;
    // Position packets carry the pilot's callsign in the destination field; all other packets
    // carry it in the source.
    const std::string& callsign = packet.type == PT_POSITION ? packet.destination : packet.source;
    auto it = pilots_.find(callsign);

    if (packet.type == PT_DEL_PILOT) {
        // An unregistered pilot stays until it times out.
        if (it != pilots_.end() && it->second->registered) {
            print(kColourCyan, "MP: Removing pilot " + callsign);
            destroyPilot(it);
        }
        return;
    }
    if (it == pilots_.end()) {
        // The cap stops only new callsigns, and known pilots keep being updated. Refusals are
        // logged at most once a second.
        if (pilots_.size() >= kMaxPilots) {
            if (refusedPilotLog_.allow(elapsed()))
                print(kColourCyan, "MP: " + std::to_string(kMaxPilots) + " pilots already shown, " +
                                       callsign + " is left out");
            return;
        }
        // The pilot exists from here on, even if the rest of this packet is rejected.
        it = pilots_.emplace(callsign, std::make_unique<RemotePilot>(callsign)).first;
        print(kColourCyan, "MP: Adding pilot " + callsign);
    }
    RemotePilot& p = *it->second;

    if (packet.type == PT_PLANE_INFO) {
        std::string icao, airline, livery;
        // Text that does not split changes nothing; only the ICAO part is trimmed.
        if (!splitModelText(packet.params[0], icao, airline, livery)) return;
        icao = trimWhitespace(icao);
        p.modelText = packet.params[0];
        // Setting asked prevents a later plane-info request for this pilot.
        p.asked = true;
        print(kColourCyan, "MP: Received DRB from " + callsign + ": " + p.modelText);
        if (p.registered) {
            cslChangePlaneModel(p.plane, icao.c_str(), airline.c_str(), livery.c_str());
            print(kColourCyan, "MP: Update pilot information on X-Plane: " + callsign + " " +
                                   modelTriple(icao, airline, livery));
        }
        p.setLightPattern(wakeOf(icao), icao);
        return;
    }

    // Ready is checked before this packet's own sample is added, so registration happens on a
    // later packet. A pilot with no model text gets A320.
    if (!p.registered && p.receiveHistory.isReady()) {
        if (p.modelText.empty()) p.modelText = kFallbackModel;
        std::string icao, airline, livery;
        if (!splitModelText(p.modelText, icao, airline, livery)) return;
        p.registered = true;
        p.plane = cslCreatePlane(icao.c_str(), airline.c_str(), livery.c_str(), planeDataCallback,
                                 nullptr);
        // Holds a raw pointer into pilots_; destroyPilot and removeAllPilots remove it along with
        // its pilot.
        planeOwners_[p.plane] = &p;
        print(kColourCyan, "MP: Registering Pilot on X-Plane: " + callsign + " " +
                               modelTriple(icao, airline, livery));
    }
    // A pilot's first non-info packet triggers one request for its plane info and one for its
    // surface flags.
    if (!p.asked) {
        if (hooks_.requestPlaneInfo) hooks_.requestPlaneInfo(callsign);
        if (hooks_.requestSurfaceFlags) hooks_.requestSurfaceFlags(callsign);
        p.asked = true;
    }

    if (packet.type == PT_POSITION) {
        // Set before the peer-to-peer check, so server reports keep the pilot from expiring even
        // while peer positions are in use.
        p.lastReportTime = elapsed();
        const bool hadPeerPositions = p.lastPeerPosition != 0;
        if (p.hasFreshP2pPosition(now())) return;
        if (hadPeerPositions)
            print(kColourWhite,
                  "no p2p position from " + callsign + " for 5 s, using the server's");
        auto sample = std::make_unique<PositionSample>();
        if (!parsePositionPacket(packet, p, *sample)) return;
        // Server samples carry zero latency and sender stamp; the local microsecond clock is their
        // only time stamp.
        sample->localTime = now();
        sample->onGround = p.onGround;
        sample->latency = 0;
        sample->senderStamp = 0;
        p.receiveHistory.add(std::move(sample));
        if (hooks_.ownAircraft) {
            const OwnAircraft own = hooks_.ownAircraft();
            p.updateDistance(own.latitude, own.longitude);
        }
        maybeOffer(p);
        return;
    }
    if (packet.type == PT_LIGHTS) {
        if (p.hasFreshP2pPosition(now())) return;
        // Ignored while peer positions are fresh.
        p.applyLightsWord(uint32_t(strictDecimal(packet.params[0])), now());
        return;
    }
    if (packet.type == PT_QUERY)
        onP2pRequest(p, packet);
    else if (packet.type == PT_QUERY_REPLY)
        onP2pReply(p, packet);
}

bool MultiplayerManager::parsePositionPacket(const Packet& packet, RemotePilot& p,
                                             PositionSample& sample) {
    if (packet.type != PT_POSITION) return false;
    // Squawk, latitude, longitude, altitude, speed and attitude are needed.
    if (packet.params.size() < 7) return false;
    const double latitude = lenientReal(packet.params[2]);
    const double longitude = lenientReal(packet.params[3]);
    const double altitude = lenientReal(packet.params[4]);
    // Every check comes before any change to the pilot, so a rejected report leaves it untouched.
    // For example, latitude 91, altitude -2500 ft, NaN or infinity all fail.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(altitude) ||
        std::fabs(latitude) > 90 || std::fabs(longitude) > 180 || altitude < kMinAltitudeFt ||
        altitude > kMaxAltitudeFt)
        return false;

    // Only the sources S, N and Y set the mode (0, 2, 4); any other source keeps the previous
    // mode.
    if (packet.source == "S")
        p.radar.mode = 0;
    else if (packet.source == "N")
        p.radar.mode = 2;
    else if (packet.source == "Y")
        p.radar.mode = 4;
    p.radar.code = int32_t(strictDecimal(packet.params[0]));
    const double groundSpeed = lenientReal(packet.params[5]);
    float pitch = 0, bank = 0, heading = 0;
    bool onGround = false;
    // The seventh field packs pitch, bank, heading and the on-ground flag into one word.
    unpackAttitude(uint32_t(strictDecimal(packet.params[6])), pitch, bank, heading, onGround);
    p.onGround = onGround;
    if (hooks_.updateTcasTarget)
        hooks_.updateTcasTarget(p.callsign, float(latitude), float(longitude), float(altitude),
                                p.radar.mode, float(groundSpeed), heading);
    sample.latitude = latitude;
    sample.longitude = longitude;
    sample.elevation = altitude;
    // The sample stores pitch and bank with the opposite sign to the packet's values.
    sample.pitch = -pitch;
    sample.roll = -bank;
    sample.heading = heading;
    return true;
}

// The owner entry is removed first because it points into the RemotePilot that erasing from
// pilots_ destroys; the library plane is released before that too.
void MultiplayerManager::destroyPilot(
    std::map<std::string, std::unique_ptr<RemotePilot>>::iterator it) {
    RemotePilot& p = *it->second;
    if (p.registered) {
        planeOwners_.erase(p.plane);
        cslDestroyPlane(p.plane);
    }
    pilots_.erase(it);
}

std::string MultiplayerManager::callsignForPlane(CslPlane* plane) const {
    const auto it = planeOwners_.find(plane);
    return it == planeOwners_.end() ? std::string() : it->second->callsign;
}

CslPlane* MultiplayerManager::planeForCallsign(const std::string& callsign) const {
    const auto it = pilots_.find(callsign);
    return it == pilots_.end() || !it->second->registered ? nullptr : it->second->plane;
}

const RemotePilot* MultiplayerManager::pilot(const std::string& callsign) const {
    const auto it = pilots_.find(callsign);
    return it == pilots_.end() ? nullptr : it->second.get();
}

PlaneDataResult MultiplayerManager::providePlaneData(CslPlane* plane, PlaneDataType type,
                                                     void* record) {
    const auto owner = planeOwners_.find(plane);
    // Unknown planes and a null record get no data.
    if (owner == planeOwners_.end() || !record) return kPlaneDataNone;
    RemotePilot& p = *owner->second;
    const int frame = hooks_.frameCounter ? hooks_.frameCounter() : 0;
    // The pilot is extrapolated for this frame number and clock; a false result means no data.
    if (!p.extrapolateForFrame(frame, now())) return kPlaneDataNone;

    switch (type) {
    case kPlaneDataPosition: {
        auto* out = static_cast<PlanePosition*>(record);
        const PositionSample& c = p.current;
        // Floats are compared exactly, so any change at all counts as new.
        if (out->latitude == c.latitude && out->longitude == c.longitude && out->pitch == c.pitch &&
            out->roll == c.roll && out->heading == c.heading && out->elevation == c.elevation)
            return kPlaneDataUnchanged;
        const bool tagging = hooks_.tagging && hooks_.tagging();
        std::string label;
        if (tagging)
            label = p.callsign.size() >= 2 && p.callsign.size() <= 11 ? p.callsign : "????";
        // Zeroing first leaves no tail from a longer earlier label.
        std::memset(p.current.label, 0, sizeof p.current.label);
        std::memcpy(p.current.label, label.data(), label.size());
        // Only the PlanePosition part of the sample is copied into the record.
        std::memcpy(out, static_cast<const PlanePosition*>(&p.current), sizeof(PlanePosition));
        return kPlaneDataNew;
    }
    case kPlaneDataSurfaces: {
        auto* out = static_cast<PlaneSurfaces*>(record);
        const PlaneSurfaces& s = p.surfaces;
        if (out->flaps == s.flaps && out->gear == s.gear && out->thrust == s.thrust &&
            out->speedBrakes == s.speedBrakes && out->lights == s.lights)
            return kPlaneDataUnchanged;
        std::memcpy(out, &s, sizeof s);
        return kPlaneDataNew;
    }
    case kPlaneDataRadar: {
        auto* out = static_cast<PlaneRadar*>(record);
        // size is copied but not compared, so a change of size alone is not reported.
        if (out->code == p.radar.code && out->mode == p.radar.mode) return kPlaneDataUnchanged;
        out->size = p.radar.size;
        out->code = p.radar.code;
        out->mode = p.radar.mode;
        return kPlaneDataNew;
    }
    }
    return kPlaneDataNone;
}

void MultiplayerManager::update() {
    if (!initialised_ || !enabled_) return;
    // Keep-alive and peer-to-peer work run only in a p2p mode and while multiplayer is on.
    if (p2pMode_ > 0 && multiplayerOn()) {
        const uint32_t t = now();
        // Signed differences: the clock's wrap never stalls the keep-alive.
        if (!keepAliveStarted_ || timeDifference(t, keepAliveTime_) > 0) {
            keepAliveStarted_ = true;
            keepAliveTime_ = t + kKeepAliveInterval;
            stun_.ping();
        }
        updateP2p();
    }
    const float t = elapsed();
    // The first pass only starts the silence timer.
    if (!timeoutStarted_) {
        timeoutStarted_ = true;
        timeoutTime_ = t;
    }
    // Expiry runs once per 30 s rather than every frame, so a silent pilot can linger almost 60 s.
    // E.g. last heard at 31 s, it survives the check at 60 s (31 + 30 = 61) and goes at the check
    // at 90 s.
    if (t > timeoutTime_ + kSilenceSeconds) {
        expireSilentPilots();
        timeoutTime_ = t;
    }
}

void MultiplayerManager::expireSilentPilots() {
    const float t = elapsed();
    // Callsigns are collected first because destroyPilot erases from pilots_, which would
    // invalidate the loop over it.
    std::vector<std::string> silent;
    for (const auto& [callsign, p] : pilots_)
        if (p->lastReportTime + kSilenceSeconds < t) silent.push_back(callsign);
    for (const std::string& callsign : silent) {
        const auto it = pilots_.find(callsign);
        if (it->second->registered) print(kColourCyan, "MP: timeout for pilot " + callsign);
        destroyPilot(it);
    }
}

void MultiplayerManager::setModelForAll(const std::string& icao, const std::string& airline,
                                        const std::string& livery) {
    for (auto& [callsign, p] : pilots_) {
        // Unregistered pilots are left alone and later register with their own model text.
        if (!p->registered) continue;
        p->modelText = icao + airline + livery;
        p->asked = true;
        p->setLightPattern(wakeOf(icao), icao);
        cslChangePlaneModel(p->plane, icao.c_str(), airline.c_str(), livery.c_str());
        print(kColourCyan,
              "MP: MODEL SET for " + callsign + " " + modelTriple(icao, airline, livery));
    }
}

void MultiplayerManager::removeAllPilots() {
    for (auto& [callsign, p] : pilots_)
        if (p->registered) cslDestroyPlane(p->plane);
    // Both maps are cleared together so no owner pointer outlives its pilot.
    planeOwners_.clear();
    pilots_.clear();
}

} // namespace xwemp
