// The standard widget classes as a pilot works them: buttons, check boxes,
// close boxes and a text field that really edits.
#include "host/host.h"
#include "host/widgets/widgets.h"

#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgets.h"

#include "tests/host/widgets/font_cell.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

// What the dialog's own callback heard: "<message> <param2>" for the
// notifications of the standard widgets, with param1 checked to be the sender.
std::vector<std::string> notices;
XPWidgetID expectedSender = nullptr;

int dialogCallback(XPWidgetMessage msg, XPWidgetID, intptr_t p1, intptr_t p2) {
    if (msg == xpMessage_CloseButtonPushed || msg == xpMsg_PushButtonPressed ||
        msg == xpMsg_ButtonStateChanged || msg == xpMsg_TextFieldChanged) {
        if (reinterpret_cast<XPWidgetID>(p1) == expectedSender)
            notices.push_back(std::to_string(msg) + " " + std::to_string(p2));
        else
            notices.push_back("wrong sender");
        return 1;
    }
    return 0;
}

class StandardWidgets : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        notices.clear();
        window =
            XPCreateWidget(100, 500, 500, 100, 1, "Dialog", 1, nullptr, xpWidgetClass_MainWindow);
        XPAddWidgetCallback(window, dialogCallback);
    }
    XPWidgetID button(const char* text, int behavior, int type = xpPushButton) {
        XPWidgetID b = XPCreateWidget(150, 400, 300, 380, 1, text, 0, window, xpWidgetClass_Button);
        XPSetWidgetProperty(b, xpProperty_ButtonType, type);
        XPSetWidgetProperty(b, xpProperty_ButtonBehavior, behavior);
        expectedSender = b;
        return b;
    }
    XPWidgetID window = nullptr;
};

TEST_F(StandardWidgets, PushButtonSendsPushedUpTheChainOnlyForAFullClick) {
    XPWidgetID ok = button("OK", xpButtonBehaviorPushButton);
    ASSERT_TRUE(clickWidget("OK"));
    EXPECT_EQ(notices, (std::vector<std::string>{"1300 0"}));

    // Pressed, then released outside: no push.
    notices.clear();
    mouseDown(200, 390);
    EXPECT_EQ(XPGetWidgetProperty(ok, xpProperty_Hilited, nullptr), 1);
    mouseDrag(450, 200);
    EXPECT_EQ(XPGetWidgetProperty(ok, xpProperty_Hilited, nullptr), 0);
    mouseUp(450, 200);
    EXPECT_TRUE(notices.empty());

    // A disabled button ignores the click.
    XPSetWidgetProperty(ok, xpProperty_Enabled, 0);
    clickWidget(ok);
    EXPECT_TRUE(notices.empty());
}

TEST_F(StandardWidgets, CheckBoxAndRadioButtonTellOfClicksButNotOfCode) {
    XPWidgetID box = button("Sound", xpButtonBehaviorCheckBox, xpRadioButton);
    clickWidget(box);
    clickWidget(box);
    EXPECT_EQ(notices, (std::vector<std::string>{"1301 1", "1301 0"}));
    EXPECT_EQ(XPGetWidgetProperty(box, xpProperty_ButtonState, nullptr), 0);
    notices.clear();
    XPSetWidgetProperty(box, xpProperty_ButtonState, 1);
    EXPECT_TRUE(notices.empty());

    XPDestroyWidget(box, 1);
    XPWidgetID radio = button("IFR", xpButtonBehaviorRadioButton, xpRadioButton);
    clickWidget(radio);
    clickWidget(radio);
    EXPECT_EQ(notices, (std::vector<std::string>{"1301 1"}));
    EXPECT_EQ(XPGetWidgetProperty(radio, xpProperty_ButtonState, nullptr), 1);
}

