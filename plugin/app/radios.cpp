#include "plugin/app/radios.h"
#include "plugin/core/text_helpers.h"
#include "plugin/network/radio_text.h"
#include "plugin/ui/panel_graphics.h"

#include "XPLMProcessing.h"

namespace xwemp {

namespace {
constexpr int kUnicomFrequency = 12280;
constexpr double kIdentSeconds = 5.5;

} // namespace

void Radios::findDataRefs() {
    com1FrequencyRef_.find("sim/cockpit/radios/com1_freq_hz");
    com2FrequencyRef_.find("sim/cockpit/radios/com2_freq_hz");
    audioPanelOutRef_.find("sim/cockpit/switches/audio_panel_out");
    transponderModeRef_.find("sim/cockpit/radios/transponder_mode");
    identCommand_ = XPLMFindCommand("sim/transponder/transponder_ident");
}

void Radios::followCockpit() {
    const int com = audioPanelOutRef_.get() == 11 ? 2 : 1;
    if (com != activeCom_) setActiveCom(com);
    for (int n = 1; n <= 2; ++n) {
        const int inSim = (n == 1 ? com1FrequencyRef_ : com2FrequencyRef_).get();
        int stored = n == 1 ? com1Frequency_ : com2Frequency_;
        if (stored > 99999) stored /= 10;
        if (inSim != stored) tuneCom(n, inSim, "");
    }
}

void Radios::endIdentIfDue(double now) {
    if (!identEnd_.isPast(now)) return;
    identEnd_.stop();
    identActive_ = false;
    panelStatusFlags &= uint8_t(~0x10);
}

std::string Radios::activeComFrequencyText() const {
    return formatComFrequency(activeCom_ == 2 ? com2Frequency_ : com1Frequency_);
}

std::string Radios::findStationNameOnFrequency(int frequency) {
    if (frequency == kUnicomFrequency) return "UNICOM";
    const std::string text = formatComFrequency(frequency);
    Station station = stations_.findNearestOnFrequency(text, own_.latitude, own_.longitude);
    return station.isValid() ? station.callsign : text;
}

int Radios::findRadioForFrequency(const std::string& frequencyText) const {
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

void Radios::refreshStationNames() {
    if (isFrequencyText(com1StationName_))
        com1StationName_ = findStationNameOnFrequency(com1Frequency_);
    if (isFrequencyText(com2StationName_))
        com2StationName_ = findStationNameOnFrequency(com2Frequency_);
}

void Radios::lookUpStationNames() {
    com1StationName_ = findStationNameOnFrequency(com1Frequency_);
    com2StationName_ = findStationNameOnFrequency(com2Frequency_);
}

std::string Radios::makeComLabel(int com) {
    refreshStationNames();
    const std::string& label = com == 2 ? com2StationName_ : com1StationName_;
    if (com == activeCom_) return label + " <T/R>";
    if (prefs_.coupling) return label + " <RX>";
    return label;
}

void Radios::listStations(std::vector<Station>& out, int sortMode) {
    out = stations_.listValid(sortMode, own_.latitude, own_.longitude, XPLMGetElapsedTime());
}

void Radios::tuneCom(int com, int frequency, std::string name) {
    // A frequency text that did not read as a number arrives as -1.
    if ((com != 1 && com != 2) || frequency <= 0) return;
    int f = frequency;
    if (name.empty()) name = findStationNameOnFrequency(f);
    Station station = stations_.find(name);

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
                stations_.findNearestOnFrequency(probe, own_.latitude, own_.longitude);
            if (candidate.isValid() && (!found || candidate.distance < best.distance)) {
                best = candidate;
                found = true;
                f = t;
                name = findStationNameOnFrequency(t);
                print(kYellow, "8.33 kHz guess: " + probe);
            }
        }
        if (found) station = best;
    }

    std::string& stationName = com == 1 ? com1StationName_ : com2StationName_;
    stationName = name;
    if (com == activeCom_) {
        // With VOICE off the pilot wants nothing of the voice client.
        if (prefs_.voice && (formatComFrequency(f) == "122.800" || isFrequencyText(stationName)) &&
            hooks.leaveVoiceRoom)
            hooks.leaveVoiceRoom();
        if (station.isValid()) {
            session_.sendQuery(name, "ATIS");
            stations_.setAtisRequested(name, true);
        }
    }

    (com == 1 ? com1Frequency_ : com2Frequency_) = f;
    (com == 1 ? com1FrequencyRef_ : com2FrequencyRef_).set(f < 100000 ? f : f / 10);
}

void Radios::setActiveCom(int com) {
    if (com != 1 && com != 2) return;
    const std::string name = findStationNameOnFrequency(com == 1 ? com1Frequency_ : com2Frequency_);
    Station station = stations_.find(name);
    if (station.isValid() && com != activeCom_) {
        session_.sendQuery(name, "ATIS");
        stations_.setAtisRequested(name, true);
    }
    audioPanelOutRef_.set(com == 1 ? 10 : 11);
    activeCom_ = com;
}

void Radios::requestAtisOfTunedStations() {
    for (int com = 1; com <= 2; ++com) {
        if (activeCom_ != com && !prefs_.coupling) continue;
        const std::string name =
            findStationNameOnFrequency(com == 1 ? com1Frequency_ : com2Frequency_);
        Station station = stations_.find(name);
        if (station.isValid() && !station.atisRequested) {
            session_.sendQuery(name, "ATIS");
            stations_.setAtisRequested(name, true);
        }
    }
}

// X-Plane keeps the ident dataref read-only; its ident command sets it and
// ends the ident itself.
void Radios::identSquawk() {
    if (identCommand_) XPLMCommandOnce(identCommand_);
    identActive_ = true;
    panelStatusFlags |= 0x10;
    identEnd_.startAt(XPLMGetElapsedTime() + kIdentSeconds);
}

void Radios::toggleTransponderStandby() {
    const unsigned mode = transponderModeRef_ ? unsigned(transponderModeRef_.get()) : 0;
    if (mode == 0 || mode == 1) {
        transponderModeRef_.set(2);
        own_.transponderMode = 'N';
    } else {
        transponderModeRef_.set(1);
        own_.transponderMode = 'S';
    }
}

} // namespace xwemp
