#pragma once
// The stand-in's built-in bitmap font: 5 x 7 glyphs in a 6 x 10 cell (the
// cell XPLMGetFontDimensions reports), the baseline two pixels above the
// cell's bottom, where descenders reach.
namespace xwemp::host::gl {

constexpr int kCellWidth = 6;
constexpr int kCellHeight = 10;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphRows = 7;
constexpr int kBaseline = 2;

struct Glyph {
    unsigned char rows[kGlyphRows]; // top row first, leftmost pixel in bit 4
};

// A box for characters outside printable ASCII.
const Glyph& glyphFor(char c);
// Drawn two rows lower, so their tails hang below the baseline.
bool hasDescender(char c);

} // namespace xwemp::host::gl
