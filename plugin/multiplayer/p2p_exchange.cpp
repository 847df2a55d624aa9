// The peer-to-peer exchange of MultiplayerManager: offers through the server,
// the UDP handshake, pings, rates and positions.
#include "plugin/core/log.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/multiplayer/multiplayer_manager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace xwemp {

namespace {
constexpr int kColourWhite = 0;
constexpr int kColourRed = 4;
constexpr double kFeetPerMetre = 3.2808399;
constexpr uint32_t kRetryInterval = 3000000;
constexpr uint32_t kSendInterval = 33333;
constexpr float kRateSeconds = 5;
constexpr int kMaxPingsPerRound = 10;
constexpr int kMaxHandshakes = 5;
constexpr double kOfferRangeNm = 10;
constexpr double kOfferAltitudeFt = 3000;
constexpr double kPingRangeNm = 15;
constexpr double kStopRangeNm = 20;
constexpr double kStopAltitudeFt = 6000;
constexpr int kMaxRate = 10;
constexpr int kBytesSent = 29;
constexpr int kBytesReceived = 24;
constexpr uint32_t kLightsInterval = 5000000;
constexpr uint32_t kMinSendInterval = 2000000;

// Modes in queries are read like the C library's atoi, within int range.
int readMode(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    return v > 100 ? 100 : v < -100 ? -100 : int(v);
}

bool isValidP2pQuery(const Packet& packet) {
    return packet.params.size() >= 3 && packet.params[0] == "P2P" && packet.params[2] == "PPOS1";
}

double clamp01(double v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// Signed: "a is later than b" across the clock's wrap.
bool isAfter(uint32_t a, uint32_t b) {
    return timeDifference(a, b) > 0;
}
} // namespace

std::string MultiplayerManager::ownAddressText() const {
    uint32_t internal = hooks_.localAddress ? ntohl(hooks_.localAddress()) : 0;
    const uint32_t mapped = transport_ ? transport_->mappedAddress() : 0;
    const uint16_t externalPort = transport_ ? transport_->externalPort() : 0;
    const uint16_t localPort = transport_ ? transport_->localPort() : 0;
    return dottedIpv4(mapped) + ":" + std::to_string(externalPort) + ":" + dottedIpv4(internal) +
           ":" + std::to_string(localPort);
}

void MultiplayerManager::maybeOffer(RemotePilot& p) {
    if (p.requestSent || p.requestReceived || p2pMode_ <= 0 || !multiplayerOn()) return;
    if (!(p.distance > 0 && p.distance < kOfferRangeNm) || p.receiveHistory.size() == 0) return;
    const double own = hooks_.ownAircraft ? hooks_.ownAircraft().elevationM * kFeetPerMetre : 0;
    if (std::fabs(p.receiveHistory.last().elevation - own) > kOfferAltitudeFt) return;
    p.requestSent = true;
    if (hooks_.sendP2pRequest)
        hooks_.sendP2pRequest(p.callsign, "PPOS1", p2pMode_, ownAddressText());
}

bool MultiplayerManager::storePeerAddresses(RemotePilot& p, const Packet& packet) {
    uint32_t external = 0, internal = 0;
    uint16_t externalPort = 0, internalPort = 0;
    if (!parseDottedIpv4(packet.params[3], external) || !isUsablePeerAddress(external) ||
        !parsePeerPort(packet.params[4], externalPort)) {
        print(kColourRed, "Warning: unusable p2p address from " + p.callsign + ": " +
                              packet.params[3] + ":" + packet.params[4]);
        return false;
    }
    // Without a usable internal address the pilot is reached only outside.
    if (!parseDottedIpv4(packet.params[5], internal) || !isUsablePeerAddress(internal) ||
        !parsePeerPort(packet.params[6], internalPort)) {
        internal = 0;
        internalPort = 0;
    }
    p.externalAddress = external;
    p.externalPort = externalPort;
    p.internalAddress = internal;
    p.internalPort = internalPort;
    const uint32_t mapped = transport_ ? transport_->mappedAddress() : 0;
    p.sameLan = internalPort != 0 && external == mapped;
    return true;
}

void MultiplayerManager::onP2pRequest(RemotePilot& p, const Packet& packet) {
    if (!isValidP2pQuery(packet)) return;
    p.requestReceived = true;
    print(kColourRed, "got p2p request from " + p.callsign + ": " + packet.line);
    p.peerMode = readMode(packet.params[1]);
    if (packet.params.size() < 7) return;
    if (p.peerMode > 0 && !p.established && !storePeerAddresses(p, packet)) return;
    const std::string text = ownAddressText();
    auto reply = [&](int mode) {
        if (hooks_.sendP2pReply) hooks_.sendP2pReply(p.callsign, "PPOS1", mode, text);
    };
    if (!p.sameLan && p2pMode_ > 0) {
        reply(p2pMode_);
        sendHandshake(p);
    } else if (p.sameLan) {
        if (p2pMode_ >= 2 && p.peerMode >= 3) {
            reply(p2pMode_);
            sendHandshake(p);
        }
        reply(3);
        sendHandshake(p);
    }
}

void MultiplayerManager::onP2pReply(RemotePilot& p, const Packet& packet) {
    if (!isValidP2pQuery(packet)) return;
    print(kColourRed, "got p2p reply from " + p.callsign + ": " + packet.line);
    if (p2pMode_ == 0) return;
    // Only an answer to our own offer may name where to send.
    if (!p.requestSent) return;
    p.peerMode = readMode(packet.params[1]);
    if (p.peerMode > 0) {
        if (packet.params.size() < 7) return;
        if (!p.established && !storePeerAddresses(p, packet)) return;
    }
    if (p.peerMode >= 3 || p.sameLan) sendHandshake(p);
}

bool MultiplayerManager::sendDatagram(const TlvMessage& message, uint16_t capacity,
                                      uint32_t address, uint16_t port, const char* errorPrefix) {
    uint8_t buffer[511];
    uint16_t length = 0;
    if (capacity > sizeof buffer) capacity = sizeof buffer;
    std::string error;
    if (!isUsablePeerAddress(address) || port == 0)
        error = "no usable address " + dottedIpv4(address) + ":" + std::to_string(port);
    else if (!message.serialize(buffer, capacity, length))
        error = "message too long";
    else if (!transport_)
        error = "no peer-to-peer socket";
    else if (transport_->send(buffer, length, address, port, error))
        return true;
    print(kColourRed, errorPrefix + error);
    return false;
}

void MultiplayerManager::sendHandshake(RemotePilot& p) {
    const std::string own = hooks_.ownCallsign ? hooks_.ownCallsign() : std::string();
    TlvMessage message;
    message.setBlob(TlvCallsign, uint16_t(own.size() + 1),
                    reinterpret_cast<const uint8_t*>(own.c_str()));
    const uint32_t t = now();
    message.setValue(TlvPing, uint16_t(p.nextPingSequence(t)));
    message.setValue(TlvCallsignQuery, 0);
    p.lastHandshake = t;
    uint32_t address = p.externalAddress;
    uint16_t port = p.externalPort;
    if (p.sameLan) {
        print(kColourRed, "this peer is on same LAN, using internal IP");
        address = p.internalAddress;
        port = p.internalPort;
    }
    sendDatagram(message, 64, address, port, "Warning: ");
    ++p.handshakeCount;
    print(kColourWhite, "sent p2p handshake to " + p.callsign);
}

void MultiplayerManager::retryHandshakesAndPing() {
    const std::string own = hooks_.ownCallsign ? hooks_.ownCallsign() : std::string();
    const uint32_t t = now();
    int pings = 0;
    for (auto& [callsign, pp] : pilots_) {
        if (pings >= kMaxPingsPerRound) break;
        RemotePilot& p = *pp;
        TlvMessage message;
        bool added = false;
        if (p.handshakeCount >= 1 && p.handshakeCount < kMaxHandshakes &&
            isAfter(t, p.lastHandshake + kRetryInterval)) {
            message.setBlob(TlvCallsign, uint16_t(own.size() + 1),
                            reinterpret_cast<const uint8_t*>(own.c_str()));
            message.setValue(TlvCallsignQuery, 0);
            p.lastHandshake = t;
            ++p.handshakeCount;
            added = true;
        }
        if (p.peerMode > 1 && p.externalPort > 0 && isAfter(t, p.lastPing + kRetryInterval) &&
            p.handshakeCount < kMaxHandshakes && p.distance < kPingRangeNm) {
            message.setValue(TlvPing, uint16_t(p.nextPingSequence(t)));
            ++pings;
            added = true;
        }
        if (added) sendDatagram(message, 511, p.externalAddress, p.externalPort, "Warning: ");
    }
}

void MultiplayerManager::allocateRates() {
    const double own = hooks_.ownAircraft ? hooks_.ownAircraft().elevationM * kFeetPerMetre : 0;
    double totalWeight = 0, totalAsked = 0;
    for (auto& [callsign, p] : pilots_) {
        if (p->peerMode <= 0 || p->externalPort == 0) continue;
        const double dw = clamp01((kOfferRangeNm - p->distance + 0.6) / 10);
        const double delta = p->receiveHistory.last().elevation - own;
        const double aw = clamp01((kOfferAltitudeFt - std::fabs(delta) + 1200) / 3000);
        p->weight = dw * aw;
        totalWeight += p->weight;
        totalAsked += p->askedRate;
    }
    const double sendBytes = totalWeight * kMaxRate * kBytesSent;
    const double sendFactor = sendBytes > maxSend_ ? maxSend_ / sendBytes : 1;
    const double receiveBytes = totalAsked * kBytesReceived;
    const double receiveFactor = receiveBytes > maxReceive_ ? maxReceive_ / receiveBytes : 1;
    for (auto& [callsign, p] : pilots_) {
        if (p->peerMode <= 0 || p->externalPort == 0) continue;
        p->sendRate = int(p->weight * kMaxRate * sendFactor);
        if (p->peerAskedRate >= 0 && p->peerAskedRate < p->sendRate) p->sendRate = p->peerAskedRate;
        const int asked = int(receiveFactor * kMaxRate * p->weight);
        if (asked == p->askedRate) continue;
        TlvMessage message;
        message.setValue(TlvRate, uint16_t(asked));
        sendDatagram(message, 63, p->externalAddress, p->externalPort, "Warning: ");
        p->askedRate = asked;
        print(kColourWhite, "P2P sent interval " + std::to_string(asked) + " to " + callsign);
    }
}

bool MultiplayerManager::sendOwnPosition() {
    const uint32_t lights = hooks_.updateLightsWord ? hooks_.updateLightsWord() : 0;
    const uint32_t t = now();
    bool sampled = false;
    bool built = false, builtWithLights = false;
    TlvMessage message;
    auto sample = [&] {
        if (sampled) return;
        sampled = true;
        const bool onGround =
            hooks_.sampleOwnPosition ? hooks_.sampleOwnPosition(&ownSample_) : false;
        ownSample_.onGround = onGround;
    };
    for (auto& [callsign, pp] : pilots_) {
        RemotePilot& p = *pp;
        if (p.peerMode == 0 || (p.peerMode == 1 && !p.sameLan) || p.externalPort == 0 ||
            p.sendRate <= 0)
            continue;
        bool lightsDue = isAfter(t, p.lightsTime + kLightsInterval) || p.lastPeerPosition == 0;
        bool moved = false;
        if (isAfter(t, p.lastSend + uint32_t(1000000 / p.sendRate)) || lightsDue) {
            sample();
            moved = p.sendHistory.hasMovedSignificantly(t + p.latency, ownSample_);
        }
        if (!isAfter(t, p.lastSend + kMinSendInterval) && !moved) continue;
        sample();
        if (!lightsDue && lights != p.lightsSent) {
            p.lightsSent = lights;
            lightsDue = true;
        }
        // One message serves every peer; it is built again only when a
        // peer needs the lights word and the message lacks it.
        if (!built || (lightsDue && !builtWithLights)) {
            message.clear();
            TlvPositionData data;
            data.latitude = float(ownSample_.latitude);
            data.longitude = float(ownSample_.longitude);
            data.altitudeFt = float(ownSample_.elevation * kFeetPerMetre);
            data.attitude = packPositionAttitude(ownSample_.pitch, ownSample_.roll,
                                                 ownSample_.heading, ownSample_.onGround);
            data.stamp = t;
            uint8_t bytes[kTlvPositionSize];
            encodeTlvPosition(data, bytes);
            message.setBlob(TlvPosition, kTlvPositionSize, bytes);
            if (lightsDue) {
                const uint8_t word[4] = {uint8_t(lights >> 24), uint8_t(lights >> 16),
                                         uint8_t(lights >> 8), uint8_t(lights)};
                message.setBlob(TlvSurfaces, 4, word);
            }
            built = true;
            builtWithLights = lightsDue;
        }
        if (builtWithLights) {
            p.lightsTime = t;
            p.lightsSent = lights;
        }
        sendDatagram(message, 63, p.externalAddress, p.externalPort, "Warning: ");
        p.lastSend = t;
        p.sendHistory.add(std::make_unique<PositionSample>(ownSample_));
    }
    return true;
}

void MultiplayerManager::logBrokenDatagram(const std::string& text) {
    // Anyone can send these as fast as the line carries them.
    logHeldBrokenDatagrams();
    if (!brokenDatagramLog_.allow(elapsed())) return;
    logText("X-Wemp: " + text + "\r\n");
}

void MultiplayerManager::logHeldBrokenDatagrams() {
    const size_t held = brokenDatagramLog_.takeHeldIfDue(elapsed());
    if (held > 0)
        logText("X-Wemp: " + std::to_string(held) +
                " more broken peer-to-peer packets were not logged\r\n");
}

void MultiplayerManager::receiveP2p() {
    if (!transport_) return;
    logHeldBrokenDatagrams();
    uint8_t buffer[511];
    // A flood waits for the next frame rather than holding this one.
    for (int n = 0; n < kMaxDatagramsPerFrame; ++n) {
        int length = 0;
        uint32_t address = 0;
        uint16_t port = 0;
        std::string error;
        const auto result =
            transport_->receive(buffer, sizeof buffer, length, address, port, error);
        if (result == P2pTransport::kNothing) return;
        if (result == P2pTransport::kPollFailed) {
            print(kColourRed, "Warning: " + error);
            return;
        }
        if (result == P2pTransport::kReadFailed) {
            print(kColourRed, "Warning: " + error);
            continue;
        }
        handleDatagram(buffer, length, address, port);
    }
}

RemotePilot* MultiplayerManager::pilotForAddress(uint32_t address, uint16_t port) {
    if (port == 0) return nullptr;
    for (auto& [callsign, p] : pilots_) {
        if (p->peerMode > 0 && p->externalAddress == address && p->externalPort == port)
            return p.get();
        if (p->internalPort != 0 && p->internalAddress == address && p->internalPort == port)
            return p.get();
    }
    return nullptr;
}

void MultiplayerManager::handleDatagram(const uint8_t* data, int length, uint32_t address,
                                        uint16_t port) {
    P2pDatagram d;
    if (!readP2pDatagram(data, length, d)) return;
    if (!d.brokenText.empty()) logBrokenDatagram(d.brokenText);
    if (d.hasCallsign) {
        const auto it = pilots_.find(d.callsign);
        if (it != pilots_.end() && it->second->mayBindSender(address)) {
            RemotePilot& p = *it->second;
            p.externalAddress = p.internalAddress = address;
            p.externalPort = p.internalPort = port;
            p.established = true;
            p.handshakeCount = 0;
        }
    }
    RemotePilot* p = pilotForAddress(address, port);
    // Strangers get no answer: a forged sender would turn us into a reflector.
    if (!p) return;
    p->established = true;
    p->handshakeCount = 0;

    TlvMessage answer;
    bool answered = false;
    if (d.hasPing) {
        answer.setValue(TlvPong, d.ping);
        answered = true;
    }
    if (d.callsignQuery) {
        const std::string own = hooks_.ownCallsign ? hooks_.ownCallsign() : std::string();
        answer.setBlob(TlvCallsign, uint16_t(own.size() + 1),
                       reinterpret_cast<const uint8_t*>(own.c_str()));
        answered = true;
    }
    if (answered) sendDatagram(answer, 511, address, port, "ERROR: ");

    const uint32_t t = now();
    if (d.hasPong) p->onPong(d.pong, t);
    if (d.hasRate) {
        p->peerAskedRate = d.rate;
        if (p->sendRate > d.rate) p->sendRate = d.rate;
    }
    if (d.hasPosition) onP2pPosition(*p, d.position);
    if (d.hasSurfaces) p->applyLightsWord(d.lightsWord, t);
}

void MultiplayerManager::onP2pPosition(RemotePilot& p, const TlvPositionData& position) {
    const uint32_t t = now();
    // Forgets the last stamp once it is 5 s old, so a restarted peer is heard.
    const bool resumed = !p.hasFreshP2pPosition(t);
    if (p.lastPeerStamp != 0 && !isAfter(position.stamp, p.lastPeerStamp)) return;
    if (resumed) print(kColourWhite, "p2p positions from " + p.callsign);
    auto sample = std::make_unique<PositionSample>();
    sample->latitude = position.latitude;
    sample->longitude = position.longitude;
    sample->elevation = position.altitudeFt;
    float pitch = 0, roll = 0, heading = 0;
    unpackAttitude(position.attitude, pitch, roll, heading, p.onGround);
    sample->pitch = pitch;
    sample->roll = roll;
    sample->heading = heading;
    sample->onGround = p.onGround;
    sample->senderStamp = position.stamp;
    sample->localTime = t;
    sample->latency = p.latency;
    p.receiveHistory.add(std::move(sample));
    p.lastPeerStamp = position.stamp;
    p.lastPeerPosition = t != 0 ? t : 1; // 0 means none
    OwnAircraft own;
    if (hooks_.ownAircraft) own = hooks_.ownAircraft();
    p.updateDistance(own.latitude, own.longitude);
    const double delta = p.receiveHistory.last().elevation - own.elevationM * kFeetPerMetre;
    if (p.distance > kStopRangeNm || std::fabs(delta) > kStopAltitudeFt) {
        TlvMessage stop;
        stop.setValue(TlvRate, 0);
        sendDatagram(stop, 511, p.externalAddress, p.externalPort, "ERROR: ");
        print(kColourWhite, "Sent STFU to " + p.callsign);
    }
}

void MultiplayerManager::updateP2p() {
    const uint32_t t = now();
    if (!roundStarted_ || isAfter(t, roundTime_)) {
        roundStarted_ = true;
        roundTime_ = t + kRetryInterval;
        retryHandshakesAndPing();
    }
    const float e = elapsed();
    if (e > rateTime_ + kRateSeconds) {
        rateTime_ = e;
        allocateRates();
    }
    if (!sendStarted_) {
        sendStarted_ = true;
        sendTime_ = t;
    }
    if (timeDifference(t, sendTime_) >= int32_t(kSendInterval)) {
        sendOwnPosition();
        sendTime_ = t;
    }
    receiveP2p();
}

} // namespace xwemp
