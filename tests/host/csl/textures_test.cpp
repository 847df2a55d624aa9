// PNG and BMP decoding, halving, magenta keying and the textures uploaded.
// The cases leave the palette and transparency of most images empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "png_writer.h"

#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/csl_textures.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include "XPLMDisplay.h"

#include <chrono>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;
using csl_test::PngSpec;

namespace {

class CslTextures : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        dir = host::xplaneDir();
    }
    void TearDown() override { cslResetForTests(); }
    std::string dir;
};

// The bytes of stored row `row` (0 = bottom) at pixel x.
std::vector<int> pixelAt(const ImageData& image, int row, int x) {
    const size_t stride = size_t(image.width * image.channels + image.padding);
    const uint8_t* p = image.pixels.get() + size_t(row) * stride + size_t(x * image.channels);
    return std::vector<int>(p, p + image.channels);
}

TEST_F(CslTextures, PngDecodeTable) {
    using V = std::vector<int>;
    struct Case {
        const char* name;
        PngSpec spec;
        int channels;
        V bottomLeft; // the file's last row, first pixel
        V topLeft;    // the file's first row
    } cases[] = {
        {"rgb",
         {2, 2, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}},
         3,
         V{255, 0, 0},
         V{0, 0, 255}},
        {"rgba",
         {1, 2, PNG_COLOR_TYPE_RGBA, 8, {0, 255, 0, 0, 255, 255, 255, 255}},
         4,
         V{255, 255, 255, 255},
         V{0, 255, 0, 0}},
        {"grey", {1, 2, PNG_COLOR_TYPE_GRAY, 8, {255, 0}}, 3, V{0, 0, 0}, V{255, 255, 255}},
        {"grey alpha",
         {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {255, 0}},
         4,
         V{255, 255, 255, 0},
         V{255, 255, 255, 0}},
        {"16 bit",
         {1, 1, PNG_COLOR_TYPE_RGB, 16, {255, 255, 0, 0, 0, 0}},
         3,
         V{0, 0, 255},
         V{0, 0, 255}},
        {"grey 1 bit",
         {8, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}},
         3,
         V{255, 255, 255},
         V{255, 255, 255}},
        // Transparency makes four channels: the buffer must be sized for them.
        {"rgb tRNS",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 255, 0, 0, 255}, {}, {0, 255, 0, 0, 0, 255}},
         4,
         V{255, 0, 255, 0},
         V{255, 0, 255, 0}},
        {"palette",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {0, 0, 0, 255, 0, 0}},
         3,
         V{0, 0, 255},
         V{0, 0, 255}},
        {"palette tRNS",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, {0, 0, 0, 255, 0, 0}, {0}},
         4,
         V{0, 0, 0, 0},
         V{0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "t.png";
        ASSERT_TRUE(csl_test::writePng(path, c.spec)) << c.name;
        ImageData image;
        ASSERT_EQ(readPngImage(path, image), 0) << c.name;
        EXPECT_EQ(image.channels, c.channels) << c.name;
        EXPECT_EQ(image.width, c.spec.width) << c.name;
        EXPECT_EQ(image.padding, 0);
        EXPECT_EQ(pixelAt(image, 0, 0), c.bottomLeft) << c.name;
        EXPECT_EQ(pixelAt(image, image.height - 1, 0), c.topLeft) << c.name;
    }
    // Only the tRNS colour is transparent.
    ImageData image;
    csl_test::writePng(dir + "t.png", cases[6].spec);
    ASSERT_EQ(readPngImage(dir + "t.png", image), 0);
    EXPECT_EQ(pixelAt(image, 0, 1), (V{255, 0, 0, 255}));
}

