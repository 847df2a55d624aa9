// The every-frame loop and its timers: position reports, the packet poll, the
// once-a-second tick and the slower jobs.
#include "plugin/core/nav_helpers.h"
#include "plugin/core/own_aircraft.h"
#include "plugin/app/pilot_client.h"
#include "plugin/ui/panel_graphics.h"

#include "XPLMDataAccess.h"
#include "XPLMPlanes.h"
#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

namespace {

constexpr double kReportPeriod = 5;
constexpr double kPollPeriod = 0.2;
constexpr double kServerListPollPeriod = 5;
constexpr float kServerListTimeout = 30;
constexpr double kWeatherChoicePeriod = 30;
constexpr double kAtisPeriod = 1.2;
constexpr double kLightsSendPeriod = 5;
constexpr double kMetresToFeet = 3.2808399;
constexpr double kNearStationNm = 60;

} // namespace

void PilotClient::onFlightLoop() {
    // Queued lines go out and login deadlines run every frame, never waiting.
    session_.pump(XPLMGetElapsedTime());
    if (nextPositionReport_.isDue(XPLMGetElapsedTime())) sendPositionReport();
    if (nextPacketPoll_.isDue(XPLMGetElapsedTime())) processPackets();
    if (XPLMGetElapsedTime() >= nextSecondTick_) onSecondTick();

    radios_.endIdentIfDue(XPLMGetElapsedTime());

    double now = XPLMGetElapsedTime();
    if (downloadRunning_ && now > nextServerListPoll_) {
        nextServerListPoll_ = now + kServerListPollPeriod;
        switch (download_.poll(float(now), kServerListTimeout)) {
        case HttpDownload::kDone:
            downloadRunning_ = false;
            break;
        case HttpDownload::kFailed:
            cduWindow_.print(kRed, "Failed to download server list", true);
            downloadRunning_ = false;
            break;
        default:
            break;
        }
    }

    now = XPLMGetElapsedTime();
    if (now > nextWeatherChoice_ && prefs_.weather) {
        nextWeatherChoice_ = now + kWeatherChoicePeriod;
        updateWeatherStation(now);
    }
    const bool online = session_.isSessionConnected() && session_.isRegistered();
    now = XPLMGetElapsedTime();
    if (now > nextWeatherStep_ && prefs_.weather && online) {
        nextWeatherStep_ = now + 1;
        if (weatherInjector_.isStarted() && weatherInjector_.hasTarget()) weatherInjector_.step();
    }
    now = XPLMGetElapsedTime();
    if (now > nextAtisRequest_ && online) {
        requestAtisOfTunedStations();
        nextAtisRequest_ = now + kAtisPeriod;
    }

    if (!aircraftCountChecked_) {
        aircraftCountChecked_ = true;
        int total = 0, active = 0;
        XPLMPluginID controller = 0;
        XPLMCountAircraft(&total, &active, &controller);
        if (total < 4) {
            const std::string warning =
                "Warning: TCAS will show " + std::to_string(total) + " targets only";
            cduWindow_.print(kYellow, warning, true);
            getMessageDialog().showText(warning +
                                        ". If you need more, increase the number of airplanes "
                                        "in the rendering settings.");
        }
    }

    multiplayer_.update();
}

void PilotClient::sendPositionReport() {
    onSecondTick();
    const OwnState& own_ = sampler_.state();
    const char mode = radios_.isIdentActive() ? 'Y' : char(own_.transponderMode);
    session_.sendPosition(mode, own_.squawk, float(own_.latitude), float(own_.longitude),
                          truncateToInt(own_.elevation * kMetresToFeet),
                          truncateToInt(double(own_.groundSpeed)), -own_.pitch, -own_.bank,
                          own_.heading, own_.onGround, truncateToInt(pressureAltitude()));
    nextPositionReport_.advance(kReportPeriod, XPLMGetElapsedTime());
    if (flightPlanPrefiled_ && session_.sendFlightPlan(flightPlan_)) flightPlanPrefiled_ = false;
}

void PilotClient::onSecondTick() {
    sampler_.samplePosition();
    sampler_.sampleTransponder();
    radios_.followCockpit();

    const double now = XPLMGetElapsedTime();
    if (now > lastLightsSend_ + kLightsSendPeriod) sendLightsIfDue();
    cduWindow_.buildPage();

    for (auto it = chatWindows_.begin(); it != chatWindows_.end();) {
        if ((*it)->isVisible()) {
            ++it;
            continue;
        }
        delete *it;
        chatWindows_.erase(it);
        it = chatWindows_.begin();
    }

    nextSecondTick_ += 1;
    if (nextSecondTick_ < now) nextSecondTick_ = now + 1;
}

void PilotClient::sendLightsIfDue() {
    const double now = XPLMGetElapsedTime();
    if (lastLightsSend_ + kLightsSendPeriod > now) return;
    lastLightsSend_ = now;
    if (session_.sendSurfaceFlags(sampler_.updateLightsWord())) lastLightsSend_ = now;
}

void PilotClient::updateWeatherStation(double now) {
    const OwnState& own_ = sampler_.state();
    const float elevation = float(own_.elevation);
    const float ground = float(own_.groundElevation);
    const std::vector<WeatherStation> stations =
        weatherStationDB_.listValidStations(own_.latitude, own_.longitude, now);
    if (stations.empty() || stations.front().distance > kNearStationNm) {
        const WeatherStation global = weatherStationDB_.getStation("GLOB", now);
        if (global.isValid()) {
            weatherInjector_.setTarget(global, elevation, ground);
            currentStation_ = global;
        }
        return;
    }
    currentStation_.distance =
        currentStation_.name == "GLOB" || !currentStation_.isValid()
            ? 9999
            : greatCircleDistanceNm(own_.latitude, own_.longitude, currentStation_.latitude,
                                    currentStation_.longitude);
    if (!stations.front().sameReport(currentStation_)) {
        currentStation_ = stations.front();
        weatherInjector_.setTarget(currentStation_, elevation, ground);
    }
}

} // namespace xwemp
