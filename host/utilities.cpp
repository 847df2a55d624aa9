// Paths, files, the log and the other utility calls.
#include "host/state.h"

#include "XPLMUtilities.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <iostream>

using namespace xwemp::host;

namespace {

// The simulator's buffers for paths are 512 bytes.
constexpr size_t kPathBuffer = 512;

void copyBounded(char* out, const std::string& text, size_t size) {
    if (!out) return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

XPLM_API void XPLMGetSystemPath(char* outSystemPath) {
    copyBounded(outSystemPath, state().xplaneDir, kPathBuffer);
}

XPLM_API void XPLMGetPrefsPath(char* outPrefsPath) {
    copyBounded(outPrefsPath, state().xplaneDir + "Output/preferences/Set X-Plane.prf",
                kPathBuffer);
}

XPLM_API const char* XPLMGetDirectorySeparator(void) {
    return "/";
}

XPLM_API char* XPLMExtractFileAndPath(char* inFullPath) {
    if (!inFullPath) return nullptr;
    char* sep = std::strrchr(inFullPath, '/');
    if (!sep) return inFullPath;
    *sep = '\0';
    return sep + 1;
}

XPLM_API int XPLMGetDirectoryContents(const char* inDirectoryPath, int inFirstReturn,
                                      char* outFileNames, int inFileNameBufSize, char** outIndices,
                                      int inIndexCount, int* outTotalFiles, int* outReturnedFiles) {
    if (outTotalFiles) *outTotalFiles = 0;
    if (outReturnedFiles) *outReturnedFiles = 0;
    if (!inDirectoryPath) return 0;
    DIR* dir = opendir(inDirectoryPath);
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.push_back(entry->d_name);
    }
    closedir(dir);
    // Sorted so that runs are repeatable; the simulator promises no order.
    std::sort(names.begin(), names.end());
    if (outTotalFiles) *outTotalFiles = static_cast<int>(names.size());

    int returned = 0;
    size_t used = 0;
    bool all = true;
    for (size_t i = std::max(inFirstReturn, 0); i < names.size(); ++i) {
        const std::string& n = names[i];
        bool fitsIndex = !outIndices ? true : returned < inIndexCount;
        bool fitsBuffer = !outFileNames ? true
                                        : used + n.size() + 1 <=
                                              static_cast<size_t>(std::max(inFileNameBufSize, 0));
        if (!fitsIndex || !fitsBuffer) {
            all = false;
            break;
        }
        if (outFileNames) {
            std::memcpy(outFileNames + used, n.c_str(), n.size() + 1);
            if (outIndices) outIndices[returned] = outFileNames + used;
        }
        used += n.size() + 1;
        ++returned;
    }
    if (outReturnedFiles) *outReturnedFiles = returned;
    return all ? 1 : 0;
}

XPLM_API int XPLMLoadDataFile(XPLMDataFileType, const char* inFilePath) {
    warn(std::string("XPLMLoadDataFile is not supported: ") + (inFilePath ? inFilePath : ""));
    return 0;
}

XPLM_API int XPLMSaveDataFile(XPLMDataFileType, const char* inFilePath) {
    warn(std::string("XPLMSaveDataFile is not supported: ") + (inFilePath ? inFilePath : ""));
    return 0;
}

XPLM_API void XPLMGetVersions(int* outXPlaneVersion, int* outXPLMVersion,
                              XPLMHostApplicationID* outHostID) {
    if (outXPlaneVersion) *outXPlaneVersion = 11550;
    if (outXPLMVersion) *outXPLMVersion = 301;
    if (outHostID) *outHostID = xplm_Host_XPlane;
}

XPLM_API XPLMLanguageCode XPLMGetLanguage(void) {
    return xplm_Language_English;
}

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
    if (inString) state().spoken.push_back(inString);
}

XPLM_API void XPLMSetErrorCallback(XPLMErrorCallback_f inCallback) {
    state().errorCallback = inCallback;
}

XPLM_API void* XPLMFindSymbol(const char* inString) {
    return inString ? dlsym(RTLD_DEFAULT, inString) : nullptr;
}

XPLM_API const char* XPLMGetVirtualKeyDescription(char inVirtualKey) {
    static const struct {
        unsigned char key;
        const char* text;
    } names[] = {{XPLM_VK_BACK, "Backspace"}, {XPLM_VK_TAB, "Tab"},     {XPLM_VK_RETURN, "Return"},
                 {XPLM_VK_ESCAPE, "Escape"},  {XPLM_VK_SPACE, "Space"}, {XPLM_VK_LEFT, "Left"},
                 {XPLM_VK_UP, "Up"},          {XPLM_VK_RIGHT, "Right"}, {XPLM_VK_DOWN, "Down"},
                 {XPLM_VK_DELETE, "Delete"}};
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

XPLM_API void XPLMReloadScenery(void) {}

// Commands: enough for a plug-in to create, find and run its own.
XPLM_API XPLMCommandRef XPLMFindCommand(const char* inName) {
    if (!inName) return nullptr;
    for (auto& c : state().commands)
        if (c->name == inName) return c.get();
    return nullptr;
}

XPLM_API XPLMCommandRef XPLMCreateCommand(const char* inName, const char* inDescription) {
    if (!inName) return nullptr;
    if (XPLMCommandRef found = XPLMFindCommand(inName)) return found;
    auto c = std::make_unique<Command>();
    c->name = inName;
    c->description = inDescription ? inDescription : "";
    state().commands.push_back(std::move(c));
    return state().commands.back().get();
}

namespace {
Command* liveCommand(XPLMCommandRef ref) {
    for (auto& c : state().commands)
        if (c.get() == ref) return c.get();
    if (ref) warn("unknown command handle");
    return nullptr;
}

void runCommand(XPLMCommandRef ref, XPLMCommandPhase phase) {
    Command* c = liveCommand(ref);
    if (!c) return;
    std::vector<Command::Handler> handlers = c->handlers;
    for (int before : {1, 0})
        for (const auto& h : handlers)
            if (h.before == before && h.func(ref, phase, h.refcon) == 0) return;
}
} // namespace

XPLM_API void XPLMCommandBegin(XPLMCommandRef inCommand) {
    runCommand(inCommand, xplm_CommandBegin);
}
XPLM_API void XPLMCommandEnd(XPLMCommandRef inCommand) {
    runCommand(inCommand, xplm_CommandEnd);
}
XPLM_API void XPLMCommandOnce(XPLMCommandRef inCommand) {
    runCommand(inCommand, xplm_CommandBegin);
    runCommand(inCommand, xplm_CommandEnd);
}

XPLM_API void XPLMRegisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                         int inBefore, void* inRefcon) {
    if (Command* c = liveCommand(inComand); c && inHandler)
        c->handlers.push_back({inHandler, inBefore, inRefcon});
}

XPLM_API void XPLMUnregisterCommandHandler(XPLMCommandRef inComand, XPLMCommandCallback_f inHandler,
                                           int inBefore, void* inRefcon) {
    Command* c = liveCommand(inComand);
    if (!c) return;
    auto& h = c->handlers;
    h.erase(std::remove_if(h.begin(), h.end(),
                           [&](const Command::Handler& x) {
                               return x.func == inHandler && x.before == inBefore &&
                                      x.refcon == inRefcon;
                           }),
            h.end());
}
