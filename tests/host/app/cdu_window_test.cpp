// The main window: console, scratchpad, keys and mouse.
#include "client_fixture.h"

#include "XPLMGraphics.h"

#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;
using app_test::ClientTest;

namespace {

using CduWindowTest = ClientTest;

// The width of the simulator's font, which the window's layout follows.
int charWidth() {
    int width = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &width, nullptr, nullptr);
    return width;
}

const CduLine* lineOnRow(const CduWindow& w, int row) {
    for (const CduLine& l : w.lines())
        if (l.row == row) return &l;
    return nullptr;
}

TEST_F(CduWindowTest, PrintWrapsCopiesToTheDebugConsoleAndKeeps200Lines) {
    const size_t debugBefore = client->debugLines().size();
    EXPECT_EQ(cdu().console().back().text.find("X-Wemp 0.3.2"), 0u); // the ready line

    const std::string longText(100, 'x');
    cdu().print(kYellow, longText, true);
    EXPECT_EQ(client->debugLines().size(), debugBefore + 1);
    EXPECT_EQ(client->debugLines().front().text, longText);
    ASSERT_GE(cdu().console().size(), 2u);
    EXPECT_EQ(cdu().console()[1].text, std::string(75, 'x'));
    EXPECT_EQ(cdu().console()[0].text, "   " + std::string(25, 'x'));
    EXPECT_EQ(cdu().console()[0].color, kYellow);

    cdu().print(kWhite, "console only", false);
    EXPECT_EQ(client->debugLines().size(), debugBefore + 1);
    EXPECT_EQ(cdu().console().front().text, "console only");

    const size_t consoleBefore = cdu().console().size();
    cdu().print(kWhite, "", true);
    EXPECT_EQ(cdu().console().size(), consoleBefore);
    EXPECT_EQ(client->debugLines().size(), debugBefore + 1);

    for (int i = 0; i < 201; ++i)
        cdu().print(kGreen, "line " + std::to_string(i), false);
    ASSERT_EQ(cdu().console().size(), CduWindow::kConsoleLimit);
    EXPECT_EQ(cdu().console().front().text, "line 200");
    EXPECT_EQ(cdu().console().back().text, "line 1");
}

TEST_F(CduWindowTest, ConsoleViewScrollsWithinBoundsAndHoldsStillForNewLines) {
    CduWindow w; // no X-Plane window needed for the console
    w.setPage(kPageMain);
    for (int i = 0; i < 5; ++i)
        w.pushConsoleLine(kWhite, "early " + std::to_string(i));
    w.scrollConsoleOlder();
    EXPECT_EQ(w.consoleScroll(), 0u);
    w.scrollConsoleNewer();
    EXPECT_EQ(w.consoleScroll(), 0u);

    for (int i = 0; i < 5; ++i)
        w.pushConsoleLine(i == 4 ? kRed : kWhite, "line " + std::to_string(i));
    // Ten lines: at most five steps back.
    for (int i = 0; i < 8; ++i)
        w.scrollConsoleOlder();
    EXPECT_EQ(w.consoleScroll(), 5u);
    w.scrollConsoleNewer();
    w.scrollConsoleNewer();
    EXPECT_EQ(w.consoleScroll(), 3u);

    // Scrolled back, a new line keeps the same lines in view.
    w.pushConsoleLine(kWhite, "new");
    EXPECT_EQ(w.consoleScroll(), 4u);
    w.buildPage();
    ASSERT_NE(lineOnRow(w, 9), nullptr);
    EXPECT_EQ(lineOnRow(w, 9)->text, "line 1");
    EXPECT_EQ(lineOnRow(w, 5)->text, "early 2");

    for (int i = 0; i < 6; ++i)
        w.scrollConsoleNewer();
    EXPECT_EQ(w.consoleScroll(), 0u);
    w.buildPage();
    EXPECT_EQ(lineOnRow(w, 9)->text, "new");
    EXPECT_EQ(lineOnRow(w, 8)->text, "line 4");
    EXPECT_EQ(lineOnRow(w, 8)->color, kRed);
}

