// Starting the URL handler and loading DLLs on Windows.
#include "sdk/win/platform.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

namespace xwemp::platform {

namespace {
std::function<bool(const std::string&)> shellOpener;
std::string lastLibraryError;
} // namespace

bool shellOpen(const std::string& url) {
    if (shellOpener) return shellOpener(url);
    if (url.empty()) return false;
    // ShellExecute reports success with a value above 32.
    const HINSTANCE result =
        ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

void overrideShellOpen(std::function<bool(const std::string&)> opener) {
    shellOpener = std::move(opener);
}

void* loadLibrary(const std::string& path) {
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library)
        lastLibraryError = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(library);
}

void* librarySymbol(void* library, const char* name) {
    return library ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name))
                   : nullptr;
}

void freeLibrary(void* library) {
    if (library) FreeLibrary(static_cast<HMODULE>(library));
}

std::string libraryError() {
    return lastLibraryError;
}

} // namespace xwemp::platform
#endif
