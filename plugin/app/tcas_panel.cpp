// The TCAS display and the status panel: what they read from the client.
// Traffic reaches the display through the multiplayer manager's hooks.
#include "plugin/app/pilot_client.h"
#include "plugin/ui/panel_graphics.h"

namespace xwemp {

void PilotClient::connectTcasHooks() {
    TcasHooks h;
    h.mainWindowVisible = [this] { return cduWindow_.isVisible(); };
    h.ownAircraft = [this] {
        TcasOwnAircraft a;
        a.latitude = own_.latitude;
        a.longitude = own_.longitude;
        a.elevationM = own_.elevation;
        a.headingDeg = own_.heading;
        a.groundSpeedKt = own_.groundSpeed;
        a.heightAglM = own_.heightAgl;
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
