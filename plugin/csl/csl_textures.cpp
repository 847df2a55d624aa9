// PNG and BMP readers, halving, magenta keying and the upload to OpenGL.
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/csl_loader.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/gl_api.h"

#include "plugin/core/log.h"

#include "XPLMGraphics.h"
#include "sdk/win/files.h"

#if XWEMP_PNG_WITH_STB
// No libpng for mingw-w64 in Debian: the Windows build decodes with stb_image
// and applies the same transforms (expand, 8 bits, BGR, gamma) itself.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

#include <cmath>
#else
#include <png.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <new>
#include <vector>

namespace xwemp {

namespace {

#if !XWEMP_PNG_WITH_STB
struct PngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset)
        png_error(png, "PNG Read Error, overran end of buffer!");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

[[noreturn]] void pngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}
#endif

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    std::FILE* f = platform::openFile(path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= kMaxImageFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(size_t(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct TextureState {
    std::map<std::string, int> cache;
    int lightTexture = -1;
    bool lightTried = false;
};

TextureState& textures() {
    static TextureState t;
    return t;
}

} // namespace

bool pngChunksFit(const uint8_t* data, size_t size) {
    size_t at = 8;
    // Length and type are enough for a decoder to size a buffer.
    while (at + 8 <= size) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > size - at - 8) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return true;
}

#if XWEMP_PNG_WITH_STB
namespace {

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The gAMA chunk's value, or 0 when there is none before the image data.
double pngFileGamma(const uint8_t* data, size_t size) {
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = be32(data + at);
        if (length > size - at - 12) break;
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        if (std::memcmp(type, "gAMA", 4) == 0 && length == 4) return be32(data + at + 8) / 100000.0;
        at += 12 + size_t(length);
    }
    return 0;
}

} // namespace

int readPngImageFromMemory(const uint8_t* data, size_t size, ImageData& image) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0 || size > size_t(INT32_MAX)) return -1;
    // stb_image grows its buffer to a chunk's stated length before reading it.
    if (!pngChunksFit(data, size)) return -1;
    int width = 0, height = 0, components = 0;
    if (!stbi_info_from_memory(data, int(size), &width, &height, &components)) return -1;
    if (int64_t(width) * height > kMaxImagePixels) return -1;
    const int channels = (components == 2 || components == 4) ? 4 : 3;
    int got = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, int(size), &width, &height, &got, channels);
    if (!decoded) return -1;
    const size_t rowBytes = size_t(width) * size_t(channels);
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[rowBytes * size_t(height)]);
    if (!pixels) {
        stbi_image_free(decoded);
        return -1;
    }
    double fileGamma = pngFileGamma(data, size);
    if (fileGamma <= 0) fileGamma = 0.5555555555555556;
    const double exponent = 1.0 / (fileGamma * 2.2);
    uint8_t table[256];
    for (int v = 0; v < 256; ++v)
        table[v] = uint8_t(std::lround(255.0 * std::pow(v / 255.0, exponent)));
    for (int y = 0; y < height; ++y) {
        const uint8_t* in = decoded + size_t(y) * rowBytes;
        uint8_t* out = pixels.get() + size_t(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x, in += channels, out += channels) {
            out[0] = table[in[2]];
            out[1] = table[in[1]];
            out[2] = table[in[0]];
            if (channels == 4) out[3] = in[3];
        }
    }
    stbi_image_free(decoded);
    image.pixels = std::move(pixels);
    image.width = width;
    image.height = height;
    image.padding = 0;
    image.channels = channels;
    return 0;
}
#else
int readPngImageFromMemory(const uint8_t* data, size_t size, ImageData& image) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return -1;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarning);
    if (!png) return -1;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return -1;
    }
    PngSource source{data, size, 8};
    // Locals that live across the jump are kept outside it.
    std::unique_ptr<uint8_t[]> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return -1;
    }
    png_set_read_fn(png, &source, pngRead);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (int64_t(width) * height > kMaxImagePixels) png_error(png, "too large");
    double fileGamma = 0;
    if (!png_get_gAMA(png, info, &fileGamma)) fileGamma = 0.5555555555555556;
    png_set_gamma(png, 2.2, fileGamma);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // What the decoder delivers after the transforms, whatever the colour type.
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || rowBytes != size_t(width) * size_t(channels))
        png_error(png, "unexpected layout");
    pixels.reset(new (std::nothrow) uint8_t[rowBytes * height]);
    if (!pixels) png_error(png, "out of memory");
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.get() + size_t(height - 1 - y) * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    image.pixels = std::move(pixels);
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.padding = 0;
    image.channels = channels;
    return 0;
}

