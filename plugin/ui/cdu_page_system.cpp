// SYSTEM: radio coupling, the debug console and the way to the preferences.
#include "plugin/ui/cdu_window.h"

namespace xwemp {

void CduWindow::buildSystemPage() {
    addLine(kCentre, 0, kDarkGreen, "SYSTEM");
    addLine(kLeft, 0, kDarkGreen, "RADIO CPL");
    std::string coupling = "<BOTH";
    if (!isOn(CduSwitch::RadioCoupling))
        coupling = call(hooks_.activeCom) == 1 ? "<COM1 ONLY" : "<COM2 ONLY";
    addLine(kLeft, 1, kWhite, coupling);
    addLine(kRight, 3, kWhite, "PREFERENCES>");
    addLine(kRight, 5, kWhite, isOn(CduSwitch::DebugConsole) ? "HIDE CONSOLE>" : "SHOW CONSOLE>");
    addLine(kRight, 11, kWhite, "MAIN>");
}

void CduWindow::pressSystemKey(int key) {
    switch (key) {
    case 1:
        flip(CduSwitch::RadioCoupling);
        break;
    case 8:
        page_ = kPagePreferences;
        break;
    case 9:
        flip(CduSwitch::DebugConsole);
        break;
    case 12:
        page_ = kPageMain;
        break;
    default:
        break;
    }
}

} // namespace xwemp
