#include "plugin/network/net_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "plugin/network/handshake.h"
#include "plugin/core/log.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/core/text_helpers.h"
#include "plugin/network/flight_plan.h"
#include "sdk/win/files.h"

namespace xwemp {

namespace {

// Like atoi, but 0 where atoi would overflow.
int lenientInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

// A CR, LF or NUL inside a field would let the text start a second line.
bool breaksLine(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

std::string formatSquawk(int squawk) {
    std::string text = std::to_string(squawk);
    while (text.size() < 4)
        text.insert(0, 1, '0');
    while (text.size() > 4)
        text.erase(0, 1);
    for (char& c : text)
        if (c < '0' || c > '7') c = '0';
    return text;
}

std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// The handshake's clock counts milliseconds since 1 January of year 1 (UTC),
// not since 1970.
constexpr uint64_t kYearOneToUnixEpochMs = 62135596800000ull;

uint64_t utcMilliseconds() {
    using namespace std::chrono;
    return kYearOneToUnixEpochMs +
           static_cast<uint64_t>(
               duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

std::string makeModelText(const std::string& icao, const std::string& airline,
                          const std::string& livery) {
    std::string text = icao;
    if (text.size() < 4) text.append(4 - text.size(), ' ');
    return text + airline + livery;
}

NetSession::NetSession(const std::string& aliasFile) : aliasFile_(aliasFile) {
    loadModelAliases();
}

void NetSession::print(int color, const std::string& text) {
    if (hooks_.print) hooks_.print(color, text);
}

void NetSession::loadModelAliases(const std::string& aliasFile) {
    aliasFile_ = aliasFile;
    loadModelAliases();
}

void NetSession::loadModelAliases() {
    aliases_.clear();
    if (aliasFile_.empty()) return;
    std::FILE* file = platform::openFile(aliasFile_, "r");
    if (!file) return;
    char buffer[511];
    for (;;) {
        buffer[0] = '\0';
        const bool got = std::fgets(buffer, sizeof buffer, file) != nullptr;
        // The text of the read that meets the end of the file is dropped.
        if (!got || std::feof(file) || buffer[0] == '\0') break;
        const std::string line = toUpperAscii(trimWhitespace(buffer));
        if (line.empty() || line[0] != '"') continue;
        const size_t firstEnd = line.find('"', 1);
        if (firstEnd == std::string::npos) continue;
        const std::string local = line.substr(1, firstEnd - 1);
        const std::string rest = trimWhitespace(line.substr(firstEnd + 1));
        if (rest.empty() || rest[0] != '"') continue;
        const size_t secondEnd = rest.find('"', 1);
        if (secondEnd == std::string::npos) continue;
        aliases_[rest.substr(1, secondEnd - 1)] = local;
    }
    std::fclose(file);
}

Packet NetSession::makePacket(int type, const std::string& destination) const {
    Packet packet;
    packet.type = type;
    packet.source = callsign_;
    packet.destination = destination;
    return packet;
}

void NetSession::dropConnection() {
    connected_ = false;
    registered_ = false;
}

void NetSession::noteEnd(const std::string& reason) {
    // Log.txt gets the reason once, with the disconnect that follows.
    endReason_ = reason;
    print(kColorRed, reason);
}

void NetSession::endSession(const std::string& reason) {
    close();
    dropConnection();
    noteEnd(reason);
}

void NetSession::reportDeadSocket() {
    dropConnection();
    const std::string error = getLastError();
    noteEnd(error.empty() ? "Connection closed by the server" : "Connection error: " + error);
}

void NetSession::pump(double now) {
    if (!connected_) return;
    if (loginStartedAt_ < 0) loginStartedAt_ = now;
    flushOutgoing();
    if (isConnecting()) {
        if (now - loginStartedAt_ > connectDeadline_)
            endSession("Could not connect to " + host_ + ": no answer within " +
                       formatSeconds(connectDeadline_) + " seconds");
        return;
    }
    if (!LineSocket::isConnected()) return;
    if (registered_) {
        checkLineDeadline(now);
        return;
    }
    if (connectedAt_ < 0) connectedAt_ = now;
    if (now - connectedAt_ > kLoginDeadline)
        endSession("Login timed out: the server did not answer within " +
                   formatSeconds(kLoginDeadline) + " seconds");
}

void NetSession::checkLineDeadline(double now) {
    // A real server sends each line whole; one left half-sent is a server
    // that stopped, and every line after it would be garbled.
    if (!hasPartialLine()) {
        partialLineSince_ = -1;
        return;
    }
    if (partialLineSince_ < 0 || linesRead() != partialLineAfter_) {
        partialLineSince_ = now;
        partialLineAfter_ = linesRead();
        return;
    }
    if (now - partialLineSince_ > kLineDeadline)
        endSession("The server stopped in the middle of a line: no line end within " +
                   formatSeconds(kLineDeadline) + " seconds");
}

void NetSession::login(const std::string& host, const std::string& port,
                       const std::string& callsign, const std::string& vid,
                       const std::string& password, bool hideAdm, int simulatorCode,
                       const std::string& realName) {
    if (pendingPlaneInfo_.empty() || !planeInfoPending_) {
        print(kColorRed, "Cannot log in: no aircraft type is set to announce to the network.");
        return;
    }
    endReason_.clear();
    loginStartedAt_ = -1;
    connectedAt_ = -1;
    partialLineSince_ = -1;
    open(host, port);
    connected_ = true;
    registered_ = false;
    callsign_ = trimWhitespace(toUpperAscii(callsign));

    Packet packet = makePacket(PT_ADD_PILOT, "SERVER");
    packet.params = {vid,     password, hideAdm ? "1" : "11", "B", std::to_string(simulatorCode),
                     realName};
    sendPacket(packet, true);

    password_ = password;
    vid_ = vid;
    serverText_ = host + ":" + port;
    host_ = host;
    port_ = lenientInt(port);
    realName_ = realName;
}

void NetSession::answerServerIdentification(const Packet& packet) {
    const uint32_t number = static_cast<uint32_t>(strictDecimal(packet.param(1)));
    handshakeSeed_ = static_cast<uint64_t>(number) + static_cast<uint64_t>(std::rand() & 0x7FFF) +
                     utcMilliseconds();
    std::string key = hooks_.clientKey ? trimWhitespace(hooks_.clientKey()) : std::string();
    if (key.empty()) key = defaultClientKey();
    handshakeAnswer_ = handshakeAnswer(key, number);
    Packet reply = makePacket(PT_CLIENT_ID, "SERVER");
    reply.params = {"3", std::to_string(handshakeAnswer_), kClientName, kPluginVersion,
                    std::to_string(handshakeSeed_)};
    sendPacket(reply, true);
}

void NetSession::verifyServer(const Packet& packet) {
    serverValue_ = strictDecimalInt(packet.param(2));
    publicAddress_ = packet.param(4);
    const int64_t proof = handshakeProof(vid_, handshakeSeed_, handshakeAnswer_);
    if (proof == strictDecimal(packet.param(1))) {
        registered_ = true;
        sendDeferredPackets();
        return;
    }
    endSession("The server you are connecting to is not an Koru server.");
}

void NetSession::sendDeferredPackets() {
    if (weatherPending_) subscribeWeather();
    if (planeInfoPending_) sendPlaneInfo(pendingPlaneInfo_);
    if (voicePending_) sendVoiceCapability(voiceValue_);
}

const Packet& NetSession::receivePacket() {
    const Packet& packet = nextPacket();
    if (packet.type == PT_INVALID) {
        // One poll ends here; the next begins with a fresh budget.
        linesThisPoll_ = 0;
        bytesThisPoll_ = 0;
    }
    return packet;
}

const Packet& NetSession::nextPacket() {
    budgetSpent_ = false;
    if (!connected_) return noPacket_;
    if (!LineSocket::isConnected()) {
        reportDeadSocket();
        return noPacket_;
    }
    Packet& packet = packet_;
    for (;;) {
        // A server that keeps sending must not hold the simulator's frame: the rest waits.
        if (linesThisPoll_ >= kPollLineBudget || bytesThisPoll_ >= kPollByteBudget) {
            budgetSpent_ = true;
            return noPacket_;
        }
        // The line lands in the packet itself: no copy of it on the way.
        if (!tryReadLine(packet.line)) return noPacket_;
        ++linesThisPoll_;
        bytesThisPoll_ += packet.line.size() + 2;
        // An empty line carries nothing; it must not end the poll either, or a
        // server sending only line ends would hold back every line behind them.
        if (packet.line.empty()) continue;
        // Everything handed on may reach a console: no raw control bytes.
        packet.line = printableText(std::move(packet.line));
        if (!packet.parse(packet.line)) {
            // An unknown line is handed on alone, as a packet of its own would be.
            packet.source.clear();
            packet.destination.clear();
            packet.params.clear();
            return packet;
        }
        switch (packet.type) {
        case PT_SERVER_ID:
            answerServerIdentification(packet);
            continue;
        case PT_SERVER_REG:
            verifyServer(packet);
            // A failed check dropped the connection: nothing more to read.
            if (!connected_) return noPacket_;
            continue;
        case PT_PING:
            answerPing(packet);
            continue;
        case PT_QUERY: {
            const std::string& query = packet.param(0);
            if (query == "INF") {
                sendClientInfo(packet.source);
                continue;
            }
            if (query == "RN") {
                sendQueryReply(packet.source, "RN", realName_);
                continue;
            }
            if (query == "RV") {
                sendQueryReply(packet.source, "RV", vid_);
                continue;
            }
            return packet;
        }
        case PT_KILL:
            dropConnection();
            close();
            // The dispatcher shows the kick itself.
            endReason_ = "Kicked: " + (packet.params.empty() ? std::string("(no reason given)")
                                                             : packet.params[0]);
            return packet;
        case PT_ERROR:
            if (!LineSocket::isConnected()) reportDeadSocket();
            return packet;
        case PT_PLANE_INFO:
            if (!packet.params.empty() && packet.params[0].size() >= 5) {
                auto alias = aliases_.find(packet.params[0].substr(4));
                if (alias != aliases_.end())
                    packet.params[0] = packet.params[0].substr(0, 4) + alias->second;
            }
            return packet;
        default:
            return packet;
        }
    }
}

void NetSession::logoff() {
    const std::string line = std::string(packetTokens[PT_DEL_PILOT]) + callsign_;
    if (!breaksLine(line)) writeLine(line);
    close();
    dropConnection();
    endReason_.clear();
    lastLightsWord_ = 0;
}

bool NetSession::sendPacket(const Packet& packet, bool escapeColons) {
    if (!registered_ && packet.type != PT_CLIENT_ID && packet.type != PT_ADD_ATC &&
        packet.type != PT_ADD_PILOT)
        return false;
    if (!connected_) return false;
    if (!LineSocket::isConnected()) {
        reportDeadSocket();
        return false;
    }
    const std::string text = packet.serialize(escapeColons);
    if (text.empty() || text.size() > kMaxLineLength || breaksLine(text)) return false;
    return writeLine(text);
}

bool NetSession::sendFlightPlan(const FlightPlan& plan) {
    if (!connected_) return false;
    Packet packet = makePacket(PT_FLIGHT_PLAN, "SERVER");
    packet.params = {plan.rules,
                     plan.aircraftField(),
                     plan.speedType + plan.speed,
                     plan.depIcao,
                     plan.depTime,
                     plan.actDepTime,
                     plan.levelType + plan.level,
                     plan.destIcao,
                     plan.eetHours,
                     plan.eetMinutes,
                     plan.enduranceHours,
                     plan.enduranceMinutes,
                     plan.altIcao,
                     plan.other,
                     plan.route,
                     plan.flightType,
                     plan.pob,
                     plan.alt2Icao};
    return sendPacket(packet, true);
}

std::string NetSession::clientInfoText() {
    std::string text =
        std::string(kClientName) + " " + kPluginVersion + " Koru (" + revision_ + ") Windows - ";
    text += realName_ + " (" + vid_ + ") DRB " + pendingPlaneInfo_;
    text +=
        " - PrvIP " + getLocalAddressText() + " PubIP " + publicAddress_ + " - Srv " + serverText_;
    text += weatherSubscribed_ ? " - WX on" : " - WX off";
    if (hooks_.isAutopilotOn && hooks_.isAutopilotOn()) {
        const std::string modes =
            hooks_.describeAutopilotModes ? hooks_.describeAutopilotModes() : "";
        text += " - AP on: [" + modes + "]";
    } else {
        text += " - AP off";
    }
    text += " - P2P " + std::to_string(hooks_.p2pMode ? hooks_.p2pMode() : 0);
    return text;
}

void NetSession::sendClientInfo(const std::string& to) {
    sendTextMessage(to, clientInfoText());
}

void NetSession::sendQuery(const std::string& to, const std::string& query) {
    const std::string destination = trimWhitespace(to);
    const std::string text = trimWhitespace(query);
    if (destination.size() <= 2 || text.empty()) return;
    Packet packet = makePacket(PT_QUERY, destination);
    packet.params = {text};
    sendPacket(packet, false);
}

void NetSession::sendQueryReply(const std::string& to, const std::string& key,
                                const std::string& value) {
    Packet packet = makePacket(PT_QUERY_REPLY, to);
    packet.params = {key, value};
    sendPacket(packet, false);
}

void NetSession::sendKill(const std::string& to, const std::string& reason) {
    Packet packet = makePacket(PT_KILL, to);
    packet.params = {"Killed by " + callsign_ + ": " + reason};
    sendPacket(packet, true);
}

void NetSession::sendTextMessage(const std::string& to, const std::string& text) {
    Packet packet = makePacket(PT_TEXT, colonsToBlanks(to));
    packet.params = {colonsToBlanks(text)};
    sendPacket(packet, true);
}

void NetSession::sendPosition(char mode, int squawk, float latitude, float longitude,
                              int trueAltitude, int groundSpeed, float pitch, float bank,
                              float heading, bool onGround, int pressureAltitude) {
    if (!connected_) return;
    Packet packet;
    packet.type = PT_POSITION;
    if (mode == 'N' || mode == 'S' || mode == 'Y') packet.source = std::string(1, mode);
    packet.destination = callsign_;
    const int64_t altitudeDifference =
        static_cast<int64_t>(pressureAltitude) - static_cast<int64_t>(trueAltitude);
    packet.params = {formatSquawk(squawk),
                     std::to_string(serverValue_),
                     formatFixed5(static_cast<double>(latitude)),
                     formatFixed5(static_cast<double>(longitude)),
                     std::to_string(trueAltitude),
                     std::to_string(groundSpeed),
                     std::to_string(packAttitude(pitch, bank, heading, onGround)),
                     std::to_string(altitudeDifference)};
    sendPacket(packet, true);
}

void NetSession::sendPlaneInfo(const std::string& text) {
    // The deferred send passes the pending text itself, which changes below.
    const std::string modelText = text;
    if (!(connected_ && registered_)) {
        planeInfoPending_ = true;
        pendingPlaneInfo_ = modelText;
        return;
    }
    planeInfoPending_ = false;
    pendingPlaneInfo_ = modelText;
    if (pendingPlaneInfo_.size() > 4) {
        const std::string type = pendingPlaneInfo_.substr(0, 4);
        const std::string rest = pendingPlaneInfo_.substr(4);
        for (const auto& [network, local] : aliases_) {
            if (local == rest) {
                pendingPlaneInfo_ = type + network;
                break;
            }
        }
    }
    if (pendingPlaneInfo_.size() > 10) pendingPlaneInfo_ = modelText.substr(0, 10);
    Packet packet = makePacket(PT_PLANE_INFO, "SERVER");
    packet.params = {pendingPlaneInfo_};
    sendPacket(packet, true);
}

void NetSession::requestPlaneInfo(const std::string& callsign) {
    sendPacket(makePacket(PT_PLANE_REQUEST, callsign), true);
}

void NetSession::requestSurfaceFlags(const std::string& callsign) {
    sendPacket(makePacket(PT_LIGHTS_REQUEST, callsign), true);
}

void NetSession::answerPing(const Packet& ping) {
    Packet packet = makePacket(PT_PONG, ping.source);
    packet.params = {ping.param(0)};
    sendPacket(packet, true);
}

void NetSession::sendVoiceCapability(bool on) {
    if (connected_ && registered_) {
        Packet packet = makePacket(PT_VOICE, "SERVER");
        packet.params = {callsign_, on ? "1" : "0"};
        if (sendPacket(packet, true)) voicePending_ = false;
        return;
    }
    voicePending_ = true;
    voiceValue_ = on;
}

void NetSession::requestWeatherReport(int kind, const std::string& station) {
    const std::string name = trimWhitespace(toUpperAscii(station));
    if (name.size() != 3 && name.size() != 4) return;
    Packet packet = makePacket(PT_WEATHER_REPORT, "SERVER");
    packet.params = {std::to_string(kind), name};
    sendPacket(packet, true);
}

bool NetSession::sendSurfaceFlags(uint32_t lightsWord) {
    if (!registered_ || !connected_ || lightsWord == lastLightsWord_) return false;
    Packet packet = makePacket(PT_LIGHTS, "SERVER");
    packet.params = {std::to_string(lightsWord)};
    if (!sendPacket(packet, true)) return false;
    lastLightsWord_ = lightsWord;
    return true;
}

void NetSession::subscribeWeather() {
    if (connected_ && registered_) {
        Packet packet = makePacket(PT_WEATHER_SUB, "SERVER");
        packet.params = {"1"};
        if (sendPacket(packet, true)) {
            weatherPending_ = false;
            weatherSubscribed_ = true;
        }
        return;
    }
    weatherPending_ = true;
}

void NetSession::unsubscribeWeather() {
    weatherPending_ = false;
    weatherSubscribed_ = false;
    Packet packet = makePacket(PT_WEATHER_SUB, "SERVER");
    packet.params = {"0"};
    sendPacket(packet, true);
}

} // namespace xwemp
