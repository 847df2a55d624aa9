#pragma once
// The plug-in's one application object: it owns the session, the flight plan,
// every window and dialog, the databases, the weather and multiplayer parts,
// the own-aircraft sampler, the radios and the packet dispatcher, and wires
// them together; it holds the loop's timers and the preferences.
#include "plugin/app/debug_console.h"
#include "plugin/app/own_aircraft_sampler.h"
#include "plugin/app/packet_dispatch.h"
#include "plugin/app/published_datarefs.h"
#include "plugin/app/radios.h"
#include "plugin/core/config_file.h"
#include "plugin/network/http_download.h"
#include "plugin/core/loop_timer.h"
#include "plugin/core/microsecond_clock.h"
#include "plugin/network/net_session.h"
#include "plugin/network/radio_text.h"
#include "plugin/network/station_list.h"
#include "plugin/multiplayer/multiplayer_manager.h"
#include "plugin/ui/cdu_window.h"
#include "plugin/ui/chat_window.h"
#include "plugin/ui/connect_dialog.h"
#include "plugin/ui/dialogs.h"
#include "plugin/network/flight_plan.h"
#include "plugin/ui/message_overlay.h"
#include "plugin/core/reference_data.h"
#include "plugin/ui/tcas.h"
#include "plugin/core/text_colors.h"
#include "plugin/audio/voice_control.h"
#include "plugin/weather/weather_injector.h"
#include "plugin/weather/weather_station.h"
#include "plugin/weather/weather_station_db.h"
#include "plugin/xplane/dataref.h"
#include "sdk/secrets/secret_store.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace xwemp {

class PilotClient {
  public:
    static constexpr size_t kDebugLineLimit = DebugConsole::kLineLimit;

    PilotClient();
    ~PilotClient();
    PilotClient(const PilotClient&) = delete;
    PilotClient& operator=(const PilotClient&) = delete;

    void start();
    void stop();
    void onEnable();
    // The web host of the server list: [NETWORK] STATUSHOST, else the built-in one.
    std::string statusWebHost() const;
    void onDisable();
    void onFlightLoop();

    void disconnect();
    void identifyOwnAircraft();
    void identifyAirport();
    void fileFlightPlan();
    void setPlaneInfo(const std::string& icao, const std::string& airline,
                      const std::string& livery);
    bool isAutopilotOn() const { return sampler_.isAutopilotOn(); }
    std::string describeAutopilotModes() const { return sampler_.describeAutopilotModes(); }

    // ---- connect, disconnect and the main loop ----
    // realNameText is the real name, a blank and the base airport.
    void connect(const std::string& callsign, const std::string& vid, const std::string& password,
                 const std::string& realNameText, bool hideAdm, const std::string& host,
                 const std::string& port, bool voice, bool followMeCar);
    void sendPositionReport();
    void onSecondTick();
    // Reads the own position into ownState(), and into sample when given
    // (stamped with the microsecond clock); returns the on-ground flag.
    bool sampleOwnPosition(PositionSample* sample = nullptr) {
        return sampler_.samplePosition(sample);
    }
    uint32_t updateLightsWord() { return sampler_.updateLightsWord(); }
    void sendLightsIfDue();
    double pressureAltitude() const { return sampler_.pressureAltitude(); }
    void updateWeatherStation(double now);
    // The connect dialog keeps the pilot's name as last entered.
    void setRealName(const std::string& name) { realName_ = name; }
    void setOwnCallsign(const std::string& callsign) { ownCallsign_ = callsign; }
    bool isFollowMeCar() const { return followMeCar_; }
    int engineCount() const { return sampler_.engineCount(); }
    int activeCom() const { return radios_.activeCom(); }
    int comFrequency(int com) const { return radios_.comFrequency(com); }
    const std::string& comStationName(int com) const { return radios_.comStationName(com); }
    bool isIdentActive() const { return radios_.isIdentActive(); }
    const std::string& nearestAirport() const { return nearestAirport_; }
    const std::string& destinationAirport() const { return destinationAirport_; }
    const std::string& fmsRoute() const { return fmsRoute_; }
    const WeatherStation& currentWeatherStation() const { return currentStation_; }
    // ---- end of connect, disconnect and the main loop ----

    // Main window toggle of the hot key and the menu.
    void toggleMainWindow();

    // Debug console.
    void printDebug(TextColor color, const std::string& text, bool enabled = true);
    bool isDebugConsoleVisible() const;
    void setDebugConsoleVisible(bool visible);
    const std::deque<TextLine>& debugLines() const { return debugConsole_.lines(); }

    // Dialogs, created on first use and kept until the client goes.
    ConnectDialog& getConnectDialog();
    DisconnectDialog& getDisconnectDialog();
    FlightPlanDialog& getFlightPlanDialog();
    FmcDialog& getFmcDialog();
    MessageDialog& getMessageDialog();
    DatarefInspector& getDatarefInspector();
    void hideChatWindow(ChatWindow* window);

