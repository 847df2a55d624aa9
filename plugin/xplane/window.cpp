#include "plugin/xplane/window.h"
#include "plugin/core/guard.h"

namespace xwemp {

namespace {

WindowHandler* handlerOf(void* refcon) {
    return static_cast<WindowHandler*>(refcon);
}

void drawWindow(XPLMWindowID, void* refcon) {
    guarded("window draw", [=] {
        if (refcon) handlerOf(refcon)->draw();
    });
}

void keyWindow(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void* refcon,
               int losingFocus) {
    guarded("window key", [=] {
        if (refcon) handlerOf(refcon)->handleKey(key, flags, virtualKey, losingFocus != 0);
    });
}

int mouseWindow(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    return guarded("window mouse", 0,
                   [=] { return refcon ? handlerOf(refcon)->handleMouse(x, y, status) : 0; });
}

} // namespace

XPLMWindowID createHandledWindow(int left, int top, int right, int bottom, bool visible,
                                 WindowHandler& handler) {
    return XPLMCreateWindow(left, top, right, bottom, visible ? 1 : 0, drawWindow, keyWindow,
                            mouseWindow, &handler);
}

void HotKey::pressed(void* refcon) {
    guarded("hot key", [=] {
        auto* key = static_cast<HotKey*>(refcon);
        if (key && key->body_) key->body_();
    });
}

} // namespace xwemp