// A check box is drawn at the element's own size, not stretched to the
// button: a layout that leaves it 14 pixels wide keeps its caption clear.
TEST_F(StandardWidgets, CheckBoxIsDrawnAtItsOwnSizeCentredOnTheButton) {
    XPWidgetID box = XPCreateWidget(71, 435, 85, 413, 1, "", 0, window, xpWidgetClass_Button);
    XPSetWidgetProperty(box, xpProperty_ButtonType, xpRadioButton);
    XPSetWidgetProperty(box, xpProperty_ButtonBehavior, xpButtonBehaviorCheckBox);
    int width = 0, height = 0;
    XPGetElementDefaultDimensions(xpElement_CheckBox, &width, &height, nullptr);
    runFrames(1);
    int seen = 0;
    for (const DrawnShape& s : drawnShapes()) {
        if (s.kind != DrawnShape::Element || s.style != xpElement_CheckBox) continue;
        ++seen;
        EXPECT_EQ(s.x1, 71);
        EXPECT_EQ(s.x2 - s.x1, width);
        EXPECT_EQ(s.y2 - s.y1, height);
        EXPECT_EQ(s.y1, 413 + (22 - height) / 2);
    }
    EXPECT_EQ(seen, 1);
    EXPECT_LE(width, 85 - 71);
}

TEST_F(StandardWidgets, CloseBoxSendsItsMessageOnlyWhenTheWindowHasOne) {
    expectedSender = window;
    // The close boxes sit in the top corners.
    click(108, 492);
    EXPECT_TRUE(notices.empty());
    XPSetWidgetProperty(window, xpProperty_MainWindowHasCloseBoxes, 1);
    runFrames(1);
    int boxes = 0;
    for (const DrawnShape& s : drawnShapes())
        if (s.kind == DrawnShape::Element && s.style == xpElement_WindowCloseBox) ++boxes;
    EXPECT_EQ(boxes, 2);
    click(108, 492);
    click(492, 492);
    EXPECT_EQ(notices, (std::vector<std::string>{"1200 0", "1200 0"}));
    // Released away from the box: nothing.
    notices.clear();
    mouseDown(108, 492);
    mouseUp(300, 300);
    EXPECT_TRUE(notices.empty());
}

// One text field, worked through a small script of keys.
struct FieldCase {
    const char* what;
    int maxChars;
    std::string script; // words: "type:TEXT", left, right, sleft, sright, back, del, home, end
    std::string text;
    int selStart, selEnd;
    int changes;
};

void runScript(const std::string& script) {
    std::istringstream in(script);
    std::string word;
    while (in >> word) {
        if (word.rfind("type:", 0) == 0)
            typeText(word.substr(5));
        else if (word == "left" || word == "sleft")
            pressKey(XPLM_KEY_LEFT, XPLM_VK_LEFT, word[0] == 's' ? xplm_ShiftFlag : 0);
        else if (word == "right" || word == "sright")
            pressKey(XPLM_KEY_RIGHT, XPLM_VK_RIGHT, word[0] == 's' ? xplm_ShiftFlag : 0);
        else if (word == "back")
            pressKey(XPLM_KEY_DELETE, XPLM_VK_BACK);
        else if (word == "del")
            pressKey(0, XPLM_VK_DELETE);
        else if (word == "home" || word == "shome")
            pressKey(0, XPLM_VK_HOME, word[0] == 's' ? xplm_ShiftFlag : 0);
        else if (word == "end" || word == "send")
            pressKey(0, XPLM_VK_END, word[0] == 's' ? xplm_ShiftFlag : 0);
        else
            FAIL() << "unknown script word " << word;
    }
}

