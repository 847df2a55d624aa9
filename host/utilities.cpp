// Paths, files, the log and the other utility calls.
#include "host/state.h"

#include "XPLMUtilities.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>

using namespace xwemp::host;

namespace {

// The simulator's buffers for paths are 512 bytes.
constexpr size_t kPathBuffer = 512;

// Copies at most size - 1 bytes and always terminates. A 600-character path in a 512-byte buffer
// comes back as its first 511 characters. A null buffer is skipped.
void copyBounded(char* out, const std::string& text, size_t size) {
    if (!out) return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

#ifdef _WIN32
// On Windows this separator is used both for the paths handed out and for splitting paths in
// XPLMExtractFileAndPath.
constexpr char kSeparator = '\\';

// Windows X-Plane gives paths with its own separator.
std::string nativePath(std::string path) {
    // Paths are built inside the host with '/', so each one is converted here just before it is
    // returned.
    std::replace(path.begin(), path.end(), '/', kSeparator);
    return path;
}

// UTF-8 never needs more UTF-16 units than it has bytes, so size + 1 is room enough. The result is
// trimmed to the count converted, and a failed conversion (0) gives an empty string.
std::wstring wideText(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(),
                                      int(wide.size()));
    wide.resize(size_t(std::max(n, 0)));
    return wide;
}

// The first call only measures. With length -1 the count includes the terminator, so n <= 1 means
// an empty name or a failure, and pop_back drops the terminator afterwards.
std::string utf8Text(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string text(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
    text.pop_back();
    return text;
}

// The names in a folder, without "." and ".."; false when it cannot be read.
bool listFolder(const char* path, std::vector<std::string>& names) {
    // A separator is added when missing, so "C:\X" becomes the pattern "C:\X\*", which matches
    // every entry in the folder.
    std::string pattern = path;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(wideText(pattern + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        names.push_back(utf8Text(found.cFileName));
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}
#else
constexpr char kSeparator = '/';

std::string nativePath(std::string path) {
    return path;
}

bool listFolder(const char* path, std::vector<std::string>& names) {
    // A folder that does not exist or cannot be opened makes the listing fail instead of coming
    // back empty.
    DIR* dir = opendir(path);
    if (!dir) return false;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    closedir(dir);
    return true;
}
#endif

} // namespace

XPLM_API void XPLMGetSystemPath(char* outSystemPath) {
    // xplaneDir ends in '/', so the system path handed out ends in the native separator.
    copyBounded(outSystemPath, nativePath(state().xplaneDir), kPathBuffer);
}

XPLM_API void XPLMGetPrefsPath(char* outPrefsPath) {
    copyBounded(outPrefsPath, nativePath(state().xplaneDir + "Output/preferences/Set X-Plane.prf"),
                kPathBuffer);
}

// A static array keeps the returned pointer valid after the call returns.
XPLM_API const char* XPLMGetDirectorySeparator(void) {
    static const char separator[] = {kSeparator, '\0'};
    return separator;
}

// Splits the path in place at the last native separator. On POSIX, "a/b/c.txt" leaves "a/b" in the
// buffer and returns "c.txt". A path with no separator is returned whole and unchanged.
XPLM_API char* XPLMExtractFileAndPath(char* inFullPath) {
    if (!inFullPath) return nullptr;
    char* sep = std::strrchr(inFullPath, kSeparator);
    if (!sep) return inFullPath;
    *sep = '\0';
    return sep + 1;
}

// The names go into the buffer one after another, each with its terminator,
// and a zero-length name closes the list; the index array gets a null after
// the last pointer. Both closing entries need room, so a buffer sized to the
// names alone does not hold them all (the result is then 0).
XPLM_API int XPLMGetDirectoryContents(const char* inDirectoryPath, int inFirstReturn,
                                      char* outFileNames, int inFileNameBufSize, char** outIndices,
                                      int inIndexCount, int* outTotalFiles, int* outReturnedFiles) {
    // The counts are zeroed before any early return, so a missing or unreadable folder reports no
    // files.
    if (outTotalFiles) *outTotalFiles = 0;
    if (outReturnedFiles) *outReturnedFiles = 0;
    if (!inDirectoryPath) return 0;
    std::vector<std::string> names;
    if (!listFolder(inDirectoryPath, names)) return 0;
    // Sorted so that runs are repeatable; the simulator promises no order.
    std::sort(names.begin(), names.end());
    // The total counts every name in the folder, including those before inFirstReturn.
    if (outTotalFiles) *outTotalFiles = static_cast<int>(names.size());

    // A null buffer or a negative size counts as no room at all, and the same holds for the index
    // array.
    const size_t bufferSize =
        outFileNames ? static_cast<size_t>(std::max(inFileNameBufSize, 0)) : 0;
    const int indexSlots = outIndices ? std::max(inIndexCount, 0) : 0;
    int returned = 0;
    size_t used = 0;
    bool all = true;
    // A negative start is treated as 0. A start past the end runs no iterations, and the call
    // still returns 1.
    for (size_t i = std::max(inFirstReturn, 0); i < names.size(); ++i) {
        const std::string& n = names[i];
        // This name, its terminator and the closing empty name.
        bool fitsBuffer = used + n.size() + 2 <= bufferSize;
        // One slot is kept for the closing null, so an index count of 3 takes at most 2 names.
        bool fitsIndex = !outIndices || returned + 1 < indexSlots;
        if (!fitsBuffer || !fitsIndex) {
            all = false;
            break;
        }
        std::memcpy(outFileNames + used, n.c_str(), n.size() + 1);
        if (outIndices) outIndices[returned] = outFileNames + used;
        used += n.size() + 1;
        ++returned;
    }
    // Whenever a name fitted, its check reserved this byte, so the closing empty name always has
    // room. A null buffer has size 0 and is never written.
    if (used < bufferSize) outFileNames[used] = '\0';
    if (returned < indexSlots) outIndices[returned] = nullptr;
    if (outReturnedFiles) *outReturnedFiles = returned;
    // Returns 1 only when every name from the start onward fitted. Otherwise the caller can call
    // again with inFirstReturn moved past the names already returned.
    return all ? 1 : 0;
}

XPLM_API int XPLMLoadDataFile(XPLMDataFileType, const char* inFilePath) {
    // Reports the call through warn and fails without reading or writing any file.
    warn(std::string("XPLMLoadDataFile is not supported: ") + (inFilePath ? inFilePath : ""));
    return 0;
}

XPLM_API int XPLMSaveDataFile(XPLMDataFileType, const char* inFilePath) {
    warn(std::string("XPLMSaveDataFile is not supported: ") + (inFilePath ? inFilePath : ""));
    return 0;
}

XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion,
                              XPLMHostApplicationID* outHostID) {
    // The versions are fixed values, whatever the data in the X-Plane folder says.
    if (outXPlaneVersion) *outXPlaneVersion = 11550;
    if (outXPLMVersion) *outXPLMVersion = 301;
    if (outHostID) *outHostID = xplm_Host_XPlane;
}

XPLM_API XPLMLanguageCode XPLMGetLanguage(void) {
    return xplm_Language_English;
}

// Each string is kept in memory for checks and flushed to the log file at once, so the file is
// complete even if the run stops.
XPLM_API void XPLMDebugString(const char* inString) {
    if (!inString) return;
    State& s = state();
    s.log += inString;
    if (s.logFile) {
        std::fputs(inString, s.logFile);
        std::fflush(s.logFile);
    }
    if (s.options.echoLog) std::cerr << inString;
}

XPLM_API void XPLMSpeakString(const char* inString) {
    // Speech is only recorded, for tests to inspect.
    if (inString) state().spoken.push_back(inString);
}

XPLM_API void XPLMSetErrorCallback(XPLMError_f inCallback) {
    // Only stored here; nothing in this file calls it.
    state().errorCallback = inCallback;
}

// On Windows, only the two SDK libraries are searched, and only while they are loaded. On other
// systems, dlsym searches the global symbol scope.
XPLM_API void* XPLMFindSymbol(const char* inString) {
    if (!inString) return nullptr;
#ifdef _WIN32
    // The simulator's own functions: those of its two SDK libraries.
    for (const wchar_t* library : {L"XPLM_64.dll", L"XPWidgets_64.dll"})
        if (HMODULE module = GetModuleHandleW(library))
            if (FARPROC found = GetProcAddress(module, inString))
                return reinterpret_cast<void*>(found);
    return nullptr;
#else
    return dlsym(RTLD_DEFAULT, inString);
#endif
}

// Named keys get a word. A digit or letter key comes back as its own key code as a one-character
// text, and any other key gives "".
XPLM_API const char* XPLMGetVirtualKeyDescription(char inVirtualKey) {
    static const struct {
        unsigned char key;
        const char* text;
    } names[] = {{XPLM_VK_BACK, "Backspace"}, {XPLM_VK_TAB, "Tab"},     {XPLM_VK_RETURN, "Return"},
                 {XPLM_VK_ESCAPE, "Escape"},  {XPLM_VK_SPACE, "Space"}, {XPLM_VK_LEFT, "Left"},
                 {XPLM_VK_UP, "Up"},          {XPLM_VK_RIGHT, "Right"}, {XPLM_VK_DOWN, "Down"},
                 {XPLM_VK_DELETE, "Delete"}};
    // One shared buffer, so the text for a digit or letter is overwritten by the next such call.
    static char single[2];
    unsigned char k = static_cast<unsigned char>(inVirtualKey);
    for (const auto& n : names)
        if (n.key == k) return n.text;
    if ((k >= XPLM_VK_0 && k <= XPLM_VK_9) || (k >= XPLM_VK_A && k <= XPLM_VK_Z)) {
        single[0] = static_cast<char>(k);
        single[1] = '\0';
        return single;
    }
    return "";
}

// Nothing to reload; the host keeps no scenery.
XPLM_API void XPLMReloadScenery(void) {}

// ---- commands ------------------------------------------------------------------

namespace xwemp::host {

namespace {

// The state owns the command. The raw pointer returned is the XPLMCommandRef that plug-ins get,
// and liveCommand checks it against this list.
Command* addCommand(const std::string& name, const std::string& description) {
    auto c = std::make_unique<Command>();
    c->name = name;
    c->description = description;
    state().commands.push_back(std::move(c));
    return state().commands.back().get();
}

// How long the simulator's transponder identifies after the ident command.
constexpr double kIdentSeconds = 18.0;

} // namespace

// The simulator's own commands that plug-ins are expected to run, with what
// the simulator does for each.
void resetCommands() {
    Command* ident = addCommand("sim/transponder/transponder_ident", "Transponder ident.");
    // Acts only on the begin phase and only while the transponder_id dataref exists. It sets the
    // ident and schedules its end 18 seconds later.
    ident->simulatorAction = [](XPLMCommandPhase phase) {
        if (phase != xplm_CommandBegin || !datarefExists("sim/cockpit/radios/transponder_id"))
            return;
        setInt("sim/cockpit/radios/transponder_id", 1);
        state().identUntil = state().elapsed + kIdentSeconds;
    };
}

void runHeldCommands() {
    State& s = state();
    // If ident begins at elapsed 5.0, identUntil is 23.0, and the first frame with elapsed at or
    // past 23.0 clears it back to 0.
    if (s.identUntil > 0 && s.elapsed >= s.identUntil) {
        s.identUntil = 0;
        if (datarefExists("sim/cockpit/radios/transponder_id"))
            setInt("sim/cockpit/radios/transponder_id", 0);
    }
    // The held commands are gathered before any runs, because a handler may create commands and
    // grow the vector being scanned.
    std::vector<Command*> held;
    for (auto& c : s.commands)
        if (c->held > 0) held.push_back(c.get());
    for (Command* c : held)
        runCommand(c, xplm_CommandContinue);
}

// Counts begin phases of the simulator's own action. It is 0 for unknown names and for plug-in
// commands, which have no action.
int commandRuns(const std::string& name) {
    for (auto& c : state().commands)
        if (c->name == name) return c->simulatorRuns;
    return 0;
}

Command* liveCommand(XPLMCommandRef ref) {
    for (auto& c : state().commands)
        if (c.get() == ref) return c.get();
    // A null handle is refused quietly; an unknown non-null handle also warns.
    if (ref) warn("unknown command handle");
    return nullptr;
}

// Handlers registered before the simulator run first, then the simulator's
// own action, then the handlers after it; a handler returning 0 stops the
// rest (XPLMRegisterCommandHandler, XPLMCommandCallback_f).
void runCommand(Command* c, XPLMCommandPhase phase) {
    // Works on a copy, so a handler that registers or unregisters during the run does not disturb
    // these loops.
    std::vector<Command::Handler> handlers = c->handlers;
    for (const auto& h : handlers)
        if (h.before && h.func(c, phase, h.refcon) == 0) return;
    if (c->simulatorAction) {
        // Not counted when a before-handler returned 0, since the run stopped above.
        if (phase == xplm_CommandBegin) ++c->simulatorRuns;
        c->simulatorAction(phase);
    }
    for (const auto& h : handlers)
        if (!h.before && h.func(c, phase, h.refcon) == 0) return;
}

} // namespace xwemp::host

// Names are matched exactly, and the first command with the name wins.
XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName) {
    if (!inName) return nullptr;
    for (auto& c : state().commands)
        if (c->name == inName) return c.get();
    return nullptr;
}

XPLM_API XPLMCommandRef XPLMCreateCommand(const char* inName, const char* inDescription) {
    if (!inName) return nullptr;
    // An existing command, the simulator's or another plug-in's, is returned.
    if (XPLMCommandRef found = XPLMFindCommand(inName)) return found;
    return addCommand(inName, inDescription ? inDescription : "");
}

XPLM_API void XPLMCommandBegin(XPLMCommandRef inCommand) {
    Command* c = liveCommand(inCommand);
    if (!c) return;
    // Held is counted before the begin phase runs, so runHeldCommands sends continue from the next
    // frame until the matching end.
    ++c->held;
    runCommand(c, xplm_CommandBegin);
}

XPLM_API void XPLMCommandEnd(XPLMCommandRef inCommand) {
    Command* c = liveCommand(inCommand);
    if (!c) return;
    // "You must not issue XPLMCommandEnd for a command you did not begin."
    if (c->held == 0) {
        // When the host refuses the unbegun end, no phase runs. Otherwise the end phase runs and
        // held stays at 0.
        if (hostError("XPLMCommandEnd for " + c->name + ", which was not begun")) return;
    } else {
        --c->held;
    }
    runCommand(c, xplm_CommandEnd);
}

XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand) {
    Command* c = liveCommand(inCommand);
    if (!c) return;
    // Held is never raised, so a command run this way gets no continue phase.
    runCommand(c, xplm_CommandBegin);
    runCommand(c, xplm_CommandEnd);
}

XPLM_API void XPLMRegisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                         int inBefore, void* inRefcon) {
    // Duplicates are kept and run once each. The before flag is stored as 0 or 1, so any nonzero
    // value matches later when unregistering.
    if (Command* c = liveCommand(inComand); c && inHandler)
        c->handlers.push_back({inHandler, inBefore ? 1 : 0, inRefcon});
}

XPLM_API void XPLMUnregisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                           int inBefore, void* inRefcon) {
    // Removes every entry with the same function, before flag and refcon, and does nothing when
    // none match.
    Command* c = liveCommand(inComand);
    if (!c) return;
    auto& h = c->handlers;
    h.erase(std::remove_if(h.begin(), h.end(),
                           [&](const Command::Handler& x) {
                               return x.func == inHandler && x.before == (inBefore ? 1 : 0) &&
                                      x.refcon == inRefcon;
                           }),
            h.end());
}
