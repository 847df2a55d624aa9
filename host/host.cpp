#include "host/sim_controls.h"
#include "host/state.h"
#include "sdk/win/platform.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

namespace xwemp::host {

#ifndef XWEMP_HOST_RESOURCES_DIR
#define XWEMP_HOST_RESOURCES_DIR ""
#endif

namespace {

State* gState = nullptr;

// Host errors of states that a reset replaced, reported at exit with the
// current state's.
std::vector<std::string>& earlierHostErrors() {
    static std::vector<std::string> errors;
    return errors;
}

void removeOwnedFolder(State& s) {
    if (s.logFile) {
        std::fclose(s.logFile);
        s.logFile = nullptr;
    }
    if (s.ownsXplaneDir && !s.xplaneDir.empty() && !std::getenv("XWEMP_HOST_KEEP")) {
        std::error_code ec;
        fs::remove_all(s.xplaneDir, ec);
    }
}

void cleanUpAtExit() {
    if (gState) removeOwnedFolder(*gState);
    // A run in which the plug-in broke one of X-Plane's rules fails, whatever
    // else it checked: X-Plane would have refused the call.
    std::vector<std::string> errors = earlierHostErrors();
    if (gState) errors.insert(errors.end(), gState->hostErrors.begin(), gState->hostErrors.end());
    if (errors.empty()) return;
    std::cout.flush();
    std::fflush(stdout);
    std::fprintf(stderr, "xwemp-host: %zu host error(s), which X-Plane would refuse:\n",
                 errors.size());
    for (const std::string& e : errors)
        std::fprintf(stderr, "  %s\n", e.c_str());
    std::fflush(stderr);
    _exit(1);
}

#ifdef _WIN32
std::string makeTemporaryFolder() {
    // A fresh name from the process, the time and a counter; taken only if
    // nothing exists there yet.
    static unsigned counter = 0;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = "xwemp-xplane-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
        if (fs::create_directory(base / name, ec)) return (base / name).u8string();
    }
    std::cerr << "xwemp-host: cannot create a temporary X-Plane folder\n";
    std::abort();
}
#else
std::string makeTemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "xwemp-xplane-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::cerr << "xwemp-host: cannot create a temporary X-Plane folder\n";
        std::abort();
    }
    return buffer.data();
}
#endif

void copyResources(const State& s) {
    std::string from = s.options.resourcesFrom.empty() ? std::string(XWEMP_HOST_RESOURCES_DIR)
                                                       : s.options.resourcesFrom;
    fs::path to = fs::u8path(s.xplaneDir) / "Resources" / "plugins" / "X-Wemp Resources";
    std::error_code ec;
    fs::create_directories(to, ec);
    if (!from.empty() && fs::is_directory(from, ec)) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        if (ec) warn("cannot copy resources from " + from + ": " + ec.message());
    }
}

} // namespace

State& state() {
    if (!gState) {
        gState = new State();
        std::atexit(cleanUpAtExit);
        reset();
    }
    return *gState;
}

void warn(const std::string& text) {
    State& s = state();
    s.warnings.push_back(text);
    if (s.errorCallback) s.errorCallback(text.c_str());
}

bool hostError(const std::string& text) {
    State& s = state();
    if (isKnownPluginFault(text)) {
        s.toleratedFaults.push_back(text);
        return false;
    }
    s.hostErrors.push_back(text);
    std::cerr << "xwemp-host error: " << text << "\n";
    warn(text);
    return true;
}

bool mayDraw(const char* call) {
    if (state().drawDepth > 0) return true;
    return !hostError(std::string(call) + " outside a draw callback");
}

void reset(const ResetOptions& options) {
    if (!gState) {
        gState = new State();
        std::atexit(cleanUpAtExit);
    } else {
        // Widgets first: their functions may still call into the old state.
        resetLibraryWidgets();
        removeOwnedFolder(*gState);
        earlierHostErrors().insert(earlierHostErrors().end(), gState->hostErrors.begin(),
                                   gState->hostErrors.end());
        // Keep the old objects alive until the new state is built, then
        // drop them together.
        State fresh;
        std::swap(*gState, fresh);
    }
    State& s = *gState;
    s.options = options;
    s.elapsed = 3.0; // the simulator has run a little before plug-ins start
    s.lastDispatch = s.elapsed;
    s.cycle = 1;
    if (options.xplaneDir.empty()) {
        s.xplaneDir = makeTemporaryFolder();
        s.ownsXplaneDir = true;
    } else {
        s.xplaneDir = options.xplaneDir;
        s.ownsXplaneDir = false;
    }
    if (s.xplaneDir.back() != '/' && s.xplaneDir.back() != '\\') s.xplaneDir += '/';
    std::error_code ec;
    fs::create_directories(fs::u8path(s.xplaneDir) / "Resources" / "plugins", ec);
    fs::create_directories(fs::u8path(s.xplaneDir) / "Output" / "preferences", ec);
    fs::create_directories(fs::u8path(s.xplaneDir) / "Resources" / "plugins" / "X-Wemp Resources",
                           ec);
    if (options.withResources) copyResources(s);
    installAirways(s.xplaneDir);
#ifndef _WIN32
    // The simulator runs from the build tree, not from its X-Plane folder: it
    // names the executable it stands for, so a plug-in finds its resources
    // beside it as it would in X-Plane. (On Windows the plug-in asks for the
    // executable's own path: the host runs from its X-Plane folder there.)
    setenv(xwemp::platform::kSimulatorExecutableVariable, (s.xplaneDir + "X-Plane-x86_64").c_str(),
           1);
#endif
    s.logFile = std::fopen((s.xplaneDir + "Log.txt").c_str(), "w");

    PluginRecord self;
    self.id = kPluginId;
    s.plugins.push_back(self);
    s.features = {{"XPLM_USE_NATIVE_PATHS", 0},
                  {"XPLM_USE_NATIVE_WIDGET_WINDOWS", 0},
                  {"XPLM_WANTS_REFLECTIONS", 0},
                  {"XPLM_WANTS_DATAREF_NOTIFICATIONS", 0}};
    resetDatarefs();
    if (datarefExists("sim/graphics/view/window_width")) {
        setInt("sim/graphics/view/window_width", options.screenWidth);
        setInt("sim/graphics/view/window_height", options.screenHeight);
    }
    resetMenus();
    resetPlanes();
    resetCommands();
    // The simulator picks a reference point near the user's aircraft.
    if (datarefExists("sim/flightmodel/position/latitude"))
        setLocalOrigin(getDouble("sim/flightmodel/position/latitude"),
                       getDouble("sim/flightmodel/position/longitude"));
    placeOwnAircraft();
}

std::string xplaneDir() {
    return state().xplaneDir;
}
std::string resourceDir() {
    return state().xplaneDir + "Resources/plugins/X-Wemp Resources/";
}

const std::string& log() {
    return state().log;
}
const std::vector<std::string>& warnings() {
    return state().warnings;
}
const std::vector<std::string>& hostErrors() {
    return state().hostErrors;
}
std::vector<std::string> takeHostErrors() {
    std::vector<std::string> taken = earlierHostErrors();
    earlierHostErrors().clear();
    State& s = state();
    taken.insert(taken.end(), s.hostErrors.begin(), s.hostErrors.end());
    s.hostErrors.clear();
    return taken;
}
const std::vector<std::string>& toleratedPluginFaults() {
    return state().toleratedFaults;
}
const std::vector<std::string>& readOnlyWrites() {
    return state().readOnlyWrites;
}
std::vector<std::string> spokenStrings() {
    return state().spoken;
}

} // namespace xwemp::host