#endif

int readPngImage(const std::string& path, ImageData& image) {
    std::vector<uint8_t> data;
    if (!readWholeFile(path, data)) return -1;
    return readPngImageFromMemory(data.data(), data.size(), image);
}

int readBmpImage(const std::string& path, ImageData& image) {
    errno = 0;
    std::FILE* f = platform::openFile(path, "rb");
    auto fail = [&] {
        const int error = errno ? errno : -1;
        if (f) std::fclose(f);
        return error;
    };
    if (!f) return fail();
    uint8_t header[54];
    if (std::fread(header, 1, sizeof header, f) != sizeof header) return fail();
    const int64_t fileSize = le32(header + 2);
    const int64_t dataOffset = le32(header + 10);
    const int64_t width = int32_t(le32(header + 18));
    const int64_t height = int32_t(le32(header + 22));
    const int bits = header[28] | header[29] << 8;
    if (header[0] != 'B' || header[1] != 'M' || bits != 24 || width <= 0 || height <= 0 ||
        width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels ||
        fileSize - dataOffset < width * height * 3) {
        errno = 0;
        return fail();
    }
    const int64_t padding = ((width * 3 + 3) & ~int64_t(3)) - width * 3;
    const size_t bytes = size_t((width * 3 + padding) * height);
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
    if (!pixels) {
        errno = ENOMEM;
        return fail();
    }
    if (std::fread(pixels.get(), 1, bytes, f) != bytes) {
        errno = 0;
        return fail();
    }
    std::fclose(f);
    image.pixels = std::move(pixels);
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.padding = int32_t(padding);
    image.channels = 3;
    return 0;
}

void halveImage(ImageData& image) {
    const int w = image.width, h = image.height, c = image.channels;
    if (w <= 0 || h <= 0 || !image.pixels) return;
    const int nw = w > 1 ? w / 2 : 1;
    const int nh = h > 1 ? h / 2 : 1;
    const size_t stride = size_t(w) * size_t(c) + size_t(image.padding);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size_t(nw) * nh * c]);
    if (!out) return;
    const uint8_t* in = image.pixels.get();
    uint8_t* o = out.get();
    for (int y = 0; y < nh; ++y) {
        const uint8_t* r0 = in + size_t(2 * y) * stride;
        const uint8_t* r1 = in + size_t(h > 1 ? 2 * y + 1 : 0) * stride;
        for (int x = 0; x < nw; ++x) {
            const size_t a = size_t(2 * x) * c;
            const size_t b = size_t(w > 1 ? 2 * x + 1 : 0) * c;
            for (int k = 0; k < c; ++k)
                *o++ = uint8_t((r0[a + k] + r0[b + k] + r1[a + k] + r1[b + k]) >> 2);
        }
    }
    image.pixels = std::move(out);
    image.width = nw;
    image.height = nh;
    image.padding = 0;
}

int convertMagentaToAlpha(ImageData& image) {
    if (image.channels == 4) return 0;
    const size_t count = size_t(image.width) * size_t(image.height);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[count * 4]);
    if (!out) return 12;
    const size_t stride = size_t(image.width) * 3 + size_t(image.padding);
    uint8_t* o = out.get();
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* p = image.pixels.get() + size_t(y) * stride;
        for (int x = 0; x < image.width; ++x, p += 3, o += 4) {
            const bool magenta = p[0] == 255 && p[1] == 0 && p[2] == 255;
            o[0] = magenta ? 0 : p[0];
            o[1] = magenta ? 0 : p[1];
            o[2] = magenta ? 0 : p[2];
            o[3] = magenta ? 0 : 255;
        }
    }
    image.pixels = std::move(out);
    image.channels = 4;
    image.padding = 0;
    return 0;
}

bool isPowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

TextureLevels::Level nextMipmapLevel(const TextureLevels::Level& level, int channels) {
    TextureLevels::Level next;
    next.width = level.width > 1 ? level.width / 2 : 1;
    next.height = level.height > 1 ? level.height / 2 : 1;
    const size_t c = size_t(channels);
    next.pixels.resize(size_t(next.width) * size_t(next.height) * c);
    const uint8_t* in = level.pixels.data();
    uint8_t* out = next.pixels.data();
    const size_t stride = size_t(level.width) * c;
    if (level.width > 1 && level.height > 1) {
        // A 2 x 2 box, rounded to nearest.
        for (int32_t y = 0; y < next.height; ++y) {
            const uint8_t* r0 = in + size_t(2 * y) * stride;
            const uint8_t* r1 = r0 + stride;
            for (int32_t x = 0; x < next.width; ++x, r0 += 2 * c, r1 += 2 * c)
                for (size_t k = 0; k < c; ++k)
                    *out++ = uint8_t((r0[k] + r0[c + k] + r1[k] + r1[c + k] + 2) / 4);
        }
    } else {
        // One row or one column: pairs along it.
        const size_t step = level.width > 1 ? c : stride;
        const size_t count = size_t(next.width) * size_t(next.height);
        for (size_t i = 0; i < count; ++i, in += 2 * step)
            for (size_t k = 0; k < c; ++k)
                *out++ = uint8_t((in[k] + in[step + k]) / 2);
    }
    return next;
}

