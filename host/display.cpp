// Windows, keyboard focus, mouse and key routing, hot keys and drawing
// callbacks.
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "host/state.h"

#include "XPLMDisplay.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace xwemp::host {

Window* liveWindow(XPLMWindowID id) {
    if (!id) return nullptr;
    for (auto& w : state().allWindows)
        if (w.get() == id) return w->alive ? w.get() : nullptr;
    warn("unknown window handle");
    return nullptr;
}

namespace {

bool contains(const Window& w, int x, int y) {
    return x >= w.left && x <= w.right && y >= w.bottom && y <= w.top;
}

// The drawing phases of X-Plane 11 under OpenGL, in drawing order.
const XPLMDrawingPhase kPhases[] = {
    xplm_Phase_FirstScene,   xplm_Phase_Terrain,   xplm_Phase_Airports,  xplm_Phase_Vectors,
    xplm_Phase_Objects,      xplm_Phase_Airplanes, xplm_Phase_LastScene, xplm_Phase_Modern3D,
    xplm_Phase_FirstCockpit, xplm_Phase_Panel,     xplm_Phase_Gauges,    xplm_Phase_Window,
    xplm_Phase_LastCockpit};

// Phases a callback may be registered for: the drawn ones and the local map
// phases of the older SDK, which X-Plane accepts and this host never draws.
bool knownPhase(XPLMDrawingPhase phase) {
    for (XPLMDrawingPhase p : kPhases)
        if (p == phase) return true;
    return phase >= xplm_Phase_LocalMap3D && phase <= xplm_Phase_LocalMapProfile;
}

// Runs the callbacks of one side of a phase. False when a "before" callback
// returned 0, which keeps X-Plane from drawing that phase itself.
bool callDrawCallbacks(XPLMDrawingPhase phase, int before) {
    // Copied: a callback may register or remove callbacks.
    std::vector<DrawCallback> callbacks = state().drawCallbacks;
    bool letSimulatorDraw = true;
    for (const DrawCallback& c : callbacks) {
        if (!c.alive || c.phase != phase || c.wantsBefore != before) continue;
        ++state().drawDepth;
        int result = c.func(phase, before, c.refcon);
        --state().drawDepth;
        if (before && result == 0) letSimulatorDraw = false;
    }
    return letSimulatorDraw;
}

void drawWindows() {
    std::vector<Window*> order = state().zOrder;
    for (Window* w : order) {
        if (!w->alive || !w->visible || !w->draw) continue;
        ++state().drawDepth;
        w->draw(w, w->refcon);
        --state().drawDepth;
    }
}

// Sends a mouse event to the window at the point, topmost first, until one
// takes it; returns that window.
Window* routeDown(int x, int y) {
    std::vector<Window*> order = state().zOrder;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = *it;
        if (!w->alive || !w->visible || !contains(*w, x, y) || !w->mouse) continue;
        if (w->mouse(w, x, y, xplm_MouseDown, w->refcon)) return w;
    }
    return nullptr;
}

void routeFollowing(int x, int y, XPLMMouseStatus status) {
    State& s = state();
    Window* w = s.mouseCapture;
    if (status == xplm_MouseUp) s.mouseCapture = nullptr;
    if (w && w->alive && w->mouse) {
        w->mouse(w, x, y, status, w->refcon);
        return;
    }
    if (!w) ++s.mouseToSim;
}

bool runSniffers(int beforeWindows, char key, XPLMKeyFlags flags, char vkey) {
    std::vector<KeySniffer> sniffers = state().sniffers;
    for (const KeySniffer& k : sniffers)
        if (k.alive && k.beforeWindows == beforeWindows && k.func(key, flags, vkey, k.refcon) == 0)
            return true;
    return false;
}

constexpr XPLMKeyFlags kFlagMask =
    xplm_ShiftFlag | xplm_OptionAltFlag | xplm_ControlFlag | xplm_DownFlag | xplm_UpFlag;

