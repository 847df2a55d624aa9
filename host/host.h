#pragma once
// The X-Plane stand-in, seen from tests and from xwemp-host. The plug-in sees
// only the XPLM C functions; this is the simulator's side of the same state.

#include "XPLMCamera.h"
#include "XPLMDataAccess.h"
#include "XPLMDisplay.h"
#include "XPLMGraphics.h"
#include "XPLMMenus.h"
#include "XPLMPlugin.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace xwemp::host {

// ---- lifetime ---------------------------------------------------------------

struct ResetOptions {
    // Copy the repository's resources/ folder into
    // "<X-Plane>/Resources/plugins/X-Wemp Resources/".
    bool withResources = false;
    // Where the resources come from; empty means the repository's resources/.
    std::string resourcesFrom;
    // Use this folder as the X-Plane folder instead of a fresh temporary one
    // (it is neither emptied nor removed).
    std::string xplaneDir;
    int screenWidth = 1280;
    int screenHeight = 800;
    // Copy every log line to standard error as it is written.
    bool echoLog = false;
};

// Forgets every window, menu, dataref, flight loop... and makes a fresh
// temporary X-Plane folder. The previous temporary folder is removed.
void reset(const ResetOptions& options = {});

// The X-Plane folder, ending in '/'.
std::string xplaneDir();
// "<X-Plane>/Resources/plugins/X-Wemp Resources/".
std::string resourceDir();

// ---- plug-ins and messages ------------------------------------------------

struct PluginEntryPoints {
    int (*start)(char*, char*, char*) = nullptr;
    void (*stop)() = nullptr;
    int (*enable)() = nullptr;
    void (*disable)() = nullptr;
    void (*receiveMessage)(XPLMPluginID, int, void*) = nullptr;
};

// The plug-in under test always has this id.
constexpr XPLMPluginID kPluginId = 1;

// Gives the host the plug-in's five entry points and its file path.
void attachPlugin(const PluginEntryPoints& entry, const std::string& path = {});
// X-Plane's order: start (name, signature, description kept), then enable.
// Each returns false when the plug-in refused.
bool startPlugin();
bool enablePlugin();
void disablePlugin();
void stopPlugin();
std::string pluginName();
std::string pluginSignature();
std::string pluginDescription();

// Another plug-in, for messages in both directions; returns its id.
XPLMPluginID
addOtherPlugin(const std::string& signature,
               std::function<void(XPLMPluginID from, int msg, void* param)> receive = nullptr);
// Delivers a message into the plug-in under test as sent by `from`
// (XPLM_PLUGIN_XPLANE for the simulator itself).
void sendMessageToPlugin(XPLMPluginID from, int message, void* param = nullptr);

struct SentMessage {
    XPLMPluginID from;
    XPLMPluginID to;
    int message;
    void* param;
};
// Every XPLMSendMessageToPlugin call since the reset.
const std::vector<SentMessage>& sentMessages();

// ---- clock and frames -------------------------------------------------------

// Advances the simulated clock by dt per frame; each frame runs the due
// flight loops and then draws (the draw list holds the last frame only).
void runFrames(int count, double dt = 1.0 / 30.0);
double elapsedTime();
int cycleNumber();
int flightLoopCount();

// Wall time of the frames run since the last reset of the figures, and the
// part of each spent inside the plug-in's flight loops (where it reads the
// network): percentiles in milliseconds. Figures for benchmarks and
// scenarios to print, never for tests to assert on.
struct FrameTimes {
    size_t frames = 0;
    double frameP50 = 0, frameP90 = 0, frameP99 = 0, frameMax = 0;
    double pluginP50 = 0, pluginP90 = 0, pluginP99 = 0, pluginMax = 0;
    double pluginShare = 0; // plug-in time over frame time, all frames together
};
FrameTimes frameTimes();
void resetFrameTimes();
// One line: "frame times: N frames; frame ms p50 ... ; in the plug-in ms ...".
std::string describeFrameTimes(const FrameTimes& times);

// ---- datarefs ---------------------------------------------------------------

// A simulator dataref created at every reset. Scalars take values[0]; arrays
// take values as their elements; byte datarefs take `bytes`, zero-padded to
// byteSize.
struct DatarefSeed {
    DatarefSeed(std::string name, XPLMDataTypeID type, bool writable, std::vector<double> values,
                std::string bytes = {}, int byteSize = 0)
        : name(std::move(name)), type(type), writable(writable), values(std::move(values)),
          bytes(std::move(bytes)), byteSize(byteSize) {}
    std::string name;
    XPLMDataTypeID type;
    bool writable;
    std::vector<double> values;
    std::string bytes;
    int byteSize;
};
using DatarefSeedTable = std::vector<DatarefSeed> (*)();
// Adds a table of seeds; call it from a static initialiser of the file that
// owns the table. Returns true so it can initialise a constant.
bool registerDatarefSeeds(DatarefSeedTable table);

bool datarefExists(const std::string& name);
XPLMDataTypeID datarefTypes(const std::string& name);
// The simulator's side: reads as any plug-in would; writes to simulator
// datarefs ignore the writable flag (the simulator moves its own values),
// writes to a plug-in's dataref go through its accessors.
int getInt(const std::string& name);
float getFloat(const std::string& name);
double getDouble(const std::string& name);
std::vector<int> getInts(const std::string& name);
std::vector<float> getFloats(const std::string& name);
std::string getBytes(const std::string& name);
void setInt(const std::string& name, int value);
void setFloat(const std::string& name, float value);
void setDouble(const std::string& name, double value);
void setInts(const std::string& name, const std::vector<int>& values, int offset = 0);
void setFloats(const std::string& name, const std::vector<float>& values, int offset = 0);
void setBytes(const std::string& name, const std::string& bytes);

