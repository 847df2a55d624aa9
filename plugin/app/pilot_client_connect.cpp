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

constexpr const char* kNoFlightPlanWarning =
    "WARNING: You are connecting without a flight plan. Please submit one (Plugins -> X-Wemp -> "
    "Send flightplan)";

// A byte dataref as text: at most maxBytes, up to the first zero byte.
std::string readBytesText(const char* name, int maxBytes) {
    std::string buffer(size_t(maxBytes), '\0');
    const int n = XPLMGetDatab(XPLMFindDataRef(name), buffer.data(), 0, maxBytes);
    buffer.resize(size_t(std::clamp(n, 0, maxBytes)));
    return buffer.substr(0, buffer.find('\0'));
}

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

    if (weather_) {
        session_.subscribeWeather();
        weatherInjector_.start();
        nextWeatherChoice_ = XPLMGetElapsedTime() + 30;
    }
    voice_ = voice;
    session_.sendVoiceCapability(voice);
    if (followMeCar) getFlightPlanDialog().setFollowMeCarMode(true);
    sendLightsIfDue();

    const double now = XPLMGetElapsedTime();
    nextPositionReport_.startAt(now + 5);
    nextPacketPoll_.startAt(now);
    enableConnectMenu(false);

    if (multiplayer_on_) {
        if (!multiplayer_.init(p2pEnable_, maxSendBps_, maxRecvBps_, uint32_t(forcedPort_),
                               defaultModelIcao_)) {
            cduWindow_.print(kRed, "Failed to initialize Multiplayer: " + multiplayer_.errorText(),
                             true);
            multiplayer_on_ = false;
        }
        multiplayer_.detectNat(stunServer_);
        if (multiplayer_on_ && !multiplayer_.enable())
            cduWindow_.print(kRed, "Failed to start multiplayer: " + multiplayer_.errorText(),
                             true);
    }
    if (!voiceStarted_ && voice_) {
        voiceControl_.startClient(voiceLibraryLoaded_);
        voiceStarted_ = true;
    }
}

void PilotClient::disconnect() {
    const bool byPilot = session_.isSessionConnected();
    if (byPilot) session_.logoff();
    // The log keeps why every session ended; the reason was already printed.
    const std::string reason = byPilot ? "by the pilot" : session_.endReason();
    logText("X-Wemp: Disconnected" + (reason.empty() ? std::string() : " (" + reason + ")") +
            "\r\n");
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
    if (voiceStarted_ && voice_ && inVoiceRoom_ && !voiceClientQuit_)
        voiceControl_.disconnect(voiceLibraryLoaded_);
    getFlightPlanDialog().setFollowMeCarMode(false);
    followMeCar_ = false;
    session_.sendPlaneInfo(makeModelText(planeIcao_, planeAirline_, planeLivery_));
    if (flightPlanFiled_) flightPlanPrefiled_ = true;
    com1StationName_ = findStationNameOnFrequency(com1Frequency_);
    com2StationName_ = findStationNameOnFrequency(com2Frequency_);
}

void PilotClient::identifyOwnAircraft() {
    // Nothing indexes per-engine arrays beyond the eight X-Plane has.
    engineCount_ =
        std::clamp(XPLMGetDatai(XPLMFindDataRef("sim/aircraft/engine/acf_num_engines")), 0, 8);
    const std::string icao = readBytesText("sim/aircraft/view/acf_ICAO", 40);
    printDebug(kWhite, "Your ICAO: " + icao);
    planeIcao_ = icao;
    getFlightPlanDialog().setAircraftTypeFromSim();
    printDebug(kWhite, "Your Tailnumber: " + readBytesText("sim/aircraft/view/acf_tailnum", 40));
}

void PilotClient::identifyAirport() {
    float latitude = float(XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/latitude")));
    float longitude = float(XPLMGetDatad(XPLMFindDataRef("sim/flightmodel/position/longitude")));
    nearestAirport_ = navAidId(
        XPLMFindNavAid(nullptr, nullptr, &latitude, &longitude, nullptr, xplm_Nav_Airport));
    printDebug(kWhite, "Your Airport: " + nearestAirport_);

    destinationAirport_ = navAidId(XPLMGetGPSDestination());
    printDebug(kWhite, "Your GPS destination: " + destinationAirport_);

    fmsRoute_.clear();
    XPLMGetDatai(XPLMFindDataRef("sim/aircraft/overflow/acf_has_FMSx"));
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

bool PilotClient::isAutopilotOn() const {
    return XPLMGetDatai(refs_.autopilotMode) == 2 && XPLMGetDatai(refs_.autopilotState) != 0;
}

std::string PilotClient::describeAutopilotModes() const {
    return describeAutopilotState(XPLMGetDatai(refs_.autopilotState));
}

} // namespace xwemp
