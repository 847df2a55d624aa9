// Where X-Plane lets a plug-in draw, and what its draw callbacks' answers do.
#include "host/host.h"
#include "host/widgets/widgets.h"
#include "tests/host/contract/contract_support.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"
#include "XPUIGraphics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace xwemp::host;

float white[3] = {1, 1, 1};

struct DrawCall {
    const char* name;
    void (*draw)();
};
const DrawCall kDrawCalls[] = {
    {"XPLMDrawString",
     [] { XPLMDrawString(white, 10, 10, const_cast<char*>("text"), nullptr, xplmFont_Basic); }},
    {"XPLMDrawNumber", [] { XPLMDrawNumber(white, 10, 10, 1.5, 2, 1, 0, xplmFont_Basic); }},
    {"XPLMDrawTranslucentDarkBox", [] { XPLMDrawTranslucentDarkBox(0, 20, 20, 0); }},
    {"XPLMSetGraphicsState", [] { XPLMSetGraphicsState(0, 0, 0, 0, 1, 0, 0); }},
    {"XPDrawWindow", [] { XPDrawWindow(0, 0, 50, 50, xpWindow_MainWindow); }},
    {"XPDrawElement", [] { XPDrawElement(0, 0, 20, 20, xpElement_CheckBox, 0); }},
    {"XPDrawTrack", [] { XPDrawTrack(0, 0, 100, 10, 0, 10, 5, xpTrack_ScrollBar, 0); }},
};

size_t drawnThings() {
    return drawnStrings().size() + darkBoxes().size() + drawnShapes().size();
}

TEST(Drawing, OutsideDrawCallbacksIsAHostErrorAndDrawsNothing) {
    static const DrawCall* current = nullptr;
    for (const DrawCall& c : kDrawCalls) {
        current = &c;
        // From a flight loop, from plug-in start (plain code) and from a key callback.
        struct Where {
            const char* what;
            void (*run)();
        } places[] = {
            {"flight loop",
             [] {
                 XPLMRegisterFlightLoopCallback(
                     [](float, float, int, void*) -> float {
                         current->draw();
                         return 0;
                     },
                     -1, nullptr);
                 runFrames(1);
             }},
            {"plain code", [] { current->draw(); }},
            {"key callback",
             [] {
                 XPLMWindowID w = XPLMCreateWindow(
                     0, 100, 100, 0, 1, contract::noDraw,
                     [](XPLMWindowID, char, XPLMKeyFlags, char, void*, int) { current->draw(); },
                     contract::noMouse, nullptr);
                 XPLMTakeKeyboardFocus(w);
                 pressKey('a', XPLM_VK_A);
             }},
        };
        for (const Where& w : places) {
            reset();
            w.run();
            std::vector<std::string> errors = takeHostErrors();
            ASSERT_FALSE(errors.empty()) << c.name << " from " << w.what;
            EXPECT_EQ(errors[0], std::string(c.name) + " outside a draw callback")
                << c.name << " from " << w.what;
            if (std::string(w.what) != "flight loop") {
                EXPECT_EQ(drawnThings(), 0u) << c.name;
            }
        }
    }
}

TEST(Drawing, DrawAndWindowCallbacksMayDraw) {
    static const DrawCall* current = nullptr;
    for (const DrawCall& c : kDrawCalls) {
        current = &c;
        reset();
        XPLMRegisterDrawCallback(
            [](XPLMDrawingPhase, int, void*) {
                current->draw();
                return 1;
            },
            xplm_Phase_Gauges, 0, nullptr);
        XPLMCreateWindow(
            0, 100, 100, 0, 1, [](XPLMWindowID, void*) { current->draw(); }, contract::noKey,
            contract::noMouse, nullptr);
        runFrames(1);
        EXPECT_TRUE(takeHostErrors().empty()) << c.name;
    }
}

std::vector<std::string> calls;
int answer = 1;
int recordPhase(XPLMDrawingPhase phase, int before, void* ref) {
    calls.push_back(std::to_string(phase) + (before ? " before " : " after ") +
                    static_cast<const char*>(ref));
    return answer;
}

TEST(Drawing, BeforeCallbackAnsweringZeroKeepsTheWindowsFromBeingDrawn) {
    struct Case {
        const char* what;
        int before;
        int answer;
        bool windowDrawn;
    } cases[] = {
        {"before, answers 1", 1, 1, true},
        {"before, answers 0", 1, 0, false},
        {"after, answers 0 (ignored)", 0, 0, true},
    };
    for (const Case& c : cases) {
        reset();
        calls.clear();
        answer = c.answer;
        ASSERT_EQ(XPLMRegisterDrawCallback(recordPhase, xplm_Phase_Window, c.before,
                                           const_cast<char*>("a")),
                  1);
        XPLMCreateWindow(
            0, 100, 100, 0, 1,
            [](XPLMWindowID, void*) {
                XPLMDrawString(white, 5, 5, const_cast<char*>("window"), nullptr, xplmFont_Basic);
            },
            contract::noKey, contract::noMouse, nullptr);
        runFrames(1);
        EXPECT_EQ(screenShows("window"), c.windowDrawn) << c.what;
        EXPECT_EQ(calls.size(), 1u) << c.what;
    }
    // Other phases: every callback still runs, before and after.
    reset();
    calls.clear();
    answer = 0;
    XPLMRegisterDrawCallback(recordPhase, xplm_Phase_Gauges, 1, const_cast<char*>("x"));
    XPLMRegisterDrawCallback(recordPhase, xplm_Phase_Gauges, 1, const_cast<char*>("y"));
    XPLMRegisterDrawCallback(recordPhase, xplm_Phase_Gauges, 0, const_cast<char*>("z"));
    runFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"45 before x", "45 before y", "45 after z"}));
}

// X-Plane publishes no figures for its fonts; the dialogs' own layouts
// bound them: the message box's 240-pixel lines hold 37 characters and the
// connect dialog's 320-pixel frame its 50-character hint.
TEST(Drawing, FontCellFitsTheDialogsLayouts) {
    reset();
    int width = 0, height = 0, digitsOnly = -1;
    XPLMGetFontDimensions(xplmFont_Basic, &width, &height, &digitsOnly);
    EXPECT_EQ(width, 6);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(digitsOnly, 0);
    struct Case {
        int characters, pixels;
    } cases[] = {{37, 240}, {50, 390 - 70}, {28, 270 - 90}};
    for (const Case& c : cases)
        EXPECT_LE(
            XPLMMeasureString(xplmFont_Basic, std::string(c.characters, 'W').c_str(), c.characters),
            c.pixels)
            << c.characters << " characters";
}

TEST(Drawing, RegisteringAPhaseXPlaneDoesNotHaveReturnsZero) {
    reset();
    struct Case {
        XPLMDrawingPhase phase;
        int expected;
    } cases[] = {{xplm_Phase_FirstScene, 1},
                 {xplm_Phase_Modern3D, 1},
                 {xplm_Phase_Window, 1},
                 {xplm_Phase_LastCockpit, 1},
                 {xplm_Phase_LocalMap2D, 1},
                 {3, 0},
                 {56, 0},
                 {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(XPLMRegisterDrawCallback(recordPhase, c.phase, 1, nullptr), c.expected)
            << "phase " << c.phase;
    EXPECT_EQ(XPLMRegisterDrawCallback(nullptr, xplm_Phase_Window, 1, nullptr), 0);
    EXPECT_EQ(takeHostErrors(),
              std::vector<std::string>{"XPLMRegisterDrawCallback with a null callback"});
}

} // namespace
