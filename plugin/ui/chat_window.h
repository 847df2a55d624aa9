#pragma once
// A private-message window for one or more callsigns: what the pilot types
// goes to every callsign in its title, and their messages appear in it.
#include "plugin/core/text_colors.h"
#include "plugin/xplane/press_or_drag.h"
#include "plugin/xplane/window.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace xwemp {

class ChatWindow;

// What the window asks of the application.
struct ChatWindowHooks {
    std::function<void(const std::string& text)> runDotCommand;
    std::function<void(const std::string& to, const std::string& text)> sendTextMessage;
    // [X]: the application hides the window and later drops it.
    std::function<void(ChatWindow& window)> hide;
};

class ChatWindow : public WindowHandler {
  public:
    static constexpr int kColumns = 60;
    static constexpr int kRows = 8;
    static constexpr size_t kMaxLines = 300;
    static constexpr size_t kMaxInput = 300;
    static constexpr int kMessageRows = 5;

    ChatWindow(const std::string& callsign, int left, int top, ChatWindowHooks hooks = {});
    ~ChatWindow() override;
    ChatWindow(const ChatWindow&) = delete;
    ChatWindow& operator=(const ChatWindow&) = delete;

    // Wrapped at the column count; marks the window unread.
    void addText(TextColor color, const std::string& text);
    void addLine(TextColor color, const std::string& text);
    // Shown and listing callsign (exact comparison).
    bool isOpenFor(const std::string& callsign) const;
    bool isVisible() const { return window_.isVisible(); }
    void hide();
    void runCommand(const std::string& text);
    void toggleCollapsed();
    void takeKeyboardFocus();
    // 0 none, 1 [X], 2 [_], 3 [D].
    int hitTitleButton(int x, int y) const;
    void pressTitleButton(int button);

    void draw() override;
    void handleKey(char key, int flags, char virtualKey, bool losingFocus) override;
    int handleMouse(int x, int y, int status) override;

    int left() const { return left_; }
    int top() const { return top_; }
    // Newest first.
    const std::deque<TextLine>& lines() const { return lines_; }
    const std::vector<std::string>& recipients() const { return recipients_; }
    const std::string& title() const { return title_; }
    const std::string& input() const { return input_; }
    const std::string& shownInput() const { return shownInput_; }
    int scroll() const { return scroll_; }
    bool isExpanded() const { return expanded_; }
    bool isDark() const { return dark_; }
    bool isUnread() const { return unread_; }
    bool hasKeyboardFocus() const { return hasKeyboardFocus_; }
    XPLMWindowID windowId() const { return window_.id(); }

  private:
    void releaseKeyboardFocus();
    void applyGeometry();
    void rebuildTitle();
    int rowY(int row) const { return top_ - (row + 1) * charHeight_ - 5; }
    int columnX(int column) const { return left_ + 5 + column * charWidth_; }
    int width() const { return kColumns * charWidth_ + 10; }
    int height() const { return (expanded_ ? kRows : 1) * charHeight_ + 10; }

    ChatWindowHooks hooks_;
    Window window_;
    int charWidth_ = 0;
    int charHeight_ = 0;
    int scroll_ = 0;
    int top_ = 0;
    int left_ = 0;
    bool dark_ = false;
    bool hasKeyboardFocus_ = false;
    bool expanded_ = true;
    PressOrDrag gesture_;
    std::deque<TextLine> lines_;
    std::vector<std::string> recipients_;
    std::string title_;
    std::string input_;
    std::string shownInput_;
    float lastBlinkTime_ = 0;
    bool cursorVisible_ = true;
    bool unread_ = false;
};

} // namespace xwemp
