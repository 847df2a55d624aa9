// PREFERENCES: the switches the pilot flips in flight.
#include "plugin/ui/cdu_window.h"

namespace xwemp {

void CduWindow::buildPreferencesPage() {
    addLine(kCentre, 0, kDarkGreen, "PREFERENCES");
    addLine(kLeft, 0, kDarkGreen, "KORU WX");
    addLine(kLeft, 1, kWhite, "<WX " + onOff(CduSwitch::Weather));
    addLine(kLeft, 2, kDarkGreen, "MULTIPLAYER");
    addLine(kLeft, 3, kWhite, "<MP " + onOff(CduSwitch::Multiplayer));
    addLine(kLeft, 5, kWhite, "<Tagging " + onOff(CduSwitch::Tagging));
    addLine(kLeft, 7, kWhite, "<Private MSG alert " + onOff(CduSwitch::PrivateMessageSound));
    addLine(kLeft, 8, kDarkGreen, "TeamSpeak");
    addLine(kLeft, 9, kWhite, "<VOICE " + onOff(CduSwitch::Voice));
    addLine(kRight, 9, kWhite, "SYSTEM>");
    addLine(kRight, 11, kWhite, "MAIN>");
}

void CduWindow::pressPreferencesKey(int key) {
    switch (key) {
    case 1:
        flip(CduSwitch::Weather);
        break;
    case 2:
        flip(CduSwitch::Multiplayer);
        break;
    case 3:
        flip(CduSwitch::Tagging);
        break;
    case 4:
        flip(CduSwitch::PrivateMessageSound);
        break;
    case 5:
        flip(CduSwitch::Voice);
        break;
    case 11:
        page_ = kPageSystem;
        break;
    case 12:
        page_ = kPageMain;
        break;
    default:
        break;
    }
}

} // namespace xwemp
