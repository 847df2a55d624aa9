#pragma once
// The strip at the top right of the screen that shows the newest message
// lines for a set time and then hides itself.
#include "plugin/core/text_colors.h"
#include "plugin/xplane/window.h"

#include <deque>
#include <string>

namespace xwemp {

struct OverlayMessage {
    TextColor color = kWhite;
    std::string text;
    float timeAdded = 0; // elapsed seconds when its message was added
};

class MessageOverlay : public WindowHandler {
  public:
    static constexpr size_t kMaxMessages = 8;
    static constexpr int kDefaultDuration = 20;

    MessageOverlay() = default;
    ~MessageOverlay() override;
    MessageOverlay(const MessageOverlay&) = delete;
    MessageOverlay& operator=(const MessageOverlay&) = delete;

    // Creates the hidden window at the top right of a screen of this size and
    // reads the overlay's settings from "X-Wemp.conf".
    void create(int screenWidth, int screenHeight);
    void destroyWindow();
    void show();
    void hide();
    bool isVisible() const;

    // Wraps the text at 80 columns; every line carries the same time.
    void addText(TextColor color, const std::string& text);
    // One line, unwrapped; the oldest goes beyond eight.
    void pushLine(TextColor color, const std::string& text, float time);
    void saveDarkSetting(bool dark);

    void draw() override;
    void handleKey(char, int, char, bool) override {}
    // Clicks go through to whatever lies below.
    int handleMouse(int, int, int) override { return 0; }

    // Newest first.
    const std::deque<OverlayMessage>& messages() const { return messages_; }
    size_t messageCount() const { return messages_.size(); }
    bool isDark() const { return dark_; }
    bool autoShow() const { return autoShow_; }
    int duration() const { return duration_; }
    XPLMWindowID windowId() const { return window_.id(); }

  private:
    void expire();

    std::deque<OverlayMessage> messages_;
    int charWidth_ = 0;
    int charHeight_ = 0;
    Window window_;
    bool dark_ = false;
    bool autoShow_ = true;
    float lastExpiry_ = 0;
    int duration_ = kDefaultDuration;
};

} // namespace xwemp
