#pragma once
// Images read from PNG and BMP files and the textures made from them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xwemp {

// Rows from the bottom of the picture up; pixels in blue, green, red (and
// alpha) order.
struct ImageData {
    std::unique_ptr<uint8_t[]> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t padding = 0; // bytes at the end of each row
    int32_t channels = 0;
};

// Larger images are refused: a texture file is outside input.
constexpr int32_t kMaxImageSide = 8192;
constexpr int64_t kMaxImagePixels = int64_t(4096) * 4096;
constexpr int64_t kMaxImageFileBytes = int64_t(64) << 20;

// 0 on success.
int readPngImage(const std::string& path, ImageData& image);
int readPngImageFromMemory(const uint8_t* data, size_t size, ImageData& image);
// False when a chunk before IEND states more data than the file has left:
// the file is cut short or broken, whatever its length field asks for.
bool pngChunksFit(const uint8_t* data, size_t size);
// 0 on success, else the C library's error number or -1.
int readBmpImage(const std::string& path, ImageData& image);
// Halves width and height, averaging 2 x 2 blocks; a side of 1 stays 1.
void halveImage(ImageData& image);
// Magenta (255, 0, 255) becomes transparent; 0, or 12 when memory ran out.
int convertMagentaToAlpha(ImageData& image);
bool loadTextureFile(const std::string& path, int texture, bool magentaToAlpha, bool repeat,
                     bool mipmaps, int* width, int* height, int halvings);
// A cached texture number for the file; 0 when it cannot be loaded. Reads
// and uploads at once: for the light sprite at start, never inside a frame.
int loadCslTexture(const std::string& path, bool lightSprite = false);

// A texture file made ready for OpenGL without touching it: decoded, halved,
// keyed, in upload byte order (red first), with its mipmap levels.
struct TextureLevels {
    struct Level {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> pixels; // rows bottom up, no padding
    };
    int32_t channels = 0;
    std::vector<Level> levels; // the full size first
};
// False when the file cannot be used. Runs on any thread.
bool decodeTextureFile(const std::string& path, bool magentaToAlpha, bool mipmaps, int halvings,
                       TextureLevels& out);
// The next mipmap level of a power-of-two level, as GLU's mipmapper makes it.
TextureLevels::Level nextMipmapLevel(const TextureLevels::Level& level, int channels);
bool isPowerOfTwo(int32_t n);

// Called with the texture number, 0 when the file could not be used.
using TextureDone = std::function<void(int)>;
// The cached texture at once; otherwise the file is read and decoded on the
// loading thread and uploaded by pumpCslTextures, and done runs then. Two
// requests for one file share one load; a failed file is tried again by a
// later request.
void requestCslTexture(const std::string& path, TextureDone done);
// Uploads decoded textures until the deadline has passed (at least one
// step); X-Plane's thread, with its context current. True when nothing is
// left to upload.
bool pumpCslTextures(std::chrono::steady_clock::time_point deadline);
// Forgets the loads under way (their numbers are not reused); their
// requesters are not called.
void dropCslTextureLoads();
size_t cslTextureLoadsUnderWay();
int lightTextureId();
// Forgets every texture, as unloading the plug-in does.
void resetTexturesForTests();

} // namespace xwemp