TEST_F(StandardWidgets, TextFieldEditsWithCaretSelectionAndLimit) {
    const FieldCase cases[] = {
        {"typing", 0, "type:Hello", "Hello", 5, 5, 5},
        {"insert inside", 0, "type:hello left left type:X", "helXlo", 4, 4, 6},
        {"backspace", 0, "type:hello back", "hell", 4, 4, 6},
        {"delete at the front", 0, "type:hello home del", "ello", 0, 0, 6},
        {"nothing to delete", 0, "back del type:ab del home back", "ab", 0, 0, 2},
        {"shift selects, typing replaces", 0, "type:hello sleft sleft sleft type:p", "hep", 3, 3,
         6},
        {"selection kept while moving back", 0, "type:abcd home sright sright", "abcd", 0, 2, 4},
        {"arrow collapses the selection", 0, "type:abcd home sright sright right", "abcd", 2, 2, 4},
        {"backspace removes the selection", 0, "type:abcd shome back", "", 0, 0, 5},
        {"limit stops typing", 3, "type:hello", "hel", 3, 3, 3},
        {"limit allows replacing", 3, "type:abc shome type:x", "x", 1, 1, 4},
    };
    for (const FieldCase& c : cases) {
        SetUp();
        XPWidgetID field =
            XPCreateWidget(150, 300, 400, 280, 1, "", 0, window, xpWidgetClass_TextField);
        XPSetWidgetProperty(field, xpProperty_MaxCharacters, c.maxChars);
        expectedSender = field;
        ASSERT_TRUE(clickWidget(field)) << c.what;
        EXPECT_EQ(XPGetWidgetWithFocus(), field) << c.what;
        runScript(c.script);
        EXPECT_EQ(widgetDescriptor(field), c.text) << c.what;
        EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_EditFieldSelStart, nullptr), c.selStart)
            << c.what;
        EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_EditFieldSelEnd, nullptr), c.selEnd)
            << c.what;
        EXPECT_EQ(notices.size(), static_cast<size_t>(c.changes)) << c.what;
        for (const std::string& n : notices)
            EXPECT_EQ(n, "1400 0") << c.what;
    }
}

TEST_F(StandardWidgets, TextFieldScrollsToTheCaretAndHidesPasswords) {
    // Room for five characters: 3 pixels each side and five cells.
    const int cell = charWidth();
    XPWidgetID field = XPCreateWidget(150, 300, 150 + 6 + 5 * cell, 280, 1, "", 0, window,
                                      xpWidgetClass_TextField);
    expectedSender = field;
    typeInto(field, "abcdefgh");
    EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_ScrollPosition, nullptr), 3);
    runFrames(1);
    EXPECT_TRUE(screenShows("defgh"));
    EXPECT_FALSE(screenShows("abc"));

    pressKey(0, XPLM_VK_HOME);
    EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_ScrollPosition, nullptr), 0);
    XPSetWidgetProperty(field, xpProperty_PasswordMode, 1);
    runFrames(1);
    EXPECT_TRUE(screenShows("*****"));
    EXPECT_FALSE(screenShows("abcde"));
    EXPECT_EQ(widgetDescriptor(field), "abcdefgh");

    // The caret is drawn where it stands, at the field's left edge now.
    bool caretAtLeft = false;
    for (const DrawnShape& s : drawnShapes())
        if (s.kind == DrawnShape::Caret && s.x1 == 153) caretAtLeft = true;
    EXPECT_TRUE(caretAtLeft);
}

TEST_F(StandardWidgets, TextFieldClickPlacesTheCaretAndDragSelects) {
    XPWidgetID field =
        XPCreateWidget(150, 300, 400, 280, 1, "abcdef", 0, window, xpWidgetClass_TextField);
    expectedSender = field;
    // Text starts at x 153, one cell a character.
    const int cell = charWidth();
    mouseDown(153 + cell * 1, 290);
    mouseDrag(153 + cell * 4, 290);
    mouseUp(153 + cell * 4, 290);
    EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_EditFieldSelStart, nullptr), 1);
    EXPECT_EQ(XPGetWidgetProperty(field, xpProperty_EditFieldSelEnd, nullptr), 4);
    typeText("Z");
    EXPECT_EQ(widgetDescriptor(field), "aZef");
    // Text set from code keeps the selection inside it.
    XPSetWidgetDescriptor(field, "a");
    EXPECT_LE(XPGetWidgetProperty(field, xpProperty_EditFieldSelEnd, nullptr), 1);
    typeText("b");
    EXPECT_EQ(widgetDescriptor(field), "ab");
}

} // namespace