TEST_F(CslTextures, BrokenFilesAreRefused) {
    ImageData image;
    EXPECT_NE(readPngImage(dir + "missing.png", image), 0);
    csl_test::writeFile(dir + "junk.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_NE(readPngImage(dir + "junk.png", image), 0);
    // A valid file cut short.
    PngSpec spec{16, 16, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(16 * 16 * 3, 7)};
    csl_test::writePng(dir + "cut.png", spec);
    std::string bytes;
    {
        std::FILE* f = std::fopen((dir + "cut.png").c_str(), "rb");
        char b[4096];
        bytes.assign(b, std::fread(b, 1, sizeof b, f));
        std::fclose(f);
    }
    csl_test::writeFile(dir + "cut.png", bytes.substr(0, bytes.size() - 20));
    EXPECT_NE(readPngImage(dir + "cut.png", image), 0);
    // A chunk that states more bytes than the file holds is refused before
    // any decoder sizes a buffer from it; the whole file and one ending after
    // a complete chunk pass.
    const auto fits = [](const std::string& b) {
        return pngChunksFit(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    };
    EXPECT_TRUE(fits(bytes));
    EXPECT_TRUE(fits(bytes.substr(0, 33)));
    EXPECT_FALSE(fits(bytes.substr(0, 50)));
    std::string claims = bytes.substr(0, 33) + std::string("\x2a\0\0\0IDAT", 8) + "xy";
    EXPECT_FALSE(fits(claims));
    claims.append(12, '\0');
    EXPECT_FALSE(fits(claims));
    EXPECT_NE(readPngImageFromMemory(reinterpret_cast<const uint8_t*>(claims.data()), claims.size(),
                                     image),
              0);
    // Too wide to be a texture.
    PngSpec wide{9000, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(9000, 0)};
    csl_test::writePng(dir + "wide.png", wide);
    EXPECT_NE(readPngImage(dir + "wide.png", image), 0);
}

TEST_F(CslTextures, BmpPaddingAndRefusals) {
    // 3 x 2: rows of 9 bytes padded to 12, stored bottom row first.
    std::vector<uint8_t> rows = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0,
                                 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    csl_test::writeFile(dir + "a.bmp", csl_test::bmpBytes(3, 2, 24, rows));
    ImageData image;
    ASSERT_EQ(readBmpImage(dir + "a.bmp", image), 0);
    EXPECT_EQ(image.padding, 3);
    EXPECT_EQ(pixelAt(image, 1, 2), (std::vector<int>{16, 17, 18}));
    // Padding goes when the image becomes 4 channels.
    ASSERT_EQ(convertMagentaToAlpha(image), 0);
    EXPECT_EQ(image.padding, 0);
    EXPECT_EQ(pixelAt(image, 1, 2), (std::vector<int>{16, 17, 18, 255}));

    ImageData refused;
    EXPECT_NE(readBmpImage(dir + "none.bmp", refused), 0);
    csl_test::writeFile(dir + "b.bmp", csl_test::bmpBytes(3, 2, 32, rows));
    EXPECT_NE(readBmpImage(dir + "b.bmp", refused), 0);
    csl_test::writeFile(dir + "c.bmp", csl_test::bmpBytes(0, 2, 24, rows));
    EXPECT_NE(readBmpImage(dir + "c.bmp", refused), 0);
    // The header promises the data but the file is cut short.
    std::string shortFile = csl_test::bmpBytes(3, 2, 24, rows);
    csl_test::writeFile(dir + "d.bmp", shortFile.substr(0, shortFile.size() - 1));
    EXPECT_NE(readBmpImage(dir + "d.bmp", refused), 0);
    // Sizes that overflow 32 bits are refused, not wrapped.
    csl_test::writeFile(dir + "e.bmp", csl_test::bmpBytes(0x40000000, 4, 24, rows));
    EXPECT_NE(readBmpImage(dir + "e.bmp", refused), 0);
}

TEST_F(CslTextures, HalvingAndMagenta) {
    ImageData image;
    image.width = image.height = 3;
    image.channels = 3;
    image.pixels.reset(new uint8_t[27]);
    for (int i = 0; i < 27; ++i)
        image.pixels[size_t(i)] = uint8_t(i * 9);
    halveImage(image);
    ASSERT_EQ(image.width, 1);
    ASSERT_EQ(image.height, 1);
    // (0 + 27 + 81 + 108) / 4 for the first byte.
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<int>{54, 63, 72}));
    halveImage(image); // stops at one pixel
    EXPECT_EQ(image.width, 1);
    EXPECT_EQ(pixelAt(image, 0, 0), (std::vector<int>{54, 63, 72}));

    ImageData m;
    m.width = 2;
    m.height = 1;
    m.channels = 3;
    m.pixels.reset(new uint8_t[6]{255, 0, 255, 254, 0, 255});
    ASSERT_EQ(convertMagentaToAlpha(m), 0);
    EXPECT_EQ(pixelAt(m, 0, 0), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(m, 0, 1), (std::vector<int>{254, 0, 255, 255}));
}

