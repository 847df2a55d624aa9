#pragma once
// The width of the simulator's basic font, which the widgets' text layout
// follows; tests compute their expected pixels from it.
#include "XPLMGraphics.h"

inline int charWidth() {
    int width = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &width, nullptr, nullptr);
    return width;
}
