#pragma once
// The stand-in's process-wide state, shared by the files that implement the
// XPLM functions. Only host/ includes this.

#include "host/host.h"

#include "XPLMCamera.h"
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMMenus.h"
#include "XPLMNavigation.h"
#include "XPLMPlanes.h"
#include "XPLMProcessing.h"
#include "XPLMUtilities.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xwemp::host {

struct Dataref {
    std::string name;
    XPLMDataTypeID types = xplmType_Unknown;
    bool writable = false;
    bool alive = true;
    bool ownedByPlugin = false;
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
    // Simulator storage.
    int i = 0;
    float f = 0;
    double d = 0;
    std::vector<int> vi;
    std::vector<float> vf;
    std::vector<uint8_t> bytes;
    // Plug-in accessors.
    XPLMGetDatai_f readInt = nullptr;
    XPLMSetDatai_f writeInt = nullptr;
    XPLMGetDataf_f readFloat = nullptr;
    XPLMSetDataf_f writeFloat = nullptr;
    XPLMGetDatad_f readDouble = nullptr;
    XPLMSetDatad_f writeDouble = nullptr;
    XPLMGetDatavi_f readIntArray = nullptr;
    XPLMSetDatavi_f writeIntArray = nullptr;
    XPLMGetDatavf_f readFloatArray = nullptr;
    XPLMSetDatavf_f writeFloatArray = nullptr;
    XPLMGetDatab_f readData = nullptr;
    XPLMSetDatab_f writeData = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
    // Shared data notifications.
    struct Listener {
        XPLMDataChanged_f func;
        void* refcon;
    };
    std::vector<Listener> listeners;
};

struct FlightLoop {
    XPLMFlightLoop_f func = nullptr;
    void* refcon = nullptr;
    bool createdWithId = false;
    bool removed = false;
    bool scheduled = false;
    bool byFrames = false;
    double nextTime = 0;     // when by seconds
    long long nextCycle = 0; // when by frames
    double lastCallTime = 0;
};

struct Window {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool visible = false;
    bool alive = true;
    XPLMDrawWindow_f draw = nullptr;
    XPLMHandleKey_f key = nullptr;
    XPLMHandleMouseClick_f mouse = nullptr;
    XPLMHandleCursor_f cursor = nullptr;
    XPLMHandleMouseWheel_f wheel = nullptr;
    void* refcon = nullptr;
    std::string title;
};

struct HotKey {
    char virtualKey = 0;
    XPLMKeyFlags flags = 0;
    std::string description;
    XPLMHotKey_f func = nullptr;
    void* refcon = nullptr;
    XPLMPluginID plugin = kPluginId;
    bool alive = true;
};

struct KeySniffer {
    XPLMKeySniffer_f func;
    int beforeWindows;
    void* refcon;
    bool alive;
};

struct DrawCallback {
    XPLMDrawCallback_f func;
    XPLMDrawingPhase phase;
    int wantsBefore;
    void* refcon;
    bool alive;
};

struct Menu;
struct MenuItem {
    std::string name;
    void* itemRef = nullptr;
    bool enabled = true;
    XPLMMenuCheck check = xplm_Menu_NoCheck;
    bool separator = false;
    Menu* submenu = nullptr;
};
struct Menu {
    std::string name;
    Menu* parent = nullptr;
    XPLMMenuHandler_f handler = nullptr;
    void* menuRef = nullptr;
    std::vector<MenuItem> items;
    bool alive = true;
};

struct PluginRecord {
    XPLMPluginID id;
    std::string name, signature, description, path;
    PluginEntryPoints entry;
    std::function<void(XPLMPluginID, int, void*)> receive;
    bool started = false;
    bool enabled = false;
};

struct Command {
    std::string name, description;
    // What the simulator itself does for one of its own commands (null for
    // a plug-in's command), per phase.
    std::function<void(XPLMCommandPhase)> simulatorAction;
    int held = 0;          // begun and not ended yet
    int simulatorRuns = 0; // times the simulator's own action began
    struct Handler {
        XPLMCommandCallback_f func;
        int before;
        void* refcon;
    };
    std::vector<Handler> handlers;
};

struct State {
    ResetOptions options;
    std::string xplaneDir; // ends in '/'
    bool ownsXplaneDir = false;
    std::string log;
    FILE* logFile = nullptr;
    std::vector<std::string> warnings;
    std::vector<std::string> hostErrors;
    std::vector<std::string> toleratedFaults;
    std::vector<std::string> readOnlyWrites;
    std::vector<std::string> spoken;
    XPLMError_f errorCallback = nullptr;