bool runHotKeys(XPLMKeyFlags flags, char vkey) {
    State& s = state();
    for (size_t n = 0; n < s.hotKeys.size(); ++n) {
        HotKey* h = s.hotKeys[n].get();
        if (!h->alive ||
            static_cast<unsigned char>(h->virtualKey) != static_cast<unsigned char>(vkey))
            continue;
        if ((h->flags & kFlagMask) != (flags & kFlagMask)) continue;
        if (h->func) h->func(h->refcon);
        return true;
    }
    return false;
}

// A new window opens in front of the others.
Window* addWindow(const Window& fields) {
    State& s = state();
    s.allWindows.push_back(std::make_unique<Window>(fields));
    Window* raw = s.allWindows.back().get();
    s.zOrder.push_back(raw);
    return raw;
}

HotKey* liveHotKey(XPLMHotKeyID id) {
    for (auto& h : state().hotKeys)
        if (h.get() == id) return h->alive ? h.get() : nullptr;
    if (id) warn("unknown hot key handle");
    return nullptr;
}

} // namespace

void drawFrame() {
    State& s = state();
    clearDrawRecords();
    gl::beginFrame();
    s.inFrame = true;
    for (XPLMDrawingPhase phase : kPhases) {
        if (phase == xplm_Phase_FirstScene) {
            const XPLMCameraPosition_t& c = s.camera;
            const float fov = datarefExists("sim/graphics/view/field_of_view_deg")
                                  ? getFloat("sim/graphics/view/field_of_view_deg")
                                  : 60.0f;
            const float visibility = datarefExists("sim/graphics/view/visibility_effective_m")
                                         ? getFloat("sim/graphics/view/visibility_effective_m")
                                         : 40000.0f;
            gl::sceneProjection(c.x, c.y, c.z, c.pitch, c.heading, c.roll, c.zoom, fov, visibility);
        }
        if (phase == xplm_Phase_FirstCockpit) gl::screenProjection();
        bool simulatorDraws = callDrawCallbacks(phase, 1);
        // The windows are what X-Plane itself draws in the window phase.
        if (phase == xplm_Phase_Window && simulatorDraws) drawWindows();
        callDrawCallbacks(phase, 0);
    }
    s.inFrame = false;
    gl::endFrame();
}

void keyEvent(char key, XPLMKeyFlags flags, char virtualKey) {
    State& s = state();
    if (runSniffers(1, key, flags, virtualKey)) return;
    if (Window* w = s.focus; w && w->alive) {
        if (w->key) w->key(w, key, flags, virtualKey, w->refcon, 0);
        return;
    }
    if (runSniffers(0, key, flags, virtualKey)) return;
    if (runHotKeys(flags, virtualKey)) return;
    s.keysToSim.push_back({key, flags, virtualKey});
}

void pressKey(char key, char virtualKey, XPLMKeyFlags modifiers) {
    modifiers &= xplm_ShiftFlag | xplm_OptionAltFlag | xplm_ControlFlag;
    keyEvent(key, modifiers | xplm_DownFlag, virtualKey);
    keyEvent(key, modifiers | xplm_UpFlag, virtualKey);
}

const std::vector<KeyRecord>& keysToSimulator() {
    return state().keysToSim;
}

void mouseDown(int x, int y) {
    State& s = state();
    s.mouseX = x;
    s.mouseY = y;
    s.mouseCapture = routeDown(x, y);
    if (!s.mouseCapture) ++s.mouseToSim;
}

void mouseDrag(int x, int y) {
    state().mouseX = x;
    state().mouseY = y;
    routeFollowing(x, y, xplm_MouseDrag);
}

void mouseUp(int x, int y) {
    state().mouseX = x;
    state().mouseY = y;
    routeFollowing(x, y, xplm_MouseUp);
}

void click(int x, int y) {
    mouseDown(x, y);
    mouseUp(x, y);
}

int mouseEventsToSimulator() {
    return state().mouseToSim;
}

