// The main window drawn into real pixels.
#include "client_fixture.h"
#include "host/gl/offscreen.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

#include <GL/gl.h>

#include <fstream>

namespace host = xwemp::host;
using namespace xwemp;
using app_test::ClientTest;

namespace {

class OffscreenTest : public ClientTest {
  protected:
    void SetUp() override {
        ClientTest::SetUp();
        std::string error;
        ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;
    }
    void TearDown() override {
        host::stopOffscreenDrawing();
        ClientTest::TearDown();
    }
};

bool isColour(const host::Pixel& p, const Rgb& c) {
    return p.r == uint8_t(c.r * 255 + 0.5f) && p.g == uint8_t(c.g * 255 + 0.5f) &&
           p.b == uint8_t(c.b * 255 + 0.5f);
}

// Pixels of one colour inside a box, x0..x1 and y0..y1 exclusive of the ends.
int countColour(int x0, int y0, int x1, int y1, const Rgb& c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += isColour(host::readPixel(x, y), c) ? 1 : 0;
    return n;
}

TEST_F(OffscreenTest, ConsoleTextHasItsColourWhereTheStringWasDrawn) {
    cdu().setPage(kPageMain);
    cdu().print(kYellow, "METAR EDDF 121150Z 24008KT", false);
    cdu().print(kCyan, "Welcome aboard", false);
    client->printDebug(kRed, "debug line");
    client->setDebugConsoleVisible(true);
    host::runFrames(1);

    const host::DrawnString* drawn = nullptr;
    for (const host::DrawnString& s : host::drawnStrings())
        if (s.text.rfind("METAR", 0) == 0) drawn = &s;
    ASSERT_NE(drawn, nullptr);
    const int width = int(drawn->text.size()) * 7;
    // The text's cells hold yellow pixels; the same band left of it holds none.
    EXPECT_GT(countColour(drawn->x, drawn->y, drawn->x + width, drawn->y + 10, textColors[kYellow]),
              50);
    EXPECT_EQ(countColour(drawn->x - 30, drawn->y, drawn->x, drawn->y + 10, textColors[kYellow]),
              0);
    // The first letter, "M", has both its stems in the top row of its glyph.
    EXPECT_TRUE(isColour(host::readPixel(drawn->x + 1, drawn->y + 8), textColors[kYellow]));
    EXPECT_TRUE(isColour(host::readPixel(drawn->x + 5, drawn->y + 8), textColors[kYellow]));
    EXPECT_FALSE(isColour(host::readPixel(drawn->x + 3, drawn->y + 8), textColors[kYellow]));

    // The debug console's box darkens what lies under it.
    const host::DarkBox& box = host::darkBoxes().front();
    const host::Pixel inside = host::readPixel(box.right - 3, box.top - 3);
    const host::Pixel outside = host::readPixel(box.right + 3, box.top - 3);
    EXPECT_LT((inside.r + inside.g + inside.b) * 3, (outside.r + outside.g + outside.b) * 2);

    const std::string path = std::string(XWEMP_BINARY_DIR) + "/consoles-main-window.png";
    std::string error;
    ASSERT_TRUE(host::screenshot(path, &error)) << error;
    std::ifstream png(path, std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

int drawSquare(XPLMDrawingPhase, int, void*) {
    XPLMSetGraphicsState(0, 0, 0, 0, 0, 0, 0);
    glColor3f(1.0f, 0.0f, 1.0f);
    glRecti(100, 100, 120, 120);
    return 1;
}

TEST_F(OffscreenTest, ThePluginsOwnOpenGlDrawingReachesTheScreen) {
    ASSERT_TRUE(XPLMRegisterDrawCallback(drawSquare, xplm_Phase_Window, 0, nullptr));
    host::runFrames(1);
    XPLMUnregisterDrawCallback(drawSquare, xplm_Phase_Window, 0, nullptr);
    const host::Pixel p = host::readPixel(110, 110);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 255);
    EXPECT_NE(host::readPixel(130, 110).g, 0); // scenery beside it
}

TEST_F(OffscreenTest, ScreenshotIntoAMissingFolderFailsWithAReason) {
    host::runFrames(1);
    std::string error;
    EXPECT_FALSE(host::screenshot("/nonexistent-folder/x.png", &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

} // namespace