class CslTexturesGl : public CslTextures {
  protected:
    void SetUp() override {
        CslTextures::SetUp();
        std::string error;
        ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;
        resolution = 3;
        cslState().intPref = [](const char*, const char* key, int32_t fallback) -> int32_t {
            return std::string(key) == "resolution" ? resolution : fallback;
        };
        PngSpec spec{64, 32, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(64 * 32 * 3, 200)};
        csl_test::writePng(dir + "tex.png", spec);
    }
    void TearDown() override {
        host::stopOffscreenDrawing();
        CslTextures::TearDown();
    }
    static int levelWidth(int texture) {
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        return w;
    }
    static int resolution;
};
int CslTexturesGl::resolution = 3;

TEST_F(CslTexturesGl, ResolutionCacheAndLightSprite) {
    struct Case {
        int resolution;
        int width;
    } cases[] = {{5, 64}, {6, 64}, {4, 32}, {3, 16}, {1, 4}};
    for (const Case& c : cases) {
        cslResetForTests();
        resolution = c.resolution;
        cslState().intPref = [](const char*, const char* key, int32_t fallback) -> int32_t {
            return std::string(key) == "resolution" ? resolution : fallback;
        };
        const int texture = loadCslTexture(dir + "tex.png");
        ASSERT_NE(texture, 0);
        EXPECT_EQ(levelWidth(texture), c.width) << c.resolution;
        EXPECT_EQ(loadCslTexture(dir + "tex.png"), texture); // cached
    }
    // The light sprite is never reduced and loads once per process.
    csl_test::writePng(dir + "lights.png",
                       {64, 32, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(64 * 32 * 3, 9)});
    EXPECT_TRUE(loadLightTexture(dir + "lights.png"));
    EXPECT_EQ(levelWidth(lightTextureId()), 64);
    EXPECT_TRUE(loadLightTexture(dir + "missing.png"));
    // A failed path is tried again.
    EXPECT_EQ(loadCslTexture(dir + "later.png"), 0);
    csl_test::writePng(dir + "later.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}});
    EXPECT_NE(loadCslTexture(dir + "later.png"), 0);
}

// Decoded off the frame, mipmapped on the CPU and uploaded level by level in
// frames: every level, its size and format, and the filters equal what the
// synchronous load makes with GLU.
class CslTexturesAsync : public CslTexturesGl {
  protected:
    void SetUp() override {
        CslTexturesGl::SetUp();
        XPLMRegisterDrawCallback(pump, xplm_Phase_Airplanes, 0, nullptr);
    }
    void TearDown() override {
        XPLMUnregisterDrawCallback(pump, xplm_Phase_Airplanes, 0, nullptr);
        CslTexturesGl::TearDown();
    }
    static int pump(XPLMDrawingPhase, int, void*) {
        pumpCslLoads();
        return 1;
    }
    // Frames until the request has its answer (10 s at most).
    static int requestAndWait(const std::string& path) {
        int answer = -1;
        requestCslTexture(path, [&answer](int number) { answer = number; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answer == -1 && std::chrono::steady_clock::now() < end)
            host::runFrames(1);
        return answer;
    }
    struct Level {
        GLint width = 0, height = 0, format = 0;
        std::vector<uint8_t> texels;
        bool operator==(const Level& o) const {
            return width == o.width && height == o.height && format == o.format &&
                   texels == o.texels;
        }
    };
    static std::vector<Level> levels(int texture) {
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<Level> out;
        for (GLint n = 0;; ++n) {
            Level l;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_WIDTH, &l.width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_HEIGHT, &l.height);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, n, GL_TEXTURE_INTERNAL_FORMAT, &l.format);
            if (l.width == 0) break;
            l.texels.resize(size_t(l.width) * size_t(l.height) * 4);
            glGetTexImage(GL_TEXTURE_2D, n, GL_RGBA, GL_UNSIGNED_BYTE, l.texels.data());
            out.push_back(std::move(l));
        }
        return out;
    }
    static std::vector<GLint> parameters(int texture) {
        glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        std::vector<GLint> out;
        for (GLenum p : {GLenum(GL_TEXTURE_MIN_FILTER), GLenum(GL_TEXTURE_MAG_FILTER),
                         GLenum(GL_TEXTURE_WRAP_S), GLenum(GL_TEXTURE_WRAP_T),
                         GLenum(GL_TEXTURE_BASE_LEVEL), GLenum(GL_TEXTURE_MAX_LEVEL)}) {
            GLint v = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
            out.push_back(v);
        }
        return out;
    }
};