std::vector<WindowInfo> windows() {
    std::vector<WindowInfo> out;
    for (Window* w : state().zOrder)
        out.push_back(
            {w, w->left, w->top, w->right, w->bottom, w->visible, state().focus == w, w->refcon});
    return out;
}

XPLMWindowID focusedWindow() {
    return state().focus;
}

std::vector<HotKeyInfo> hotKeys() {
    std::vector<HotKeyInfo> out;
    for (auto& h : state().hotKeys)
        if (h->alive) out.push_back({h->virtualKey, h->flags, h->description});
    return out;
}

} // namespace xwemp::host

using namespace xwemp::host;

XPLM_API int XPLMRegisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase,
                                      int inWantsBefore, void* inRefcon) {
    if (!inCallback) {
        hostError("XPLMRegisterDrawCallback with a null callback");
        return 0;
    }
    // "0 if the phase does not exist in this version of X-Plane".
    if (!knownPhase(inPhase)) return 0;
    state().drawCallbacks.push_back({inCallback, inPhase, inWantsBefore ? 1 : 0, inRefcon, true});
    return 1;
}

XPLM_API int XPLMUnregisterDrawCallback(XPLMDrawCallback_f inCallback, XPLMDrawingPhase inPhase,
                                        int inWantsBefore, void* inRefcon) {
    auto& c = state().drawCallbacks;
    auto it = std::find_if(c.begin(), c.end(), [&](const DrawCallback& d) {
        return d.alive && d.func == inCallback && d.phase == inPhase &&
               d.wantsBefore == (inWantsBefore ? 1 : 0) && d.refcon == inRefcon;
    });
    if (it == c.end()) return 0;
    c.erase(it);
    return 1;
}

XPLM_API XPLMWindowID XPLMCreateWindowEx(XPLMCreateWindow_t* inParams) {
    if (!inParams) {
        hostError("XPLMCreateWindowEx without parameters");
        return nullptr;
    }
    // structSize tells which version of the structure the caller filled in:
    // the first one (up to refcon) or the one with decoration, layer and the
    // right-click handler.
    const int oldSize = static_cast<int>(offsetof(XPLMCreateWindow_t, refcon) + sizeof(void*));
    const int fullSize = static_cast<int>(sizeof(XPLMCreateWindow_t));
    if (inParams->structSize != oldSize && inParams->structSize != fullSize) {
        hostError("XPLMCreateWindowEx with structSize " + std::to_string(inParams->structSize));
        return nullptr;
    }
    // "You must provide functions for every callback - you may not leave them null!"
    const bool full = inParams->structSize == fullSize;
    if (!inParams->drawWindowFunc || !inParams->handleMouseClickFunc || !inParams->handleKeyFunc ||
        !inParams->handleCursorFunc || !inParams->handleMouseWheelFunc ||
        (full && !inParams->handleRightClickFunc)) {
        hostError("XPLMCreateWindowEx with a null callback");
        return nullptr;
    }
    Window w;
    w.left = inParams->left;
    w.top = inParams->top;
    w.right = inParams->right;
    w.bottom = inParams->bottom;
    w.visible = inParams->visible != 0;
    w.draw = inParams->drawWindowFunc;
    w.mouse = inParams->handleMouseClickFunc;
    w.key = inParams->handleKeyFunc;
    w.cursor = inParams->handleCursorFunc;
    w.wheel = inParams->handleMouseWheelFunc;
    w.refcon = inParams->refcon;
    return addWindow(w);
}

XPLM_API XPLMWindowID XPLMCreateWindow(int inLeft, int inTop, int inRight, int inBottom,
                                       int inIsVisible, XPLMDrawWindow_f inDrawCallback,
                                       XPLMHandleKey_f inKeyCallback,
                                       XPLMHandleMouseClick_f inMouseCallback, void* inRefcon) {
    if (!inDrawCallback || !inKeyCallback || !inMouseCallback) {
        hostError("XPLMCreateWindow with a null callback");
        return nullptr;
    }
    Window w;
    w.left = inLeft;
    w.top = inTop;
    w.right = inRight;
    w.bottom = inBottom;
    w.visible = inIsVisible != 0;
    w.draw = inDrawCallback;
    w.mouse = inMouseCallback;
    w.key = inKeyCallback;
    w.refcon = inRefcon;
    return addWindow(w);
}

