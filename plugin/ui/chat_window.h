#pragma once
// A private-message window for one or more callsigns. Not built yet: it has
// no X-Plane window, but it knows its recipients, whether it is open and the
// lines it was given.
#include "plugin/core/text_helpers.h"
#include "plugin/core/text_colors.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace xwemp {

class ChatWindow {
  public:
    ChatWindow(const std::string& callsign, int left, int top)
        : left_(left), top_(top), recipients_{toUpperAscii(trimWhitespace(callsign))} {}
    void addLine(TextColor color, const std::string& text) {
        lines_.push_front(TextLine{color, text});
    }
    void addText(TextColor color, const std::string& text) { addLine(color, text); }
    bool isOpenFor(const std::string& callsign) const {
        return visible_ &&
               std::find(recipients_.begin(), recipients_.end(), callsign) != recipients_.end();
    }
    bool isVisible() const { return visible_; }
    void hide() { visible_ = false; }
    void runCommand(const std::string&) {}
    void takeKeyboardFocus() {}
    void toggleCollapsed() {}
    int hitTitleButton(int, int) const { return 0; }
    void pressTitleButton(int) {}
    void draw() {}
    void handleKey(char, int, char, bool) {}
    int handleMouse(int, int, int) { return 0; }

    int left() const { return left_; }
    int top() const { return top_; }
    // Newest first.
    const std::deque<TextLine>& lines() const { return lines_; }

  private:
    int left_;
    int top_;
    bool visible_ = true;
    std::vector<std::string> recipients_;
    std::deque<TextLine> lines_;
};

} // namespace xwemp
