// A BMP file of any bytes: a loaded image is 24-bit within the caps, its rows
// padded to four bytes, and keying magenta and halving walk the whole buffer
// without reading past its end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "plugin/csl/csl_textures.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InputFile file("texture.bmp", data, size);
    ImageData image;
    if (readBmpImage(file.path, image) != 0) return 0;
    if (image.channels != 3 || image.width <= 0 || image.height <= 0 ||
        image.width > kMaxImageSide || image.height > kMaxImageSide ||
        int64_t(image.width) * image.height > kMaxImagePixels || !image.pixels)
        std::abort();
    const int64_t row = int64_t(image.width) * 3 + image.padding;
    if (image.padding < 0 || image.padding > 3 || row % 4 != 0) std::abort();
    // The pixels came from the file: it holds the header and every row.
    if (int64_t(size) < 54 + row * image.height) std::abort();
    const int32_t width = image.width, height = image.height;
    ImageData halved;
    halved.width = width;
    halved.height = height;
    halved.channels = 3;
    halved.padding = image.padding;
    halved.pixels.reset(new uint8_t[size_t(row) * size_t(height)]);
    std::copy(image.pixels.get(), image.pixels.get() + row * height, halved.pixels.get());
    halveImage(halved);
    if (halved.width != (width > 1 ? width / 2 : 1) || halved.padding != 0) std::abort();
    if (convertMagentaToAlpha(image) != 0 || image.channels != 4 || image.padding != 0)
        std::abort();
    return 0;
}
