#pragma once
// X-Plane windows whose callbacks reach their handler through the reference
// value, so no callback looks its object up in a global.
#include "XPLMDisplay.h"

namespace xwemp {

class WindowHandler {
  public:
    virtual ~WindowHandler() = default;
    virtual void draw() = 0;
    virtual void handleKey(char key, int flags, char virtualKey, bool losingFocus) = 0;
    virtual int handleMouse(int x, int y, int status) = 0;
};

// A window whose draw, key and mouse calls go to handler until it is destroyed.
XPLMWindowID createHandledWindow(int left, int top, int right, int bottom, bool visible,
                                 WindowHandler& handler);

} // namespace xwemp
