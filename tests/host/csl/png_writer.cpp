#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <fstream>

namespace csl_test {

bool writePng(const std::string& path, const PngSpec& spec) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < spec.palette.size(); i += 3)
        palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!spec.transparency.empty()) {
        if (spec.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, spec.transparency.data(), int(spec.transparency.size()),
                         nullptr);
        } else {
            png_color_16 colour{};
            const auto& t = spec.transparency;
            auto word = [&](size_t i) { return png_uint_16(t[i] << 8 | t[i + 1]); };
            if (spec.colorType == PNG_COLOR_TYPE_GRAY) {
                colour.gray = word(0);
            } else {
                colour.red = word(0);
                colour.green = word(2);
                colour.blue = word(4);
            }
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    const size_t rowBytes = spec.rows.size() / size_t(spec.height);
    for (int y = 0; y < spec.height; ++y)
        png_write_row(png, spec.rows.data() + size_t(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

std::string bmpBytes(int width, int height, int bits, const std::vector<uint8_t>& rows) {
    std::string b(54, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(54 + rows.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = char(bits);
    b.append(rows.begin(), rows.end());
    return b;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace csl_test
