// The popup button and its menu inside the stand-in, worked with the mouse.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "plugin/ui/popup_button.h"

#include "XPStandardWidgets.h"
#include "XPWidgets.h"

#include "tests/host/widgets/pick_recorder.h"

#include "tests/host/widgets/font_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

using Recorder = widget_test::PickRecorder<kPopupPicked>;
auto& picks = Recorder::picks;
constexpr auto dialogCallback = &Recorder::record;

// The button: 120 wide, 20 high.
constexpr int kLeft = 200, kTop = 400, kRight = 320, kBottom = 380;

class PopupButtonTest : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }
    void start(const host::ResetOptions& options) {
        host::reset(options);
        picks.clear();
        dialog = XPCreateWidget(0, options.screenHeight, options.screenWidth, 0, 1, "Dialog", 1,
                                nullptr, xpWidgetClass_MainWindow);
        XPAddWidgetCallback(dialog, dialogCallback);
    }
    XPWidgetID make(const char* items, int current = 0, int left = kLeft, int top = kTop,
                    int right = kRight, int bottom = kBottom) {
        popup = createPopupButton(left, top, right, bottom, 1, items, dialog);
        XPSetWidgetProperty(popup, kPopupCurrent, current);
        return popup;
    }
    // The text the button shows (drawn 4 pixels in from its left).
    std::string shown() const {
        host::runFrames(1);
        for (const host::DrawnString& s : host::drawnStrings())
            if (s.x == kLeft + 4) return s.text;
        return "<none>";
    }
    intptr_t get(int p) const { return XPGetWidgetProperty(popup, p, nullptr); }

    XPWidgetID dialog = nullptr;
    XPWidgetID popup = nullptr;
};

TEST_F(PopupButtonTest, LocatesAndShowsTheCurrentItem) {
    struct Case {
        const char* items;
        int current;
        intptr_t start, length;
        std::string text;
    } cases[] = {
        {"A;BB;C", 1, 2, 2, "BB"},
        {"(no SID;", 0, 0, 7, "no SID"},
        {"A;B", 5, 3, 0, ""},
        {";", 0, 0, 0, ""},
        {"A;B;", 2, 4, 0, ""},
        {"-;X", 1, 2, 1, "X"},
        {"A;B", -3, 0, 1, "A"},
        // (120 - 24) / cell width characters fit.
        {"ABCDEFGHIJKLMNOPQRST", 0, 0, 20,
         std::string("ABCDEFGHIJKLMNOPQRST").substr(0, (120 - 24) / charWidth())},
    };
    for (const Case& c : cases) {
        SetUp();
        make(c.items, c.current);
        EXPECT_EQ(get(kPopupTextStart), c.start) << c.items << " " << c.current;
        EXPECT_EQ(get(kPopupTextLength), c.length) << c.items << " " << c.current;
        EXPECT_EQ(get(xpProperty_Enabled), 1);
        EXPECT_EQ(shown(), c.text) << c.items << " " << c.current;
    }
    // A long list is read whole: items past 4096 characters are found too.
    SetUp();
    std::string many;
    for (int n = 0; n < 1000; ++n)
        many += "I" + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n) + ";";
    make(many.c_str(), 900);
    EXPECT_EQ(get(kPopupTextStart), 4500);
    EXPECT_EQ(shown(), "I900");
    host::clickWidget(popup);
    ASSERT_NE(PopupButton::openMenu(), nullptr);
    EXPECT_EQ(PopupButton::openMenu()->items.size(), 1000u);
    host::click(5, 5);

    // Set from the dialog: shown at once, and no pick is reported.
    SetUp();
    make("A;B;C", 0);
    XPSetWidgetProperty(popup, kPopupCurrent, 2);
    EXPECT_EQ(shown(), "C");
    XPSetWidgetDescriptor(popup, "X;Y;Z");
    EXPECT_EQ(shown(), "Z");
    EXPECT_TRUE(picks.empty());
}

TEST_F(PopupButtonTest, MenuPutsTheCurrentItemOverTheButton) {
    make("A;B;C;D;E", 3);
    ASSERT_TRUE(host::clickWidget(popup));
    const PopupMenu* m = PopupButton::openMenu();
    ASSERT_NE(m, nullptr);
    // Item 3's top left corner lies on the button's.
    EXPECT_EQ(m->left + m->items[3].left, kLeft);
    EXPECT_EQ(m->top + m->items[3].top, kTop);
    // Width: the longest text in font cells, plus 35.
    const int width = 1 * charWidth() + 35;
    EXPECT_EQ(m->items[0].right - m->items[0].left, width);
    EXPECT_EQ(m->top, kTop + 36);
    // The menu draws each item as a button with its text 18 pixels in.
    host::runFrames(1);
    int buttons = 0;
    for (const host::DrawnShape& s : host::drawnShapes())
        if (s.kind == host::DrawnShape::Element && s.x1 == kLeft && s.x2 == kLeft + width)
            ++buttons;
    EXPECT_EQ(buttons, 5);
    bool textD = false;
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == "D" && s.x == kLeft + 18 && s.y == kTop - 12 + 2) textD = true;
    EXPECT_TRUE(textD);
}

