// The widget library's contract: callback order, dispatch modes, property and
// descriptor messages, visibility and front order, focus and mouse capture.
#include "host/host.h"
#include "host/widgets/widgets.h"

#include "XPStandardWidgets.h"
#include "XPUIGraphics.h"
#include "XPWidgetUtils.h"
#include "XPWidgets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

// Every probe callback appends "<name>:<message>" for the messages it sees.
std::vector<std::string> heard;
std::map<XPWidgetID, std::string> names;
// Messages a probe handles (returns 1 for), by probe name.
std::map<std::string, std::vector<int>> handles;
// What the last message's parameters were, and the last mouse position seen.
intptr_t lastP1 = 0, lastP2 = 0;
XPMouseState_t lastMouse = {};

int probe(const char* name, XPWidgetMessage msg, intptr_t p1, intptr_t p2) {
    if (msg == xpMsg_Draw || msg == xpMsg_Paint) return 0;
    heard.push_back(std::string(name) + ":" + std::to_string(msg));
    lastP1 = p1;
    lastP2 = p2;
    if (msg >= xpMsg_MouseDown && msg <= xpMsg_MouseUp)
        lastMouse = *reinterpret_cast<const XPMouseState_t*>(p1);
    for (int m : handles[name])
        if (m == msg) return 1;
    return 0;
}

// A custom widget function that reports under its widget's name.
int custom(XPWidgetMessage msg, XPWidgetID id, intptr_t p1, intptr_t p2) {
    return probe(names[id].c_str(), msg, p1, p2);
}
int first(XPWidgetMessage msg, XPWidgetID, intptr_t p1, intptr_t p2) {
    return probe("first", msg, p1, p2);
}
int second(XPWidgetMessage msg, XPWidgetID, intptr_t p1, intptr_t p2) {
    return probe("second", msg, p1, p2);
}

class WidgetEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        heard.clear();
        names.clear();
        handles.clear();
    }
    XPWidgetID make(const std::string& name, XPWidgetID parent, int l = 0, int t = 100, int r = 100,
                    int b = 0) {
        XPWidgetID id =
            XPCreateCustomWidget(l, t, r, b, 1, name.c_str(), parent ? 0 : 1, parent, custom);
        names[id] = name;
        return id;
    }
};

TEST_F(WidgetEngine, AddedCallbacksRunNewestFirstThenTheClassFunction) {
    XPWidgetID w = make("class", nullptr);
    heard.clear();
    XPAddWidgetCallback(w, first);
    // A new callback hears of the widget at once, as a subclass.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:1"}));
    EXPECT_EQ(lastP1, 1);
    XPAddWidgetCallback(w, second);

    struct Case {
        const char* what;
        std::vector<std::string> handlers;
        int mode;
        std::vector<std::string> expect;
        int result;
    } cases[] = {
        {"nobody handles it", {}, xpMode_Direct, {"second:5000", "first:5000", "class:5000"}, 0},
        {"the newest stops it", {"second"}, xpMode_Direct, {"second:5000"}, 1},
        {"the older one stops it", {"first"}, xpMode_Direct, {"second:5000", "first:5000"}, 1},
        {"all callbacks run anyway",
         {"second"},
         xpMode_DirectAllCallbacks,
         {"second:5000", "first:5000", "class:5000"},
         1},
        {"once: only the newest, handled or not", {}, xpMode_Once, {"second:5000"}, 0},
    };
    for (const Case& c : cases) {
        heard.clear();
        handles.clear();
        for (const std::string& h : c.handlers)
            handles[h] = {5000};
        EXPECT_EQ(XPSendMessageToWidget(w, 5000, c.mode, 1, 2), c.result) << c.what;
        EXPECT_EQ(heard, c.expect) << c.what;
    }
}

TEST_F(WidgetEngine, UpChainAndRecursiveDispatch) {
    XPWidgetID root = make("root", nullptr);
    XPWidgetID mid = make("mid", root);
    XPWidgetID leaf = make("leaf", mid);
    XPWidgetID other = make("other", root);
    (void)other;
    heard.clear();
    EXPECT_EQ(XPSendMessageToWidget(leaf, 5000, xpMode_UpChain, 0, 0), 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf:5000", "mid:5000", "root:5000"}));

    heard.clear();
    handles["mid"] = {5000};
    EXPECT_EQ(XPSendMessageToWidget(leaf, 5000, xpMode_UpChain, 0, 0), 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf:5000", "mid:5000"}));

    heard.clear();
    EXPECT_EQ(XPSendMessageToWidget(root, 5000, xpMode_Recursive, 0, 0), 1);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"root:5000", "mid:5000", "leaf:5000", "other:5000"}));

    heard.clear();
    XPSendMessageToWidget(leaf, 5000, xpMode_Direct, 0, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"leaf:5000"}));
}

