#include "plugin/ui/cdu_window.h"

#include "plugin/core/config_file.h"
#include "plugin/core/folders.h"
#include "plugin/core/ini_file.h"
#include "plugin/ui/text_wrap.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

namespace {

constexpr int kCreateLeft = 50;
constexpr int kCreateTop = 720;
constexpr float kBlinkPeriod = 0.5f;

// Status-panel areas under the window, measured from its top-left corner
// (x right, y down), inclusive.
struct PanelArea {
    int key, x0, x1, y0, y1;
};
constexpr PanelArea kPanelAreas[] = {
    {20, 524, 554, 104, 119},
    {21, 621, 651, 86, 114},
    {22, 630, 647, 53, 67},
    {23, 566, 596, 102, 122},
};

std::string quotesToApostrophes(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

} // namespace

CduWindow::~CduWindow() {
    destroyWindow();
}

void CduWindow::create() {
    if (window_) return;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth_, &charHeight_, nullptr);
    width_ = 85 * charWidth_ + 165;
    height_ = kRows * charHeight_ + 10;
    left_ = kCreateLeft;
    top_ = kCreateTop;
    right_ = 85 * charWidth_ + 215;
    bottom_ = kCreateTop - height_;
    window_.create(left_, top_, right_, bottom_, true, *this);
    page_ = kPageInit;
    buildPage();

    IniFile ini;
    ini.read(resourceDirectory() + kConfigFileName);
    dark_ = ini.get("PREFERENCES", "DARK") == "1";
}

void CduWindow::destroyWindow() {
    if (!window_) return;
    window_.destroy();
    hasKeyboardFocus_ = false;
    gesture_.reset();
}

void CduWindow::show() {
    window_.setVisible(true);
    if (isMainOrAcars()) takeKeyboardFocus();
    buildPage();
}

void CduWindow::hide() {
    window_.setVisible(false);
}

bool CduWindow::isVisible() const {
    return window_.isVisible();
}

void CduWindow::takeKeyboardFocus() {
    if (isVisible()) XPLMTakeKeyboardFocus(window_.id());
    hasKeyboardFocus_ = true;
}

void CduWindow::releaseKeyboardFocus() {
    if (!hasKeyboardFocus_) return;
    hasKeyboardFocus_ = false;
    XPLMTakeKeyboardFocus(nullptr);
}

// ---- console ----------------------------------------------------------------

void CduWindow::print(TextColor color, const std::string& text, bool alsoToDebugConsole) {
    if (text.empty()) return;
    if (debugSink_) debugSink_(color, text, alsoToDebugConsole);
    for (const std::string& line : wrapText(text, kConsoleWrap))
        pushConsoleLine(color, line);
    buildPage();
}

void CduWindow::pushConsoleLine(TextColor color, const std::string& text) {
    if (console_.size() >= kConsoleLimit) console_.pop_back();
    console_.push_front(TextLine{color, text});
    // Keep the lines the pilot scrolled back to where they are.
    if (consoleScroll_ != 0) scrollConsoleOlder();
}

void CduWindow::scrollConsoleOlder() {
    if (console_.size() > size_t(kConsoleRowsShown))
        consoleScroll_ =
            std::min<unsigned>(consoleScroll_ + 1, unsigned(console_.size() - kConsoleRowsShown));
    else
        consoleScroll_ = 0;
}

void CduWindow::scrollConsoleNewer() {
    if (console_.size() > size_t(kConsoleRowsShown)) {
        if (consoleScroll_ != 0) --consoleScroll_;
    } else {
        consoleScroll_ = 0;
    }
}

// ---- page -------------------------------------------------------------------

int CduWindow::centredColumn(const std::string& text) {
    return (kColumns - int(text.size())) / 2;
}

int CduWindow::rightAlignedColumn(const std::string& text) {
    return kColumns - int(text.size());
}

int CduWindow::columnX(int column) const {
    return left_ + (column + 5) * charWidth_ + 5;
}

int CduWindow::rowY(int row) const {
    return top_ - (row + 1) * charHeight_ - 5;
}

void CduWindow::addLine(int alignment, int row, TextColor color, const std::string& text) {
    CduLine line;
    line.text = quotesToApostrophes(text);
    line.color = color;
    line.row = row;
    line.alignment = alignment;
    if (alignment == kCentre)
        line.column = centredColumn(text);
    else if (alignment == kRight)
        line.column = rightAlignedColumn(text);
    else
        line.column = 0;
    lines_.push_back(std::move(line));
}

void CduWindow::addConsoleView() {
    for (int i = 0; i < kConsoleRowsShown; ++i) {
        const size_t index = size_t(consoleScroll_) + size_t(i);
        if (index >= console_.size()) break;
        addLine(kLeft, 9 - i, console_[index].color, console_[index].text);
    }
}

void CduWindow::addScratchpad() {
    if (hasKeyboardFocus_) {
        const float now = XPLMGetElapsedTime();
        if (now - lastBlinkTime_ >= kBlinkPeriod) {
            cursorVisible_ = !cursorVisible_;
            lastBlinkTime_ = now;
        }
    } else {
        cursorVisible_ = false;
    }
    std::string shown = scratchpad_.size() > kScratchpadShown
                            ? scratchpad_.substr(scratchpad_.size() - kScratchpadShown)
                            : scratchpad_;
    if (cursorVisible_) shown += '_';
    addLine(kLeft, 11, kGreen, shown);
}

