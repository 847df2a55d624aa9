#include "plugin/ui/message_overlay.h"

#include "plugin/core/config_file.h"
#include "plugin/core/folders.h"
#include "plugin/core/ini_file.h"
#include "plugin/ui/text_wrap.h"

#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

#include <algorithm>

namespace xwemp {

MessageOverlay::~MessageOverlay() {
    destroyWindow();
}

void MessageOverlay::create(int screenWidth, int screenHeight) {
    if (window_) return;
    XPLMGetFontDimensions(xplmFont_Basic, &charWidth_, &charHeight_, nullptr);
    const int left = screenWidth - 82 * charWidth_ - 10;
    const int top = screenHeight - 2 * charHeight_;
    const int right = screenWidth - 2 * charWidth_;
    const int bottom = screenHeight - 3 * charHeight_ - 10;
    window_.create(left, top, right, bottom, false, *this);

    IniFile ini;
    ini.read(resourceDirectory() + kConfigFileName);
    dark_ = conf::onlyWhenOne(ini.get("PREFERENCES", "MESSAGESDARK"));
    autoShow_ = conf::unlessZero(ini.get("PREFERENCES", "MESSAGESVISIBLE"));
    duration_ = conf::messageShowDuration(ini.get("PREFERENCES", "MESSAGESSHOWDURATION"));
}

void MessageOverlay::destroyWindow() {
    if (!window_) return;
    window_.destroy();
}

void MessageOverlay::show() {
    window_.setVisible(true);
}

void MessageOverlay::hide() {
    window_.setVisible(false);
}

bool MessageOverlay::isVisible() const {
    return window_.isVisible();
}

void MessageOverlay::addText(TextColor color, const std::string& text) {
    const float now = XPLMGetElapsedTime();
    for (const std::string& line : wrapText(text, kOverlayWrap))
        pushLine(color, line, now);
    if (autoShow_ && !isVisible()) show();
}

void MessageOverlay::pushLine(TextColor color, const std::string& text, float time) {
    if (messages_.size() >= kMaxMessages) messages_.pop_back();
    messages_.push_front(OverlayMessage{color, text, time});
}

void MessageOverlay::saveDarkSetting(bool dark) {
    dark_ = dark;
    writeConfigFlag(resourceDirectory() + kConfigFileName, "PREFERENCES", "MESSAGESDARK", dark);
}

void MessageOverlay::expire() {
    const float limit = lastExpiry_;
    const float duration = float(duration_);
    messages_.erase(
        std::remove_if(messages_.begin(), messages_.end(),
                       [&](const OverlayMessage& m) { return m.timeAdded + duration < limit; }),
        messages_.end());
    if (messages_.empty() && isVisible()) hide();
}

void MessageOverlay::draw() {
    if (!window_) return;
    const float now = XPLMGetElapsedTime();
    if (now > lastExpiry_ + 1.0f) {
        lastExpiry_ = now;
        expire();
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    XPLMGetWindowGeometry(window_.id(), &left, &top, &right, &bottom);
    const int fitted = top - int(messages_.size()) * charHeight_ - 10;
    if (bottom != fitted) {
        bottom = fitted;
        XPLMSetWindowGeometry(window_.id(), left, top, right, bottom);
    }
    XPLMDrawTranslucentDarkBox(left, top, right, bottom);
    if (dark_) XPLMDrawTranslucentDarkBox(left, top, right, bottom);
    for (size_t d = 0; d < messages_.size(); ++d) {
        const Rgb& rgb = textColors[size_t(messages_[d].color)];
        float color[3] = {rgb.r, rgb.g, rgb.b};
        XPLMDrawString(color, left + 5, bottom + int(d) * charHeight_ + 5,
                       messages_[d].text.c_str(), nullptr, xplmFont_Basic);
    }
}

} // namespace xwemp