TEST_F(WidgetEngine, PropertiesAndDescriptorsSendTheirMessages) {
    XPWidgetID w = make("w", nullptr);
    heard.clear();
    int exists = -1;
    EXPECT_EQ(XPGetWidgetProperty(w, 1234, &exists), 0);
    EXPECT_EQ(exists, 0);
    XPSetWidgetProperty(w, 1234, -7);
    EXPECT_EQ(heard, (std::vector<std::string>{"w:19"}));
    EXPECT_EQ(lastP1, 1234);
    EXPECT_EQ(lastP2, -7);
    EXPECT_EQ(XPGetWidgetProperty(w, 1234, &exists), -7);
    EXPECT_EQ(exists, 1);
    // Pointer-sized values survive whole.
    int target = 0;
    XPSetWidgetProperty(w, 1235, reinterpret_cast<intptr_t>(&target));
    EXPECT_EQ(XPGetWidgetProperty(w, 1235, nullptr), reinterpret_cast<intptr_t>(&target));

    heard.clear();
    XPSetWidgetDescriptor(w, "Hello");
    EXPECT_EQ(heard, (std::vector<std::string>{"w:18"}));

    struct Case {
        int bufferSize;
        std::string expect; // what the buffer holds, up to its end or terminator
        bool terminated;
    } cases[] = {{10, "Hello", true}, {6, "Hello", true}, {5, "Hello", false}, {3, "Hel", false}};
    for (const Case& c : cases) {
        char buffer[16];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(XPGetWidgetDescriptor(w, buffer, c.bufferSize), 5) << c.bufferSize;
        EXPECT_EQ(std::string(buffer, c.expect.size()), c.expect) << c.bufferSize;
        EXPECT_EQ(buffer[c.expect.size()] == '\0', c.terminated) << c.bufferSize;
        EXPECT_EQ(buffer[c.bufferSize], '#') << "wrote past the buffer of " << c.bufferSize;
    }
    EXPECT_EQ(XPGetWidgetDescriptor(w, nullptr, 0), 5);
}

TEST_F(WidgetEngine, TreeVisibilityAndFrontOrder) {
    XPWidgetID a = make("a", nullptr, 0, 100, 100, 0);
    XPWidgetID child = make("child", a, 10, 90, 50, 50);
    XPWidgetID b = make("b", nullptr, 50, 150, 150, 50);
    XPWidgetID loose = make("loose", nullptr);
    XPWidgetID floating = XPCreateCustomWidget(0, 10, 10, 0, 1, "", 0, nullptr, custom);
    (void)loose;

    EXPECT_EQ(XPGetParentWidget(child), a);
    EXPECT_EQ(XPFindRootWidget(child), a);
    EXPECT_EQ(XPCountChildWidgets(a), 1);
    EXPECT_EQ(XPGetNthChildWidget(a, 0), child);
    EXPECT_EQ(XPGetNthChildWidget(a, 1), nullptr);
    EXPECT_EQ(XPIsWidgetVisible(child), 1);
    // Outside a rooted tree nothing can be seen.
    EXPECT_EQ(XPIsWidgetVisible(floating), 0);

    XPHideWidget(a);
    EXPECT_EQ(XPIsWidgetVisible(child), 0);
    EXPECT_EQ(XPLMGetWindowIsVisible(XPGetWidgetUnderlyingWindow(a)), 0);
    XPShowWidget(a);
    EXPECT_EQ(XPIsWidgetVisible(child), 1);

    EXPECT_EQ(XPIsWidgetInFront(child), 0);
    XPBringRootWidgetToFront(child);
    EXPECT_EQ(XPIsWidgetInFront(a), 1);
    EXPECT_EQ(XPIsWidgetInFront(b), 0);

    EXPECT_EQ(XPGetWidgetForLocation(a, 20, 60, 1, 1), child);
    EXPECT_EQ(XPGetWidgetForLocation(a, 80, 20, 1, 1), a);
    EXPECT_EQ(XPGetWidgetForLocation(a, 200, 20, 1, 1), nullptr);
    XPHideWidget(child);
    EXPECT_EQ(XPGetWidgetForLocation(a, 20, 60, 1, 1), a);
    EXPECT_EQ(XPGetWidgetForLocation(a, 20, 60, 1, 0), child);
}