XPLM_API void XPLMDestroyWindow(XPLMWindowID inWindowID) {
    Window* w = liveWindow(inWindowID);
    if (!w) return;
    State& s = state();
    // The object stays until the next reset, so that a callback that
    // destroyed its own window returns safely.
    w->alive = false;
    s.zOrder.erase(std::remove(s.zOrder.begin(), s.zOrder.end(), w), s.zOrder.end());
    if (s.focus == w) s.focus = nullptr;
    if (s.mouseCapture == w) s.mouseCapture = nullptr;
}

XPLM_API void XPLMGetScreenSize(int* outWidth, int* outHeight) {
    if (outWidth) *outWidth = state().options.screenWidth;
    if (outHeight) *outHeight = state().options.screenHeight;
}

XPLM_API void XPLMGetScreenBoundsGlobal(int* outLeft, int* outTop, int* outRight, int* outBottom) {
    if (outLeft) *outLeft = 0;
    if (outBottom) *outBottom = 0;
    if (outRight) *outRight = state().options.screenWidth;
    if (outTop) *outTop = state().options.screenHeight;
}

XPLM_API void XPLMGetMouseLocation(int* outX, int* outY) {
    if (outX) *outX = state().mouseX;
    if (outY) *outY = state().mouseY;
}

XPLM_API void XPLMGetMouseLocationGlobal(int* outX, int* outY) {
    XPLMGetMouseLocation(outX, outY);
}

XPLM_API void XPLMGetWindowGeometry(XPLMWindowID inWindowID, int* outLeft, int* outTop,
                                    int* outRight, int* outBottom) {
    Window* w = liveWindow(inWindowID);
    if (outLeft) *outLeft = w ? w->left : 0;
    if (outTop) *outTop = w ? w->top : 0;
    if (outRight) *outRight = w ? w->right : 0;
    if (outBottom) *outBottom = w ? w->bottom : 0;
}

XPLM_API void XPLMSetWindowGeometry(XPLMWindowID inWindowID, int inLeft, int inTop, int inRight,
                                    int inBottom) {
    if (Window* w = liveWindow(inWindowID)) {
        w->left = inLeft;
        w->top = inTop;
        w->right = inRight;
        w->bottom = inBottom;
    }
}

XPLM_API int XPLMGetWindowIsVisible(XPLMWindowID inWindowID) {
    Window* w = liveWindow(inWindowID);
    return w && w->visible ? 1 : 0;
}

XPLM_API void XPLMSetWindowIsVisible(XPLMWindowID inWindowID, int inIsVisible) {
    if (Window* w = liveWindow(inWindowID)) w->visible = inIsVisible != 0;
}

XPLM_API void* XPLMGetWindowRefCon(XPLMWindowID inWindowID) {
    Window* w = liveWindow(inWindowID);
    return w ? w->refcon : nullptr;
}

XPLM_API void XPLMSetWindowRefCon(XPLMWindowID inWindowID, void* inRefcon) {
    if (Window* w = liveWindow(inWindowID)) w->refcon = inRefcon;
}

XPLM_API void XPLMSetWindowTitle(XPLMWindowID inWindowID, const char* inWindowTitle) {
    if (Window* w = liveWindow(inWindowID)) w->title = inWindowTitle ? inWindowTitle : "";
}

XPLM_API void XPLMTakeKeyboardFocus(XPLMWindowID inWindow) {
    State& s = state();
    Window* next = nullptr;
    if (inWindow) {
        next = liveWindow(inWindow);
        if (!next) return;
    }
    Window* previous = s.focus;
    if (previous == next) return;
    // The new owner is set first, so a losing window that asks again sees it.
    // The losing window is told which window takes the keyboard, or 0 when
    // X-Plane does (XPLMHandleKey_f).
    s.focus = next;
    if (previous && previous->alive && previous->key)
        previous->key(next, 0, 0, 0, previous->refcon, 1);
}

