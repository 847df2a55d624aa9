// The message overlay: wrapping, the eight newest lines, expiry, darkness and
// clicks that pass through.
#include "host/host.h"
#include "plugin/ui/message_overlay.h"

#include "XPLMGraphics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class MessageOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { host::reset(); }

    // A new overlay in a fresh simulator, with these [PREFERENCES] lines.
    void start(const std::optional<std::string>& preferences = std::nullopt) {
        if (overlayPtr) {
            overlayPtr.reset();
            host::reset();
        }
        overlayPtr = std::make_unique<MessageOverlay>();
        if (preferences)
            std::ofstream(host::resourceDir() + "X-Wemp.conf", std::ios::binary)
                << "[PREFERENCES]\r\n"
                << *preferences;
        XPLMGetFontDimensions(xplmFont_Basic, &cw, &ch, nullptr);
        overlay().create(1280, 800);
    }
    MessageOverlay& overlay() { return *overlayPtr; }

    host::WindowInfo window() const {
        for (const auto& w : host::windows())
            if (w.id == overlayPtr->windowId()) return w;
        ADD_FAILURE() << "no overlay window";
        return {};
    }

    // Runs frames of a quarter second until the elapsed time passes t.
    void runUntil(double t) {
        while (host::elapsedTime() < t)
            host::runFrames(1, 0.25);
    }

    int cw = 0, ch = 0;
    std::unique_ptr<MessageOverlay> overlayPtr;
};

TEST_F(MessageOverlayTest, CreatedHiddenAtTheTopRightAndShownByAMessage) {
    start();
    auto w = window();
    EXPECT_FALSE(w.visible);
    EXPECT_EQ(w.left, 1280 - 82 * cw - 10);
    EXPECT_EQ(w.top, 800 - 2 * ch);
    EXPECT_EQ(w.right, 1280 - 2 * cw);
    EXPECT_EQ(w.bottom, 800 - 3 * ch - 10);

    // 170 characters without a blank: 80, then two continuation lines.
    overlay().addText(kYellow, std::string(170, 'x') + "\"q\"");
    ASSERT_EQ(overlay().messages().size(), 3u);
    EXPECT_EQ(overlay().messages()[2].text, std::string(80, 'x'));
    EXPECT_EQ(overlay().messages()[1].text, "   " + std::string(77, 'x'));
    EXPECT_EQ(overlay().messages()[0].text, "   " + std::string(13, 'x') + "\"q\"");
    EXPECT_TRUE(window().visible);

    // The window fits its lines; the newest is at the bottom, quotes unchanged.
    host::runFrames(1);
    w = window();
    EXPECT_EQ(w.bottom, w.top - 3 * ch - 10);
    ASSERT_EQ(host::drawnStrings().size(), 3u);
    const auto& newest = host::drawnStrings()[0];
    EXPECT_EQ(newest.text, overlay().messages()[0].text);
    EXPECT_EQ(newest.x, w.left + 5);
    EXPECT_EQ(newest.y, w.bottom + 5);
    EXPECT_FLOAT_EQ(newest.color[0], 1.0f);
    EXPECT_FLOAT_EQ(newest.color[2], 0.0f);
    EXPECT_EQ(host::drawnStrings()[2].y, w.bottom + 2 * ch + 5);
}

TEST_F(MessageOverlayTest, TenMessagesLeaveTheNewestEight) {
    start();
    for (int i = 1; i <= 10; ++i)
        overlay().addText(kWhite, "message " + std::to_string(i));
    ASSERT_EQ(overlay().messages().size(), 8u);
    EXPECT_EQ(overlay().messages().front().text, "message 10");
    EXPECT_EQ(overlay().messages().back().text, "message 3");
    host::runFrames(1);
    ASSERT_FALSE(host::drawnStrings().empty());
    EXPECT_EQ(host::drawnStrings()[0].text, "message 10");
    EXPECT_EQ(host::drawnStrings()[0].y, window().bottom + 5);
}