TEST_F(CduWindowTest, LayoutOfItemsAndDrawing) {
    CduWindow w;
    w.addLine(CduWindow::kLeft, 0, kWhite, "LEFT");
    w.addLine(CduWindow::kCentre, 1, kWhite, "MAIN");
    w.addLine(CduWindow::kRight, 2, kWhite, "MAIN>");
    w.addLine(7, 3, kWhite, "odd");
    w.addLine(CduWindow::kCentre, 4, kWhite, std::string(80, '-'));
    w.addLine(CduWindow::kLeft, 5, kWhite, "say \"hi\"");
    const std::vector<int> columns = {0, 35, 70, 0, -2, 0};
    ASSERT_EQ(w.lines().size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(w.lines()[i].column, columns[i]) << w.lines()[i].text;
    EXPECT_EQ(w.lines()[5].text, "say 'hi'");

    // The created window at 50,720, 10 pixels a row.
    EXPECT_EQ(cdu().width(), 85 * charWidth() + 165);
    EXPECT_EQ(cdu().height(), 12 * 10 + 10);
    cdu().setPage(kPageMain);
    cdu().print(kCyan, "hello", false);
    host::runFrames(1);
    bool found = false;
    for (const host::DrawnString& s : host::drawnStrings()) {
        if (s.text != "hello") continue;
        found = true;
        EXPECT_EQ(s.x, 50 + 5 * charWidth() + 5);
        EXPECT_EQ(s.y, 720 - 10 * 10 - 5); // row 9
        EXPECT_EQ(s.color[2], textColors[kCyan].b);
    }
    EXPECT_TRUE(found);

    // An unknown page falls back to the first one.
    cdu().setPage(4);
    EXPECT_EQ(cdu().page(), kPageInit);
    cdu().setPage(12);
    EXPECT_EQ(cdu().page(), kPageInit);
}

TEST_F(CduWindowTest, TypingIntoTheScratchpad) {
    std::vector<std::string> sent;
    cdu().setComTextSink([&](const std::string& t) { sent.push_back(t); });
    cdu().setPage(kPageMain);
    cdu().show();
    ASSERT_EQ(host::focusedWindow(), cdu().windowId());

    for (char c : std::string("ab\"c"))
        host::pressKey(c, 0);
    EXPECT_EQ(cdu().scratchpad(), "ab'c");

    // Control characters and bytes from 0x80 never enter the text.
    for (int c : {0, 1, 9, 10, 27, 0x7f, 0x80, 0xe9, 0xff})
        host::pressKey(char(c), 0);
    host::keyEvent('z', xplm_UpFlag, 0); // a release alone
    EXPECT_EQ(cdu().scratchpad(), "ab'c");

    host::pressKey(XPLM_KEY_DELETE, XPLM_VK_BACK);
    EXPECT_EQ(cdu().scratchpad(), "ab'");
    host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    EXPECT_EQ(sent, std::vector<std::string>{"ab'"});
    EXPECT_EQ(cdu().scratchpad(), "");

    for (int i = 0; i < 301; ++i)
        host::pressKey(char('0' + i % 10), 0);
    EXPECT_EQ(cdu().scratchpad().size(), CduWindow::kScratchpadLimit);
    EXPECT_EQ(cdu().scratchpad().back(), '9');

    // Shown: the last 74 characters and the cursor, which blinks with time.
    cdu().setScratchpad(std::string(6, 'a') + std::string(74, 'b'));
    host::pressKey('c', 0);
    const CduLine* pad = lineOnRow(cdu(), 11);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->text, std::string(73, 'b') + "c_");
    EXPECT_EQ(pad->color, kGreen);
    host::runFrames(18); // 0.6 s
    cdu().buildPage();
    EXPECT_EQ(lineOnRow(cdu(), 11)->text, std::string(73, 'b') + "c");

    // Return on ACARS keeps the text; the arrows scroll only on MAIN.
    cdu().setPage(kPageAcars);
    host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(cdu().scratchpad().size(), 81u);

    // Control or Alt with a key gives the keyboard back and types nothing.
    host::pressKey('x', 'X', xplm_ControlFlag);
    EXPECT_EQ(cdu().scratchpad().size(), 81u);
    EXPECT_FALSE(cdu().hasKeyboardFocus());
    EXPECT_EQ(host::focusedWindow(), nullptr);
}

