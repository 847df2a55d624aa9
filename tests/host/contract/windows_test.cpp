// Window z-order, mouse routing, keyboard focus and drawing records.
#include "host/host.h"
#include "tests/host/contract/contract_support.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

// What one test window saw, and what its mouse callback answers.
struct Probe {
    explicit Probe(std::string n, int takes = 1) : name(std::move(n)), takesClicks(takes) {}
    std::string name;
    int takesClicks;
    bool destroyOnDown = false;
    std::vector<std::string> events;
    XPLMWindowID id = nullptr;
};

void drawProbe(XPLMWindowID id, void* ref) {
    int l, t, r, b;
    XPLMGetWindowGeometry(id, &l, &t, &r, &b);
    float white[3] = {1, 1, 1};
    XPLMDrawTranslucentDarkBox(l, t, r, b);
    XPLMDrawString(white, l + 5, b + 5, static_cast<Probe*>(ref)->name.c_str(), nullptr,
                   xplmFont_Basic);
}

std::vector<Probe*> allProbes;

std::string probeName(XPLMWindowID id) {
    for (Probe* p : allProbes)
        if (p->id == id) return p->name;
    return id ? "?" : "0";
}

// A lost focus names the window that took it (or 0 for X-Plane).
void keyProbe(XPLMWindowID id, char key, XPLMKeyFlags flags, char, void* ref, int losing) {
    static_cast<Probe*>(ref)->events.push_back(losing ? "lose to " + probeName(id)
                                                      : "key " + std::string(1, key) + " " +
                                                            std::to_string(flags));
}

int mouseProbe(XPLMWindowID id, int x, int y, XPLMMouseStatus status, void* ref) {
    Probe* p = static_cast<Probe*>(ref);
    const char* names[] = {"", "down", "drag", "up"};
    p->events.push_back(std::string(names[status]) + " " + std::to_string(x) + "," +
                        std::to_string(y));
    if (status == xplm_MouseDown && p->destroyOnDown) {
        XPLMDestroyWindow(id);
        return 1;
    }
    return p->takesClicks;
}

XPLMWindowID open(Probe& p, int l, int t, int r, int b, int visible = 1) {
    p.id = XPLMCreateWindow(l, t, r, b, visible, drawProbe, keyProbe, mouseProbe, &p);
    allProbes.push_back(&p);
    return p.id;
}

class Windows : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        allProbes.clear();
    }
};