    // Preference switches: each writes its key to "X-Wemp.conf".
    void setTagging(bool on);
    void setMultiplayerEnabled(bool on);
    void setPrivateMessageSound(bool on);
    void setRadioCoupling(bool on);
    void setVoiceEnabled(bool on);
    void setWeatherEnabled(bool on);

    // The Plugins menu entry built by the entry unit.
    void setMenu(void* menu, int connectItem, int disconnectItem, int flightPlanItem);
    void enableConnectMenu(bool connectEnabled);

    // The full path of "X-Wemp.conf".
    std::string configPath() const;
    // Tests put an in-memory store here; the default is the system's.
    void setSecretStore(std::unique_ptr<SecretStore> store) { secretStore_ = std::move(store); }
    SecretStore& secretStore() { return *secretStore_; }

    NetSession& session() { return session_; }
    FlightPlan& flightPlan() { return flightPlan_; }
    CduWindow& cduWindow() { return cduWindow_; }
    MessageOverlay& messageOverlay() { return messageOverlay_; }
    Tcas& tcas() { return tcas_; }
    const std::vector<ChatWindow*>& chatWindows() const { return chatWindows_; }
    MicrosecondClock& clock() { return clock_; }
    WeatherInjector& weatherInjector() { return weatherInjector_; }
    StationList& stationList() { return stationList_; }
    WeatherStationDB& weatherStationDB() { return weatherStationDB_; }
    MultiplayerManager& multiplayer() { return multiplayer_; }
    HttpDownload& download() { return download_; }
    PublishedDatarefs& publishedDatarefs() { return publishedDatarefs_; }
    const AircraftTypeDB& aircraftTypes() const { return aircraftTypes_; }
    const AirlineDB& airlines() const { return airlines_; }
    const NavaidFinder& navaidFinder() const { return navaidFinder_; }
    OwnAircraftSampler& ownAircraft() { return sampler_; }
    Radios& radios() { return radios_; }
    PacketDispatcher& packets() { return packets_; }

