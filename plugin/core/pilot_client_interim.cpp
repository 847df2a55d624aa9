// The smallest radios and packet poll the loop needs: the poll keeps the
// session's own handshake going, tuning keeps the stored frequencies. Packet
// handlers, the station search and ATIS requests replace these.
#include "plugin/core/pilot_client.h"
#include "plugin/ui/panel_graphics.h"

#include "XPLMDataAccess.h"
#include "XPLMProcessing.h"

namespace xwemp {

void PilotClient::processPackets() {
    for (;;) {
        const Packet packet = session_.receivePacket();
        if (packet.type == 0) break;
        if (packet.source == session_.getCallsign()) continue;
        printDebug(kCyan, "Unhandled packet: " + packet.line);
    }
    if (session_.isSessionConnected())
        nextPacketPoll_.advance(0.2, XPLMGetElapsedTime());
    else
        disconnect();
}

std::string PilotClient::formatComFrequency(int frequency) {
    const std::string digits = std::to_string(frequency);
    std::string text = digits.substr(0, 3) + "." + (digits.size() > 3 ? digits.substr(3) : "");
    if (digits.size() == 5 && (digits.back() == '2' || digits.back() == '7')) text += "5";
    if (text.size() < 7) text.append(7 - text.size(), '0');
    return text;
}

std::string PilotClient::findStationNameOnFrequency(int frequency) {
    if (frequency == 12280) return "UNICOM";
    return formatComFrequency(frequency);
}

void PilotClient::tuneCom(int com, int frequency, std::string name) {
    if (name.empty()) name = findStationNameOnFrequency(frequency);
    (com == 2 ? com2StationName_ : com1StationName_) = name;
    (com == 2 ? com2Frequency_ : com1Frequency_) = frequency;
    XPLMSetDatai(com == 2 ? refs_.com2Frequency : refs_.com1Frequency,
                 frequency < 100000 ? frequency : frequency / 10);
}

void PilotClient::setActiveCom(int com) {
    XPLMSetDatai(refs_.audioPanelOut, com == 2 ? 11 : 10);
    activeCom_ = com;
}

void PilotClient::requestAtisOfTunedStations() {}

void PilotClient::identSquawk() {
    XPLMSetDatai(refs_.transponderIdent, 1);
    identActive_ = true;
    panelStatusFlags |= 0x10;
    identEnd_.startAt(XPLMGetElapsedTime() + 5.5);
}

} // namespace xwemp
