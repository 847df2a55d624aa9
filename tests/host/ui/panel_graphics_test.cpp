// The status panel drawn into real pixels: its textures, lamps, squawk digits
// and the TCAS graphics, the cockpit light, and what init and shutdown leave.
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/ui/panel_graphics.h"
#include "plugin/ui/tcas.h"

#include "XPLMUtilities.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

constexpr int kLeft = 100, kBottom = 300;

using Block = std::vector<uint8_t>;

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        setLogSink(&XPLMDebugString);
        std::string error;
        if (!host::startOffscreenDrawing(&error)) GTEST_SKIP() << "no offscreen OpenGL: " << error;
        panelStatusFlags = 0x01;
    }
    void TearDown() override {
        PanelGraphics::shutdown();
        tcas.reset();
        host::stopOffscreenDrawing();
        setLogSink(nullptr);
        panelStatusFlags = 0;
    }

    // Init, with the panel at (kLeft, kBottom) and the display, when there is one.
    bool start() {
        const bool ok = PanelGraphics::init();
        PanelSources sources;
        sources.panelOrigin = [](int& left, int& bottom) {
            left = kLeft;
            bottom = kBottom;
        };
        sources.tcas = tcas.get();
        PanelGraphics::setSources(std::move(sources));
        return ok;
    }
    std::string texturePath(const std::string& file) const {
        return host::resourceDir() + "textures/" + file;
    }
    // A panel point: offsets from the panel's bottom left.
    static host::Pixel at(int x, int y) { return host::readPixel(kLeft + x, kBottom + y); }
    static int brightness(const host::Pixel& p) { return p.r + p.g + p.b; }

    // The pixels of one 25-pixel digit cell of the squawk window.
    static Block digitCell(int index) {
        Block b;
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 25; ++x) {
                const host::Pixel p = at(558 + 25 * index + x, 90 + y);
                b.insert(b.end(), {p.r, p.g, p.b});
            }
        return b;
    }
    static int brightest(const Block& b) {
        int m = 0;
        for (size_t i = 0; i + 2 < b.size(); i += 3)
            m = std::max(m, b[i] + b[i + 1] + b[i + 2]);
        return m;
    }
    std::vector<Block> squawkCells(int code) {
        host::setInt("sim/cockpit/radios/transponder_code", code);
        host::runFrames(1);
        std::vector<Block> cells;
        for (int i = 0; i < 4; ++i)
            cells.push_back(digitCell(i));
        return cells;
    }

    std::unique_ptr<Tcas> tcas;
};

TEST_F(PanelTest, InitLoadsTheTexturesAndTheMainWindowBitGatesTheDrawing) {
    const host::Pixel scenery = at(300, 60);
    ASSERT_TRUE(start());
    EXPECT_NE(host::log().find("Graphics Init done\r\n"), std::string::npos);
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 8, 9, 16})
        EXPECT_NE(PanelGraphics::texture(slot), 0) << slot;
    EXPECT_NE(PanelGraphics::firstList(), 0u);

    // The panel's dark screen under the main window's text.
    host::runFrames(1);
    EXPECT_LT(brightness(at(300, 60)), 40);
    EXPECT_GT(brightness(at(20, 128)), 100); // the lit bezel

    panelStatusFlags = 0;
    host::runFrames(1);
    EXPECT_EQ(brightness(at(300, 60)), brightness(scenery));
    panelStatusFlags = 0x01;
    host::runFrames(1);
    EXPECT_LT(brightness(at(300, 60)), 40);

    // Shut down, the simulator calls nothing more and the lists are gone.
    const unsigned lists = PanelGraphics::firstList();
    PanelGraphics::shutdown();
    EXPECT_EQ(PanelGraphics::firstList(), 0u);
    EXPECT_FALSE(glIsList(lists));
    host::runFrames(1);
    EXPECT_EQ(brightness(at(300, 60)), brightness(scenery));
}