bool decodeTextureFile(const std::string& path, bool magentaToAlpha, bool mipmaps, int halvings,
                       TextureLevels& out) {
    ImageData image;
    if (readPngImage(path, image) != 0 && readBmpImage(path, image) != 0) return false;
    for (int n = 0; n < halvings && (image.width > 1 || image.height > 1); ++n)
        halveImage(image);
    if (magentaToAlpha && convertMagentaToAlpha(image) != 0) return false;
    if (image.padding != 0) return false;
    const int c = image.channels;
    TextureLevels::Level base;
    base.width = image.width;
    base.height = image.height;
    const size_t bytes = size_t(image.width) * size_t(image.height) * size_t(c);
    base.pixels.assign(image.pixels.get(), image.pixels.get() + bytes);
    for (size_t i = 0; i + size_t(c) <= bytes; i += size_t(c))
        std::swap(base.pixels[i], base.pixels[i + 2]);
    out.channels = c;
    out.levels.clear();
    out.levels.push_back(std::move(base));
    // GLU scales a side that is not a power of two first; such an image is
    // left to GLU at upload.
    if (mipmaps && isPowerOfTwo(image.width) && isPowerOfTwo(image.height))
        while (out.levels.back().width > 1 || out.levels.back().height > 1)
            out.levels.push_back(nextMipmapLevel(out.levels.back(), c));
    return true;
}

namespace {

void setTextureParameters(bool mipmaps, bool repeat) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (const GLenum error = glGetError()) logPrintf("Texture load got OGL err: %d\n", int(error));
}

GLenum formatOf(int channels) {
    return channels == 4 ? GL_RGBA : GL_RGB;
}

} // namespace

bool loadTextureFile(const std::string& path, int texture, bool magentaToAlpha, bool repeat,
                     bool mipmaps, int* width, int* height, int halvings) {
    TextureLevels decoded;
    if (!decodeTextureFile(path, magentaToAlpha, false, halvings, decoded)) return false;
    TextureLevels::Level& image = decoded.levels[0];
    if (width) *width = image.width;
    if (height) *height = image.height;
    // Without a current context (a stand-in that only records drawing)
    // there is nothing to upload into; GLU would read a null version text.
    if (!glGetString(GL_VERSION)) return true;
    XPLMBindTexture2d(texture, 0);
    const int c = decoded.channels;
    const GLenum format = formatOf(c);
    // Rows of an RGB image need not be 4-byte aligned.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmaps)
        gluBuild2DMipmaps(GL_TEXTURE_2D, c, image.width, image.height, format, GL_UNSIGNED_BYTE,
                          image.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), image.width, image.height, 0, format,
                     GL_UNSIGNED_BYTE, image.pixels.data());
    glPopClientAttrib();
    setTextureParameters(mipmaps, repeat);
    return true;
}

int loadCslTexture(const std::string& path, bool lightSprite) {
    auto& cache = textures().cache;
    const auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    int number = 0;
    XPLMGenerateTextureNumbers(&number, 1);
    const CslState& s = cslState();
    const int resolution = s.intPref ? s.intPref("planes", "resolution", 3) : 3;
    const int halvings = lightSprite ? 0 : 5 - resolution;
    if (!loadTextureFile(path, number, true, false, true, nullptr, nullptr, halvings)) return 0;
    cache.emplace(path, number);
    return number;
}

bool loadLightTexture(const std::string& path) {
    TextureState& t = textures();
    if (!t.lightTried) {
        t.lightTexture = loadCslTexture(path, true);
        t.lightTried = true;
    }
    return t.lightTexture != 0;
}

