#pragma once
// The strip at the top right that shows the newest messages for a while.
// Not built yet: the operations exist and do nothing.
#include "plugin/ui/text_colors.h"

#include <string>

namespace xwemp {

class MessageOverlay {
  public:
    void create() {}
    void destroyWindow() {}
    void addText(TextColor, const std::string&) {}
    void pushLine(TextColor, const std::string&, float) {}
    void saveDarkSetting(bool) {}
    void draw() {}
    void handleKey(char, int, char, bool) {}
    int handleMouse(int, int, int) { return 0; }
};

} // namespace xwemp