// Noise, so that every rounding of the box filter shows.
std::vector<uint8_t> noise(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return v;
}

TEST_F(CslTexturesAsync, LevelsEqualTheSynchronousGluUpload) {
    struct Case {
        const char* name;
        int width, height, colorType, resolution;
    } cases[] = {
        {"rgb 64 x 32", 64, 32, PNG_COLOR_TYPE_RGB, 5},
        {"rgba 128 x 256", 128, 256, PNG_COLOR_TYPE_RGBA, 5},
        {"one pixel", 1, 1, PNG_COLOR_TYPE_RGB, 5},
        {"one row", 16, 1, PNG_COLOR_TYPE_RGBA, 5},
        {"one column", 1, 16, PNG_COLOR_TYPE_RGB, 5},
        {"wide", 256, 4, PNG_COLOR_TYPE_RGB, 5},
        {"not a power of two", 6, 5, PNG_COLOR_TYPE_RGB, 5},
        {"halved twice", 256, 256, PNG_COLOR_TYPE_RGB, 3},
        {"large enough for bands", 1024, 512, PNG_COLOR_TYPE_RGBA, 5},
    };
    uint32_t seed = 7;
    for (const Case& c : cases) {
        cslResetForTests();
        resolution = c.resolution;
        cslState().intPref = [](const char*, const char* key, int32_t fallback) -> int32_t {
            return std::string(key) == "resolution" ? resolution : fallback;
        };
        const int channels = c.colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
        PngSpec spec{c.width, c.height, c.colorType, 8,
                     noise(size_t(c.width) * size_t(c.height) * size_t(channels), seed++)};
        if (channels == 3) { // one magenta pixel: keyed to transparent
            spec.rows[0] = 255;
            spec.rows[1] = 0;
            spec.rows[2] = 255;
        }
        ASSERT_TRUE(csl_test::writePng(dir + "sync.png", spec));
        ASSERT_TRUE(csl_test::writePng(dir + "async.png", spec));
        const int sync = loadCslTexture(dir + "sync.png");
        ASSERT_NE(sync, 0) << c.name;
        const int async = requestAndWait(dir + "async.png");
        ASSERT_GT(async, 0) << c.name;
        const std::vector<Level> want = levels(sync), got = levels(async);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        for (size_t n = 0; n < want.size(); ++n)
            EXPECT_TRUE(got[n] == want[n]) << c.name << " level " << n;
        EXPECT_EQ(parameters(async), parameters(sync)) << c.name;
        // Cached like any load: asked again, the same number at once.
        int again = -1;
        requestCslTexture(dir + "async.png", [&again](int number) { again = number; });
        EXPECT_EQ(again, async) << c.name;
    }
    // A file that cannot be used answers 0 and is tried again later.
    EXPECT_EQ(requestAndWait(dir + "missing.png"), 0);
    csl_test::writePng(dir + "missing.png", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}});
    EXPECT_GT(requestAndWait(dir + "missing.png"), 0);
}

} // namespace