TEST_F(WidgetEngine, MovingAWindowMovesItsChildrenAndItsXplmWindow) {
    XPWidgetID win =
        XPCreateWidget(100, 300, 300, 100, 1, "Win", 1, nullptr, xpWidgetClass_MainWindow);
    XPWidgetID caption =
        XPCreateWidget(110, 250, 200, 230, 1, "Text", 0, win, xpWidgetClass_Caption);
    XPUMoveWidgetBy(win, 10, -20);
    int l, t, r, b;
    XPGetWidgetGeometry(caption, &l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({120, 230, 210, 210}));
    XPLMGetWindowGeometry(XPGetWidgetUnderlyingWindow(win), &l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({110, 280, 310, 80}));
    // Dragging the title bar moves it too.
    mouseDown(200, 275);
    mouseDrag(250, 275);
    mouseUp(250, 275);
    XPGetWidgetGeometry(caption, &l, &t, &r, &b);
    EXPECT_EQ(l, 170);
}

TEST_F(WidgetEngine, TheWidgetThatTakesThePressGetsDragAndRelease) {
    XPWidgetID root = make("root", nullptr, 0, 100, 100, 0);
    XPWidgetID inner = make("inner", root, 10, 90, 50, 50);
    (void)inner;
    struct Case {
        const char* what;
        std::vector<std::string> takers;
        std::vector<std::string> expect;
        int toSimulator;
    } cases[] = {
        {"the widget under the mouse takes it",
         {"inner", "root"},
         {"inner:8", "inner:9", "inner:10"},
         0},
        {"refused, it goes to the parent", {"root"}, {"inner:8", "root:8", "root:9", "root:10"}, 0},
        {"nobody takes it: the simulator does", {}, {"inner:8", "root:8"}, 3},
    };
    for (const Case& c : cases) {
        heard.clear();
        handles.clear();
        for (const std::string& t : c.takers)
            handles[t] = {xpMsg_MouseDown};
        int before = mouseEventsToSimulator();
        mouseDown(20, 60);
        mouseDrag(300, 300); // far outside both
        mouseUp(300, 300);
        EXPECT_EQ(heard, c.expect) << c.what;
        EXPECT_EQ(mouseEventsToSimulator() - before, c.toSimulator) << c.what;
    }
    // The release carries the mouse position.
    handles["inner"] = {xpMsg_MouseDown};
    mouseDown(20, 60);
    mouseUp(321, 123);
    EXPECT_EQ(lastMouse.x, 321);
    EXPECT_EQ(lastMouse.y, 123);
}

TEST_F(WidgetEngine, DestroyingSendsDestroyAndOrphansOrKillsChildren) {
    XPWidgetID root = make("root", nullptr);
    XPWidgetID kid = make("kid", root);
    XPWidgetID grandkid = make("grandkid", kid);
    heard.clear();
    XPDestroyWidget(kid, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"kid:2", "root:14", "grandkid:15"}));
    EXPECT_EQ(XPGetParentWidget(grandkid), nullptr);
    EXPECT_EQ(XPCountChildWidgets(root), 0);

    heard.clear();
    XPPlaceWidgetWithin(grandkid, root);
    XPDestroyWidget(root, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"grandkid:15", "root:13", "grandkid:2", "root:14",
                                               "root:2"}));
    EXPECT_TRUE(windows().empty());
    // Stale handles are safe and say so.
    size_t warningsBefore = warnings().size();
    EXPECT_EQ(XPIsWidgetVisible(root), 0);
    XPSetWidgetDescriptor(grandkid, "x");
    EXPECT_GT(warnings().size(), warningsBefore);
}

int upperCaseFilter(XPWidgetMessage msg, XPWidgetID, intptr_t p1, intptr_t) {
    if (msg != xpMsg_KeyPress) return 0;
    auto* key = reinterpret_cast<XPKeyState_t*>(p1);
    if (key->key >= 'a' && key->key <= 'z') key->key = static_cast<char>(key->key - 32);
    return 0;
}

