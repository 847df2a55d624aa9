/*
 * Declares the C-callable entry points handed to the X-Plane SDK. They cover flight loops, the
 * plug-in menu, inter-plug-in messages, and the draw, key and mouse handlers of XPLM windows and
 * XPWidgets dialogs. Each is registered by pointer, so its signature must match the SDK's callback
 * type exactly. The two enums hold the integers that an incoming menu item reference or message
 * number is matched against.
 */
#pragma once
// The plain functions the simulator calls. Each forwards to the object that
// handles it, found through the one PilotClient, and lets no exception out.
#include "XPLMDefs.h"
#include "XPLMDisplay.h"
#include "XPWidgetDefs.h"

namespace xwemp {

// As with any XPLM flight loop, the returned float schedules the next call: positive is seconds,
// negative is frames, and zero stops the loop.
float flightLoopCallback(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
// itemRef carries one of the MenuRef values below, cast to a pointer.
void pluginMenuHandler(void* menuRef, void* itemRef);
void toggleMainWindowCallback(void* refcon);
// message is matched against the PluginMessage values below.
void handlePluginMessage(XPLMPluginID sender, int message);

float tcasFlightLoopCallback(float sinceLastCall, float sinceLastLoop, int counter, void* refcon);
void tcasDrawCallback(XPLMWindowID window, void* refcon);
// By the XPLM window convention, a non-zero return tells the simulator the click was consumed.
int tcasMouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status, void* refcon);
// losingFocus is non-zero when the call only reports that the window lost keyboard focus, with no
// real key attached.
void tcasKeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                     void* refcon, int losingFocus);

// Chat windows get their ChatWindow as the reference value.
void chatWindowDrawCallback(XPLMWindowID window, void* refcon);
void chatWindowKeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                           void* refcon, int losingFocus);
int chatWindowMouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status,
                            void* refcon);

// XPWidgets callbacks return non-zero when they handled the message; param1 and param2 mean
// whatever that message defines.
int connectDialogWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                                intptr_t param2);
int disconnectDialogWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                                   intptr_t param2);
int flightPlanDialogWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                                   intptr_t param2);
int fmcDialogWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                            intptr_t param2);
int inspectorWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                            intptr_t param2);
int messageBoxWidgetCallback(XPWidgetMessage message, XPWidgetID widget, intptr_t param1,
                             intptr_t param2);

void messageOverlayDrawCallback(XPLMWindowID window, void* refcon);
void messageOverlayKeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                               void* refcon, int losingFocus);
int messageOverlayMouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status,
                                void* refcon);

void mainWindowDrawCallback(XPLMWindowID window, void* refcon);
void mainWindowKeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                           void* refcon, int losingFocus);
int mainWindowMouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status,
                            void* refcon);

void debugConsoleDrawCallback(XPLMWindowID window, void* refcon);
void clickCatcherDrawCallback(XPLMWindowID window, void* refcon);
void emptyKeyCallback(XPLMWindowID window, char key, XPLMKeyFlags flags, char virtualKey,
                      void* refcon, int losingFocus);
int releaseFocusMouseCallback(XPLMWindowID window, int x, int y, XPLMMouseStatus status,
                              void* refcon);

// The About text of the menu.
const char* aboutText();

// Menu item references.
enum MenuRef : intptr_t {
    // These numbers travel as each menu item's reference and come back unchanged as
    // pluginMenuHandler's itemRef, so the menu building and the handler must agree on them.
    kMenuConnect = 0,
    kMenuDisconnect = 1,
    kMenuFlightPlan = 2,
    kMenuDebugConsole = 4,
    kMenuMainWindow = 5,
    kMenuAbout = 6,
};

// Inter-plug-in messages honoured from any sender.
enum PluginMessage : int {
    // Another plug-in sends these numbers through the SDK's message call, and they arrive as
    // handlePluginMessage's message argument.
    kMsgShowConnectDialog = 0x1000003,
    kMsgDisconnect = 0x1000005,
    kMsgShowFlightPlanDialog = 0x1000007,
    kMsgFileFlightPlan = 0x1000008,
};

} // namespace xwemp
