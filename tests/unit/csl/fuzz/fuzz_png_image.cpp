// PNG bytes of any kind decoded from memory: a decoded image has 3 or 4
// channels and sides within the caps, and its whole buffer can be halved
// down to one pixel and keyed for magenta without reading past its end.
#include <cstdint>
#include <cstdlib>

#include "plugin/csl/csl_textures.h"

using namespace xwemp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ImageData image;
    if (readPngImageFromMemory(data, size, image) != 0) return 0;
    if (image.channels != 3 && image.channels != 4) std::abort();
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || int64_t(image.width) * image.height > kMaxImagePixels ||
        image.padding != 0 || !image.pixels)
        std::abort();
    // Every byte the decoder claims is there: the last one is read (ASan
    // stops an overrun).
    const size_t bytes = size_t(image.width) * size_t(image.height) * size_t(image.channels);
    volatile uint8_t last = image.pixels[bytes - 1];
    (void)last;
    const int32_t width = image.width, height = image.height;
    if (convertMagentaToAlpha(image) != 0 || image.channels != 4) std::abort();
    halveImage(image);
    if (image.width != (width > 1 ? width / 2 : 1) || image.height != (height > 1 ? height / 2 : 1))
        std::abort();
    return 0;
}
