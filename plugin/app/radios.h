#pragma once
// The two COM radios and the transponder: what each COM is tuned to and who
// is heard there, the active COM, ident and standby, and the ATIS requests
// tuning leads to.
#include "plugin/app/own_aircraft_sampler.h"
#include "plugin/core/config_file.h"
#include "plugin/core/loop_timer.h"
#include "plugin/core/text_colors.h"
#include "plugin/network/net_session.h"
#include "plugin/network/station_list.h"
#include "plugin/xplane/dataref.h"

#include "XPLMUtilities.h"

#include <functional>
#include <string>
#include <vector>

namespace xwemp {

struct RadioHooks {
    std::function<void(TextColor, const std::string&)> printDebug;
    // Tuning the active COM away from a voice room leaves it.
    std::function<void()> leaveVoiceRoom;
};

class Radios {
  public:
    Radios(NetSession& session, StationList& stations, OwnState& own, const StartSettings& prefs)
        : session_(session), stations_(stations), own_(own), prefs_(prefs) {}

    RadioHooks hooks;

    void findDataRefs();
    // Takes over what the pilot set in the cockpit: the active COM and both frequencies.
    void followCockpit();
    // Ends an ident whose time is up.
    void endIdentIfDue(double now);

    int activeCom() const { return activeCom_; }
    int comFrequency(int com) const { return com == 2 ? com2Frequency_ : com1Frequency_; }
    const std::string& comStationName(int com) const {
        return com == 2 ? com2StationName_ : com1StationName_;
    }
    bool isIdentActive() const { return identActive_; }
    double identEndTime() const { return identEnd_.at(); }

    std::string activeComFrequencyText() const;
    std::string findStationNameOnFrequency(int frequency);
    // 3 guard, 1 COM1, 2 COM2, 0 none.
    int findRadioForFrequency(const std::string& frequencyText) const;
    // Station names still showing a frequency are looked up again.
    void refreshStationNames();
    // Both station names looked up again from their frequencies.
    void lookUpStationNames();
    std::string makeComLabel(int com);
    void listStations(std::vector<Station>& out, int sortMode);
    // name: the station picked, or empty to look one up.
    void tuneCom(int com, int frequency, std::string name);
    void setActiveCom(int com);
    void requestAtisOfTunedStations();
    void identSquawk();
    void toggleTransponderStandby();

  private:
    void print(TextColor color, const std::string& text) {
        if (hooks.printDebug) hooks.printDebug(color, text);
    }

    NetSession& session_;
    StationList& stations_;
    OwnState& own_;
    const StartSettings& prefs_;
    DataRef<int> com1FrequencyRef_, com2FrequencyRef_, audioPanelOutRef_, transponderModeRef_;
    // X-Plane's own ident command: the ident dataref is X-Plane's to set.
    XPLMCommandRef identCommand_ = nullptr;
    int activeCom_ = 1;
    int com1Frequency_ = 0;
    int com2Frequency_ = 0;
    std::string com1StationName_;
    std::string com2StationName_;
    bool identActive_ = false;
    LoopTimer identEnd_;
};

} // namespace xwemp
