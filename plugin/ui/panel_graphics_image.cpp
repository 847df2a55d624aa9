#include "plugin/ui/panel_graphics_image.h"
#include "sdk/win/files.h"

#include <cstdio>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>

namespace xwemp {

static_assert(STBI_MAX_DIMENSIONS == kMaxPanelImageSide, "one limit for the panel's images");

bool decodePngRgb(const std::string& path, RgbImage& out, std::string& error) {
    out = RgbImage{};
    FILE* file = platform::openFile(path, "rb");
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[16384];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + n > size_t(kMaxPanelImageFileBytes)) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        error = path + " is too large for a panel image";
        return false;
    }
    if (readError || bytes.empty()) {
        error = "cannot read " + path;
        return false;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 3);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = path + ": " + (reason ? reason : "not a PNG image");
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels = std::unique_ptr<uint8_t, void (*)(void*)>(pixels, &stbi_image_free);
    return true;
}

} // namespace xwemp