TEST_F(MessageOverlayTest, LinesStayForTheSetDurationFromWhenTheyWereAdded) {
    struct Case {
        std::optional<std::string> line;
        int seconds;
    };
    const Case cases[] = {
        {"MESSAGESSHOWDURATION=0\r\n", 20}, {"MESSAGESSHOWDURATION=-5\r\n", 20},
        {"MESSAGESSHOWDURATION=\r\n", 20},  {std::nullopt, 20},
        {"MESSAGESSHOWDURATION=7\r\n", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.value_or("(no file)"));
        start(c.line ? std::optional<std::string>(*c.line) : std::nullopt);
        EXPECT_EQ(overlay().duration(), c.seconds);

        host::runFrames(4, 0.25);
        const double added = host::elapsedTime();
        overlay().addText(kGreen, "first");
        runUntil(added + 3);
        overlay().addText(kGreen, "second");
        runUntil(added + c.seconds);
        EXPECT_EQ(overlay().messageCount(), 2u);
        // Gone at the first pass (at most a second) after its time ran out.
        runUntil(added + c.seconds + 1.6);
        ASSERT_EQ(overlay().messageCount(), 1u);
        EXPECT_EQ(overlay().messages()[0].text, "second");
        EXPECT_TRUE(window().visible);
        runUntil(added + 3 + c.seconds + 1.6);
        EXPECT_EQ(overlay().messageCount(), 0u);
        EXPECT_FALSE(window().visible);
    }
}

TEST_F(MessageOverlayTest, NeverShownWhenMessagesVisibleIsZeroAndNothingExpires) {
    start("MESSAGESVISIBLE=0\r\n");
    EXPECT_FALSE(overlay().autoShow());
    for (int i = 1; i <= 10; ++i)
        overlay().addText(kWhite, "message " + std::to_string(i));
    host::runFrames(200, 0.5);
    EXPECT_FALSE(window().visible);
    EXPECT_EQ(overlay().messageCount(), 8u);
    EXPECT_TRUE(host::drawnStrings().empty());
}

TEST_F(MessageOverlayTest, DarkDrawsTheBackgroundTwice) {
    for (const char* value : {"1", "yes", ""}) {
        SCOPED_TRACE(value);
        start(std::string("MESSAGESDARK=") + value + "\r\n");
        overlay().addText(kWhite, "hello");
        host::runFrames(1);
        const size_t boxes = std::string(value) == "1" ? 2 : 1;
        ASSERT_EQ(host::darkBoxes().size(), boxes);
        const auto w = window();
        for (const auto& box : host::darkBoxes()) {
            EXPECT_EQ(box.left, w.left);
            EXPECT_EQ(box.top, w.top);
            EXPECT_EQ(box.right, w.right);
            EXPECT_EQ(box.bottom, w.bottom);
        }
    }
}

TEST_F(MessageOverlayTest, AMessageShowingTheOverlayAgainDropsItsOldLinesAtOnce) {
    start("MESSAGESSHOWDURATION=5\r\n");
    overlay().addText(kWhite, "old one");
    overlay().addText(kWhite, "old two");
    host::runFrames(1);
    overlay().hide();
    host::runFrames(60, 0.5); // hidden: no expiry runs
    EXPECT_EQ(overlay().messageCount(), 2u);

    overlay().addText(kRed, "new");
    EXPECT_TRUE(window().visible);
    host::runFrames(1);
    ASSERT_EQ(overlay().messageCount(), 1u);
    EXPECT_EQ(overlay().messages()[0].text, "new");
    const auto w = window();
    EXPECT_EQ(w.bottom, w.top - ch - 10);
}

TEST_F(MessageOverlayTest, ClicksPassThroughToWhatLiesBelow) {
    start();
    overlay().addText(kWhite, "hello");
    host::runFrames(1);
    const auto w = window();
    // The simulator gets the click as if nothing were there.
    int before = host::mouseEventsToSimulator();
    host::click(10, 10);
    const int onEmptyScreen = host::mouseEventsToSimulator() - before;
    ASSERT_GT(onEmptyScreen, 0);
    before = host::mouseEventsToSimulator();
    host::click((w.left + w.right) / 2, (w.top + w.bottom) / 2);
    EXPECT_EQ(host::mouseEventsToSimulator() - before, onEmptyScreen);
    const auto after = window();
    EXPECT_EQ(after.left, w.left);
    EXPECT_EQ(after.top, w.top);
}

} // namespace
