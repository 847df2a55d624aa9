// The built plug-in online, worked as a pilot works it: a flight plan filed
// from the dialog, a private conversation in a chat window and a private
// message typed into the main window's scratchpad, each seen at the
// stand-in server.
#include "tests/e2e/connect/online_pilot.h"

#include "XPLMGraphics.h"

#include <string>

namespace host = xwemp::host;

namespace {

struct Rect {
    int left, top, right, bottom;
};

// The flight plan dialog's layout.
constexpr Rect kAircraftType{288, 627, 362, 605};
constexpr Rect kDeparture{230, 515, 276, 493};
constexpr Rect kDepTime{324, 515, 370, 493};
constexpr Rect kSpeed{271, 479, 310, 457};
constexpr Rect kLevel{388, 479, 430, 457};
constexpr Rect kRoute{230, 443, 556, 421};
constexpr Rect kDestination{230, 407, 276, 385};
constexpr Rect kEet{322, 407, 368, 385};
constexpr Rect kAlternate{400, 407, 446, 385};
constexpr Rect kAlternate2{490, 407, 536, 385};
constexpr Rect kOther{230, 371, 556, 349};
constexpr Rect kEndurance{252, 321, 298, 299};
constexpr Rect kPob{364, 321, 394, 299};
constexpr Rect kRulesPopup{357, 663, 397, 641};
constexpr Rect kFlightTypePopup{440, 663, 480, 641};
constexpr Rect kTypeSearchPopup{288, 603, 505, 581};
constexpr Rect kLevelTypePopup{335, 479, 382, 457};

int middleY(const Rect& r) {
    return (r.top + r.bottom) / 2;
}

// Selects the field's whole text by dragging across it, then types over it.
void retype(const Rect& field, const std::string& text) {
    host::mouseDown(field.left + 2, middleY(field));
    host::mouseDrag(field.right + 300, middleY(field));
    host::mouseUp(field.right + 300, middleY(field));
    host::typeText(text);
}

const host::DrawnString* drawn(const std::string& text) {
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == text) return &s;
    return nullptr;
}

class PilotInterfaceE2e : public xwemp::test::OnlinePilotTest {
  protected:
    void SetUp() override {
        startPlugin("X-Wemp-64");
        if (HasFatalFailure()) return;
        connectAsPilot();
        if (HasFatalFailure()) return;
        // The login's reminder that no plan is on file.
        ASSERT_TRUE(host::clickWidget("Understood"));
        host::runFrames(1);
    }

    // Opens a popup and picks the item drawn with this text.
    [[nodiscard]] static bool pick(const Rect& popup, const std::string& item) {
        host::click((popup.left + popup.right) / 2, middleY(popup));
        host::runFrames(1);
        const host::DrawnString* shown = drawn(item);
        if (!shown) {
            ADD_FAILURE() << item << " not in the open menu:\n" << host::screenText();
            return false;
        }
        host::click(shown->x + 4, shown->y + 4);
        host::runFrames(1);
        return true;
    }

    // The main window's MAIN page, through the line select key beside its
    // label, then a click into the window for the keyboard.
    static void openMainPage() {
        int charWidth = 0, charHeight = 0;
        XPLMGetFontDimensions(xplmFont_Basic, &charWidth, &charHeight, nullptr);
        host::runFrames(1);
        const host::DrawnString* label = drawn("MAIN>");
        ASSERT_NE(label, nullptr);
        const int x = label->x, y = label->y;
        host::click(x + 7 * charWidth, y + charHeight / 2);
        host::runFrames(1);
        ASSERT_EQ(drawn("MAIN>"), nullptr);
        host::click(x - 30 * charWidth, y);
        ASSERT_NE(host::focusedWindow(), nullptr);
    }

    static void typeLine(const std::string& text) {
        host::typeText(text);
        host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    }
};

TEST_F(PilotInterfaceE2e, FlightPlanFiledFromTheDialog) {
    ASSERT_EQ(host::pickMenuItem({"Plugins", "X-Wemp", "Send Flightplan..."}),
              host::MenuPick::Picked);
    host::runFrames(1);
    ASSERT_TRUE(host::widgetShown(host::findWidget("International Flight Plan")));

    ASSERT_TRUE(pick(kRulesPopup, "I  (IFR)"));
    ASSERT_TRUE(pick(kFlightTypePopup, "S  (Scheduled Air Transport)"));
    retype(kAircraftType, "b738");
    // The type search follows what was typed; its pick sets the wake category.
    host::runFrames(1);
    ASSERT_TRUE(pick(kTypeSearchPopup, "B738 (BOEING 737-800)"));
    retype(kDeparture, "eddf");
    retype(kDepTime, "1430");
    retype(kSpeed, "0450");
    ASSERT_TRUE(pick(kLevelTypePopup, "F  (Flight Level)"));
    retype(kLevel, "350");
    retype(kRoute, "anek1b aneki y163 nator");
    retype(kDestination, "lszh");
    retype(kEet, "105");
    retype(kAlternate, "lsgg");
    retype(kAlternate2, "lfsb");
    retype(kOther, "rmk/tcas");
    retype(kEndurance, "330");
    retype(kPob, "154");
    ASSERT_TRUE(host::clickWidget("Send FPL"));

    ASSERT_TRUE(runUntil([&] { return count("$FP") == 1; }));
    std::string filed;
    for (const std::string& line : server_.receivedLines())
        if (line.rfind("$FP", 0) == 0) filed = line;
    EXPECT_EQ(filed, "$FPTEST1:SERVER:I:1/B738/M-S/C:N0450:EDDF:1430:0000:F350:LSZH:01:05:03:30:"
                     "LSGG:RMK/TCAS:ANEK1B ANEKI Y163 NATOR:S:154:LFSB");
    EXPECT_FALSE(host::widgetShown(host::findWidget("International Flight Plan")));
}

TEST_F(PilotInterfaceE2e, PrivateMessageOpensInTheChatWindow) {
    ASSERT_NO_FATAL_FAILURE(openMainPage());
    typeLine(".chat other1");
    host::runFrames(1);
    ASSERT_TRUE(host::screenShows("OTHER1"));

    server_.sendToAll("#TMOTHER1:TEST1:Hello from the other side");
    ASSERT_TRUE(runUntil([] { return host::screenShows("OTHER1> Hello from the other side"); }));
    // The window took it: the console stays quiet.
    EXPECT_FALSE(host::screenShows("OTHER1 [prv]> Hello from the other side"));

    // The window has the keyboard: the answer goes back to the sender.
    typeLine("Roger");
    ASSERT_TRUE(runUntil([&] { return count("#TMTEST1:OTHER1:Roger") == 1; }));
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("> Roger"));
}

TEST_F(PilotInterfaceE2e, DotMsgFromTheScratchpad) {
    ASSERT_NO_FATAL_FAILURE(openMainPage());
    typeLine(".MSG other1 see you at the hold");
    ASSERT_TRUE(runUntil([&] { return count("#TM") == 1; }));
    EXPECT_EQ(server_.receivedLines().back(), "#TMTEST1:OTHER1:see you at the hold");
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("OTHER1> see you at the hold"));
    // No text: nothing goes out.
    typeLine(".MSG other1");
    host::runFrames(20, 0.1);
    EXPECT_EQ(count("#TM"), 1u);
}

} // namespace
