// MAIN: both radios, the console and the way to the other pages.
#include "plugin/network/radio_text.h"
#include "plugin/ui/cdu_window.h"
#include "plugin/ui/panel_graphics.h"

namespace xwemp {

namespace {
constexpr uint8_t kOnlineFlag = 0x04;
}

void CduWindow::buildMainPage() {
    const bool online = call(hooks_.isOnline);
    if (online)
        panelStatusFlags |= kOnlineFlag;
    else
        panelStatusFlags &= uint8_t(~kOnlineFlag);

    addLine(kCentre, 0, kDarkGreen, "MAIN");
    addLine(kLeft, 0, kDarkGreen, "VHF1 " + formatComFrequency(call(hooks_.comFrequency, 1)));
    addLine(kCentre, 1, kYellow, "WxStat:" + call(hooks_.weatherStationName));
    addLine(kRight, 0, kLightBlue, online ? call(hooks_.ownCallsign) + " ON" : "OFFLINE");
    addLine(kLeft, 1, kWhite, "<" + call(hooks_.makeComLabel, 1));
    addLine(kLeft, 2, kDarkGreen, "VHF2 " + formatComFrequency(call(hooks_.comFrequency, 2)));
    addLine(kLeft, 3, kWhite, "<" + call(hooks_.makeComLabel, 2));
    addLine(kRight, 1, kWhite, "ACARS>");
    addLine(kRight, 3, kWhite, "SYSTEM>");
    addLine(kLeft, 4, kDarkGreen, std::string(kColumns, '-'));
    addConsoleView();
    addLine(kLeft, 10, kDarkGreen, std::string(kColumns, '-'));
}

void CduWindow::pressMainKey(int key) {
    switch (key) {
    case 1:
        page_ = kPageCom1;
        loadStations();
        break;
    case 2:
        page_ = kPageCom2;
        loadStations();
        break;
    case 3:
    case 9:
        scrollConsoleOlder();
        break;
    case 5:
    case 11:
        scrollConsoleNewer();
        break;
    case 7:
        page_ = kPageAcars;
        break;
    case 8:
        page_ = kPageSystem;
        break;
    default:
        break;
    }
}

} // namespace xwemp
