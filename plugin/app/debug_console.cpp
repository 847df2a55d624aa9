#include "plugin/app/debug_console.h"

#include "plugin/core/text_helpers.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

#include <algorithm>

namespace xwemp {

DebugConsole::DebugConsole() = default;

DebugConsole::~DebugConsole() {
    destroyWindows();
}

void DebugConsole::create(int screenWidth, int screenHeight, int charWidth, int charHeight) {
    if (consoleWindow_) return;
    charWidth_ = charWidth > 0 ? charWidth : 1;
    const int h = screenHeight;
    consoleWindow_.create(5, h - 18, 150 * charWidth + 15, h - 28 * (charHeight + 1), false,
                          consoleSurface_);
    catcherWindow_.create(0, h, screenWidth, 0, true, catcherSurface_);
}

void DebugConsole::destroyWindows() {
    consoleWindow_.destroy();
    catcherWindow_.destroy();
}

void DebugConsole::print(TextColor color, const std::string& text) {
    while (lines_.size() >= kLineLimit)
        lines_.pop_back();
    lines_.push_front(TextLine{color, text});
}

bool DebugConsole::isVisible() const {
    return consoleWindow_.isVisible();
}

void DebugConsole::setVisible(bool visible) {
    consoleWindow_.setVisible(visible);
}

void DebugConsole::draw() {
    int left = 0, top = 0, right = 0, bottom = 0;
    XPLMGetWindowGeometry(consoleWindow_.id(), &left, &top, &right, &bottom);
    XPLMDrawTranslucentDarkBox(left, top, right, bottom);
    // Only what fits the window is drawn, and a server's raw bytes never
    // reach the screen; the stored line stays as it came.
    const size_t columns = size_t(std::max(0, right - left - 5) / charWidth_);
    int i = 0;
    for (const TextLine& line : lines_) {
        Rgb rgb = textColors[size_t(line.color)];
        float color[3] = {rgb.r, rgb.g, rgb.b};
        const std::string shown = printableText(line.text.substr(0, columns));
        XPLMDrawString(color, left + 5, bottom + 5 + 10 * i, shown.c_str(), nullptr,
                       xplmFont_Basic);
        ++i;
    }
}

int DebugConsole::releaseFocusOnClick() {
    if (releaseFocus_) releaseFocus_();
    XPLMTakeKeyboardFocus(nullptr);
    return 0;
}

} // namespace xwemp
