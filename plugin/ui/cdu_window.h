#pragma once
// The main window, laid out like a control display unit. So far only its
// X-Plane window exists (shown, hidden, toggled); pages, console and keys come later.
#include "plugin/ui/text_colors.h"

#include <functional>
#include <string>

namespace xwemp {

class CduWindow {
  public:
    // Where print copies a line for the debug console.
    using DebugSink = std::function<void(TextColor, const std::string&, bool)>;

    CduWindow() = default;
    ~CduWindow();
    CduWindow(const CduWindow&) = delete;
    CduWindow& operator=(const CduWindow&) = delete;

    void setDebugSink(DebugSink sink) { debugSink_ = std::move(sink); }

    void create();
    void destroyWindow();
    void show();
    void hide();
    bool isVisible() const;

    void print(TextColor color, const std::string& text, bool alsoToDebugConsole);
    void pushConsoleLine(TextColor color, const std::string& text);
    void addLine(int alignment, int row, TextColor color, const std::string& text);
    void buildPage();
    void takeKeyboardFocus();
    void releaseKeyboardFocus();

    void draw();
    void handleKey(char key, int flags, char virtualKey, bool losingFocus);
    int handleMouse(int x, int y, int status);

    void* windowId() const { return window_; }

  private:
    DebugSink debugSink_;
    void* window_ = nullptr;
    bool hasKeyboardFocus_ = false;
};

} // namespace xwemp
