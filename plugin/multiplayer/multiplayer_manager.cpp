#include "plugin/multiplayer/multiplayer_manager.h"

#include <utility>

namespace xwemp {

namespace {
MultiplayerManager* g_manager = nullptr;

constexpr int kColourWhite = 0;
} // namespace

MultiplayerManager::MultiplayerManager(MultiplayerHooks hooks) : hooks_(std::move(hooks)) {
    g_manager = this;
}

MultiplayerManager::~MultiplayerManager() {
    if (g_manager == this) g_manager = nullptr;
    removeAllPilots();
}

MultiplayerManager* MultiplayerManager::instance() {
    return g_manager;
}

void MultiplayerManager::print(int colour, const std::string& text) const {
    if (hooks_.printDebug) hooks_.printDebug(colour, text);
}

bool MultiplayerManager::init(bool p2pEnabled, int maxSend, int maxReceive, uint32_t forcedPort,
                              const std::string& defaultIcao) {
    // The model library is attached with the pilots' road; until then only the
    // peer-to-peer settings are kept.
    if (!initialised_) defaultModel_ = defaultIcao;
    p2pEnabled_ = p2pEnabled;
    maxSend_ = maxSend;
    maxReceive_ = maxReceive;
    forcedPort_ = forcedPort;
    initialised_ = true;
    return true;
}

bool MultiplayerManager::enable() {
    if (enabled_) return true;
    if (!initialised_) init(true, 1024, 5000, 0, "A320");
    // The model library's visuals are started here once it is attached.
    enabled_ = true;
    return true;
}

void MultiplayerManager::detectNat(const std::string& stunServer) {
    if (!p2pEnabled_) return;
    stun_.setServer(stunServer);
    stun_.setLocalPort(forcedPort_);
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

void MultiplayerManager::handleServerPacket(const Packet&) {}

void MultiplayerManager::update() {}

void MultiplayerManager::setModelForAll(const std::string&, const std::string&,
                                        const std::string&) {}

void MultiplayerManager::removeAllPilots() {}

} // namespace xwemp
