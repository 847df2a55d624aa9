#pragma once
// The strip at the top right that shows the newest messages for a while.
// Not built yet: it keeps the newest lines but draws nothing.
#include "plugin/core/text_colors.h"

#include <deque>
#include <string>

namespace xwemp {

class MessageOverlay {
  public:
    static constexpr size_t kMaxMessages = 8;

    void create() {}
    void destroyWindow() {}
    void addText(TextColor color, const std::string& text) {
        if (messages_.size() >= kMaxMessages) messages_.pop_back();
        messages_.push_front(TextLine{color, text});
    }
    void pushLine(TextColor, const std::string&, float) {}
    void saveDarkSetting(bool) {}
    void draw() {}
    void handleKey(char, int, char, bool) {}
    int handleMouse(int, int, int) { return 0; }

    // Newest first.
    const std::deque<TextLine>& messages() const { return messages_; }

  private:
    std::deque<TextLine> messages_;
};

} // namespace xwemp