TEST_F(WidgetEngine, KeyboardFocusAndKeyRecords) {
    XPWidgetID win = XPCreateWidget(0, 200, 300, 0, 1, "Win", 1, nullptr, xpWidgetClass_MainWindow);
    XPWidgetID field = XPCreateWidget(10, 150, 200, 130, 1, "", 0, win, xpWidgetClass_TextField);
    XPWidgetID caption = XPCreateWidget(10, 100, 200, 80, 1, "Cap", 0, win, xpWidgetClass_Caption);

    // A caption refuses the focus; the field takes it and with it the keyboard.
    EXPECT_EQ(XPSetKeyboardFocus(caption), nullptr);
    EXPECT_EQ(XPSetKeyboardFocus(field), field);
    EXPECT_EQ(XPGetWidgetWithFocus(), field);
    EXPECT_EQ(focusedWindow(), XPGetWidgetUnderlyingWindow(win));

    // A filter added to the field changes the key record in place.
    XPAddWidgetCallback(field, upperCaseFilter);
    typeText("ab1");
    EXPECT_EQ(widgetDescriptor(field), "AB1");

    // Keys nobody wants reach the simulator.
    size_t before = keysToSimulator().size();
    pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    EXPECT_EQ(keysToSimulator().size(), before + 2);

    // Another window taking the keyboard takes it from the widget.
    XPLMWindowID other = XPLMCreateWindow(
        500, 500, 600, 400, 1, [](XPLMWindowID, void*) {},
        [](XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {},
        [](XPLMWindowID, int, int, XPLMMouseStatus, void*) { return 0; }, nullptr);
    XPLMTakeKeyboardFocus(other);
    EXPECT_EQ(XPGetWidgetWithFocus(), nullptr);

    // Hiding the window with the focused field gives the keyboard back to X-Plane.
    XPSetKeyboardFocus(field);
    XPHideWidget(win);
    EXPECT_EQ(XPGetWidgetWithFocus(), nullptr);
    EXPECT_EQ(focusedWindow(), nullptr);

    // Losing the focus passes it to the nearest parent that takes it.
    XPShowWidget(win);
    XPSetKeyboardFocus(field);
    XPLoseKeyboardFocus(field);
    EXPECT_EQ(XPGetWidgetWithFocus(), nullptr);
    EXPECT_EQ(focusedWindow(), nullptr);
}

TEST_F(WidgetEngine, SelectIfNeededBringsTheWindowForwardAndMayEatTheClick) {
    XPWidgetID back = make("back", nullptr, 0, 100, 100, 0);
    XPWidgetID front = make("front", nullptr, 200, 100, 300, 0);
    (void)front;
    EXPECT_EQ(XPUSelectIfNeeded(xpMsg_MouseDown, back, 0, 0, 1), 1);
    EXPECT_EQ(XPIsWidgetInFront(back), 1);
    // Once in front the click goes on.
    EXPECT_EQ(XPUSelectIfNeeded(xpMsg_MouseDown, back, 0, 0, 1), 0);
    EXPECT_EQ(XPUSelectIfNeeded(xpMsg_MouseUp, front, 0, 0, 1), 0);
}

TEST(TrackMetrics, FollowTheDocumentedFormula) {
    struct Case {
        int x1, y1, x2, y2, min, max, value, style;
        int vertical, downBtn, downPage, thumb, upPage, upBtn;
    } cases[] = {
        // A list box's scroll column: 20 wide, 120 high, at its top and bottom.
        {80, 0, 100, 120, 0, 10, 10, xpTrack_ScrollBar, 1, 20, 60, 20, 0, 20},
        {80, 0, 100, 120, 0, 10, 0, xpTrack_ScrollBar, 1, 20, 0, 20, 60, 20},
        {80, 0, 100, 120, 0, 10, 5, xpTrack_ScrollBar, 1, 20, 30, 20, 30, 20},
        // Values outside the range are held in it; an empty range puts the thumb down.
        {80, 0, 100, 120, 0, 10, 99, xpTrack_ScrollBar, 1, 20, 60, 20, 0, 20},
        {80, 0, 100, 120, 0, 0, 0, xpTrack_ScrollBar, 1, 20, 0, 20, 60, 20},
        // Horizontal, short: the buttons take a third each.
        {0, 0, 30, 20, 0, 4, 2, xpTrack_ScrollBar, 0, 10, 0, 10, 0, 10},
        // A track with no height at all.
        {0, 0, 20, 0, 0, 4, 2, xpTrack_ScrollBar, 0, 0, 10, 0, 10, 0},
        {0, 0, 100, 10, 0, 100, 50, xpTrack_Slider, 0, 0, 45, 10, 45, 0},
        {0, 0, 100, 10, 0, 100, 25, xpTrack_Progress, 0, 0, 25, 0, 75, 0},
    };
    for (const Case& c : cases) {
        int v, db, dp, th, up, ub;
        XPGetTrackMetrics(c.x1, c.y1, c.x2, c.y2, c.min, c.max, c.value, c.style, &v, &db, &dp, &th,
                          &up, &ub);
        EXPECT_EQ(std::vector<int>({v, db, dp, th, up, ub}),
                  std::vector<int>({c.vertical, c.downBtn, c.downPage, c.thumb, c.upPage, c.upBtn}))
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " value " << c.value;
    }
}

} // namespace
