#include "plugin/app/debug_console.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

namespace xwemp {

DebugConsole::DebugConsole() = default;

DebugConsole::~DebugConsole() {
    destroyWindows();
}

void DebugConsole::create(int screenWidth, int screenHeight, int charWidth, int charHeight) {
    if (consoleWindow_) return;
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
    int i = 0;
    for (const TextLine& line : lines_) {
        Rgb rgb = textColors[size_t(line.color)];
        float color[3] = {rgb.r, rgb.g, rgb.b};
        XPLMDrawString(color, left + 5, bottom + 5 + 10 * i, line.text.c_str(), nullptr,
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
