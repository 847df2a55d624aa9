#pragma once
// Small PNG and BMP files for the tests, written with libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace csl_test {

struct PngSpec {
    int width = 1;
    int height = 1;
    int colorType = 2; // PNG_COLOR_TYPE_RGB
    int bitDepth = 8;
    std::vector<uint8_t> rows;         // top row first, as the file stores them
    std::vector<uint8_t> palette;      // RGB triples
    std::vector<uint8_t> transparency; // tRNS bytes as the file stores them
};

bool writePng(const std::string& path, const PngSpec& spec);
// A 24-bit BMP with the given header overrides; rows bottom first, padded.
std::string bmpBytes(int width, int height, int bits, const std::vector<uint8_t>& rows);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace csl_test
