// The list box inside the stand-in's widget library, driven as its dialogs
// drive it: properties, its descriptor, and the mouse.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "plugin/ui/list_box.h"
#include "plugin/ui/ui_color.h"

#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgets.h"

#include "tests/host/widgets/pick_recorder.h"

#include "tests/host/widgets/font_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp;
namespace host = xwemp::host;

using Recorder = widget_test::PickRecorder<kListBoxPicked>;
auto& picks = Recorder::picks;
constexpr auto dialogCallback = &Recorder::record;

// A list 200 wide (180 for the text, 20 for the scroll bar) and 60 high:
// five rows of 12 pixels, from y 400 down to 340.
constexpr int kLeft = 100, kTop = 400, kRight = 300, kBottom = 340;

class ListBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        picks.clear();
        dialog =
            XPCreateWidget(50, 500, 400, 200, 1, "Dialog", 1, nullptr, xpWidgetClass_MainWindow);
        XPAddWidgetCallback(dialog, dialogCallback);
    }
    XPWidgetID make(const char* items, int bottom = kBottom) {
        list = createListBox(kLeft, kTop, kRight, bottom, 1, items, dialog);
        return list;
    }
    std::vector<std::string> items() const {
        auto* store =
            reinterpret_cast<ListBoxItems*>(XPGetWidgetProperty(list, kListBoxItemStore, nullptr));
        return store ? store->texts : std::vector<std::string>{};
    }
    intptr_t get(int p) const { return XPGetWidgetProperty(list, p, nullptr); }
    void set(int p, intptr_t v) const { XPSetWidgetProperty(list, p, v); }
    // The texts the list drew, top row first.
    std::vector<std::string> shownRows() const {
        host::runFrames(1);
        std::vector<std::string> rows;
        for (const host::DrawnString& s : host::drawnStrings())
            if (s.x == kLeft) rows.push_back(s.text);
        return rows;
    }
    // A click in row n (0 at the top) of the list area.
    void clickRow(int n, int dy = 6) const { host::click(kLeft + 10, kTop - 12 * n - dy); }
    void clickScroll(int y) const { host::click(kRight - 10, y); }

    XPWidgetID dialog = nullptr;
    XPWidgetID list = nullptr;
};

TEST(ItemLists, SplitAndJoin) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"A;B;", {"A", "B"}},
        {"A;B", {"A", "B"}},
        {";A", {"", "A"}},
        {"A;;B", {"A", "", "B"}},
        {"", {}},
        {";", {""}},
        {"A", {"A"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitItems(c.text), c.items) << c.text;
    // A ';' inside an item would shift every later index: it is replaced.
    std::vector<std::string> built = {"Air; Sea", "", "Land"};
    EXPECT_EQ(joinItems(built), "Air, Sea;;Land;");
    EXPECT_EQ(splitItems(joinItems(built)), (std::vector<std::string>{"Air, Sea", "", "Land"}));
}

TEST_F(ListBoxTest, StartsAtTheFirstItemWithItSelected) {
    make("A;B;");
    EXPECT_EQ(items(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(get(kListBoxCurrent), 0);
    EXPECT_EQ(get(kListBoxScrollValue), 2);
    EXPECT_EQ(get(kListBoxScrollMax), 2);
    EXPECT_EQ(get(kListBoxRowsShown), 5);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"A", "B"}));
    // Rows hang from the top, text 10 pixels under each row's top.
    for (const host::DrawnString& s : host::drawnStrings()) {
        if (s.text == "A") {
            EXPECT_EQ(s.y, kTop - 10);
        } else if (s.text == "B") {
            EXPECT_EQ(s.y, kTop - 22);
        }
    }
    bool list = false, track = false;
    for (const host::DrawnShape& s : host::drawnShapes()) {
        if (s.kind == host::DrawnShape::Window && s.style == xpWindow_ListView &&
            s.x2 == kRight - 20)
            list = true;
        if (s.kind == host::DrawnShape::Track && s.x1 == kRight - 20 && s.max == 2 && s.value == 2)
            track = true;
    }
    EXPECT_TRUE(list && track);
}