    bool isVoiceEnabled() const { return prefs_.voice; }
    bool isRadioCoupling() const { return prefs_.coupling; }
    bool isWeatherEnabled() const { return prefs_.weather; }
    bool isMultiplayerEnabled() const { return prefs_.multiplayer; }
    bool isTagging() const { return prefs_.tagging; }
    bool isPrivateMessageSound() const { return prefs_.privateMessageSound; }
    bool isFixedWindLayer() const { return prefs_.fixedWindLayer; }
    int maxVisibility() const { return prefs_.maxVisibility; }
    int turbulence() const { return prefs_.turbulence; }
    bool isP2pEnabled() const { return prefs_.p2pEnable; }
    int forcedPort() const { return prefs_.forcedPort; }
    int maxSendBps() const { return prefs_.maxSendBps; }
    int maxRecvBps() const { return prefs_.maxRecvBps; }
    int planeResolution() const { return prefs_.resolution; }
    const std::string& stunServer() const { return prefs_.stunServer; }
    const std::string& defaultModelIcao() const { return defaultModelIcao_; }
    const std::string& revision() const { return revision_; }
    int xplaneVersion() const { return xplaneVersion_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    const std::string& planeIcao() const { return planeIcao_; }
    bool isFlightPlanFiled() const { return flightPlanFiled_; }
    bool isFlightPlanPrefiled() const { return flightPlanPrefiled_; }
    bool isDownloadRunning() const { return downloadRunning_; }
    const LoopTimer& positionReportTimer() const { return nextPositionReport_; }
    const LoopTimer& packetPollTimer() const { return nextPacketPoll_; }
    const std::string& ownCallsign() const { return ownCallsign_; }
    const std::string& realName() const { return realName_; }

    // ---- Packets, ATC stations, radios and transponder ----
    // The packet poll: hands every waiting packet to its handler.
    void processPackets() { packets_.processPackets(); }
    void sendP2pRequest(const std::string& callsign, const std::string& payload, int mode,
                        const std::string& extra);
    void sendP2pReply(const std::string& callsign, const std::string& payload, int mode,
                      const std::string& extra);

    static std::string formatComFrequency(int frequency) {
        return xwemp::formatComFrequency(frequency);
    }
    std::string activeComFrequencyText() const { return radios_.activeComFrequencyText(); }
    // 3 guard, 1 COM1, 2 COM2, 0 none.
    int findRadioForFrequency(const std::string& frequencyText) const {
        return radios_.findRadioForFrequency(frequencyText);
    }
    std::string makeComLabel(int com) { return radios_.makeComLabel(com); }
    void listStations(std::vector<Station>& out, int sortMode) {
        radios_.listStations(out, sortMode);
    }
    // name: the station picked, or empty to look one up.
    void tuneCom(int com, int frequency, std::string name) {
        radios_.tuneCom(com, frequency, std::move(name));
    }
    void setActiveCom(int com) { radios_.setActiveCom(com); }
    void requestAtisOfTunedStations() { radios_.requestAtisOfTunedStations(); }
    void sendComText(const std::string& text);
    void identSquawk() { radios_.identSquawk(); }
    void toggleTransponderStandby() { radios_.toggleTransponderStandby(); }
    void executeDotCommand(const std::string& text);
    // A new chat window for callsign, placed below and right of the newest.
    ChatWindow& openChatWindow(const std::string& callsign);

    double identEndTime() const { return radios_.identEndTime(); }
    const std::string& lastPrivateSender() const { return packets_.lastPrivateSender(); }
    bool isInVoiceRoom() const { return inVoiceRoom_; }
    VoiceControl& voiceControl() { return voiceControl_; }

    using OwnState = xwemp::OwnState;
    const OwnState& ownState() const { return sampler_.state(); }

  private:
    void connectHooks();
    ConnectDialogHooks connectDialogHooks();
    CduHooks makeCduHooks();
    void connectTcasHooks();
    // Points the status panel at the main window and the TCAS display, or at nothing.
    void attachStatusPanel(bool attach);
    // Into the main window and the message overlay.
    void show(TextColor color, const std::string& text);
    void leaveVoiceRoom();
    void readStartConfig();
    bool writeFlag(const char* section, const char* key, bool on);

    // Members in construction order; several constructors read files.
    LoopTimer nextPositionReport_;
    LoopTimer nextPacketPoll_;
    double nextSecondTick_ = 0;
    int connectMenuItem_ = -1;
    int disconnectMenuItem_ = -1;
    int flightPlanMenuItem_ = -1;
    void* menu_ = nullptr;
    DebugConsole debugConsole_;
    NetSession session_;
    FlightPlan flightPlan_;
    HotKey hotKey_;
    CduWindow cduWindow_;
    MessageOverlay messageOverlay_;
    Tcas tcas_;
    std::vector<ChatWindow*> chatWindows_;
    int charWidth_ = 0;
    int charHeight_ = 0;
    std::string realName_;
    std::string ownCallsign_;
    AircraftTypeDB aircraftTypes_;
    AirlineDB airlines_;
    MicrosecondClock clock_;
    bool followMeCar_ = false;
    bool voiceClientQuit_ = false;
    WeatherInjector weatherInjector_;
    std::string planeIcao_;
    std::string planeAirline_;
    std::string planeLivery_;
    std::string nearestAirport_;
    std::string destinationAirport_;
    std::string fmsRoute_;
    std::unique_ptr<ConnectDialog> connectDialog_;
    std::unique_ptr<DisconnectDialog> disconnectDialog_;
    std::unique_ptr<FlightPlanDialog> flightPlanDialog_;
    bool flightPlanPrefiled_ = false;
    bool flightPlanFiled_ = false;
    std::unique_ptr<FmcDialog> fmcDialog_;
    std::unique_ptr<MessageDialog> messageDialog_;
    std::unique_ptr<DatarefInspector> datarefInspector_;
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    double lastLightsSend_ = 0;
    StationList stationList_;
    double nextAtisRequest_ = 0;
    WeatherStationDB weatherStationDB_;
    WeatherStation currentStation_;
    double nextWeatherChoice_ = 0;
    double nextWeatherStep_ = 0;
    // The switches and numbers of "X-Wemp.conf" as read at start and changed since.
    StartSettings prefs_;
    bool voiceStarted_ = false;
    bool inVoiceRoom_ = false;
    VoiceControl voiceControl_;
    bool voiceLibraryLoaded_ = false; // set by the voice library's loader in the constructor
    MultiplayerManager multiplayer_;
    HttpDownload download_;
    bool downloadRunning_ = false;
    NavaidFinder navaidFinder_;
    std::string defaultModelIcao_ = "A320";
    std::string revision_ = kPluginRevision;
    int xplaneVersion_ = 0;
    std::unique_ptr<SecretStore> secretStore_;
    // The main loop's own state.
    double nextServerListPoll_ = 0;
    bool aircraftCountChecked_ = false;
    // The parts, last: they hold references to the members above.
    OwnAircraftSampler sampler_{clock_};
    Radios radios_{session_, stationList_, sampler_.state(), prefs_};
    PacketDispatcher packets_{PacketDispatchParts{session_, stationList_, radios_, multiplayer_,
                                                  weatherStationDB_, flightPlan_, prefs_,
                                                  chatWindows_, nextPacketPoll_}};
    // Its accessors read the members above.
    PublishedDatarefs publishedDatarefs_{*this};
};

} // namespace xwemp
