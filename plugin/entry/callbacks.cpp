#include "plugin/entry/callbacks.h"
#include "plugin/core/config_file.h"
#include "plugin/core/pilot_client.h"
#include "plugin/core/version.h"
#include "plugin/entry/guard.h"

#include <string>

namespace xwemp {

namespace {

// Runs body with the client when there is one; callbacks that arrive after it
// is gone do nothing.
template <typename R, typename F> R withClient(const char* where, R fallback, F&& body) noexcept {
    return guarded(where, fallback, [&]() -> R {
        PilotClient* client = PilotClient::current();
        return client ? body(*client) : fallback;
    });
}

template <typename Dialog>
int forwardWidget(const char* where, XPWidgetMessage message, intptr_t p1, intptr_t p2,
                  Dialog& (PilotClient::*get)()) {
    // A dialog is never created by its own widget's birth or death.
    if (message == xpMsg_Create || message == xpMsg_Destroy) return 0;
    return withClient(where, 0,
                      [&](PilotClient& c) { return (c.*get)().handleMessage(message, p1, p2); });
}

ChatWindow* chatOf(void* refcon) {
    return static_cast<ChatWindow*>(refcon);
}

} // namespace

float flightLoopCallback(float, float, int, void*) {
    withClient("flight loop", 0, [](PilotClient& c) {
        c.onFlightLoop();
        return 0;
    });
    return -1.0f;
}

void toggleMainWindowCallback(void*) {
    withClient("main window toggle", 0, [](PilotClient& c) {
        c.toggleMainWindow();
        return 0;
    });
}

const char* aboutText() {
    static const std::string text = std::string("X-Wemp/") + kPlatformTag + " " + kPluginVersion +
                                    "(Rev. " + kPluginRevision + ")  -  " +
                                    "Flying online on the Koru network. " + kStatusWebHost;
    return text.c_str();
}

void pluginMenuHandler(void*, void* itemRef) {
    withClient("menu", 0, [itemRef](PilotClient& c) {
        switch (reinterpret_cast<intptr_t>(itemRef)) {
        case kMenuMainWindow:
            c.toggleMainWindow();
            break;
        case kMenuConnect:
            c.getConnectDialog().show();
            break;
        case kMenuDisconnect:
            c.getDisconnectDialog().show();
            break;
        case kMenuFlightPlan:
            c.getFlightPlanDialog().show();
            break;
        case kMenuDebugConsole:
            c.setDebugConsoleVisible(!c.isDebugConsoleVisible());
            break;
        case kMenuAbout:
            c.getMessageDialog().showText(aboutText());
            break;
        default:
            break;
        }
        return 0;
    });
}

void handlePluginMessage(XPLMPluginID sender, int message) {
    withClient("plug-in message", 0, [=](PilotClient& c) {
        if (sender == 0 /* the simulator itself */) {
            if (message == 102) c.identifyOwnAircraft(); // a plane was loaded
            if (message == 103) c.identifyAirport();
        }
        switch (message) {
        case kMsgShowConnectDialog:
            c.getConnectDialog().show();
            break;
        case kMsgDisconnect:
            c.disconnect();
            break;
        case kMsgShowFlightPlanDialog:
            c.getFlightPlanDialog().show();
            break;
        case kMsgFileFlightPlan:
            c.fileFlightPlan();
            break;
        default:
            break;
        }
        return 0;
    });
}

float tcasFlightLoopCallback(float, float, int, void*) {
    withClient("TCAS loop", 0, [](PilotClient& c) {
        c.tcas().tick();
        return 0;
    });
    return 1.0f;
}

void tcasDrawCallback(XPLMWindowID, void*) {
    withClient("TCAS draw", 0, [](PilotClient& c) {
        c.tcas().draw();
        return 0;
    });
}

int tcasMouseCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void*) {
    return withClient("TCAS mouse", 0,
                      [=](PilotClient& c) { return c.tcas().handleMouse(x, y, status); });
}

void tcasKeyCallback(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

void chatWindowDrawCallback(XPLMWindowID, void* refcon) {
    guarded("chat draw", [=] {
        if (refcon) chatOf(refcon)->draw();
    });
}

void chatWindowKeyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey,
                           void* refcon, int losingFocus) {
    guarded("chat key", [=] {
        if (refcon) chatOf(refcon)->handleKey(key, flags, virtualKey, losingFocus != 0);
    });
}

int chatWindowMouseCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void* refcon) {
    return guarded("chat mouse", 0,
                   [=] { return refcon ? chatOf(refcon)->handleMouse(x, y, status) : 0; });
}

int connectDialogWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("connect dialog", message, p1, p2, &PilotClient::getConnectDialog);
}

int disconnectDialogWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("disconnect dialog", message, p1, p2, &PilotClient::getDisconnectDialog);
}

int flightPlanDialogWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("flight plan dialog", message, p1, p2, &PilotClient::getFlightPlanDialog);
}

int fmcDialogWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("FMC dialog", message, p1, p2, &PilotClient::getFmcDialog);
}

int inspectorWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("dataref inspector", message, p1, p2, &PilotClient::getDatarefInspector);
}

int messageBoxWidgetCallback(XPWidgetMessage message, XPWidgetID, intptr_t p1, intptr_t p2) {
    return forwardWidget("message box", message, p1, p2, &PilotClient::getMessageDialog);
}

void messageOverlayDrawCallback(XPLMWindowID, void*) {
    withClient("overlay draw", 0, [](PilotClient& c) {
        c.messageOverlay().draw();
        return 0;
    });
}

void messageOverlayKeyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void*,
                               int losingFocus) {
    withClient("overlay key", 0, [=](PilotClient& c) {
        c.messageOverlay().handleKey(key, flags, virtualKey, losingFocus != 0);
        return 0;
    });
}

int messageOverlayMouseCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void*) {
    return withClient("overlay mouse", 0,
                      [=](PilotClient& c) { return c.messageOverlay().handleMouse(x, y, status); });
}

void mainWindowDrawCallback(XPLMWindowID, void*) {
    withClient("main window draw", 0, [](PilotClient& c) {
        c.cduWindow().draw();
        return 0;
    });
}

void mainWindowKeyCallback(XPLMWindowID, char key, XPLMKeyFlags flags, char virtualKey, void*,
                           int losingFocus) {
    withClient("main window key", 0, [=](PilotClient& c) {
        c.cduWindow().handleKey(key, flags, virtualKey, losingFocus != 0);
        return 0;
    });
}

int mainWindowMouseCallback(XPLMWindowID, int x, int y, XPLMMouseStatus status, void*) {
    return withClient("main window mouse", 0,
                      [=](PilotClient& c) { return c.cduWindow().handleMouse(x, y, status); });
}

void debugConsoleDrawCallback(XPLMWindowID, void*) {
    withClient("debug console draw", 0, [](PilotClient& c) {
        c.drawDebugConsole();
        return 0;
    });
}

void clickCatcherDrawCallback(XPLMWindowID, void*) {}

void emptyKeyCallback(XPLMWindowID, char, XPLMKeyFlags, char, void*, int) {}

int releaseFocusMouseCallback(XPLMWindowID, int, int, XPLMMouseStatus, void*) {
    return withClient("click catcher", 0, [](PilotClient& c) { return c.releaseFocusOnClick(); });
}

} // namespace xwemp