TEST_F(ListBoxTest, TriggersChangeItemsCurrentItemAndScrolling) {
    struct Case {
        const char* what;
        int current;           // set before the trigger (-2: leave it)
        intptr_t scrollBefore; // set before the trigger (-1: leave it)
        const char* descriptor;
        int trigger;
        std::vector<std::string> items;
        intptr_t expectCurrent, expectMax, expectValue;
    } cases[] = {
        {"add makes the new item current when asked",
         3,
         -1,
         "D",
         kListBoxAdd,
         {"A", "B", "C", "D"},
         3,
         4,
         4},
        {"add while scrolled shows the top again",
         0,
         1,
         "D",
         kListBoxAdd,
         {"A", "B", "C", "D"},
         0,
         4,
         4},
        {"set all keeps the current index", 2, 1, "X;Y", kListBoxSetAll, {"X", "Y"}, 2, 2, 2},
        {"clear", 2, 1, "", kListBoxClear, {}, 0, 0, 0},
        {"insert before the current item",
         1,
         1,
         "Z",
         kListBoxInsert,
         {"A", "Z", "B", "C"},
         1,
         3,
         1},
        {"insert with no current item goes first",
         -1,
         -1,
         "Z",
         kListBoxInsert,
         {"Z", "A", "B", "C"},
         -1,
         3,
         3},
        {"insert past the end goes last",
         9,
         -1,
         "Z",
         kListBoxInsert,
         {"A", "B", "C", "Z"},
         9,
         3,
         3},
        {"delete the current item", 1, 1, "", kListBoxDelete, {"A", "C"}, 1, 3, 1},
        {"delete with no current item", -1, -1, "", kListBoxDelete, {"A", "B", "C"}, -1, 3, 3},
        {"delete past the end", 3, -1, "", kListBoxDelete, {"A", "B", "C"}, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        make("A;B;C");
        if (c.current != -2) set(kListBoxCurrent, c.current);
        if (c.scrollBefore >= 0) set(kListBoxScrollValue, c.scrollBefore);
        XPSetWidgetDescriptor(list, c.descriptor);
        set(c.trigger, 1);
        EXPECT_EQ(get(c.trigger), 0) << c.what;
        EXPECT_EQ(items(), c.items) << c.what;
        EXPECT_EQ(get(kListBoxCurrent), c.expectCurrent) << c.what;
        EXPECT_EQ(get(kListBoxScrollMax), c.expectMax) << c.what;
        EXPECT_EQ(get(kListBoxScrollValue), c.expectValue) << c.what;
    }
}

TEST_F(ListBoxTest, DeletingTheLastItemThenAddingMakesTheNewOneCurrent) {
    make("A;B");
    set(kListBoxCurrent, 1);
    set(kListBoxDelete, 1);
    EXPECT_EQ(get(kListBoxCurrent), 1); // past the end now
    set(kListBoxCurrent, static_cast<intptr_t>(items().size()));
    XPSetWidgetDescriptor(list, "C");
    set(kListBoxAdd, 1);
    EXPECT_EQ(items(), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(get(kListBoxCurrent), 1);
}

TEST_F(ListBoxTest, ClickWhileScrolledPicksTheShownItemAndTellsTheDialog) {
    make("I0;I1;I2;I3;I4;I5;I6;I7;I8;I9");
    // Down button (bottom 20 pixels of the scroll column) three times.
    for (int n = 0; n < 3; ++n)
        clickScroll(kBottom + 5);
    EXPECT_EQ(get(kListBoxScrollValue), 7);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"I3", "I4", "I5", "I6", "I7"}));
    picks.clear();

    clickRow(1);
    EXPECT_EQ(get(kListBoxCurrent), 4);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].from, list);
    EXPECT_EQ(picks[0].index, 4);
    EXPECT_EQ(host::widgetDescriptor(list), "I4");
}

TEST_F(ListBoxTest, PressesThatPickNothingStillReportOnRelease) {
    // 65 high: five whole rows and a 5-pixel sliver of a sixth.
    make("A;B;C;D;E;F;G", kBottom - 5);
    set(kListBoxCurrent, 2);
    clickRow(5, 2);
    EXPECT_EQ(get(kListBoxCurrent), 2) << "a partly shown row picks nothing";
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks.back().index, 2);

    SetUp();
    make("A;B");
    set(kListBoxCurrent, 1);
    clickRow(3);
    EXPECT_EQ(get(kListBoxCurrent), 1) << "below the last item picks nothing";
    EXPECT_EQ(picks.back().index, 1);
    EXPECT_EQ(host::widgetDescriptor(list), "B");

    // A current index left past the end by a delete reports no item.
    set(kListBoxDelete, 1);
    clickRow(3);
    EXPECT_EQ(picks.back().index, -1);
    EXPECT_EQ(get(kListBoxCurrent), -1);
    EXPECT_EQ(host::widgetDescriptor(list), "");

    // An empty list reports nothing at all.
    set(kListBoxClear, 1);
    size_t before = picks.size();
    clickRow(0);
    EXPECT_EQ(picks.size(), before);
}