TEST_F(CduWindowTest, ArrowKeysScrollTheConsoleOnMain) {
    cdu().setPage(kPageMain);
    cdu().show();
    for (int i = 0; i < 10; ++i)
        cdu().print(kWhite, "line " + std::to_string(i), false);
    host::pressKey(XPLM_KEY_UP, XPLM_VK_UP);
    host::pressKey(XPLM_KEY_UP, XPLM_VK_UP);
    EXPECT_EQ(cdu().consoleScroll(), 2u);
    host::pressKey(XPLM_KEY_DOWN, XPLM_VK_DOWN);
    EXPECT_EQ(cdu().consoleScroll(), 1u);
    EXPECT_EQ(lineOnRow(cdu(), 9)->text, "line 8");
}

struct HitCase {
    int x, y, key;
};

TEST_F(CduWindowTest, HitTestFindsKeysAndPanelAreas) {
    // Window from 50,720, 85 characters and 165 pixels wide, rows of 10
    // pixels: the left keys from x 55 and the right ones ending 160 pixels
    // before the right edge, each 5 characters wide.
    const int l0 = 55, l1 = l0 + 5 * charWidth();
    const int r1 = 50 + cdu().width() - 160, r0 = r1 - 5 * charWidth();
    const HitCase cases[] = {
        {l0, 705, 1},      {l1, 695, 1},      {l0 - 1, 700, 0}, {l1 + 1, 700, 0}, {l0 + 15, 690, 0},
        {l0 + 15, 675, 2}, {l0 + 15, 600, 6}, {r0, 700, 7},     {r1, 600, 12},    {r1 + 1, 600, 0},
        {580, 610, 20},    {680, 620, 21},    {685, 660, 22},   {620, 610, 23},   {300, 650, 0},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(cdu().hitTest(c.x, c.y), c.key) << c.x << "," << c.y;
}

TEST_F(CduWindowTest, KeysActOnReleaseOverTheSameKeyAndElsewhereTheWindowDrags) {
    ASSERT_EQ(cdu().page(), kPageInit);
    // Press on key 11 (MAIN>), release on key 10: nothing.
    const int rightKeys = 50 + cdu().width() - 160 - 2 * charWidth();
    host::mouseDown(rightKeys, 620);
    host::mouseDrag(rightKeys, 640);
    host::mouseUp(rightKeys, 640);
    EXPECT_EQ(cdu().page(), kPageInit);
    host::click(rightKeys, 620);
    EXPECT_EQ(cdu().page(), kPageMain);

    // A press between the keys moves the window by the mouse's movement.
    const int toSimulator = host::mouseEventsToSimulator();
    host::mouseDown(300, 650);
    host::mouseDrag(320, 640);
    host::mouseDrag(340, 600);
    host::mouseUp(340, 600);
    EXPECT_EQ(host::mouseEventsToSimulator(), toSimulator);
    host::WindowInfo moved{};
    for (const host::WindowInfo& w : host::windows())
        if (w.id == cdu().windowId()) moved = w;
    EXPECT_EQ(moved.left, 90);
    EXPECT_EQ(moved.top, 670);
    EXPECT_EQ(moved.right, 90 + cdu().width());
    EXPECT_EQ(moved.bottom, 670 - cdu().height());
    // The keys moved with it.
    EXPECT_EQ(cdu().hitTest(95, 655), 1);
}

} // namespace