// ---- commands ------------------------------------------------------------------

// How often the simulator's own command of that name was run (begun) and
// not stopped by a plug-in's handler, e.g. "sim/transponder/transponder_ident".
int commandRuns(const std::string& name);

// ---- keyboard and mouse ----------------------------------------------------

// One key event routed as X-Plane does: key sniffers, the window with the
// keyboard focus, hot keys (exact flags), and otherwise the simulator.
void keyEvent(char key, XPLMKeyFlags flags, char virtualKey);
// A key press: a down event and an up event with the given modifiers.
void pressKey(char key, char virtualKey, XPLMKeyFlags modifiers = 0);

struct KeyRecord {
    char key;
    XPLMKeyFlags flags;
    char virtualKey;
};
// Key events that nothing took and so reached the simulator.
const std::vector<KeyRecord>& keysToSimulator();

void mouseDown(int x, int y);
void mouseDrag(int x, int y);
void mouseUp(int x, int y);
// Down and up at one point.
void click(int x, int y);
// Mouse events that no window took and so reached the simulator.
int mouseEventsToSimulator();

// ---- windows, hot keys, menus ---------------------------------------------

struct WindowInfo {
    XPLMWindowID id;
    int left, top, right, bottom;
    bool visible;
    bool hasFocus;
    void* refcon;
};
// Living windows from the bottom of the z-order to the top.
std::vector<WindowInfo> windows();
// Null when the simulator has the keyboard focus.
XPLMWindowID focusedWindow();

struct HotKeyInfo {
    char virtualKey;
    XPLMKeyFlags flags;
    std::string description;
};
std::vector<HotKeyInfo> hotKeys();

struct MenuItemInfo {
    std::string name;
    bool enabled;
    XPLMMenuCheck check;
    bool hasSubmenu;
    bool separator;
};
// Items of the menu at a path of texts, e.g. {"Plugins", "X-Wemp"}; empty
// when no such menu exists.
std::vector<MenuItemInfo> menuItems(const std::vector<std::string>& path);

enum class MenuPick { Picked, NotFound, Disabled, HasSubmenu };
// Picks an item by its path, e.g. {"Plugins", "X-Wemp", "About..."}.
MenuPick pickMenuItem(const std::vector<std::string>& path);

// ---- drawing ----------------------------------------------------------------

struct DrawnString {
    std::string text;
    float color[3];
    int x, y;
    XPLMFontID font;
    int wrapWidth; // -1 without word wrap
};
struct DarkBox {
    int left, top, right, bottom;
};
struct DrawnAircraft {
    int planeIndex;
    float x, y, z, pitch, roll, yaw;
    int fullDraw;
};
// What the last frame drew (or what was drawn since it, outside frames).
const std::vector<DrawnString>& drawnStrings();
const std::vector<DarkBox>& darkBoxes();
const std::vector<DrawnAircraft>& drawnAircraft();
// All drawn texts of the last frame, one per line, in drawing order.
std::string screenText();
bool screenShows(const std::string& text);

// Puts the camera somewhere for good (local coordinates); until then, and
// again after cameraFollowsOwnAircraft, it sits in the own aircraft looking
// along its nose, as the simulator's default view does.
void setCameraPosition(const XPLMCameraPosition_t& position);
void cameraFollowsOwnAircraft();

// The local OpenGL frame of XPLMWorldToLocal: a tangent frame to a spherical
// earth at the reference point (on the surface at sea level), +x east, +y up,
// +z south, metres; altitudes in metres above sea level. A reset puts the
// reference point under the own aircraft.
void setLocalOrigin(double latitude, double longitude);
void localOrigin(double& latitude, double& longitude);
void worldToLocal(double latitude, double longitude, double altitude, double& x, double& y,
                  double& z);
void localToWorld(double x, double y, double z, double& latitude, double& longitude,
                  double& altitude);
// The simulator places its aircraft in the local frame: local_x/y/z from the
// latitude, longitude and elevation datarefs and, unless pinned, the camera.
// Runs at reset, at each frame's start and when the reference point moves.
void placeOwnAircraft();

// ---- log and diagnostics ---------------------------------------------------

// Everything XPLMDebugString wrote since the reset (also in <X-Plane>/Log.txt).
const std::string& log();
// The host's own complaints about misuse (bad handles, type mismatches...).
const std::vector<std::string>& warnings();
// Calls X-Plane refuses (a write to a read-only dataref, drawing outside a
// draw callback, a null callback...), since the reset. Any left at the end
// of the process make it exit with status 1 and a list of them.
const std::vector<std::string>& hostErrors();
// Every host error since the process started, which no longer count
// against it: for tests that provoke them on purpose.
std::vector<std::string> takeHostErrors();
// Host errors that are known faults of the plug-in still to mend, which the
// host lets pass as before (known_plugin_faults.cpp).
const std::vector<std::string>& toleratedPluginFaults();
// Names of read-only datarefs that a plug-in tried to write, in order.
const std::vector<std::string>& readOnlyWrites();
std::vector<std::string> spokenStrings();

} // namespace xwemp::host