namespace {

// A level larger than this goes up in bands of rows, one band a step.
constexpr size_t kUploadBandBytes = size_t(1) << 20;

struct Upload {
    std::string path;
    int number = 0;
    std::shared_ptr<TextureLevels> data;
    size_t level = 0;
    int32_t row = 0; // of the level, the next to go up
};

struct TextureLoads {
    SharedLoads<int> requests;
    std::deque<Upload> uploads;
    GLint maxSize = 0;
};

TextureLoads& loads() {
    static TextureLoads l;
    return l;
}

void finishLoad(const std::string& path, int number) {
    if (number) textures().cache.emplace(path, number);
    loads().requests.finish(path, number);
}

// One step of an upload; true when the texture is complete.
bool uploadStep(Upload& u) {
    if (!glGetString(GL_VERSION)) return true;
    TextureLoads& l = loads();
    const TextureLevels& data = *u.data;
    const int c = data.channels;
    const GLenum format = formatOf(c);
    XPLMBindTexture2d(u.number, 0);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const TextureLevels::Level& level = data.levels[u.level];
    if (l.maxSize == 0) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &l.maxSize);
    bool complete = false;
    if (u.level == 0 && u.row == 0 &&
        (data.levels.size() == 1 || level.width > l.maxSize || level.height > l.maxSize) &&
        (level.width > 1 || level.height > 1)) {
        // No levels of our own (a side not a power of two) or larger than
        // this driver takes: GLU scales as it must.
        gluBuild2DMipmaps(GL_TEXTURE_2D, c, level.width, level.height, format, GL_UNSIGNED_BYTE,
                          level.pixels.data());
        complete = true;
    } else {
        const size_t rowBytes = size_t(level.width) * size_t(c);
        if (level.pixels.size() <= kUploadBandBytes) {
            glTexImage2D(GL_TEXTURE_2D, GLint(u.level), c, level.width, level.height, 0, format,
                         GL_UNSIGNED_BYTE, level.pixels.data());
            u.row = level.height;
        } else {
            if (u.row == 0)
                glTexImage2D(GL_TEXTURE_2D, GLint(u.level), c, level.width, level.height, 0, format,
                             GL_UNSIGNED_BYTE, nullptr);
            const int32_t band = std::min<int32_t>(
                level.height - u.row, int32_t(std::max<size_t>(1, kUploadBandBytes / rowBytes)));
            glTexSubImage2D(GL_TEXTURE_2D, GLint(u.level), 0, u.row, level.width, band, format,
                            GL_UNSIGNED_BYTE, level.pixels.data() + size_t(u.row) * rowBytes);
            u.row += band;
        }
        if (u.row == level.height) {
            ++u.level;
            u.row = 0;
        }
        complete = u.level == data.levels.size();
    }
    glPopClientAttrib();
    if (complete) setTextureParameters(true, false);
    return complete;
}

void textureDecoded(const std::string& path, int number, unsigned generation,
                    std::shared_ptr<TextureLevels> data) {
    TextureLoads& l = loads();
    if (generation != l.requests.generation()) return;
    if (!data) {
        finishLoad(path, 0);
        return;
    }
    Upload u;
    u.path = path;
    u.number = number;
    u.data = std::move(data);
    l.uploads.push_back(std::move(u));
}

} // namespace

void requestCslTexture(const std::string& path, TextureDone done) {
    const auto& cache = textures().cache;
    const auto cached = cache.find(path);
    if (cached != cache.end()) {
        done(cached->second);
        return;
    }
    TextureLoads& l = loads();
    if (!l.requests.join(path, std::move(done))) return;
    int number = 0;
    XPLMGenerateTextureNumbers(&number, 1);
    const CslState& s = cslState();
    const int resolution = s.intPref ? s.intPref("planes", "resolution", 3) : 3;
    const int halvings = 5 - resolution;
    const unsigned generation = l.requests.generation();
    postRead<TextureLevels>(
        [path, halvings](TextureLevels& data) {
            return decodeTextureFile(path, true, true, halvings, data);
        },
        [path, number, generation](std::shared_ptr<TextureLevels> data) {
            textureDecoded(path, number, generation, std::move(data));
        });
}

bool pumpCslTextures(std::chrono::steady_clock::time_point deadline) {
    TextureLoads& l = loads();
    while (!l.uploads.empty()) {
        Upload& u = l.uploads.front();
        if (uploadStep(u)) {
            const std::string path = std::move(u.path);
            const int number = u.number;
            l.uploads.pop_front();
            finishLoad(path, number);
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return l.uploads.empty();
}

void dropCslTextureLoads() {
    TextureLoads& l = loads();
    l.requests.drop();
    l.uploads.clear();
}

size_t cslTextureLoadsUnderWay() {
    return loads().requests.size();
}

int lightTextureId() {
    const int id = textures().lightTexture;
    return id == -1 ? 0 : id;
}

void resetTexturesForTests() {
    dropCslTextureLoads();
    loads().maxSize = 0;
    textures() = TextureState();
}

} // namespace xwemp
