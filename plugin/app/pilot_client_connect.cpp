// Connect, disconnect and what the own aircraft is and where it stands.
#include "plugin/core/log.h"
#include "plugin/core/own_aircraft.h"
#include "plugin/app/pilot_client.h"
#include "plugin/audio/sound_player.h"

#include "XPLMDataAccess.h"
#include "XPLMNavigation.h"
#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

namespace {

// The SDK asks for ID buffers of 256 characters.
constexpr size_t kNavIdBuffer = 256;

std::string navAidId(XPLMNavRef ref) {
    if (ref == XPLM_NAV_NOT_FOUND) return "";
    char id[kNavIdBuffer] = {};
    XPLMGetNavAidInfo(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, id, nullptr,
                      nullptr);
    id[sizeof(id) - 1] = '\0';
    return id;
}

} // namespace

void PilotClient::connect(const std::string& callsign, const std::string& vid,
                          const std::string& password, const std::string& realNameText,
                          bool hideAdm, const std::string& host, const std::string& port,
                          bool voice, bool followMeCar) {
    // A second socket must never be opened over a live one.
    if (session_.isSessionConnected()) disconnect();

    weatherInjector_.start();
    ownCallsign_ = callsign;
    followMeCar_ = followMeCar;
    cduWindow_.print(kYellow, "Connecting as " + callsign + " to " + host + "...", true);
    session_.login(host, port, ownCallsign_, vid, password, hideAdm,
                   simulatorCode(xplaneVersion_, followMeCar), realNameText);

    if (flightPlanPrefiled_)
        session_.sendPlaneInfo(makeModelText(planeIcao_, planeAirline_, planeLivery_));
    else
        getMessageDialog().showText(kNoFlightPlanWarning);

    if (prefs_.weather) {
        session_.subscribeWeather();
        weatherInjector_.start();
        nextWeatherChoice_ = XPLMGetElapsedTime() + 30;
    }
    prefs_.voice = voice;
    session_.sendVoiceCapability(voice);
    if (followMeCar) getFlightPlanDialog().setFollowMeCarMode(true);
    sendLightsIfDue();

    const double now = XPLMGetElapsedTime();
    nextPositionReport_.startAt(now + 5);
    nextPacketPoll_.startAt(now);
    enableConnectMenu(false);

    if (prefs_.multiplayer) {
        if (!multiplayer_.init(prefs_.p2pEnable, prefs_.maxSendBps, prefs_.maxRecvBps,
                               uint32_t(prefs_.forcedPort), defaultModelIcao_)) {
            cduWindow_.print(kRed, "Failed to initialize Multiplayer: " + multiplayer_.errorText(),
                             true);
            prefs_.multiplayer = false;
        }
        multiplayer_.detectNat(prefs_.stunServer);
        if (prefs_.multiplayer && !multiplayer_.enable())
            cduWindow_.print(kRed, "Failed to start multiplayer: " + multiplayer_.errorText(),
                             true);
    }
    if (!voiceStarted_ && prefs_.voice) {
        voiceControl_.startClient(voiceLibraryLoaded_);
        voiceStarted_ = true;
    }
}

void PilotClient::disconnect() {
    const bool byPilot = session_.isSessionConnected();
    if (byPilot) session_.logoff();
    // The log keeps why every session ended, once; a disconnect with no session
    // and no reason left (at disable or stop) has nothing to add.
    const std::string reason = byPilot ? "by the pilot" : session_.takeEndReason();
    if (!reason.empty()) logText("X-Wemp: Disconnected (" + reason + ")\r\n");
    SoundPlayer::play("disconnect.wav");
    cduWindow_.print(kWhite, "Disconnected", true);
    messageOverlay_.addText(kWhite, "Disconnected");
    nextPacketPoll_.stop();
    nextPositionReport_.stop();
    stationList_.clear();
    weatherStationDB_.clearStations();
    multiplayer_.removeAllPilots();
    weatherInjector_.start();
    enableConnectMenu(true);
    if (voiceStarted_ && prefs_.voice && inVoiceRoom_ && !voiceClientQuit_)
        voiceControl_.disconnect(voiceLibraryLoaded_);
    getFlightPlanDialog().setFollowMeCarMode(false);
    followMeCar_ = false;
    session_.sendPlaneInfo(makeModelText(planeIcao_, planeAirline_, planeLivery_));
    if (flightPlanFiled_) flightPlanPrefiled_ = true;
    radios_.lookUpStationNames();
}

void PilotClient::identifyOwnAircraft() {
    sampler_.readEngineCount();
    const std::string icao = ByteDataRef("sim/aircraft/view/acf_ICAO").text(40);
    printDebug(kWhite, "Your ICAO: " + icao);
    planeIcao_ = icao;
    getFlightPlanDialog().setAircraftTypeFromSim();
    printDebug(kWhite, "Your Tailnumber: " + ByteDataRef("sim/aircraft/view/acf_tailnum").text(40));
}

void PilotClient::identifyAirport() {
    float latitude = float(DataRef<double>("sim/flightmodel/position/latitude").get());
    float longitude = float(DataRef<double>("sim/flightmodel/position/longitude").get());
    nearestAirport_ = navAidId(
        XPLMFindNavAid(nullptr, nullptr, &latitude, &longitude, nullptr, xplm_Nav_Airport));
    printDebug(kWhite, "Your Airport: " + nearestAirport_);

    destinationAirport_ = navAidId(XPLMGetGPSDestination());
    printDebug(kWhite, "Your GPS destination: " + destinationAirport_);

    fmsRoute_.clear();
    DataRef<int>("sim/aircraft/overflow/acf_has_FMSx").get();
    const int entries = XPLMCountFMSEntries();
    for (int i = 0; i < entries; ++i) {
        XPLMNavType type = xplm_Nav_Unknown;
        char id[kNavIdBuffer] = {};
        XPLMNavRef ref = XPLM_NAV_NOT_FOUND;
        int altitude = 0;
        float lat = 0, lon = 0;
        XPLMGetFMSEntryInfo(i, &type, id, &ref, &altitude, &lat, &lon);
        id[sizeof(id) - 1] = '\0';
        printDebug(kWhite, std::string("Your FMS destination: ") + id);
        if (i == 0) {
            if (type == xplm_Nav_Airport) nearestAirport_ = id;
        } else if (type == xplm_Nav_Airport) {
            destinationAirport_ = id;
        } else if (type != xplm_Nav_Unknown) {
            fmsRoute_ += std::string(id) + " ";
        }
        if (type == xplm_Nav_Unknown) break;
    }
    getFlightPlanDialog().onAirportChanged();
}

} // namespace xwemp
