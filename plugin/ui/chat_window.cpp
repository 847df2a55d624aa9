#include "plugin/ui/chat_window.h"

#include "plugin/core/text_helpers.h"
#include "plugin/ui/text_wrap.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

namespace {

constexpr size_t kTitleLimit = ChatWindow::kColumns - 9;
constexpr size_t kTitleCut = ChatWindow::kColumns - 12;

std::string cutTitle(const std::string& title) {
    return title.size() > kTitleLimit ? title.substr(0, kTitleCut) + "..." : title;
}

std::string quotesToApostrophes(std::string text) {
    std::replace(text.begin(), text.end(), '"', '\'');
    return text;
}

// The callsign of a "+" or "-" line: the rest, trimmed, up to its first blank.
std::string callsignOf(const std::string& upper) {
    const std::string rest = trimWhitespace(upper.substr(1));
    const size_t blank = rest.find(' ');
    return trimWhitespace(blank != std::string::npos && blank > 0 ? rest.substr(0, blank) : rest);
}

void drawText(TextColor textColor, int x, int y, const std::string& text) {
    const Rgb& rgb = textColors[size_t(textColor)];
    float color[3] = {rgb.r, rgb.g, rgb.b};
    XPLMDrawString(color, x, y, text.c_str(), nullptr, xplmFont_Basic);
}

} // namespace

ChatWindow::ChatWindow(const std::string& callsign, int left, int top, ChatWindowHooks hooks)
    : hooks_(std::move(hooks)) {
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth_, &charHeight_, nullptr);
    left_ = std::clamp(left, 0, 900);
    top_ = std::clamp(top, 15, 750);
    recipients_.push_back(toUpperAscii(trimWhitespace(callsign)));
    title_ = cutTitle(callsign);
    window_.create(left_, top_, left_ + width(), top_ - height(), true, *this);
    takeKeyboardFocus();
}

ChatWindow::~ChatWindow() {
    if (window_ && XPLMHasKeyboardFocus(window_.id())) XPLMTakeKeyboardFocus(nullptr);
}

void ChatWindow::addText(TextColor color, const std::string& text) {
    for (const std::string& line : wrapText(text, chatWrap(kColumns)))
        addLine(color, line);
    unread_ = true;
}

void ChatWindow::addLine(TextColor color, const std::string& text) {
    if (lines_.size() >= kMaxLines) lines_.pop_back();
    lines_.push_front(TextLine{color, quotesToApostrophes(text)});
    // Keep the lines in view where they are, but never beyond the oldest.
    if (scroll_ > 0)
        scroll_ = std::max(0, std::min(scroll_ + 1, int(lines_.size()) - kMessageRows));
}

bool ChatWindow::isOpenFor(const std::string& callsign) const {
    return isVisible() &&
           std::find(recipients_.begin(), recipients_.end(), callsign) != recipients_.end();
}

void ChatWindow::hide() {
    releaseKeyboardFocus();
    window_.setVisible(false);
}

void ChatWindow::rebuildTitle() {
    std::string joined;
    for (const std::string& r : recipients_)
        joined += (joined.empty() ? "" : ",") + r;
    title_ = cutTitle(joined);
}

void ChatWindow::runCommand(const std::string& text) {
    const std::string upper = toUpperAscii(text);
    if (upper == ".HELP") {
        addText(kYellow, "Everything you type here goes to all callsigns in the titlebar. You "
                         "don't have to use .MSG here.");
        addText(kYellow, "To add a callsign to the list, type +<callsign>");
        addText(kYellow, "To remove it, type -<callsign>");
        addText(kYellow, "Use your arrow-up and -down keys to scroll up and down in this window");
    } else if (trimWhitespace(upper).rfind('.', 0) == 0) {
        // A command after blanks is still one; the interpreter trims.
        if (hooks_.runDotCommand) hooks_.runDotCommand(text);
    } else if (!upper.empty() && upper[0] == '+') {
        const std::string callsign = callsignOf(upper);
        // "+" alone names nobody.
        if (!callsign.empty() && !isOpenFor(callsign)) recipients_.push_back(callsign);
        rebuildTitle();
    } else if (!upper.empty() && upper[0] == '-' && recipients_.size() >= 2) {
        const std::string callsign = callsignOf(upper);
        if (isOpenFor(callsign))
            recipients_.erase(std::remove(recipients_.begin(), recipients_.end(), callsign),
                              recipients_.end());
        rebuildTitle();
    } else {
        addText(kGreen, "> " + text);
        unread_ = false;
        if (hooks_.sendTextMessage)
            for (const std::string& to : std::vector<std::string>(recipients_))
                hooks_.sendTextMessage(to, text);
    }
}

void ChatWindow::applyGeometry() {
    if (window_) XPLMSetWindowGeometry(window_.id(), left_, top_, left_ + width(), top_ - height());
}

void ChatWindow::releaseKeyboardFocus() {
    if (window_ && XPLMHasKeyboardFocus(window_.id())) XPLMTakeKeyboardFocus(nullptr);
    hasKeyboardFocus_ = false;
    cursorVisible_ = false;
}

