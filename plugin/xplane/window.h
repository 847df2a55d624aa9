#pragma once
// X-Plane windows whose callbacks reach their handler through the reference
// value, so no callback looks its object up in a global.
#include "XPLMDisplay.h"

#include <functional>
#include <utility>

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

// Owns one such window and destroys it when it goes.
class Window {
  public:
    Window() = default;
    ~Window() { destroy(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void create(int left, int top, int right, int bottom, bool visible, WindowHandler& handler) {
        destroy();
        id_ = createHandledWindow(left, top, right, bottom, visible, handler);
    }
    void destroy() {
        if (id_) XPLMDestroyWindow(id_);
        id_ = nullptr;
    }
    explicit operator bool() const { return id_ != nullptr; }
    XPLMWindowID id() const { return id_; }
    bool isVisible() const { return id_ && XPLMGetWindowIsVisible(id_) == 1; }
    void setVisible(bool visible) const {
        if (id_) XPLMSetWindowIsVisible(id_, visible ? 1 : 0);
    }

  private:
    XPLMWindowID id_ = nullptr;
};

// A hot key that calls body until it goes.
class HotKey {
  public:
    HotKey() = default;
    ~HotKey() { unregister(); }
    HotKey(const HotKey&) = delete;
    HotKey& operator=(const HotKey&) = delete;

    template <typename F>
    void registerKey(char virtualKey, XPLMKeyFlags flags, const char* description, F&& body) {
        unregister();
        body_ = std::forward<F>(body);
        id_ = XPLMRegisterHotKey(virtualKey, flags, description, &HotKey::pressed, this);
    }
    void unregister() {
        if (id_) XPLMUnregisterHotKey(id_);
        id_ = nullptr;
    }
    XPLMHotKeyID id() const { return id_; }

  private:
    static void pressed(void* refcon);
    std::function<void()> body_;
    XPLMHotKeyID id_ = nullptr;
};

} // namespace xwemp
