#pragma once
// The status panel under the main window. Not built yet: init reports failure.
#include <cstdint>
#include <string>

namespace xwemp {

// 0x01 main window shown, 0x04 online and registered, 0x08 flight plan filed,
// 0x10 transponder ident active.
extern uint8_t panelStatusFlags;

class PanelGraphics {
  public:
    static bool init() { return false; }
    static void shutdown() {}
    static int draw() { return 1; }
    static void drawDigits(int, int, const std::string&) {}
};

} // namespace xwemp
