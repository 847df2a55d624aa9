// The message box: its three-line split and its button, inside the stand-in
// with the one PilotClient the widget callbacks reach.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "plugin/app/pilot_client.h"
#include "plugin/ui/message_dialog.h"
#include "sdk/win/platform.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

TEST(MessageDialogLines, SplitWithTheWrapRuleAt37) {
    std::string spaced(120, 'x');
    for (size_t at : {30, 60, 90})
        spaced[at] = ' ';
    std::string unbroken = "0123456789 " + std::string(80, 'x'); // its only blank is at 10
    struct Case {
        std::string text;
        std::array<std::string, 3> lines;
    } cases[] = {
        {"Please enter your full name.", {"Please enter your full name.", "", ""}},
        {std::string(37, 'a'), {std::string(37, 'a'), "", ""}},
        {std::string(37, 'a') + " " + std::string(10, 'b'),
         {std::string(37, 'a'), std::string(10, 'b'), ""}},
        {spaced, {spaced.substr(0, 30), spaced.substr(31, 29), spaced.substr(61)}},
        {unbroken, {unbroken.substr(0, 37), unbroken.substr(37, 37), unbroken.substr(74)}},
        {"", {"", "", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageDialog::splitLines(c.text), c.lines) << c.text;
    // The third line keeps the rest, however long.
    std::string longText =
        std::string(37, 'a') + " " + std::string(37, 'b') + " " + std::string(100, 'c');
    EXPECT_EQ(MessageDialog::splitLines(longText)[2], std::string(100, 'c'));
}

class MessageDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }
};

TEST_F(MessageDialogTest, ShowsTextAndUnderstoodHidesAndReturnsTheKeyboard) {
    PilotClient client;
    client.start();
    MessageDialog& box = client.getMessageDialog();
    XPWidgetID window = host::findWidget("Message");
    ASSERT_EQ(window, box.window());
    int l, t, r, b;
    XPGetWidgetGeometry(window, &l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({300, 500, 580, 380}));
    EXPECT_EQ(XPGetWidgetProperty(window, xpProperty_MainWindowHasCloseBoxes, nullptr), 0);
    XPGetWidgetGeometry(box.line(2), &l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({320, 437, 560, 425}));

    // Another window on top first: showing brings the box forward.
    XPLMCreateWindow(
        0, 800, 1280, 0, 1, [](XPLMWindowID, void*) {},
        [](XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {},
        [](XPLMWindowID, int, int, XPLMMouseStatus, void*) { return 0; }, nullptr);
    box.showText("You are connecting without a flight plan, which is allowed but not recommended.");
    EXPECT_TRUE(host::widgetShown(window));
    EXPECT_EQ(XPIsWidgetInFront(window), 1);
    EXPECT_EQ(host::widgetDescriptor(box.line(0)), "You are connecting without a flight");
    EXPECT_EQ(host::widgetDescriptor(box.line(1)), "plan, which is allowed but not");
    EXPECT_EQ(host::widgetDescriptor(box.line(2)), "recommended.");
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("plan, which is allowed but not"));

    XPLMTakeKeyboardFocus(nullptr);
    ASSERT_TRUE(host::clickWidget("Understood"));
    EXPECT_FALSE(host::widgetShown(window));
    ASSERT_TRUE(client.cduWindow().isVisible());
    EXPECT_EQ(host::focusedWindow(), client.cduWindow().windowId());

    // A new text shows the box again with the new lines only.
    box.showText("Short.");
    EXPECT_TRUE(host::widgetShown(window));
    EXPECT_EQ(host::widgetDescriptor(box.line(0)), "Short.");
    EXPECT_EQ(host::widgetDescriptor(box.line(1)), "");
    // Other messages are left to others; the close message hides.
    EXPECT_EQ(box.handleMessage(xpMsg_PushButtonPressed, 0, 0), 0);
    EXPECT_TRUE(host::widgetShown(window));
    XPSendMessageToWidget(window, xpMessage_CloseButtonPushed, xpMode_UpChain,
                          reinterpret_cast<intptr_t>(window), 0);
    EXPECT_FALSE(host::widgetShown(window));
    client.stop();
}

} // namespace
