// The packet poll and the handlers of the packets the session passes on.
#include "plugin/core/ini_file.h"
#include "plugin/app/pilot_client.h"
#include "plugin/app/chat_hooks.h"
#include "plugin/network/radio_text.h"
#include "plugin/core/text_helpers.h"
#include "plugin/audio/sound_player.h"
#include "sdk/win/platform.h"

#include "XPLMProcessing.h"

namespace xwemp {

namespace {

float elapsedNow() {
    return XPLMGetElapsedTime();
}

} // namespace

void PilotClient::processPackets() {
    for (;;) {
        const Packet packet = session_.receivePacket();
        if (packet.type == PT_INVALID) {
            if (!packet.line.empty()) printDebug(kCyan, "Unhandled packet: " + packet.line);
            break;
        }
        if (packet.source == session_.getCallsign()) continue;
        switch (packet.type) {
        case PT_POSITION:
        case PT_STAR:
        case PT_ADD_PILOT:
        case PT_DEL_PILOT:
        case PT_PLANE_INFO:
        case PT_LIGHTS:
            if (prefs_.multiplayer) multiplayer_.handleServerPacket(packet);
            break;
        case PT_ATC_POSITION:
            onAtcPositionPacket(packet);
            break;
        case PT_ADD_ATC:
            onAtcInfoPacket(packet);
            break;
        case PT_DEL_ATC:
            onAtcRemovedPacket(packet);
            break;
        case PT_TEXT:
            onTextMessagePacket(packet);
            break;
        case PT_ATIS:
            onVoiceRoomPacket(packet);
            break;
        case PT_DL:
            break;
        case PT_FP_CHANGED:
            onFlightPlanChangedPacket(packet);
            break;
        case PT_KILL:
            onKillPacket(packet);
            break;
        case PT_QUERY:
        case PT_QUERY_REPLY:
            onQueryPacket(packet);
            break;
        case PT_ERROR:
            onErrorPacket(packet);
            break;
        case PT_WEATHER_REPORT:
            onWeatherReportPacket(packet);
            break;
        case PT_WX_STATION:
        case PT_WX_WIND:
        case PT_WX_TEMP:
        case PT_WX_CLOUD:
        case PT_WX_VIS:
            onWeatherPacket(packet);
            break;
        default:
            printDebug(kCyan, "Unhandled packet: " + packet.line);
            break;
        }
    }

    if (session_.isSessionConnected() && session_.pollEndedOnBudget())
        nextPacketPoll_.startAt(XPLMGetElapsedTime()); // the rest waits for the next frame
    else if (session_.isSessionConnected())
        nextPacketPoll_.advance(0.2, XPLMGetElapsedTime());
    else
        disconnect();
}

void PilotClient::onAtcPositionPacket(const Packet& packet) {
    stationList_.update(packet, elapsedNow());
}

void PilotClient::onAtcInfoPacket(const Packet& packet) {
    stationList_.update(packet, elapsedNow());
}

void PilotClient::onAtcRemovedPacket(const Packet& packet) {
    stationList_.remove(packet.source);
}

void PilotClient::onTextMessagePacket(const Packet& packet) {
    const std::string& received = packet.param(0);
    const std::string& from = packet.source;
    const std::string& to = packet.destination;
    std::string text = received;
    TextColor color = kWhite;

    if (from == "SERVER") {
        color = kLightBlue;
    } else if (!to.empty() && to[0] == '@') {
        const int radio = findRadioForFrequency(frequencyFromDestination(to));
        if (radio == 0) {
            text.clear(); // not on a radio that listens
        } else if (radio == activeCom_) {
            text = from + "> " + received;
            color = kGreen;
            SoundPlayer::play("text.wav");
        } else if (radio == 3) {
            text = from + " (guard)> " + received;
            color = kYellow;
            SoundPlayer::play("textpilot.wav");
        } else {
            text = from + " (#2)> " + received;
            color = kDarkGreen;
            SoundPlayer::play("textpilot.wav");
        }
        const std::string& own = session_.getCallsign();
        if (!own.empty() && received.compare(0, own.size(), own) == 0) color = kYellow;
    } else if (to == "*S") {
        text = from + " [wallop]> " + received;
        SoundPlayer::play("text.wav");
    } else if (to == "*") {
        text = from + " [bcast]> " + received;
        SoundPlayer::play("text.wav");
    } else if (to == session_.getCallsign()) {
        bool taken = false;
        for (ChatWindow* window : chatWindows_) {
            if (!window->isOpenFor(from)) continue;
            window->addText(kGreen, from + "> " + received);
            if (prefs_.privateMessageSound) SoundPlayer::play("selcal.wav");
            taken = true;
        }
        if (taken) return;
        lastPrivateSender_ = from;
        text = from + " [prv]> " + received;
        color = kRed;
        if (prefs_.privateMessageSound) SoundPlayer::play("selcal.wav");
    }

    if (!text.empty()) {
        cduWindow_.print(color, text, true);
        messageOverlay_.addText(color, text);
    }
}

void PilotClient::onVoiceRoomPacket(const Packet& packet) {
    const std::string& line = packet.param(0);
    int com = 0;
    if ((activeCom_ == 1 || prefs_.coupling) && com1StationName_ == packet.source)
        com = 1;
    else if ((activeCom_ == 2 || prefs_.coupling) && com2StationName_ == packet.source)
        com = 2;

    if (com != 0 && prefs_.voice && isVoiceRoomText(line)) {
        const std::string comText = "Com " + std::to_string(com);
        if (com == activeCom_) {
            printDebug(kYellow, comText + " (primary) " + " should be tuned to " + line + " now");
            const size_t slash = line.find('/');
            const std::string server = line.substr(0, slash);
            const std::string channel = line.substr(slash + 1);
            // The room decides where the pilot's VID and password are sent.
            if (isAcceptableVoiceServer(server) && isAcceptableVoiceChannel(channel)) {
                voiceControl_.joinRoom(voiceLibraryLoaded_, session_.getVid(),
                                       session_.getPassword(), server, session_.getCallsign(),
                                       channel);
                inVoiceRoom_ = true;
            } else {
                printDebug(kRed, "Voice room of " + packet.source +
                                     " refused: not a plain server and channel");
            }
        } else {
            printDebug(kYellow, comText + " should be tuned to " + line + " now");
        }
    } else {
        if (isFrequencyText(com1StationName_))
            com1StationName_ = findStationNameOnFrequency(com1Frequency_);
        if (isFrequencyText(com2StationName_))
            com2StationName_ = findStationNameOnFrequency(com2Frequency_);
        const std::string text = trimWhitespace(line);
        cduWindow_.print(kGreen, text, true);
        messageOverlay_.addText(kGreen, text);
    }
    stationList_.setAtisRequested(packet.source, true);
}

void PilotClient::onFlightPlanChangedPacket(const Packet& packet) {
    FlightPlan changed = FlightPlan::readChangePacket(packet);
    if (!changed.level.empty() && changed.level[0] == 'F') {
        changed.level.erase(0, 1);
        changed.levelType = "F";
    } else if (!changed.level.empty() && changed.level[0] == 'A') {
        changed.level.erase(0, 1);
        changed.levelType = "A";
    } else if (changed.level.compare(0, 3, "VFR") == 0) {
        changed.level.erase(0, 3);
        changed.levelType = "VFR";
    }

    struct Field {
        std::string FlightPlan::*member;
        const char* name;
        size_t param; // the packet parameter it comes from
    };
    static const Field fields[] = {
        {&FlightPlan::speed, "cruise speed", 0},
        {&FlightPlan::level, "cruise altitude", 4},
        {&FlightPlan::actDepTime, "dep. time", 3},
        {&FlightPlan::depIcao, "dep. airport", 1},
        {&FlightPlan::depTime, "est. dep. time", 2},
        {&FlightPlan::destIcao, "destination", 5},
        {&FlightPlan::eetHours, "hours enroute", 6},
        {&FlightPlan::eetMinutes, "minutes enroute", 7},
        {&FlightPlan::altIcao, "alternate", 8},
        {&FlightPlan::other, "remarks", 9},
        {&FlightPlan::route, "route", 10},
        {&FlightPlan::levelType, "Alttype", 4},
    };
    std::string changes;
    for (const Field& f : fields) {
        // A cut-off packet must not blank the fields it does not carry.
        if (f.param >= packet.params.size()) continue;
        if (flightPlan_.*f.member == changed.*f.member) continue;
        flightPlan_.*f.member = changed.*f.member;
        if (!changes.empty()) changes += ", ";
        changes += f.name;
    }
    if (changes.empty()) return;

    const std::string text = "Flightplan changed by " + packet.source + ": " + changes;
    cduWindow_.print(kYellow, text, true);
    messageOverlay_.addText(kYellow, text);
    getFlightPlanDialog().fill(false);
    session_.sendFlightPlan(flightPlan_);
}

void PilotClient::onKillPacket(const Packet& packet) {
    const std::string reason = packet.params.empty() ? "(no reason given)" : packet.params[0];
    cduWindow_.print(kRed, "Kicked: " + reason, true);
}

void PilotClient::onQueryPacket(const Packet& packet) {
    if (packet.params.empty()) return;
    const std::string& kind = packet.params[0];
    if (kind == "C?") {
        session_.sendQueryReply(packet.source, "C?", padFrequencyText(activeComFrequencyText()));
    } else if (kind == "FP") {
        if (flightPlan_.validate()) fileFlightPlan();
    } else if (kind == "SEL") {
        alertSelcal(packet.source);
    } else if (kind == "P2P") {
        if (packet.params.size() >= 3 && packet.params[2] == "PPOS1")
            multiplayer_.handleServerPacket(packet);
    }
}

void PilotClient::alertSelcal(const std::string& callsign) {
    // Any client may send one, and the tones hold the simulator's thread.
    const double now = XPLMGetElapsedTime();
    if (lastSelcalTime_ >= 0 && now - lastSelcalTime_ < kSelcalInterval) {
        printDebug(kYellow, "SELCAL from " + callsign + " ignored: one alert per 10 s");
        return;
    }
    lastSelcalTime_ = now;
    const std::string text = callsign + ">S-E-L-C-A-L";
    cduWindow_.print(kYellow, text, true);
    messageOverlay_.addText(kYellow, text);
    IniFile ini;
    ini.read(configPath());
    if (ini.get("SOUND", "PCSELCAL") == "1") {
        platform::beep(400, 500);
        platform::beep(1300, 500);
    }
}

void PilotClient::onErrorPacket(const Packet& packet) {
    std::string text = "Error: " + packet.param(0);
    for (size_t i = 1; i < 3 && i < packet.params.size(); ++i)
        text += " " + packet.params[i];
    cduWindow_.print(kRed, text, true);
}

void PilotClient::onWeatherReportPacket(const Packet& packet) {
    if (packet.params.size() < 2) return;
    cduWindow_.print(kGreen, packet.params[1], true);
    messageOverlay_.addText(kGreen, packet.params[1]);
}

void PilotClient::onWeatherPacket(const Packet& packet) {
    weatherStationDB_.handlePacket(packet, elapsedNow());
}

void PilotClient::sendP2pRequest(const std::string& callsign, const std::string& payload, int mode,
                                 const std::string& extra) {
    if (mode < 2) return;
    const std::string text = "P2P:" + std::to_string(mode) + ":" + payload + ":" + extra;
    session_.sendQuery(callsign, text);
    printDebug(kRed, "SENT P2P request: " + text);
}

void PilotClient::sendP2pReply(const std::string& callsign, const std::string& payload, int mode,
                               const std::string& extra) {
    std::string text = std::to_string(mode) + ":" + payload;
    if (mode > 1) text += ":" + extra;
    session_.sendQueryReply(callsign, "P2P", text);
    printDebug(kRed, "SENT P2P reply: " + text);
}

ChatWindow& PilotClient::openChatWindow(const std::string& callsign) {
    int left = 20, top = 748;
    if (!chatWindows_.empty()) {
        left = chatWindows_.back()->left() + 15;
        top = chatWindows_.back()->top() - 15;
    }
    chatWindows_.push_back(
        new ChatWindow(toUpperAscii(trimWhitespace(callsign)), left, top, chatWindowHooks(*this)));
    return *chatWindows_.back();
}

} // namespace xwemp
