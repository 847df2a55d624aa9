#pragma once
// The status panel's images: PNG files decoded to 8-bit RGB rows, top row
// first, without padding.
#include <cstdint>
#include <memory>
#include <string>

namespace xwemp {

struct RgbImage {
    int width = 0;
    int height = 0;
    // width * height * 3 bytes; freed with the image.
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, nullptr};
};

// No panel image needs more; a larger one is refused before it is decoded.
constexpr int kMaxPanelImageSide = 4096;
constexpr long kMaxPanelImageFileBytes = 16L * 1024 * 1024;

// Reads and decodes the PNG at path; false with the reason in error.
bool decodePngRgb(const std::string& path, RgbImage& out, std::string& error);

} // namespace xwemp