    // clock
    double elapsed = 0;
    long long cycle = 0;
    bool inFrame = false;
    double lastDispatch = 0; // when flight loops were last dispatched
    FlightLoop* runningLoop = nullptr;
    // Nesting depth of draw and window callbacks: X-Plane draws only there.
    int drawDepth = 0;

    std::vector<std::unique_ptr<Dataref>> datarefs;
    std::map<std::string, Dataref*> datarefByName;

    std::vector<std::unique_ptr<FlightLoop>> flightLoops;

    std::vector<std::unique_ptr<Window>> allWindows;
    std::vector<Window*> zOrder; // bottom first
    Window* focus = nullptr;
    Window* mouseCapture = nullptr;
    int mouseX = 0, mouseY = 0;
    int mouseToSim = 0;
    std::vector<KeyRecord> keysToSim;
    std::vector<std::unique_ptr<HotKey>> hotKeys;
    std::vector<KeySniffer> sniffers;
    std::vector<DrawCallback> drawCallbacks;

    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<Menu*> menuBar;

    std::vector<PluginRecord> plugins; // [0] is the plug-in under test
    std::vector<SentMessage> sentMessages;
    std::map<std::string, int> features;

    std::vector<std::unique_ptr<Command>> commands;
    double identUntil = 0; // transponder ident ends then (0: none)

    // drawing
    std::vector<DrawnString> strings;
    std::vector<DarkBox> boxes;
    std::vector<DrawnAircraft> aircraft;
    int nextTexture = 1;
    int boundTexture[8] = {};

    // planes and camera
    XPLMPluginID planesHolder = XPLM_NO_PLUGIN_ID;
    int activeAircraft = 1;
    std::vector<std::string> aircraftModels; // [0] is the user's aircraft
    struct PlanesWaiter {
        XPLMPlanesAvailable_f func;
        void* refcon;
    };
    std::vector<PlanesWaiter> planesWaiters;
    XPLMCameraPosition_t camera = {};
    XPLMCameraControl_f cameraControl = nullptr;
    void* cameraRefcon = nullptr;
    XPLMCameraControlDuration cameraDuration = 0;
    double originLat = 0, originLon = 0;

    // FMS and GPS
    struct FmsEntry {
        XPLMNavType type = 0;
        std::string id;
        XPLMNavRef ref = -1;
        int altitude = 0;
        float latitude = 0, longitude = 0;
    };
    std::vector<FmsEntry> fms;
    int fmsDisplayed = 0;
    int fmsDestination = 0;
};

State& state();
void warn(const std::string& text);
// A call X-Plane forbids. Recorded as a host error, unless it is one of the
// known plug-in faults still to be mended (known_plugin_faults.cpp), which
// is recorded as tolerated. Returns true when the host must refuse the call
// as X-Plane does, false when it goes on as it did before the rule.
bool hostError(const std::string& text);
bool isKnownPluginFault(const std::string& text);
// True inside a draw callback or a window's draw callback; otherwise records
// "<call> outside a draw callback" and returns whether to go on anyway.
bool mayDraw(const char* call);
PluginRecord* findPlugin(XPLMPluginID id);

// Parts of reset and of a frame, each owned by one file.
void resetDatarefs();
void drawFrame();
void runFlightLoops();
void clearDrawRecords();
void resetMenus();
void resetPlanes();
void resetCommands();
// Sends the continue phase to the commands held down, once a frame.
void runHeldCommands();
Command* liveCommand(XPLMCommandRef ref);
void runCommand(Command* c, XPLMCommandPhase phase);

Window* liveWindow(XPLMWindowID id);
Dataref* liveDataref(XPLMDataRef ref);

// The widget library (widgets/) is built on this core and, on Windows, is a
// DLL of its own: it hands in its parts of reset, frames and unloading when
// it is loaded and takes them back when it goes. Each call below does
// nothing while no library is attached.
struct WidgetLibrary {
    void (*reset)() = nullptr;
    void (*resetDrawing)() = nullptr;
    void (*forget)() = nullptr;
    size_t (*liveCount)() = nullptr;
};
void attachWidgetLibrary(const WidgetLibrary& library);
void resetLibraryWidgets();
void resetLibraryWidgetDrawing();
void forgetLibraryWidgets();
size_t libraryWidgetCount();

// The fonts' cell. Where X-Plane's figures are not published, the dialogs'
// own layouts decide: the message box's 240-pixel lines hold 37 characters,
// so a character is at most 6 pixels wide.
constexpr int kScreenDefaultCharWidth = 6;
constexpr int kScreenDefaultCharHeight = 10;

} // namespace xwemp::host