TEST_F(ListBoxTest, ScrollBarButtonsPagesAndThumb) {
    make("0;1;2;3;4;5;6;7;8;9");
    // 60 high, 20 wide: buttons 20 each, thumb 20, 0 to 0 pages at the top.
    for (int n = 0; n < 12; ++n)
        clickScroll(kBottom + 5);
    EXPECT_EQ(get(kListBoxScrollValue), 0);
    EXPECT_TRUE(shownRows().empty());
    clickScroll(kTop - 5);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"9"}));

    // A 60-pixel track has no room for the thumb to move: take a taller list.
    SetUp();
    make("0;1;2;3;4;5;6;7;8;9", kTop - 120); // travel 120 - 2 * 20 - 20 = 60
    // Scrolled to the top the thumb spans 80..100 above the bottom.
    int thumbMiddle = kTop - 120 + 90;
    host::mouseDown(kRight - 10, thumbMiddle);
    EXPECT_EQ(get(kListBoxThumbHeld), 1);
    host::mouseDrag(kRight - 10, thumbMiddle - 30); // half way down
    EXPECT_EQ(get(kListBoxScrollValue), 5);
    host::mouseDrag(kRight - 10, thumbMiddle - 60);
    EXPECT_EQ(get(kListBoxScrollValue), 0);
    // Released outside the column: the thumb stays held (and lit).
    host::mouseUp(kLeft - 30, thumbMiddle);
    EXPECT_EQ(get(kListBoxThumbHeld), 1);
    host::runFrames(1);
    bool litTrack = false;
    for (const host::DrawnShape& s : host::drawnShapes())
        if (s.kind == host::DrawnShape::Track && s.lit) litTrack = true;
    EXPECT_TRUE(litTrack);
    // Page up: above the thumb, below the up button.
    clickScroll(kTop - 30);
    EXPECT_EQ(get(kListBoxScrollValue), 10);
    EXPECT_EQ(get(kListBoxThumbHeld), 0);
}

TEST_F(ListBoxTest, ThumbOnATrackWithNoTravelDoesNotMove) {
    // 40 high: buttons of 13, thumb 14, no room to travel.
    make("0;1;2", kTop - 40);
    set(kListBoxThumbHeld, 1);
    host::mouseDown(kLeft + 5, kTop - 5);
    host::mouseDrag(kRight - 10, kTop - 20);
    host::mouseUp(kLeft + 5, kTop - 5);
    EXPECT_EQ(get(kListBoxScrollValue), 3);
}

TEST_F(ListBoxTest, ColoursComeFromTheSimulatorOrFollowTheCockpitLights) {
    float rgb[3];
    forgetUiColorDatarefs();
    setUiColor(kUiMenuHilite, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 65 / 256.0f);
    make("A");
    host::runFrames(1);
    std::vector<float> listText = host::getFloats("sim/graphics/colors/list_text_rgb");
    int seen = 0;
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == "A") {
            EXPECT_FLOAT_EQ(s.color[0], listText[0]);
            ++seen;
        }
    EXPECT_EQ(seen, 1);

    // An older simulator without the colours: fixed colours times the light level.
    for (const char* name :
         {"menu_dark_rgb", "menu_bkgnd_rgb", "menu_hilite_rgb", "menu_lite_rgb", "menu_text_rgb",
          "menu_text_disabled_rgb", "subtitle_text_rgb", "tab_front_rgb", "tab_back_rgb",
          "caption_text_rgb", "list_text_rgb", "glass_text_rgb"})
        host::removeDataref(std::string("sim/graphics/colors/") + name);
    host::setFloat("sim/graphics/misc/cockpit_light_level_r", 0.5f);
    host::setFloat("sim/graphics/misc/cockpit_light_level_g", 0.25f);
    host::setFloat("sim/graphics/misc/cockpit_light_level_b", 1.0f);
    make("A"); // a new widget looks the colours up again
    setUiColor(kUiMenuHilite, rgb);
    EXPECT_FLOAT_EQ(rgb[0], 65 / 256.0f * 0.5f);
    EXPECT_FLOAT_EQ(rgb[1], 83 / 256.0f * 0.25f);
    EXPECT_FLOAT_EQ(rgb[2], 89 / 256.0f);
    host::runFrames(1);
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text == "A") {
            EXPECT_EQ(std::vector<float>(s.color, s.color + 3), std::vector<float>({0, 0, 0}));
        }
    setUiColor(99, rgb);
    EXPECT_EQ(std::vector<float>(rgb, rgb + 3), std::vector<float>({0, 0, 0}));
}

TEST_F(ListBoxTest, LongItemsAreCutToTheListWidth) {
    make("");
    XPSetWidgetDescriptor(list, std::string(40, 'x').c_str());
    set(kListBoxAdd, 1);
    // 180 pixels of font cells.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{std::string(180 / charWidth(), 'x')}));
    // The descriptor is read up to 4096 characters.
    XPSetWidgetDescriptor(list, std::string(5000, 'y').c_str());
    set(kListBoxAdd, 1);
    EXPECT_EQ(items().back().size(), 4096u);
}

TEST(RoundHalfUp, RoundsTowardZeroThenUpFromAHalf) {
    struct Case {
        double x;
        int expect;
    } cases[] = {{0.0, 0},   {0.49, 0}, {0.5, 1},   {2.5, 3},
                 {9.99, 10}, {-0.4, 0}, {-1.5, -1}, {1e12, 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfUp(c.x), c.expect) << c.x;
}

} // namespace
