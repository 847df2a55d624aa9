// INIT: what the plug-in is.
#include "plugin/core/texts.h"
#include "plugin/ui/cdu_window.h"

namespace xwemp {

void CduWindow::buildInitPage() {
    addLine(kCentre, 0, kDarkGreen, "INIT");
    addLine(kLeft, 3, kGreen,
            std::string(kPluginName) + " " + kPluginVersion + " Koru (Rev. " + hooks_.revision +
                ")  for " + kPlatformName);
    addLine(kLeft, 5, kGreen, "Written by the X-Wemp developers for the Koru network");
    addLine(kLeft, 6, kGreen, "Thanks to every pilot and controller who tested it");
    addLine(kLeft, 7, kGreen, sizeof(void*) == 8 ? "(64 bit version)" : "(32 bit version)");
    addLine(kRight, 9, kWhite, "MAIN>");
}

void CduWindow::pressInitKey(int key) {
    if (key == 11) page_ = kPageMain;
}

} // namespace xwemp
