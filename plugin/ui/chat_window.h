#pragma once
// A private-message window for one or more callsigns. Not built yet.
#include "plugin/ui/text_colors.h"

#include <string>

namespace xwemp {

class ChatWindow {
  public:
    ChatWindow(const std::string& callsign, int, int) : callsign_(callsign) {}
    void addLine(TextColor, const std::string&) {}
    void addText(TextColor, const std::string&) {}
    bool isOpenFor(const std::string&) const { return false; }
    bool isVisible() const { return false; }
    void hide() {}
    void runCommand(const std::string&) {}
    void takeKeyboardFocus() {}
    void toggleCollapsed() {}
    int hitTitleButton(int, int) const { return 0; }
    void pressTitleButton(int) {}
    void draw() {}
    void handleKey(char, int, char, bool) {}
    int handleMouse(int, int, int) { return 0; }

  private:
    std::string callsign_;
};

} // namespace xwemp