XPLM_API int XPLMHasKeyboardFocus(XPLMWindowID inWindow) {
    return state().focus == static_cast<Window*>(inWindow) ? 1 : 0;
}

XPLM_API void XPLMBringWindowToFront(XPLMWindowID inWindow) {
    Window* w = liveWindow(inWindow);
    if (!w) return;
    auto& z = state().zOrder;
    z.erase(std::remove(z.begin(), z.end(), w), z.end());
    z.push_back(w);
}

XPLM_API int XPLMIsWindowInFront(XPLMWindowID inWindow) {
    Window* w = liveWindow(inWindow);
    if (!w) return 0;
    auto& z = state().zOrder;
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        if ((*it)->visible) return *it == w ? 1 : 0;
    return 0;
}

XPLM_API int XPLMRegisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows,
                                    void* inRefcon) {
    if (!inCallback) return 0;
    state().sniffers.push_back({inCallback, inBeforeWindows ? 1 : 0, inRefcon, true});
    return 1;
}

XPLM_API int XPLMUnregisterKeySniffer(XPLMKeySniffer_f inCallback, int inBeforeWindows,
                                      void* inRefcon) {
    auto& k = state().sniffers;
    auto it = std::find_if(k.begin(), k.end(), [&](const KeySniffer& s) {
        return s.func == inCallback && s.beforeWindows == (inBeforeWindows ? 1 : 0) &&
               s.refcon == inRefcon;
    });
    if (it == k.end()) return 0;
    k.erase(it);
    return 1;
}

XPLM_API XPLMHotKeyID XPLMRegisterHotKey(char inVirtualKey, XPLMKeyFlags inFlags,
                                         const char* inDescription, XPLMHotKey_f inCallback,
                                         void* inRefcon) {
    auto h = std::make_unique<HotKey>();
    h->virtualKey = inVirtualKey;
    h->flags = inFlags;
    h->description = inDescription ? inDescription : "";
    h->func = inCallback;
    h->refcon = inRefcon;
    state().hotKeys.push_back(std::move(h));
    return state().hotKeys.back().get();
}

XPLM_API void XPLMUnregisterHotKey(XPLMHotKeyID inHotKey) {
    if (HotKey* h = liveHotKey(inHotKey)) h->alive = false;
}

XPLM_API int XPLMCountHotKeys(void) {
    return static_cast<int>(hotKeys().size());
}

XPLM_API XPLMHotKeyID XPLMGetNthHotKey(int inIndex) {
    int n = 0;
    for (auto& h : state().hotKeys)
        if (h->alive && n++ == inIndex) return h.get();
    return nullptr;
}

XPLM_API void XPLMGetHotKeyInfo(XPLMHotKeyID inHotKey, char* outVirtualKey, XPLMKeyFlags* outFlags,
                                char* outDescription, XPLMPluginID* outPlugin) {
    HotKey* h = liveHotKey(inHotKey);
    if (!h) return;
    if (outVirtualKey) *outVirtualKey = h->virtualKey;
    if (outFlags) *outFlags = h->flags;
    if (outDescription) {
        // The documentation asks callers for at least 512 bytes.
        std::string d = h->description.substr(0, 511);
        std::copy(d.begin(), d.end(), outDescription);
        outDescription[d.size()] = '\0';
    }
    if (outPlugin) *outPlugin = h->plugin;
}

XPLM_API void XPLMSetHotKeyCombination(XPLMHotKeyID inHotKey, char inVirtualKey,
                                       XPLMKeyFlags inFlags) {
    if (HotKey* h = liveHotKey(inHotKey)) {
        h->virtualKey = inVirtualKey;
        h->flags = inFlags;
    }
}
