#pragma once
// One mouse gesture on a plug-in window: a press on one of its controls, acted
// on only when released over the same control, or, anywhere else, a drag that
// moves the window.
#include "XPLMDisplay.h"

namespace xwemp {

class PressOrDrag {
  public:
    // Mouse down over control; 0 where there is none starts a drag.
    void down(int x, int y, int control) {
        if (control != 0) {
            pressed_ = control;
            return;
        }
        dragging_ = true;
        x_ = x;
        y_ = y;
    }
    // While dragging, moves left and top by the mouse's travel since the last event.
    bool drag(int x, int y, int& left, int& top) {
        if (!dragging_) return false;
        left += x - x_;
        top += y - y_;
        x_ = x;
        y_ = y;
        return true;
    }
    bool pressing() const { return pressed_ != 0; }
    // Mouse up: whether a drag ended.
    bool endDrag() {
        const bool was = dragging_;
        dragging_ = false;
        return was;
    }
    // Mouse up: the control pressed when released over it, else 0.
    int release(int controlUnderMouse) {
        const int control = pressed_;
        pressed_ = 0;
        return control != 0 && control == controlUnderMouse ? control : 0;
    }
    // The whole gesture as a window's mouse callback: hit(x, y) names the
    // control under the mouse (0 for none), moved() follows a drag of left and
    // top, act(control) runs a completed press. Returns what X-Plane expects.
    template <typename Hit, typename Moved, typename Act>
    int handle(int status, int x, int y, int& left, int& top, Hit hit, Moved moved, Act act) {
        switch (status) {
        case xplm_MouseDown:
            down(x, y, hit(x, y));
            return 1;
        case xplm_MouseDrag:
            if (drag(x, y, left, top)) {
                moved();
                return 1;
            }
            return pressing() ? 1 : 0;
        case xplm_MouseUp:
            if (endDrag()) return 1;
            if (int control = release(hit(x, y))) act(control);
            return 0;
        default:
            return 0;
        }
    }
    void reset() {
        dragging_ = false;
        pressed_ = 0;
    }

  private:
    int x_ = 0;
    int y_ = 0;
    bool dragging_ = false;
    int pressed_ = 0;
};

} // namespace xwemp
