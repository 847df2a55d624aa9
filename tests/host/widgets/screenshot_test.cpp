// A dialog with a list box and an open popup menu, drawn into real pixels and
// saved as a screenshot for people to look at.
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "plugin/ui/list_box.h"
#include "plugin/ui/popup_button.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

int brightness(const host::Pixel& p) {
    return p.r + p.g + p.b;
}

bool near(const host::Pixel& p, float r, float g, float b) {
    auto close = [](uint8_t v, float f) { return std::abs(int(v) - int(f * 255 + 0.5f)) <= 2; };
    return close(p.r, r) && close(p.g, g) && close(p.b, b);
}

TEST(WidgetScreenshot, DialogWithListBoxAndOpenPopupMenu) {
    host::reset();
    std::string error;
    ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;

    XPWidgetID dialog =
        XPCreateWidget(200, 600, 700, 250, 1, "Flight plan", 1, nullptr, xpWidgetClass_MainWindow);
    XPSetWidgetProperty(dialog, xpProperty_MainWindowHasCloseBoxes, 1);
    XPCreateWidget(210, 570, 690, 260, 1, "", 0, dialog, xpWidgetClass_SubWindow);
    XPCreateWidget(220, 560, 400, 545, 1, "Waypoints", 0, dialog, xpWidgetClass_Caption);
    XPWidgetID list = createListBox(220, 520, 420, 400, 1, "EDDF;TABUM;KERAX;EDDM;", dialog);
    XPSetWidgetProperty(list, kListBoxCurrent, 1);
    XPCreateWidget(460, 560, 640, 545, 1, "Rules", 0, dialog, xpWidgetClass_Caption);
    XPWidgetID popup = createPopupButton(460, 520, 640, 500, 1, "IFR;VFR;(Y;-;Z", dialog);
    XPWidgetID field =
        XPCreateWidget(460, 470, 640, 450, 1, "EDDF", 0, dialog, xpWidgetClass_TextField);
    XPCreateWidget(460, 300, 640, 280, 1, "Send", 0, dialog, xpWidgetClass_Button);
    host::typeInto(field, "X");

    ASSERT_TRUE(host::clickWidget(popup));
    ASSERT_NE(PopupButton::openMenu(), nullptr);
    // The mouse rests on the second menu item (VFR, 496..508 under the button's top).
    host::mouseDrag(470, 502);
    host::runFrames(1);

    std::filesystem::path dir = std::filesystem::path(XWEMP_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    std::string file = (dir / "widgets-dialog.png").string();
    ASSERT_TRUE(host::screenshot(file, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(file), 1000u);

    // The list: an empty row shows the list background, the current row its
    // highlight over it.
    host::Pixel emptyRow = host::readPixel(390, 520 - 12 * 6 - 6);
    host::Pixel currentRow = host::readPixel(390, 520 - 12 - 6);
    EXPECT_TRUE(near(emptyRow, 0.12f, 0.14f, 0.16f));
    EXPECT_GT(brightness(currentRow), brightness(emptyRow));
    // The scroll bar's thumb sits at the top, under the up button.
    EXPECT_GT(brightness(host::readPixel(410, 520 - 30)),
              brightness(host::readPixel(410, 520 - 70)));

    // The menu: plain items as buttons, the one under the mouse lit.
    host::Pixel plainItem = host::readPixel(480, 511);
    host::Pixel hoveredItem = host::readPixel(480, 499);
    EXPECT_TRUE(near(plainItem, 0.38f, 0.42f, 0.46f));
    EXPECT_GT(brightness(hoveredItem), brightness(plainItem));
    // The menu lies over the button it opened from.
    EXPECT_TRUE(near(host::readPixel(600, 510), 0.38f, 0.42f, 0.46f));
    host::stopOffscreenDrawing();
}

} // namespace
