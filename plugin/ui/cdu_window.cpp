#include "plugin/ui/cdu_window.h"
#include "plugin/entry/callbacks.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"

namespace xwemp {

CduWindow::~CduWindow() {
    destroyWindow();
}

void CduWindow::create() {
    if (window_) return;
    int charWidth = 0, charHeight = 0;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth, &charHeight, nullptr);
    const int width = 85 * charWidth + 165;
    const int height = 12 * charHeight + 10;
    window_ = XPLMCreateWindow(50, 720, 50 + width, 720 - height, 1, mainWindowDrawCallback,
                               mainWindowKeyCallback, mainWindowMouseCallback, nullptr);
}

void CduWindow::destroyWindow() {
    if (!window_) return;
    XPLMDestroyWindow(window_);
    window_ = nullptr;
    hasKeyboardFocus_ = false;
}

void CduWindow::show() {
    if (window_) XPLMSetWindowIsVisible(window_, 1);
}

void CduWindow::hide() {
    if (window_) XPLMSetWindowIsVisible(window_, 0);
}

bool CduWindow::isVisible() const {
    return window_ && XPLMGetWindowIsVisible(window_) == 1;
}

void CduWindow::print(TextColor color, const std::string& text, bool alsoToDebugConsole) {
    if (text.empty()) return;
    if (debugSink_) debugSink_(color, text, alsoToDebugConsole);
}

void CduWindow::pushConsoleLine(TextColor, const std::string&) {}
void CduWindow::addLine(int, int, TextColor, const std::string&) {}
void CduWindow::buildPage() {}

void CduWindow::takeKeyboardFocus() {
    if (isVisible()) XPLMTakeKeyboardFocus(window_);
    hasKeyboardFocus_ = true;
}

void CduWindow::releaseKeyboardFocus() {
    if (!hasKeyboardFocus_) return;
    XPLMTakeKeyboardFocus(nullptr);
    hasKeyboardFocus_ = false;
}

void CduWindow::draw() {}

void CduWindow::handleKey(char, int, char, bool losingFocus) {
    if (losingFocus) hasKeyboardFocus_ = false;
}

int CduWindow::handleMouse(int, int, int) {
    return 0;
}

} // namespace xwemp
