// The two COM radios, the transponder and the ATIS requests they lead to.
#include "plugin/app/pilot_client.h"
#include "plugin/network/radio_text.h"
#include "plugin/core/text_helpers.h"
#include "plugin/ui/panel_graphics.h"

#include "XPLMDataAccess.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

namespace xwemp {

namespace {
constexpr int kUnicomFrequency = 12280;
constexpr double kIdentSeconds = 5.5;

} // namespace

std::string PilotClient::formatComFrequency(int frequency) {
    return xwemp::formatComFrequency(frequency);
}

std::string PilotClient::activeComFrequencyText() const {
    return formatComFrequency(activeCom_ == 2 ? com2Frequency_ : com1Frequency_);
}

std::string PilotClient::findStationNameOnFrequency(int frequency) {
    if (frequency == kUnicomFrequency) return "UNICOM";
    const std::string text = formatComFrequency(frequency);
    Station station = stationList_.findNearestOnFrequency(text, own_.latitude, own_.longitude);
    return station.isValid() ? station.callsign : text;
}

int PilotClient::findRadioForFrequency(const std::string& frequencyText) const {
    if (frequencyText == "121.500") return 3;
    const std::string text = padFrequencyText(frequencyText);
    if ((activeCom_ == 1 || prefs_.coupling) &&
        padFrequencyText(formatComFrequency(com1Frequency_)) == text)
        return 1;
    if ((activeCom_ == 2 || prefs_.coupling) &&
        padFrequencyText(formatComFrequency(com2Frequency_)) == text)
        return 2;
    return 0;
}

std::string PilotClient::makeComLabel(int com) {
    if (isFrequencyText(com1StationName_))
        com1StationName_ = findStationNameOnFrequency(com1Frequency_);
    if (isFrequencyText(com2StationName_))
        com2StationName_ = findStationNameOnFrequency(com2Frequency_);
    const std::string& label = com == 2 ? com2StationName_ : com1StationName_;
    if (com == activeCom_) return label + " <T/R>";
    if (prefs_.coupling) return label + " <RX>";
    return label;
}

void PilotClient::listStations(std::vector<Station>& out, int sortMode) {
    out = stationList_.listValid(sortMode, own_.latitude, own_.longitude, XPLMGetElapsedTime());
}

void PilotClient::tuneCom(int com, int frequency, std::string name) {
    // A frequency text that did not read as a number arrives as -1.
    if ((com != 1 && com != 2) || frequency <= 0) return;
    int f = frequency;
    if (name.empty()) name = findStationNameOnFrequency(f);
    Station station = stationList_.find(name);

    // No station heard here: try the 8.33 kHz channels inside this 25 kHz one.
    if (!station.isValid() && f < 99999 && isValidComFrequency(formatComFrequency(f))) {
        const int lastDigit = f % 10;
        int t = f * 10;
        bool found = false;
        Station best;
        for (int i = 0; i < 4; ++i) {
            t += (i == 0 && (lastDigit == 2 || lastDigit == 7)) ? 10 : 5;
            const std::string probe = formatComFrequency(t);
            Station candidate =
                stationList_.findNearestOnFrequency(probe, own_.latitude, own_.longitude);
            if (candidate.isValid() && (!found || candidate.distance < best.distance)) {
                best = candidate;
                found = true;
                f = t;
                name = findStationNameOnFrequency(t);
                printDebug(kYellow, "8.33 kHz guess: " + probe);
            }
        }
        if (found) station = best;
    }

    std::string& stationName = com == 1 ? com1StationName_ : com2StationName_;
    stationName = name;
    if (com == activeCom_) {
        // With VOICE off the pilot wants nothing of the voice client.
        if (prefs_.voice && (formatComFrequency(f) == "122.800" || isFrequencyText(stationName))) {
            voiceControl_.disconnect(voiceLibraryLoaded_);
            inVoiceRoom_ = false;
        }
        if (station.isValid()) {
            session_.sendQuery(name, "ATIS");
            stationList_.setAtisRequested(name, true);
        }
    }

    (com == 1 ? com1Frequency_ : com2Frequency_) = f;
    (com == 1 ? refs_.com1Frequency : refs_.com2Frequency).set(f < 100000 ? f : f / 10);
}

void PilotClient::setActiveCom(int com) {
    if (com != 1 && com != 2) return;
    const std::string name = findStationNameOnFrequency(com == 1 ? com1Frequency_ : com2Frequency_);
    Station station = stationList_.find(name);
    if (station.isValid() && com != activeCom_) {
        session_.sendQuery(name, "ATIS");
        stationList_.setAtisRequested(name, true);
    }
    refs_.audioPanelOut.set(com == 1 ? 10 : 11);
    activeCom_ = com;
}

void PilotClient::requestAtisOfTunedStations() {
    for (int com = 1; com <= 2; ++com) {
        if (activeCom_ != com && !prefs_.coupling) continue;
        const std::string name =
            findStationNameOnFrequency(com == 1 ? com1Frequency_ : com2Frequency_);
        Station station = stationList_.find(name);
        if (station.isValid() && !station.atisRequested) {
            session_.sendQuery(name, "ATIS");
            stationList_.setAtisRequested(name, true);
        }
    }
}

void PilotClient::sendComText(const std::string& typed) {
    const std::string text = trimWhitespace(typed);
    if (text.empty()) return;
    if (text[0] == '.') {
        executeDotCommand(text);
        return;
    }
    if (session_.isSessionConnected() && session_.isRegistered()) {
        session_.sendTextMessage(destinationFromFrequency(activeComFrequencyText()), text);
        const std::string shown = (activeCom_ == 1 ? "COM1> " : "COM2> ") + text;
        cduWindow_.print(kGreen, shown, true);
        messageOverlay_.addText(kGreen, shown);
    } else {
        cduWindow_.print(kRed, "not online or not verified!", true);
    }
}

// X-Plane keeps the ident dataref read-only; its ident command sets it and
// ends the ident itself.
void PilotClient::identSquawk() {
    if (identCommand_) XPLMCommandOnce(identCommand_);
    identActive_ = true;
    panelStatusFlags |= 0x10;
    identEnd_.startAt(XPLMGetElapsedTime() + kIdentSeconds);
}

void PilotClient::toggleTransponderStandby() {
    const unsigned mode = refs_.transponderMode ? unsigned(refs_.transponderMode.get()) : 0;
    if (mode == 0 || mode == 1) {
        refs_.transponderMode.set(2);
        own_.transponderMode = 'N';
    } else {
        refs_.transponderMode.set(1);
        own_.transponderMode = 'S';
    }
}

} // namespace xwemp