TEST_F(PanelTest, AMissingOrBrokenImageStopsInitWithItsLine) {
    struct Case {
        const char* file;
        bool broken; // garbage instead of a PNG; else missing
        const char* line;
        std::vector<int> loaded, notLoaded;
    };
    const Case cases[] = {
        {"net_conn.png", false, "No ConnectOn PngFile found\r\n", {0, 1, 2}, {4, 3, 6, 16}},
        {"zodor.png", true, "No Basetexture found\r\n", {}, {0, 1}},
        {"transponder.png", true, "No Digittable PngFile found\r\n", {0, 9}, {16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        host::ResetOptions options;
        options.withResources = true;
        host::reset(options);
        if (c.broken)
            std::ofstream(texturePath(c.file), std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";
        else
            std::remove(texturePath(c.file).c_str());
        EXPECT_FALSE(start());
        const std::string& log = host::log();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // The reason names the file.
        EXPECT_NE(log.find(texturePath(c.file)), std::string::npos) << log;
        EXPECT_EQ(log.find("Graphics Init done"), std::string::npos);
        for (int slot : c.loaded)
            EXPECT_NE(PanelGraphics::texture(slot), 0) << slot;
        for (int slot : c.notLoaded)
            EXPECT_EQ(PanelGraphics::texture(slot), 0) << slot;
        // No draw callback: nothing of the panel reaches the screen.
        const host::Pixel before = at(300, 60);
        host::runFrames(1);
        EXPECT_EQ(brightness(at(300, 60)), brightness(before));
        PanelGraphics::shutdown();
    }
}

TEST_F(PanelTest, LampsFollowTheStatusFlagsAndTheTransponderMode) {
    ASSERT_TRUE(start());
    auto green = [](const host::Pixel& p) { return p.g > 200 && p.r < 150 && p.b < 160; };
    auto red = [](const host::Pixel& p) { return p.r > 90 && p.g < 60 && p.b < 60; };
    auto amber = [](const host::Pixel& p) { return p.r > 90 && p.g > 50 && p.g < p.r && p.b < 40; };
    auto dark = [](const host::Pixel& p) { return p.r + p.g + p.b < 30; };
    auto white = [](const host::Pixel& p) { return p.r > 200 && p.g > 200 && p.b > 120; };
    struct Case {
        int mode;
        uint8_t flags;
        bool (*transponder)(const host::Pixel&);
        bool (*network)(const host::Pixel&);
        bool (*flightPlan)(const host::Pixel&);
        bool (*ident)(const host::Pixel&);
    };
    const Case cases[] = {
        {1, 0x01, amber, red, red, dark},    {2, 0x05, green, green, red, dark},
        {4, 0x19, green, red, green, white}, {0, 0x1D, amber, green, green, white},
        {3, 0x01, green, red, red, dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " flags " + std::to_string(c.flags));
        host::setInt("sim/cockpit/radios/transponder_mode", c.mode);
        panelStatusFlags = c.flags;
        host::runFrames(1);
        const host::Pixel t = at(637, 26), n = at(543, 55), f = at(583, 55), i = at(541, 103);
        EXPECT_TRUE(c.transponder(t)) << int(t.r) << "," << int(t.g) << "," << int(t.b);
        EXPECT_TRUE(c.network(n)) << int(n.r) << "," << int(n.g) << "," << int(n.b);
        EXPECT_TRUE(c.flightPlan(f)) << int(f.r) << "," << int(f.g) << "," << int(f.b);
        EXPECT_TRUE(c.ident(i)) << int(i.r) << "," << int(i.g) << "," << int(i.b);
    }
}

TEST_F(PanelTest, CockpitLightTintsEverythingAndDarknessGivesABlackPanel) {
    ASSERT_TRUE(start());
    panelStatusFlags = 0x1D;
    host::setInt("sim/cockpit/radios/transponder_mode", 2);
    host::runFrames(1);
    const int lit = brightness(at(20, 128));
    const int lamp = brightness(at(543, 55));

    host::setFloat("sim/graphics/misc/cockpit_light_level_r", 0.5f);
    host::setFloat("sim/graphics/misc/cockpit_light_level_g", 0.5f);
    host::setFloat("sim/graphics/misc/cockpit_light_level_b", 0.5f);
    host::runFrames(1);
    EXPECT_NEAR(brightness(at(20, 128)), lit / 2, 6);
    EXPECT_NEAR(brightness(at(543, 55)), lamp / 2, 6);

    for (const char* c : {"r", "g", "b"})
        host::setFloat(std::string("sim/graphics/misc/cockpit_light_level_") + c, 0);
    host::runFrames(1);
    int brightestPixel = 0;
    for (int y = 1; y < PanelGraphics::kHeight; y += 3)
        for (int x = 1; x < PanelGraphics::kWidth; x += 3)
            brightestPixel = std::max(brightestPixel, brightness(at(x, y)));
    EXPECT_EQ(brightestPixel, 0);
}

TEST_F(PanelTest, SquawkDigitsDrawTheCodeAndNothingButOctalDigits) {
    ASSERT_TRUE(start());
    const std::vector<Block> zeros = squawkCells(0), twos = squawkCells(2222),
                             fours = squawkCells(4444), sevens = squawkCells(7777);
    // The references differ, so the comparisons below mean something.
    EXPECT_NE(zeros[0], sevens[0]);
    EXPECT_NE(twos[3], fours[3]);
    EXPECT_NE(zeros[2], fours[2]);
    EXPECT_GT(brightest(zeros[0]), 200);

    const std::vector<Block> code0042 = squawkCells(42);
    EXPECT_EQ(code0042[0], zeros[0]);
    EXPECT_EQ(code0042[1], zeros[1]);
    EXPECT_EQ(code0042[2], fours[2]);
    EXPECT_EQ(code0042[3], twos[3]);

    const std::vector<Block> code7000 = squawkCells(7000);
    EXPECT_EQ(code7000[0], sevens[0]);
    EXPECT_EQ(code7000[1], zeros[1]);
    EXPECT_EQ(code7000[2], zeros[2]);
    EXPECT_EQ(code7000[3], zeros[3]);

    // 8, 9 and a sign have no digit: blank cells; a fifth character is not drawn.
    const std::vector<Block> code1289 = squawkCells(1289);
    EXPECT_LT(brightest(code1289[2]), 150);
    EXPECT_LT(brightest(code1289[3]), 150);
    const std::vector<Block> negative = squawkCells(-7); // "-0007"
    EXPECT_LT(brightest(negative[0]), 150);
    EXPECT_EQ(negative[3], zeros[3]);
    const Block beyond = digitCell(4);
    squawkCells(77777);
    EXPECT_EQ(digitCell(4), beyond);
}

TEST_F(PanelTest, ImageRowsOfAnyWidthUploadUnskewed) {
    // 34 pixels of RGB are 102 bytes a row: not a multiple of four.
    const int size = 34;
    std::vector<uint8_t> rgb(size_t(size * size * 3));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &rgb[size_t((y * size + x) * 3)];
            p[0] = x < size / 2 ? 255 : 0;
            p[2] = x < size / 2 ? 0 : 255;
        }
    ASSERT_TRUE(
        stbi_write_png(texturePath("net_disc.png").c_str(), size, size, 3, rgb.data(), size * 3));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    ASSERT_TRUE(start());
    host::runFrames(1);
    for (int y : {42, 55, 68}) {
        SCOPED_TRACE(y);
        const host::Pixel left = at(530, y), right = at(555, y);
        EXPECT_GT(left.r, 200);
        EXPECT_LT(left.b, 40);
        EXPECT_GT(right.b, 200);
        EXPECT_LT(right.r, 40);
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

TEST_F(PanelTest, TcasGraphicsShowBackgroundSymbolsAndOwnAircraft) {
    tcas = std::make_unique<Tcas>();
    TcasOwnAircraft own;
    own.latitude = 50;
    own.longitude = 8;
    own.heightAglM = 3000;
    TcasHooks hooks;
    hooks.ownAircraft = [&own] { return own; };
    hooks.playSound = [](const std::string&) {};
    tcas->setHooks(hooks);
    tcas->create();
    ASSERT_TRUE(start());
    const int cx = tcas->left() + 100, cy = tcas->bottom() + 100;
    auto isColour = [](const host::Pixel& p, int r, int g, int b) {
        return std::abs(p.r - r) < 30 && std::abs(p.g - g) < 30 && std::abs(p.b - b) < 30;
    };

    // Off: neither background nor own aircraft, but still the panel.
    const host::Pixel sceneryAtCentre = host::readPixel(cx, cy + 3);
    host::runFrames(1);
    EXPECT_EQ(brightness(host::readPixel(cx, cy + 3)), brightness(sceneryAtCentre));
    EXPECT_LT(brightness(at(300, 60)), 40);

    tcas->toggleDisplay();
    host::runFrames(1);
    // The own aircraft's spine, on one side or the other of the centre line.
    EXPECT_TRUE(isColour(host::readPixel(cx, cy + 3), 0, 255, 0) ||
                isColour(host::readPixel(cx - 1, cy + 3), 0, 255, 0));
    EXPECT_LT(brightness(host::readPixel(cx + 60, cy)), 40); // background

    // Fifteen targets at 4.5 nm around the own aircraft: proximate, white.
    tcas->setOperatingMode(Tcas::kTrafficAdvisory);
    for (int i = 0; i < 15; ++i) {
        const double b = 24.0 * i * M_PI / 180, d = 4.5 / 60 * M_PI / 180;
        const double lat = 50 + (d * std::cos(b)) * 180 / M_PI;
        const double lon = 8 + (d * std::sin(b) / std::cos(50 * M_PI / 180)) * 180 / M_PI;
        tcas->updateTarget("P" + std::to_string(i), lat, lon, 500, 2, 0, 0);
    }
    tcas->tick();
    host::runFrames(1);
    int symbols = 0;
    for (const TcasTarget& t : tcas->targets()) {
        if (!t.shown) continue;
        EXPECT_EQ(t.symbolClass, 1);
        symbols += isColour(host::readPixel(cx + t.drawX, cy + t.drawY), 255, 255, 255) ? 1 : 0;
    }
    EXPECT_EQ(symbols, 15);

    // Standby draws no symbols; the 3-nm range adds the red ring.
    tcas->setOperatingMode(Tcas::kStandby);
    tcas->setRangeIndex(0);
    host::runFrames(1);
    const TcasTarget& first = tcas->targets()[0];
    EXPECT_LT(brightness(host::readPixel(cx + first.drawX, cy + first.drawY)), 100);
    bool ring = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            ring = ring || isColour(host::readPixel(cx + 50 + dx, cy + dy), 255, 0, 0);
    EXPECT_TRUE(ring);
}

TEST_F(PanelTest, ShutdownDeletesOnlyTheListsItBuilt) {
    const GLuint mine = glGenLists(30);
    ASSERT_NE(mine, 0u);
    for (GLuint i = 0; i < 30; ++i) {
        glNewList(mine + i, GL_COMPILE);
        glEndList();
    }
    PanelGraphics::shutdown(); // never started
    ASSERT_TRUE(start());
    PanelGraphics::shutdown();
    PanelGraphics::shutdown();
    for (GLuint i = 0; i < 30; ++i)
        EXPECT_TRUE(glIsList(mine + i)) << i;
    glDeleteLists(mine, 30);
}

} // namespace