TEST_F(Windows, CreationRefusesNullCallbacksAndUnknownStructSizes) {
    using namespace contract;
    struct Case {
        const char* what;
        void (*change)(XPLMCreateWindow_t&);
        const char* error; // null: created
    } cases[] = {
        {"complete", [](XPLMCreateWindow_t&) {}, nullptr},
        {"the first version of the struct",
         [](XPLMCreateWindow_t& p) {
             p.structSize = static_cast<int>(offsetof(XPLMCreateWindow_t, refcon) + sizeof(void*));
             p.handleRightClickFunc = nullptr; // not part of it
         },
         nullptr},
        {"no draw", [](XPLMCreateWindow_t& p) { p.drawWindowFunc = nullptr; },
         "XPLMCreateWindowEx with a null callback"},
        {"no cursor", [](XPLMCreateWindow_t& p) { p.handleCursorFunc = nullptr; },
         "XPLMCreateWindowEx with a null callback"},
        {"no wheel", [](XPLMCreateWindow_t& p) { p.handleMouseWheelFunc = nullptr; },
         "XPLMCreateWindowEx with a null callback"},
        {"no right click", [](XPLMCreateWindow_t& p) { p.handleRightClickFunc = nullptr; },
         "XPLMCreateWindowEx with a null callback"},
        {"size zero", [](XPLMCreateWindow_t& p) { p.structSize = 0; },
         "XPLMCreateWindowEx with structSize 0"},
        {"size too large", [](XPLMCreateWindow_t& p) { p.structSize += 8; }, "structSize"},
    };
    for (const Case& c : cases) {
        XPLMCreateWindow_t p = {};
        p.structSize = sizeof p;
        p.right = p.top = 50;
        p.drawWindowFunc = noDraw;
        p.handleMouseClickFunc = noMouse;
        p.handleKeyFunc = noKey;
        p.handleCursorFunc = noCursor;
        p.handleMouseWheelFunc = noWheel;
        p.handleRightClickFunc = noMouse;
        c.change(p);
        size_t before = windows().size();
        XPLMWindowID id = XPLMCreateWindowEx(&p);
        std::vector<std::string> errors = takeHostErrors();
        if (!c.error) {
            EXPECT_NE(id, nullptr) << c.what;
            EXPECT_TRUE(errors.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(id, nullptr) << c.what;
        EXPECT_EQ(windows().size(), before) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.what << ": " << errors[0];
    }
    EXPECT_EQ(XPLMCreateWindowEx(nullptr), nullptr);
    EXPECT_EQ(takeHostErrors().size(), 1u);

    // The old call needs its three callbacks too.
    EXPECT_NE(XPLMCreateWindow(0, 10, 10, 0, 1, noDraw, noKey, noMouse, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateWindow(0, 10, 10, 0, 1, nullptr, noKey, noMouse, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateWindow(0, 10, 10, 0, 1, noDraw, nullptr, noMouse, nullptr), nullptr);
    EXPECT_EQ(XPLMCreateWindow(0, 10, 10, 0, 1, noDraw, noKey, nullptr, nullptr), nullptr);
    EXPECT_EQ(takeHostErrors(),
              std::vector<std::string>(3, "XPLMCreateWindow with a null callback"));
}

TEST_F(Windows, ClickGoesToTopmostVisibleWindowAndPassesOnWhenRefused) {
    struct Case {
        const char* what;
        int topTakes;
        int bottomTakes;
        bool topVisible;
        const char* expectTop;
        const char* expectBottom;
        int toSimulator;
    } cases[] = {
        {"top takes it", 1, 1, true, "down 50,50|up 50,50", "", 0},
        {"top passes it down", 0, 1, true, "down 50,50", "down 50,50|up 50,50", 0},
        {"both pass it to the simulator", 0, 0, true, "down 50,50", "down 50,50", 2},
        {"hidden top is skipped", 1, 1, false, "", "down 50,50|up 50,50", 0},
    };
    for (const Case& c : cases) {
        reset();
        Probe bottom{"bottom", c.bottomTakes}, top{"top", c.topTakes};
        open(bottom, 0, 100, 100, 0);
        open(top, 20, 80, 80, 20, c.topVisible);
        click(50, 50);
        auto joined = [](const Probe& p) {
            std::string s;
            for (const auto& e : p.events)
                s += (s.empty() ? "" : "|") + e;
            return s;
        };
        EXPECT_EQ(joined(top), c.expectTop) << c.what;
        EXPECT_EQ(joined(bottom), c.expectBottom) << c.what;
        EXPECT_EQ(mouseEventsToSimulator(), c.toSimulator) << c.what;
    }
}

TEST_F(Windows, DragAndUpGoToTheWindowThatTookTheDown) {
    Probe a{"a"}, b{"b"};
    open(a, 0, 100, 100, 0);
    open(b, 200, 100, 300, 0);
    mouseDown(50, 50);
    mouseDrag(250, 50); // over b, still a's
    mouseUp(260, 40);
    EXPECT_EQ(a.events, (std::vector<std::string>{"down 50,50", "drag 250,50", "up 260,40"}));
    EXPECT_TRUE(b.events.empty());
    int x, y;
    XPLMGetMouseLocation(&x, &y);
    EXPECT_EQ(x, 260);
    EXPECT_EQ(y, 40);
}

TEST_F(Windows, BringToFrontChangesWhoGetsTheClick) {
    Probe a{"a"}, b{"b"};
    open(a, 0, 100, 100, 0);
    open(b, 0, 100, 100, 0);
    EXPECT_TRUE(XPLMIsWindowInFront(b.id));
    XPLMBringWindowToFront(a.id);
    EXPECT_TRUE(XPLMIsWindowInFront(a.id));
    click(10, 10);
    EXPECT_EQ(a.events.size(), 2u);
    EXPECT_TRUE(b.events.empty());
    ASSERT_EQ(windows().size(), 2u);
    EXPECT_EQ(windows().back().id, a.id);
}

TEST_F(Windows, WindowMayDestroyItselfInItsOwnCallback) {
    Probe doomed{"doomed"};
    doomed.destroyOnDown = true;
    open(doomed, 0, 100, 100, 0);
    XPLMTakeKeyboardFocus(doomed.id);
    mouseDown(10, 10);
    mouseDrag(20, 20);
    mouseUp(20, 20);
    EXPECT_EQ(doomed.events, (std::vector<std::string>{"down 10,10"}));
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(focusedWindow(), nullptr);
    // Calls with the dead handle are harmless.
    XPLMSetWindowIsVisible(doomed.id, 1);
    EXPECT_FALSE(XPLMGetWindowIsVisible(doomed.id));
    runFrames(1);
    EXPECT_TRUE(drawnStrings().empty());
}

TEST_F(Windows, KeyboardFocusWithTheLosingFocusCall) {
    Probe a{"a"}, b{"b"};
    open(a, 0, 100, 100, 0);
    open(b, 200, 100, 300, 0);
    EXPECT_TRUE(XPLMHasKeyboardFocus(nullptr)); // the simulator has it at first

    XPLMTakeKeyboardFocus(a.id);
    pressKey('x', XPLM_VK_X);
    EXPECT_EQ(a.events, (std::vector<std::string>{"key x 8", "key x 16"}));

    XPLMTakeKeyboardFocus(b.id);
    EXPECT_EQ(a.events.back(), "lose to b");
    EXPECT_TRUE(XPLMHasKeyboardFocus(b.id));
    XPLMTakeKeyboardFocus(b.id); // already has it: no call
    EXPECT_TRUE(b.events.empty());

    XPLMTakeKeyboardFocus(nullptr);
    EXPECT_EQ(b.events, (std::vector<std::string>{"lose to 0"}));
    pressKey('y', XPLM_VK_Y);
    EXPECT_EQ(keysToSimulator().size(), 2u);
    EXPECT_EQ(a.events.size(), 3u);
}

TEST_F(Windows, FrameDrawsVisibleWindowsBottomToTopAndRecordsOnlyTheLastFrame) {
    Probe a{"first"}, b{"second"}, hidden{"hidden"};
    open(a, 0, 100, 100, 0);
    open(b, 200, 300, 400, 200);
    open(hidden, 0, 100, 100, 0, 0);
    runFrames(2);
    ASSERT_EQ(drawnStrings().size(), 2u);
    EXPECT_EQ(drawnStrings()[0].text, "first");
    EXPECT_EQ(drawnStrings()[1].text, "second");
    EXPECT_EQ(drawnStrings()[1].x, 205);
    EXPECT_EQ(drawnStrings()[1].y, 205);
    EXPECT_EQ(drawnStrings()[1].wrapWidth, -1);
    EXPECT_EQ(darkBoxes().size(), 2u);
    EXPECT_TRUE(screenShows("seco"));
    EXPECT_FALSE(screenShows("hidden"));

    XPLMSetWindowGeometry(a.id, 10, 90, 90, 10);
    XPLMSetWindowIsVisible(b.id, 0);
    runFrames(1);
    ASSERT_EQ(drawnStrings().size(), 1u);
    EXPECT_EQ(drawnStrings()[0].x, 15);
}

TEST_F(Windows, DrawCallbacksRunInTheirPhase) {
    static std::vector<std::string> order;
    order.clear();
    XPLMDrawCallback_f cb = [](XPLMDrawingPhase phase, int before, void*) {
        order.push_back(std::to_string(phase) + (before ? "b" : "a"));
        return 1;
    };
    XPLMRegisterDrawCallback(cb, xplm_Phase_Window, 0, nullptr);
    XPLMRegisterDrawCallback(cb, xplm_Phase_Airplanes, 1, nullptr);
    runFrames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"25b", "50a"}));
    EXPECT_EQ(XPLMUnregisterDrawCallback(cb, xplm_Phase_Window, 0, nullptr), 1);
    EXPECT_EQ(XPLMUnregisterDrawCallback(cb, xplm_Phase_Window, 0, nullptr), 0);
}

} // namespace
