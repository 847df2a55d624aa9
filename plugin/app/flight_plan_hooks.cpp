#include "plugin/app/flight_plan_hooks.h"

#include "plugin/app/pilot_client.h"
#include "plugin/core/folders.h"

namespace xwemp {

FlightPlanDialogHooks flightPlanDialogHooks(PilotClient& client) {
    FlightPlanDialogHooks h;
    h.plan = [&client]() -> FlightPlan& { return client.flightPlan(); };
    h.aircraftTypes = &client.aircraftTypes();
    h.airlines = &client.airlines();
    h.defaultPlanPath =
        resourceDirectory() + "Flightplans" + std::string(1, kDirSeparator) + "Default.fpl";
    h.isOnline = [&client] {
        return client.session().isSessionConnected() && client.session().isRegistered();
    };
    h.ownCallsign = [&client] { return client.ownCallsign(); };
    h.realName = [&client] { return client.realName(); };
    h.remember = [&client](const std::string& callsign, const std::string& name) {
        client.setOwnCallsign(callsign);
        client.setRealName(name);
    };
    h.simAircraftType = [&client] { return client.planeIcao(); };
    h.identifyOwnAircraft = [&client] { client.identifyOwnAircraft(); };
    h.showError = [&client](const std::string& text) {
        client.cduWindow().print(kYellow, text, true);
        client.getMessageDialog().showText(text);
    };
    h.setPlaneInfo = [&client](const std::string& icao, const std::string& airline,
                               const std::string& livery) {
        client.setPlaneInfo(icao, airline, livery);
    };
    h.fileFlightPlan = [&client] { client.fileFlightPlan(); };
    h.afterFiling = [&client] {
        client.getConnectDialog().fillIdentity();
        client.getConnectDialog().hide();
    };
    h.openFmc = [&client](const std::string& departure, const std::string& destination,
                          const std::string& route, int altitude) {
        client.getFmcDialog().show();
        client.getFmcDialog().setFromFlightPlan(departure, destination, route, altitude);
    };
    return h;
}

} // namespace xwemp