TEST_F(PopupButtonTest, SixtyOneItemsTakeTwoColumns) {
    std::string items;
    for (int n = 0; n < 61; ++n)
        items += "I" + std::to_string(n) + ";";
    make(items.c_str(), 0);
    host::clickWidget(popup);
    const PopupMenu* m = PopupButton::openMenu();
    ASSERT_NE(m, nullptr);
    int width = 3 * charWidth() + 35;
    EXPECT_EQ(m->columnStarts, std::vector<int>({width}));
    EXPECT_EQ(m->items[59].left, 0);
    EXPECT_EQ(m->items[59].bottom, -720);
    EXPECT_EQ(m->items[60].left, width);
    EXPECT_EQ(m->items[60].top, 0);
    EXPECT_EQ(m->right - m->left, 2 * width);
    // 720 pixels tall from the button down would leave the screen: it is
    // lifted to 10 pixels above the bottom.
    EXPECT_EQ(m->bottom, 10);
    EXPECT_EQ(m->top, 730);

    // Exactly 60 items need one column.
    host::click(5, 5); // a release anywhere closes the menu
    EXPECT_EQ(PopupButton::openMenu(), nullptr);
    make(items.substr(0, items.rfind("I60")).c_str(), 0);
    host::clickWidget(popup);
    m = PopupButton::openMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->items.size(), 60u);
    EXPECT_TRUE(m->columnStarts.empty());
}

TEST_F(PopupButtonTest, MenuStaysOnTheRealScreen) {
    host::ResetOptions big;
    big.screenWidth = 1600;
    big.screenHeight = 1000;
    struct Case {
        const char* what;
        int left, top, right, bottom;
        int menuLeft, menuTop;
    } cases[] = {
        {"right and top edges", 1550, 995, 1590, 975, 1600 - 10 - (charWidth() + 35), 1000 - 30},
        {"left and bottom edges", 0, 15, 40, 0, 10, 10 + 60},
        {"room enough", 500, 500, 540, 480, 500, 500},
    };
    for (const Case& c : cases) {
        start(big);
        make("A;B;C;D;E", 0, c.left, c.top, c.right, c.bottom);
        ASSERT_TRUE(host::clickWidget(popup)) << c.what;
        const PopupMenu* m = PopupButton::openMenu();
        ASSERT_NE(m, nullptr) << c.what;
        EXPECT_EQ(m->left, c.menuLeft) << c.what;
        EXPECT_EQ(m->top, c.menuTop) << c.what;
        // The menu window takes the whole screen, whatever its size.
        host::WindowInfo top = host::windows().back();
        EXPECT_EQ(std::vector<int>({top.left, top.top, top.right, top.bottom}),
                  std::vector<int>({0, 1000, 1600, 0}))
            << c.what;
    }
}

TEST_F(PopupButtonTest, ReleaseOnTheMenuPicksOnlyEnabledItems) {
    // Rows from the button's top down: A 400..388, (B 388..376, - 376..374, C 374..362.
    struct Case {
        const char* what;
        int x, y;
        intptr_t picked; // -1: no pick
    } cases[] = {
        {"enabled item", 210, 394, 0},       {"disabled item", 210, 380, -1},
        {"separator", 210, 375, -1},         {"item after the separator", 210, 365, 3},
        {"outside the items", 900, 394, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        make("A;(B;-;C", 0);
        size_t windowsBefore = host::windows().size();
        host::clickWidget(popup);
        ASSERT_NE(PopupButton::openMenu(), nullptr) << c.what;
        EXPECT_EQ(host::windows().size(), windowsBefore + 1) << c.what;
        host::click(c.x, c.y);
        EXPECT_EQ(PopupButton::openMenu(), nullptr) << c.what;
        EXPECT_EQ(host::windows().size(), windowsBefore) << c.what;
        if (c.picked < 0) {
            EXPECT_TRUE(picks.empty()) << c.what;
            EXPECT_EQ(get(kPopupCurrent), 0) << c.what;
        } else {
            ASSERT_EQ(picks.size(), 1u) << c.what;
            EXPECT_EQ(picks[0].from, popup) << c.what;
            EXPECT_EQ(picks[0].index, c.picked) << c.what;
            EXPECT_EQ(get(kPopupCurrent), c.picked) << c.what;
        }
    }
}

TEST_F(PopupButtonTest, EmptyAndDisabledOnlyLists) {
    // ";" is one empty item that can be picked.
    make(";", 0);
    host::clickWidget(popup);
    host::click(kLeft + 5, kTop - 5);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].index, 0);

    // "(no SID;" is one item that cannot.
    picks.clear();
    make("(no SID;", 0);
    host::clickWidget(popup);
    ASSERT_EQ(PopupButton::openMenu()->items.size(), 1u);
    EXPECT_FALSE(PopupButton::openMenu()->items[0].enabled);
    EXPECT_EQ(PopupButton::openMenu()->items[0].text, "no SID");
    host::click(kLeft + 5, kTop - 5);
    EXPECT_TRUE(picks.empty());
}

TEST_F(PopupButtonTest, DisabledButtonIgnoresPressesAndDrawsDimmed) {
    make("A;B", 0);
    host::runFrames(1);
    float enabledColor = -1;
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == "A") enabledColor = s.color[0];
    XPSetWidgetProperty(popup, xpProperty_Enabled, 0);
    host::clickWidget(popup);
    EXPECT_EQ(PopupButton::openMenu(), nullptr);
    host::runFrames(1);
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == "A") {
            EXPECT_FLOAT_EQ(s.color[0],
                            host::getFloats("sim/graphics/colors/menu_text_disabled_rgb")[0]);
            EXPECT_NE(s.color[0], enabledColor);
        }
}

} // namespace
