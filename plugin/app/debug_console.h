#pragma once
// The debug console (the newest lines the plug-in logged for the pilot, in a
// window of its own) and the click catcher, a window over the whole screen
// whose only job is to give the keyboard back to X-Plane on a click.
#include "plugin/core/text_colors.h"
#include "plugin/xplane/window.h"

#include <deque>
#include <functional>
#include <string>

namespace xwemp {

class DebugConsole {
  public:
    static constexpr size_t kLineLimit = 28;

    DebugConsole();
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // Called on a click anywhere outside the plug-in's windows.
    void setReleaseFocus(std::function<void()> release) { releaseFocus_ = std::move(release); }

    void create(int screenWidth, int screenHeight, int charWidth, int charHeight);
    void destroyWindows();
    void print(TextColor color, const std::string& text);
    bool isVisible() const;
    void setVisible(bool visible);
    void draw();
    int releaseFocusOnClick();

    const std::deque<TextLine>& lines() const { return lines_; }

  private:
    // Both windows hand their clicks to the console; only one draws.
    class Surface : public WindowHandler {
      public:
        Surface(DebugConsole& console, bool drawsLines) : console_(console), draws_(drawsLines) {}
        void draw() override {
            if (draws_) console_.draw();
        }
        void handleKey(char, int, char, bool) override {}
        int handleMouse(int, int, int) override { return console_.releaseFocusOnClick(); }

      private:
        DebugConsole& console_;
        bool draws_;
    };

    std::function<void()> releaseFocus_;
    std::deque<TextLine> lines_;
    int charWidth_ = 1;
    Surface consoleSurface_{*this, true};
    Surface catcherSurface_{*this, false};
    Window consoleWindow_;
    Window catcherWindow_;
};

} // namespace xwemp