void ChatWindow::toggleCollapsed() {
    expanded_ = !expanded_;
    applyGeometry();
    if (!expanded_) {
        if (hasKeyboardFocus_) releaseKeyboardFocus();
    } else {
        takeKeyboardFocus();
    }
}

void ChatWindow::takeKeyboardFocus() {
    if (window_) {
        XPLMTakeKeyboardFocus(window_.id());
        XPLMBringWindowToFront(window_.id());
    }
    hasKeyboardFocus_ = true;
    cursorVisible_ = true;
    unread_ = false;
}

int ChatWindow::hitTitleButton(int x, int y) const {
    const int c = charWidth_;
    const int n = kColumns;
    if (y < top_ - charHeight_ - 5 || y > top_ - 5) return 0;
    if (x >= left_ + (n - 9) * c + 5 && x < left_ + (n - 6) * c + 5) return 3;
    if (x >= left_ + (n - 6) * c + 5 && x < left_ + (n - 3) * c + 5) return 2;
    if (x >= left_ + (n - 3) * c + 5 && x <= left_ + n * c + 5) return 1;
    return 0;
}

void ChatWindow::pressTitleButton(int button) {
    if (button == 1) {
        if (hooks_.hide)
            hooks_.hide(*this);
        else
            hide();
    } else if (button == 2) {
        toggleCollapsed();
    } else if (button == 3) {
        dark_ = !dark_;
    }
}

void ChatWindow::draw() {
    if (!window_) return;
    int right = 0, bottom = 0;
    XPLMGetWindowGeometry(window_.id(), &left_, &top_, &right, &bottom);
    XPLMDrawTranslucentDarkBox(left_, top_, right, bottom);
    if (dark_) XPLMDrawTranslucentDarkBox(left_, top_, right, bottom);
    drawText(unread_ ? kYellow : kDarkGreen, columnX(0), rowY(0), title_);
    drawText(kWhite, columnX(kColumns - 9), rowY(0), "[D][_][X]");
    if (!expanded_) return;
    drawText(kWhite, columnX(0), rowY(6), std::string(kColumns, '-'));

    if (!hasKeyboardFocus_) {
        cursorVisible_ = false;
    } else {
        const float now = XPLMGetElapsedTime();
        if (now - lastBlinkTime_ > 1.0f) {
            cursorVisible_ = !cursorVisible_;
            lastBlinkTime_ = now;
        }
    }
    drawText(kGreen, columnX(0), rowY(7), shownInput_ + (cursorVisible_ ? "_" : ""));

    for (int j = scroll_; j < scroll_ + kMessageRows && j < int(lines_.size()); ++j) {
        const TextLine& line = lines_[size_t(j)];
        drawText(line.color, columnX(0), rowY(kMessageRows - (j - scroll_)), line.text);
    }
}

void ChatWindow::handleKey(char key, int flags, char, bool losingFocus) {
    if (losingFocus) {
        hasKeyboardFocus_ = false;
        cursorVisible_ = false;
        return;
    }
    if (!expanded_ || (flags & (xplm_OptionAltFlag | xplm_ControlFlag))) {
        releaseKeyboardFocus();
        return;
    }
    const unsigned char c = static_cast<unsigned char>(key);
    if (((flags & xplm_UpFlag) && !(flags & xplm_DownFlag)) || c >= 0x80) return;

    switch (c) {
    case XPLM_KEY_DELETE:
        if (!input_.empty()) input_.pop_back();
        break;
    case XPLM_KEY_RETURN: {
        const std::string text = input_;
        input_.clear();
        shownInput_.clear();
        runCommand(text);
        break;
    }
    case XPLM_KEY_LEFT:
    case XPLM_KEY_RIGHT:
        break;
    case XPLM_KEY_UP:
        if (int(lines_.size()) - scroll_ > kMessageRows) ++scroll_;
        break;
    case XPLM_KEY_DOWN:
        if (scroll_ > 0) --scroll_;
        break;
    default:
        // Other control keys (Tab, Escape, ...) are no text.
        if (c < 0x20 || c == 0x7f) break;
        if (input_.size() < kMaxInput) input_ += c == '"' ? '\'' : char(c);
        break;
    }
    if (c == XPLM_KEY_DELETE || c >= 0x20)
        shownInput_ = input_.size() > size_t(kColumns - 1)
                          ? input_.substr(input_.size() - (kColumns - 1))
                          : input_;
    cursorVisible_ = true;
    unread_ = false;
    lastBlinkTime_ = XPLMGetElapsedTime();
}

int ChatWindow::handleMouse(int x, int y, int status) {
    if (expanded_) unread_ = false;
    if (status == xplm_MouseDown) {
        if (window_) XPLMBringWindowToFront(window_.id());
        if (expanded_) takeKeyboardFocus();
    }
    return gesture_.handle(
        status, x, y, left_, top_, [this](int hx, int hy) { return hitTitleButton(hx, hy); },
        [this] { applyGeometry(); }, [this](int button) { pressTitleButton(button); });
}

} // namespace xwemp
