#include "host/plugin_loader.h"
#include "host/state.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <string>

namespace xwemp::host {

namespace {

#ifdef _WIN32
// The plug-in's imports from XPLM_64.dll and XPWidgets_64.dll resolve to the
// host's DLLs, already loaded beside its executable.
void* openLibrary(const std::string& path, std::string& error) {
    std::wstring wide(path.size() + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), int(path.size()),
                                      wide.data(), int(wide.size()));
    if (n <= 0) {
        error = "cannot load " + path + ": the path is not UTF-8";
        return nullptr;
    }
    wide.resize(size_t(n));
    // No "cannot find the DLL" dialog box: the error comes back as text.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryW(wide.c_str());
    const DWORD code = GetLastError();
    SetErrorMode(oldMode);
    if (!module) {
        char text[512] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, sizeof text, nullptr);
        std::string reason = text;
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        error = "cannot load " + path + ": error " + std::to_string(code) +
                (reason.empty() ? "" : " (" + reason + ")");
    }
    return module;
}
void* findSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}
#else
void* openLibrary(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = dlerror();
        error = e ? e : "cannot load " + path;
    }
    return handle;
}
void* findSymbol(void* library, const char* name) {
    return dlsym(library, name);
}
void closeLibrary(void* library) {
    dlclose(library);
}
#endif

} // namespace

LoadedPlugin::~LoadedPlugin() {
    unload();
}

bool LoadedPlugin::load(const std::string& path) {
    unload();
    handle_ = openLibrary(path, error_);
    if (!handle_) return false;
    PluginEntryPoints e;
    e.start = reinterpret_cast<int (*)(char*, char*, char*)>(findSymbol(handle_, "XPluginStart"));
    e.stop = reinterpret_cast<void (*)()>(findSymbol(handle_, "XPluginStop"));
    e.enable = reinterpret_cast<int (*)()>(findSymbol(handle_, "XPluginEnable"));
    e.disable = reinterpret_cast<void (*)()>(findSymbol(handle_, "XPluginDisable"));
    e.receiveMessage = reinterpret_cast<void (*)(XPLMPluginID, int, void*)>(
        findSymbol(handle_, "XPluginReceiveMessage"));
    if (!e.start || !e.stop || !e.enable || !e.disable || !e.receiveMessage) {
        error_ = path + " lacks one of XPluginStart, XPluginStop, XPluginEnable, XPluginDisable, "
                        "XPluginReceiveMessage";
        closeLibrary(handle_);
        handle_ = nullptr;
        return false;
    }
    entry_ = e;
    attachPlugin(entry_, path);
    return true;
}

void LoadedPlugin::unload() {
    if (!handle_) return;
    stopPlugin();
    attachPlugin({}, {});
    // XPluginStop is a plug-in's last word: widgets it left behind would call
    // into code that is about to go. Said, then cleaned up for the next test.
    if (const size_t left = libraryWidgetCount())
        warn("the plug-in left " + std::to_string(left) + " widgets after XPluginStop");
    resetLibraryWidgets();
    closeLibrary(handle_);
    forgetLibraryWidgets(); // whatever the plug-in left, its callbacks are gone with it
    handle_ = nullptr;
    entry_ = {};
}

} // namespace xwemp::host
