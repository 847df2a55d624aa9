// What the main window's pages read and do in the client.
#include "plugin/app/pilot_client.h"

namespace xwemp {

CduHooks PilotClient::makeCduHooks() {
    CduHooks h;
    h.activeCom = [this] { return radios_.activeCom(); };
    h.comFrequency = [this](int com) { return comFrequency(com); };
    h.makeComLabel = [this](int com) { return makeComLabel(com); };
    h.listStations = [this](std::vector<Station>& out, int sortOrder) {
        listStations(out, sortOrder);
    };
    h.tuneCom = [this](int com, int frequency, const std::string& callsign) {
        tuneCom(com, frequency, callsign);
    };
    h.setActiveCom = [this](int com) { setActiveCom(com); };
    h.toggleTransponderStandby = [this] { toggleTransponderStandby(); };
    h.identSquawk = [this] { identSquawk(); };
    h.isConnected = [this] { return session_.isSessionConnected(); };
    h.isOnline = [this] { return session_.isSessionConnected() && session_.isRegistered(); };
    h.ownCallsign = [this] { return session_.getCallsign(); };
    h.requestWeatherReport = [this](int kind, const std::string& station) {
        session_.requestWeatherReport(kind, station);
    };
    h.sendQuery = [this](const std::string& callsign, const std::string& query) {
        session_.sendQuery(callsign, query);
    };
    h.departureAirport = [this] { return flightPlan_.depIcao; };
    h.destinationAirport = [this] { return flightPlan_.destIcao; };
    h.weatherStationName = [this] { return weatherInjector_.stationName(); };
    h.isOn = [this](CduSwitch s) {
        switch (s) {
        case CduSwitch::RadioCoupling:
            return isRadioCoupling();
        case CduSwitch::Weather:
            return isWeatherEnabled();
        case CduSwitch::Multiplayer:
            return isMultiplayerEnabled();
        case CduSwitch::Tagging:
            return isTagging();
        case CduSwitch::PrivateMessageSound:
            return isPrivateMessageSound();
        case CduSwitch::Voice:
            return isVoiceEnabled();
        case CduSwitch::DebugConsole:
            return isDebugConsoleVisible();
        }
        return false;
    };
    h.set = [this](CduSwitch s, bool on) {
        switch (s) {
        case CduSwitch::RadioCoupling:
            setRadioCoupling(on);
            break;
        case CduSwitch::Weather:
            setWeatherEnabled(on);
            break;
        case CduSwitch::Multiplayer:
            setMultiplayerEnabled(on);
            break;
        case CduSwitch::Tagging:
            setTagging(on);
            break;
        case CduSwitch::PrivateMessageSound:
            setPrivateMessageSound(on);
            break;
        case CduSwitch::Voice:
            setVoiceEnabled(on);
            break;
        case CduSwitch::DebugConsole:
            setDebugConsoleVisible(on);
            break;
        }
    };
    h.showConnectDialog = [this] { getConnectDialog().show(); };
    h.showDisconnectDialog = [this] { getDisconnectDialog().show(); };
    h.showFlightPlanDialog = [this] { getFlightPlanDialog().show(); };
    h.toggleTcas = [this] { tcas_.toggleDisplay(); };
    h.revision = revision_;
    return h;
}

} // namespace xwemp
