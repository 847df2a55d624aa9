// The debug console window and the full-screen click catcher.
#include "client_fixture.h"

#include "XPLMGraphics.h"

#include <vector>

namespace host = xwemp::host;
using namespace xwemp;
using app_test::ClientTest;

namespace {

using DebugConsoleTest = ClientTest;

TEST_F(DebugConsoleTest, LinesLoggedWhileHiddenAreDrawnNewestAtTheBottom) {
    // Screen 1280 x 800, 150 characters of the simulator's font wide.
    int charWidth = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth, nullptr, nullptr);
    const host::WindowInfo console = host::windows().front();
    EXPECT_EQ(console.left, 5);
    EXPECT_EQ(console.top, 800 - 18);
    EXPECT_EQ(console.right, 150 * charWidth + 15);
    EXPECT_EQ(console.bottom, 800 - 28 * 11);
    EXPECT_FALSE(console.visible);
    EXPECT_FALSE(client->isDebugConsoleVisible());

    for (int i = 0; i < 30; ++i)
        client->printDebug(i % 2 ? kRed : kCyan, "debug " + std::to_string(i));
    host::runFrames(1);
    EXPECT_FALSE(host::screenShows("debug 29"));

    client->setDebugConsoleVisible(true);
    EXPECT_TRUE(client->isDebugConsoleVisible());
    host::runFrames(1);
    std::vector<host::DrawnString> lines;
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.x == console.left + 5) lines.push_back(s);
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(lines.front().text, "debug 29");
    EXPECT_EQ(lines.front().y, console.bottom + 5);
    EXPECT_EQ(lines.front().color[0], textColors[kRed].r);
    EXPECT_EQ(lines.back().text, "debug 2");
    EXPECT_EQ(lines.back().y, console.bottom + 5 + 10 * 27);
    EXPECT_EQ(lines.back().color[1], textColors[kCyan].g);
    EXPECT_EQ(lines.front().wrapWidth, -1);

    ASSERT_FALSE(host::darkBoxes().empty());
    const host::DarkBox& box = host::darkBoxes().front();
    EXPECT_EQ(box.left, console.left);
    EXPECT_EQ(box.top, console.top);
    EXPECT_EQ(box.right, console.right);
    EXPECT_EQ(box.bottom, console.bottom);
}

TEST_F(DebugConsoleTest, ClickElsewhereGivesTheKeyboardBackAndStillReachesTheSimulator) {
    cdu().setPage(kPageMain);
    cdu().show();
    ASSERT_EQ(host::focusedWindow(), cdu().windowId());
    ASSERT_TRUE(cdu().hasKeyboardFocus());

    const int before = host::mouseEventsToSimulator();
    host::click(1000, 100);
    EXPECT_EQ(host::focusedWindow(), nullptr);
    EXPECT_FALSE(cdu().hasKeyboardFocus());
    // Down and up both passed on.
    EXPECT_EQ(host::mouseEventsToSimulator(), before + 2);

    // Typing now goes to the simulator, not the scratchpad.
    host::pressKey('a', 'A');
    EXPECT_EQ(cdu().scratchpad(), "");
    EXPECT_FALSE(host::keysToSimulator().empty());

    // The same from a click on the shown debug console, and keys it gets do nothing.
    client->setDebugConsoleVisible(true);
    cdu().takeKeyboardFocus();
    host::click(20, 700);
    EXPECT_EQ(host::focusedWindow(), nullptr);
    XPLMTakeKeyboardFocus(host::windows().front().id);
    host::pressKey('b', 'B');
    EXPECT_EQ(cdu().scratchpad(), "");
}

TEST_F(DebugConsoleTest, LinesAreDrawnCutToTheWindowWithRawBytesReplaced) {
    int charWidth = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth, nullptr, nullptr);
    const host::WindowInfo console = host::windows().front();
    const size_t columns = size_t(console.right - console.left - 5) / size_t(charWidth);
    ASSERT_GE(columns, 150u);

    struct Case {
        std::string text;
        std::string drawn;
    };
    const std::string wide(600, 'w');
    const Case cases[] = {
        {"bell\a tab\t esc\x1b[31m del\x7f", "bell? tab? esc?[31m del?"},
        {wide, wide.substr(0, columns)},
        {std::string(columns - 1, 'x') + "\x01\x02", std::string(columns - 1, 'x') + "?"},
        {"", ""},
    };
    client->setDebugConsoleVisible(true);
    for (const Case& c : cases) {
        client->printDebug(kWhite, c.text);
        host::runFrames(1);
        const host::DrawnString* newest = nullptr;
        for (const host::DrawnString& s : host::drawnStrings())
            if (s.x == console.left + 5 && s.y == console.bottom + 5) newest = &s;
        ASSERT_NE(newest, nullptr);
        EXPECT_EQ(newest->text, c.drawn);
        // What was logged is kept as it came.
        EXPECT_EQ(client->debugLines().front().text, c.text);
    }
}

} // namespace
