#pragma once
// What the main window's pages read and do in the rest of the plug-in. The
// application fills these; an empty function reads as 0, false or "" and
// does nothing, so the window also works alone.
#include "plugin/network/station_list.h"

#include <functional>
#include <string>
#include <vector>

namespace xwemp {

// The switches the SYSTEM and PREFERENCES pages show and flip.
enum class CduSwitch {
    RadioCoupling,
    Weather,
    Multiplayer,
    Tagging,
    PrivateMessageSound,
    Voice,
    DebugConsole,
};

struct CduHooks {
    // Radios and transponder.
    std::function<int()> activeCom;
    std::function<int(int com)> comFrequency;
    std::function<std::string(int com)> makeComLabel;
    std::function<void(std::vector<Station>& out, int sortOrder)> listStations;
    std::function<void(int com, int frequency, const std::string& callsign)> tuneCom;
    std::function<void(int com)> setActiveCom;
    std::function<void()> toggleTransponderStandby;
    std::function<void()> identSquawk;

    // Session.
    std::function<bool()> isConnected;
    // Connected and the login registered by the server.
    std::function<bool()> isOnline;
    std::function<std::string()> ownCallsign;
    // kind: 0 METAR, 1 TAF, 2 short TAF.
    std::function<void(int kind, const std::string& station)> requestWeatherReport;
    std::function<void(const std::string& callsign, const std::string& query)> sendQuery;

    // Flight plan and weather.
    std::function<std::string()> departureAirport;
    std::function<std::string()> destinationAirport;
    // The station whose weather is applied; empty for none.
    std::function<std::string()> weatherStationName;

    // Switches.
    std::function<bool(CduSwitch)> isOn;
    std::function<void(CduSwitch, bool)> set;

    // Dialogs and displays.
    std::function<void()> showConnectDialog;
    std::function<void()> showDisconnectDialog;
    std::function<void()> showFlightPlanDialog;
    std::function<void()> toggleTcas;

    std::string revision;
};

} // namespace xwemp
