#include "plugin/app/packet_dispatch.h"
#include "plugin/core/ini_file.h"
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

void PacketDispatcher::processPackets() {
    for (;;) {
        const Packet& packet = p_.session.receivePacket();
        // Nothing waiting, or a line with no known token: it is dropped and
        // what follows waits for the next poll.
        if (packet.type == PT_INVALID) break;
        if (packet.source == p_.session.getCallsign()) continue;
        switch (packet.type) {
        case PT_POSITION:
        case PT_STAR:
        case PT_ADD_PILOT:
        case PT_DEL_PILOT:
        case PT_PLANE_INFO:
        case PT_LIGHTS:
            if (p_.prefs.multiplayer) p_.multiplayer.handleServerPacket(packet);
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

    if (p_.session.isSessionConnected() && p_.session.pollEndedOnBudget())
        p_.pollTimer.startAt(XPLMGetElapsedTime()); // the rest waits for the next frame
    else if (p_.session.isSessionConnected())
        p_.pollTimer.advance(0.2, XPLMGetElapsedTime());
    else if (hooks.disconnect)
        hooks.disconnect();
}

void PacketDispatcher::onAtcPositionPacket(const Packet& packet) {
    p_.stations.update(packet, elapsedNow());
}

void PacketDispatcher::onAtcInfoPacket(const Packet& packet) {
    p_.stations.update(packet, elapsedNow());
}

void PacketDispatcher::onAtcRemovedPacket(const Packet& packet) {
    p_.stations.remove(packet.source);
}

void PacketDispatcher::onTextMessagePacket(const Packet& packet) {
    const std::string& received = packet.param(0);
    const std::string& from = packet.source;
    const std::string& to = packet.destination;
    std::string text = received;
    TextColor color = kWhite;

    if (from == "SERVER") {
        color = kLightBlue;
    } else if (!to.empty() && to[0] == '@') {
        const int radio = p_.radios.findRadioForFrequency(frequencyFromDestination(to));
        if (radio == 0) {
            text.clear(); // not on a radio that listens
        } else if (radio == p_.radios.activeCom()) {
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
        const std::string& own = p_.session.getCallsign();
        if (!own.empty() && received.compare(0, own.size(), own) == 0) color = kYellow;
    } else if (to == "*S") {
        text = from + " [wallop]> " + received;
        SoundPlayer::play("text.wav");
    } else if (to == "*") {
        text = from + " [bcast]> " + received;
        SoundPlayer::play("text.wav");
    } else if (to == p_.session.getCallsign()) {
        bool taken = false;
        for (ChatWindow* window : p_.chatWindows) {
            if (!window->isOpenFor(from)) continue;
            window->addText(kGreen, from + "> " + received);
            if (p_.prefs.privateMessageSound) SoundPlayer::play("selcal.wav");
            taken = true;
        }
        if (taken) return;
        lastPrivateSender_ = from;
        text = from + " [prv]> " + received;
        color = kRed;
        if (p_.prefs.privateMessageSound) SoundPlayer::play("selcal.wav");
    }

    if (!text.empty()) {
        show(color, text);
    }
}

void PacketDispatcher::onVoiceRoomPacket(const Packet& packet) {
    const std::string& line = packet.param(0);
    int com = 0;
    const int active = p_.radios.activeCom();
    if ((active == 1 || p_.prefs.coupling) && p_.radios.comStationName(1) == packet.source)
        com = 1;
    else if ((active == 2 || p_.prefs.coupling) && p_.radios.comStationName(2) == packet.source)
        com = 2;

    if (com != 0 && p_.prefs.voice && isVoiceRoomText(line)) {
        const std::string comText = "Com " + std::to_string(com);
        if (com == active) {
            printDebug(kYellow, comText + " (primary) " + " should be tuned to " + line + " now");
            const size_t slash = line.find('/');
            const std::string server = line.substr(0, slash);
            const std::string channel = line.substr(slash + 1);
            // The room decides where the pilot's VID and password are sent.
            if (isAcceptableVoiceServer(server) && isAcceptableVoiceChannel(channel)) {
                if (hooks.joinVoiceRoom) hooks.joinVoiceRoom(server, channel);
            } else {
                printDebug(kRed, "Voice room of " + packet.source +
                                     " refused: not a plain server and channel");
            }
        } else {
            printDebug(kYellow, comText + " should be tuned to " + line + " now");
        }
    } else {
        p_.radios.refreshStationNames();
        const std::string text = trimWhitespace(line);
        show(kGreen, text);
    }
    p_.stations.setAtisRequested(packet.source, true);
}

void PacketDispatcher::onFlightPlanChangedPacket(const Packet& packet) {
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
        if (p_.flightPlan.*f.member == changed.*f.member) continue;
        p_.flightPlan.*f.member = changed.*f.member;
        if (!changes.empty()) changes += ", ";
        changes += f.name;
    }
    if (changes.empty()) return;

    const std::string text = "Flightplan changed by " + packet.source + ": " + changes;
    show(kYellow, text);
    if (hooks.flightPlanChanged) hooks.flightPlanChanged();
    p_.session.sendFlightPlan(p_.flightPlan);
}

void PacketDispatcher::onKillPacket(const Packet& packet) {
    const std::string reason = packet.params.empty() ? "(no reason given)" : packet.params[0];
    print(kRed, "Kicked: " + reason);
}

void PacketDispatcher::onQueryPacket(const Packet& packet) {
    if (packet.params.empty()) return;
    const std::string& kind = packet.params[0];
    if (kind == "C?") {
        p_.session.sendQueryReply(packet.source, "C?",
                                  padFrequencyText(p_.radios.activeComFrequencyText()));
    } else if (kind == "FP") {
        if (p_.flightPlan.validate() && hooks.fileFlightPlan) hooks.fileFlightPlan();
    } else if (kind == "SEL") {
        alertSelcal(packet.source);
    } else if (kind == "P2P") {
        if (packet.params.size() >= 3 && packet.params[2] == "PPOS1")
            p_.multiplayer.handleServerPacket(packet);
    }
}

void PacketDispatcher::alertSelcal(const std::string& callsign) {
    show(kYellow, callsign + ">S-E-L-C-A-L");
    if (!hooks.configPath) return;
    IniFile ini;
    ini.read(hooks.configPath());
    if (ini.get("SOUND", "PCSELCAL") != "1") return;
    // The tones hold the simulator's thread for a second and any client may
    // send a SELCAL: they sound at most once per interval.
    const double now = XPLMGetElapsedTime();
    if (lastSelcalTime_ >= 0 && now - lastSelcalTime_ < kSelcalInterval) {
        printDebug(kYellow, "SELCAL tones for " + callsign + " skipped: at most once per 10 s");
        return;
    }
    lastSelcalTime_ = now;
    platform::beep(400, 500);
    platform::beep(1300, 500);
}

void PacketDispatcher::onErrorPacket(const Packet& packet) {
    // Empty fields add no blanks: "Error: " and what the server did say.
    std::string text = "Error: ";
    bool first = true;
    for (size_t i = 0; i < 3 && i < packet.params.size(); ++i) {
        if (packet.params[i].empty()) continue;
        text += (first ? "" : " ") + packet.params[i];
        first = false;
    }
    print(kRed, text);
}

void PacketDispatcher::onWeatherReportPacket(const Packet& packet) {
    if (packet.params.size() < 2) return;
    show(kGreen, packet.params[1]);
}

void PacketDispatcher::onWeatherPacket(const Packet& packet) {
    p_.weatherStations.handlePacket(packet, elapsedNow());
}

} // namespace xwemp
