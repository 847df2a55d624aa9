#pragma once
// The ten text colours of the plug-in's consoles and the line they colour.
#include <array>
#include <string>

namespace xwemp {

enum TextColor : int {
    kWhite = 0,
    kLightGrey = 1,
    kBlue = 2,
    kLightBlue = 3,
    kRed = 4,
    kGreen = 5,
    kDarkGreen = 6,
    kYellow = 7,
    kCyan = 8,
    kGrey = 9,
};

struct Rgb {
    float r, g, b;
};

inline constexpr std::array<Rgb, 10> textColors = {{
    {1.0f, 1.0f, 1.0f},
    {0.8f, 0.8f, 0.8f},
    {0.4f, 0.4f, 1.0f},
    {0.7f, 0.7f, 1.0f},
    {1.0f, 0.2f, 0.2f},
    {0.1f, 1.0f, 0.1f},
    {0.0f, 0.8f, 0.0f},
    {1.0f, 1.0f, 0.0f},
    {0.0f, 1.0f, 1.0f},
    {0.8f, 0.8f, 0.8f},
}};

// Colour indices from other subsystems arrive as plain ints; anything out of
// range is shown white rather than read past the table.
inline TextColor toTextColor(int index) {
    return index >= 0 && index < int(textColors.size()) ? TextColor(index) : kWhite;
}

struct TextLine {
    TextColor color = kWhite;
    std::string text;
};

} // namespace xwemp
