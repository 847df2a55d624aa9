// Chat windows in the stand-in simulator: commands, typing, scrolling,
// title buttons and the unread title.
#include "host/host.h"
#include "plugin/ui/chat_window.h"

#include "XPLMDisplay.h"

#include <gtest/gtest.h>

#include <memory>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

struct Sent {
    std::string to, text;
    bool operator==(const Sent& o) const { return to == o.to && text == o.text; }
};

class ChatWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        XPLMGetFontDimensions(xplmFont_Basic, &cw, &ch, nullptr);
    }
    std::unique_ptr<ChatWindow> open(const std::string& callsign, int left = 20, int top = 700) {
        ChatWindowHooks hooks;
        hooks.runDotCommand = [this](const std::string& t) { commands.push_back(t); };
        hooks.sendTextMessage = [this](const std::string& to, const std::string& t) {
            sent.push_back({to, t});
        };
        hooks.hide = [this](ChatWindow& w) {
            ++hides;
            w.hide();
        };
        return std::make_unique<ChatWindow>(callsign, left, top, hooks);
    }
    void type(const std::string& text) {
        for (char c : text)
            host::pressKey(c, c);
    }
    void enter(const std::string& text) {
        type(text);
        host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    }
    // The x and y of a title button's middle for a window at left, top.
    int buttonX(int left, int button) const {
        const int firstColumn = ChatWindow::kColumns - 9 + (3 - button) * 3;
        return left + 5 + firstColumn * cw + cw;
    }

    int cw = 0, ch = 0;
    std::vector<std::string> commands;
    std::vector<Sent> sent;
    int hides = 0;
};

TEST_F(ChatWindowTest, RunCommandTable) {
    auto w = open(" abcdef ");
    EXPECT_EQ(w->title(), " abcdef ");
    EXPECT_EQ(w->recipients(), std::vector<std::string>{"ABCDEF"});

    struct Case {
        const char* typed;
        std::vector<std::string> recipients;
        const char* command; // handed to the dot commands, or ""
        bool sent;
    };
    const Case cases[] = {
        {"+ dlh1 more words", {"ABCDEF", "DLH1"}, "", false},
        {"+DLH1", {"ABCDEF", "DLH1"}, "", false}, // already listed
        {"+", {"ABCDEF", "DLH1"}, "", false},     // nobody named
        {"+   ", {"ABCDEF", "DLH1"}, "", false},
        {"-dlh1", {"ABCDEF"}, "", false},
        {"-ABCDEF", {"ABCDEF"}, "", true}, // the last one stays: sent as text
        {".msg x hi", {"ABCDEF"}, ".msg x hi", false},
        {" .HELP", {"ABCDEF"}, " .HELP", false}, // not the window's help
        {"hello \"there\"", {"ABCDEF"}, "", true},
    };
    for (const Case& c : cases) {
        commands.clear();
        sent.clear();
        w->runCommand(c.typed);
        EXPECT_EQ(w->recipients(), c.recipients) << c.typed;
        EXPECT_EQ(commands.empty() ? "" : commands.front(), std::string(c.command)) << c.typed;
        EXPECT_EQ(!sent.empty(), c.sent) << c.typed;
        if (c.sent) {
            EXPECT_EQ(sent.front(), (Sent{"ABCDEF", c.typed})) << c.typed;
            EXPECT_EQ(w->lines().front().text.substr(0, 2), "> ") << c.typed;
            EXPECT_EQ(w->lines().front().color, kGreen);
        }
    }
    EXPECT_EQ(w->lines().front().text, "> hello 'there'");

    // Help in any case: four yellow texts.
    const size_t before = w->lines().size();
    w->runCommand(".hElP");
    EXPECT_EQ(w->lines().back().color, kGreen);
    EXPECT_GE(w->lines().size(), before + 4);
    EXPECT_EQ(w->lines()[1].text, "Use your arrow-up and -down keys to scroll up and down in");
    EXPECT_EQ(w->lines()[0].text, "   this window");
    EXPECT_EQ(w->lines().front().color, kYellow);

    // Ten callsigns: the title is cut to 48 characters and "...".
    for (const char* c :
         {"BBBBBB", "CCCCCC", "DDDDDD", "EEEEEE", "FFFFFF", "GGGGGG", "HHHHHH", "IIIIII", "JJJJJJ"})
        w->runCommand(std::string("+") + c);
    EXPECT_EQ(w->recipients().size(), 10u);
    EXPECT_EQ(w->title().size(), 51u);
    EXPECT_EQ(w->title().substr(0, 14), "ABCDEF,BBBBBB,");
    EXPECT_EQ(w->title().substr(48), "...");
    sent.clear();
    w->runCommand("all of you");
    EXPECT_EQ(sent.size(), 10u);
}