void CduWindow::buildPage() {
    lines_.clear();
    switch (page_) {
    case kPageMain:
        buildMainPage();
        break;
    case kPageAcars:
        buildAcarsPage();
        break;
    case kPageSystem:
        buildSystemPage();
        break;
    case kPageCom1:
    case kPageCom2:
        buildComPage();
        break;
    case kPagePreferences:
        buildPreferencesPage();
        break;
    default:
        page_ = kPageInit;
        buildInitPage();
        break;
    }
    if (isMainOrAcars()) addScratchpad();
}

void CduWindow::setPage(int page) {
    if (page < 1 || page > 9) return;
    page_ = page;
    if (page_ == kPageCom1 || page_ == kPageCom2) loadStations();
    buildPage();
}

void CduWindow::pressLineSelectKey(int key) {
    pressPanelKey(key);
    switch (page_) {
    case kPageInit:
        pressInitKey(key);
        break;
    case kPageMain:
        pressMainKey(key);
        break;
    case kPageAcars:
        pressAcarsKey(key);
        break;
    case kPageSystem:
        pressSystemKey(key);
        break;
    case kPageCom1:
    case kPageCom2:
        pressComKey(key);
        break;
    case kPagePreferences:
        pressPreferencesKey(key);
        break;
    default:
        break;
    }
    buildPage();
    if (!isMainOrAcars()) releaseKeyboardFocus();
}

void CduWindow::pressPanelKey(int key) {
    switch (key) {
    case 20:
        if (call(hooks_.isConnected))
            call(hooks_.showDisconnectDialog);
        else
            call(hooks_.showConnectDialog);
        break;
    case 21:
        call(hooks_.toggleTransponderStandby);
        break;
    case 22:
        call(hooks_.identSquawk);
        break;
    case 23:
        call(hooks_.toggleTcas);
        break;
    default:
        break;
    }
}

int CduWindow::hitTest(int x, int y) const {
    const int leftKeys0 = left_ + 5, leftKeys1 = left_ + 5 * charWidth_ + 5;
    const int rightKeys0 = right_ - 5 * charWidth_ - 160, rightKeys1 = right_ - 160;
    const bool inLeft = x >= leftKeys0 && x <= leftKeys1;
    const bool inRight = x >= rightKeys0 && x <= rightKeys1;
    if (inLeft || inRight) {
        for (int i = 0; i < 6; ++i) {
            const int y0 = top_ - (2 * i + 2) * charHeight_ - 5;
            const int y1 = top_ - (2 * i + 1) * charHeight_ - 5;
            if (y >= y0 && y <= y1) return inLeft ? i + 1 : i + 7;
        }
    }
    const int dx = x - left_, dy = top_ - y;
    for (const PanelArea& a : kPanelAreas)
        if (dx >= a.x0 && dx <= a.x1 && dy >= a.y0 && dy <= a.y1) return a.key;
    return 0;
}

// ---- callbacks --------------------------------------------------------------

void CduWindow::draw() {
    if (!window_) return;
    XPLMGetWindowGeometry(window_.id(), &left_, &top_, &right_, &bottom_);
    for (const CduLine& line : lines_) {
        const Rgb& rgb = textColors[size_t(line.color)];
        float color[3] = {rgb.r, rgb.g, rgb.b};
        XPLMDrawString(color, columnX(line.column), rowY(line.row), line.text.c_str(), nullptr,
                       xplmFont_Basic);
    }
}

void CduWindow::handleKey(char key, int flags, char, bool losingFocus) {
    if (losingFocus) {
        hasKeyboardFocus_ = false;
        return;
    }
    if (flags & (xplm_OptionAltFlag | xplm_ControlFlag)) {
        releaseKeyboardFocus();
        return;
    }
    const unsigned char c = static_cast<unsigned char>(key);
    if (((flags & xplm_UpFlag) && !(flags & xplm_DownFlag)) || c >= 0x80) return;

    switch (c) {
    case XPLM_KEY_DELETE:
        if (isMainOrAcars() && !scratchpad_.empty()) scratchpad_.pop_back();
        break;
    case XPLM_KEY_RETURN:
        if (page_ == kPageMain) {
            const std::string text = scratchpad_;
            scratchpad_.clear();
            if (comTextSink_) comTextSink_(text);
        }
        break;
    case XPLM_KEY_LEFT:
    case XPLM_KEY_RIGHT:
        break;
    case XPLM_KEY_UP:
        if (page_ == kPageMain) scrollConsoleOlder();
        break;
    case XPLM_KEY_DOWN:
        if (page_ == kPageMain) scrollConsoleNewer();
        break;
    default:
        // Only printable characters: a control character must never reach a
        // line sent to the network.
        if (isMainOrAcars() && c >= 0x20 && c <= 0x7E && scratchpad_.size() < kScratchpadLimit)
            scratchpad_ += c == '"' ? '\'' : char(c);
        break;
    }
    cursorVisible_ = true;
    lastBlinkTime_ = XPLMGetElapsedTime();
    buildPage();
}

int CduWindow::handleMouse(int x, int y, int status) {
    if (status == xplm_MouseDown) {
        if (window_) XPLMBringWindowToFront(window_.id());
        if (isMainOrAcars()) takeKeyboardFocus();
    }
    return gesture_.handle(
        status, x, y, left_, top_, [this](int hx, int hy) { return hitTest(hx, hy); },
        [this] {
            right_ = left_ + width_;
            bottom_ = top_ - height_;
            if (window_) XPLMSetWindowGeometry(window_.id(), left_, top_, right_, bottom_);
        },
        [this](int key) { pressLineSelectKey(key); });
}

} // namespace xwemp
