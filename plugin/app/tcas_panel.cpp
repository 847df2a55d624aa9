// The TCAS display and the status panel: what they read from the client.
// Traffic reaches the display through the multiplayer manager's hooks.
#include "plugin/app/pilot_client.h"
#include "plugin/ui/panel_graphics.h"

namespace xwemp {

void PilotClient::connectTcasHooks() {
    TcasHooks h;
    h.mainWindowVisible = [this] { return cduWindow_.isVisible(); };
    h.ownAircraft = [this] {
        const OwnState& own = ownState();
        TcasOwnAircraft a;
        a.latitude = own.latitude;
        a.longitude = own.longitude;
        a.elevationM = own.elevation;
        a.headingDeg = own.heading;
        a.groundSpeedKt = own.groundSpeed;
        a.heightAglM = own.heightAgl;
        return a;
    };
    tcas_.setHooks(std::move(h));
}

void PilotClient::attachStatusPanel(bool attach) {
    PanelSources sources;
    if (attach) {
        sources.panelOrigin = [this](int& left, int& bottom) {
            left = cduWindow_.left();
            bottom = cduWindow_.bottom();
        };
        sources.tcas = &tcas_;
    }
    PanelGraphics::setSources(std::move(sources));
}

} // namespace xwemp