TEST_F(ChatWindowTest, TypingOnlyTakesPrintableText) {
    auto w = open("ABC");
    ASSERT_EQ(host::focusedWindow(), w->windowId());
    type("hi\t\x1b\x7f there\"");
    EXPECT_EQ(w->input(), "hi there'");
    host::pressKey(XPLM_KEY_DELETE, XPLM_VK_BACK);
    EXPECT_EQ(w->input(), "hi there");
    host::pressKey(XPLM_KEY_RETURN, XPLM_VK_RETURN);
    EXPECT_EQ(sent, (std::vector<Sent>{{"ABC", "hi there"}}));
    EXPECT_EQ(w->input(), "");

    // At most 300 characters; the line shows the last 59.
    type(std::string(310, 'a') + "b");
    EXPECT_EQ(w->input().size(), 300u);
    EXPECT_EQ(w->shownInput(), std::string(59, 'a'));
    host::pressKey(XPLM_KEY_DELETE, XPLM_VK_BACK);
    host::pressKey('z', 'Z');
    EXPECT_EQ(w->shownInput(), std::string(58, 'a') + "z");

    // Ctrl gives the keyboard back to the simulator.
    host::pressKey('c', 'C', xplm_ControlFlag);
    EXPECT_EQ(host::focusedWindow(), nullptr);
    EXPECT_FALSE(w->hasKeyboardFocus());
}

TEST_F(ChatWindowTest, ScrollingIsBoundedByTheLines) {
    auto w = open("ABC");
    for (int i = 0; i < 8; ++i)
        w->addLine(kWhite, "line " + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        host::pressKey(XPLM_KEY_UP, XPLM_VK_UP);
    EXPECT_EQ(w->scroll(), 3);
    host::runFrames(1);
    EXPECT_TRUE(host::screenShows("line 0"));
    EXPECT_FALSE(host::screenShows("line 7"));

    // New lines keep the view, but never beyond the oldest line.
    w->addLine(kWhite, "new");
    EXPECT_EQ(w->scroll(), 4);
    for (size_t i = 0; i < ChatWindow::kMaxLines + 20; ++i)
        w->addLine(kWhite, "more");
    EXPECT_EQ(w->lines().size(), ChatWindow::kMaxLines);
    EXPECT_LE(w->scroll(), int(ChatWindow::kMaxLines) - ChatWindow::kMessageRows);
    host::pressKey(XPLM_KEY_UP, XPLM_VK_UP);
    EXPECT_LE(w->scroll(), int(ChatWindow::kMaxLines) - ChatWindow::kMessageRows);
    for (int i = 0; i < 400; ++i)
        host::pressKey(XPLM_KEY_DOWN, XPLM_VK_DOWN);
    EXPECT_EQ(w->scroll(), 0);
}

TEST_F(ChatWindowTest, LongTextWrapsWithAnIndentedRest) {
    auto w = open("ABC");
    const std::string text = std::string(50, 'a') + " " + std::string(19, 'b');
    w->addText(kGreen, text);
    ASSERT_EQ(w->lines().size(), 2u);
    EXPECT_EQ(w->lines()[1].text, std::string(50, 'a'));
    EXPECT_EQ(w->lines()[0].text, "   " + std::string(19, 'b'));
}

TEST_F(ChatWindowTest, CollapseFocusAndUnreadTitle) {
    auto w = open("ABC", 100, 600);
    const int titleY = 600 - ch / 2 - 5;
    // [_] collapses to the title bar and gives the keyboard back.
    host::click(buttonX(100, 2), titleY);
    EXPECT_FALSE(w->isExpanded());
    EXPECT_EQ(host::focusedWindow(), nullptr);
    auto info = host::windows().back();
    EXPECT_EQ(info.top - info.bottom, ch + 10);
    host::click(buttonX(100, 2), titleY);
    EXPECT_TRUE(w->isExpanded());
    EXPECT_EQ(host::focusedWindow(), w->windowId());
    info = host::windows().back();
    EXPECT_EQ(info.top - info.bottom, ChatWindow::kRows * ch + 10);

    // [D] darkens: two boxes.
    host::click(buttonX(100, 3), titleY);
    EXPECT_TRUE(w->isDark());
    host::runFrames(1);
    EXPECT_EQ(host::darkBoxes().size(), 2u);

    // Unread turns the title yellow until the pilot clicks in.
    host::pressKey('c', 'C', xplm_ControlFlag); // focus elsewhere
    w->addText(kGreen, "ABC> hi");
    EXPECT_TRUE(w->isUnread());
    host::runFrames(1);
    auto titleColor = [&] {
        for (const auto& s : host::drawnStrings())
            if (s.text == "ABC") return s.color[2] == 0.0f && s.color[0] == 1.0f;
        return false;
    };
    EXPECT_TRUE(titleColor()); // yellow
    host::click(150, 560);
    EXPECT_FALSE(w->isUnread());
    host::runFrames(1);
    EXPECT_FALSE(titleColor());

    // [X] goes through the application; the window no longer takes messages.
    host::click(buttonX(100, 1), titleY);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(w->isOpenFor("ABC"));
}

TEST_F(ChatWindowTest, DraggingMovesTheWindowAndPlacementIsClamped) {
    auto w = open("ABC", 100, 600);
    host::mouseDown(150, 560);
    host::mouseDrag(170, 540);
    host::mouseUp(170, 540);
    host::runFrames(1);
    EXPECT_EQ(w->left(), 120);
    EXPECT_EQ(w->top(), 580);
    auto far = open("DEF", 5000, 5000);
    EXPECT_EQ(far->left(), 900);
    EXPECT_EQ(far->top(), 750);
    auto low = open("GHI", -50, 0);
    EXPECT_EQ(low->left(), 0);
    EXPECT_EQ(low->top(), 15);
}

} // namespace
