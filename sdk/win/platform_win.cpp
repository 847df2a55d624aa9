// The platform layer on Windows: wide-character calls, UTF-8 at the boundary.
#include "sdk/win/platform.h"

#ifdef _WIN32
#include "sdk/win/utf8_win.h"

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <vector>

namespace xwemp::platform {

namespace {
constexpr size_t kPathBufferSize = 1024;
char pathBuffer[kPathBufferSize];
bool pathOverridden = false;
std::string overridePath;
std::function<bool(const std::string&)> shellOpener;
std::string lastLibraryError;
int beeps = 0;

const char* copyToBuffer(const std::string& path) {
    if (path.size() >= kPathBufferSize) return nullptr;
    std::memcpy(pathBuffer, path.c_str(), path.size() + 1);
    return pathBuffer;
}

bool shellExecute(const std::string& target, int show) {
    if (shellOpener) return shellOpener(target);
    if (target.empty()) return false;
    const std::wstring wide = widen(target);
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, show);
    // ShellExecute reports success with a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
} // namespace

const char* applicationPath() {
    if (pathOverridden) return copyToBuffer(overridePath);
    std::wstring wide(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, wide.data(), DWORD(wide.size()));
    // A path that fills the buffer may have been cut: report none rather than a wrong one.
    if (n == 0 || n >= wide.size()) return nullptr;
    wide.resize(n);
    return copyToBuffer(narrow(wide));
}

void overrideApplicationPath(const char* path) {
    pathOverridden = path != nullptr;
    overridePath = path ? path : "";
}

int64_t performanceCounter() {
    LARGE_INTEGER v;
    QueryPerformanceCounter(&v);
    return v.QuadPart;
}

int64_t performanceFrequency() {
    LARGE_INTEGER v;
    QueryPerformanceFrequency(&v);
    return v.QuadPart;
}

uint32_t tickCount() {
    return GetTickCount();
}

void beep(unsigned frequencyHz, unsigned durationMs) {
    ++beeps;
    // Beep only takes 37 to 32767 Hz; it still holds the caller for the tone.
    if (!Beep(frequencyHz < 37 ? 37 : (frequencyHz > 32767 ? 32767 : frequencyHz), durationMs))
        Sleep(durationMs);
}

int beepCount() {
    return beeps;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool shellOpen(const std::string& url) {
    return shellExecute(url, SW_SHOWNORMAL);
}

bool shellOpenMinimized(const std::string& path) {
    return shellExecute(path, SW_SHOWMINNOACTIVE);
}

void overrideShellOpen(std::function<bool(const std::string&)> opener) {
    shellOpener = std::move(opener);
}

namespace {
BOOL CALLBACK enumerateStep(HWND window, LPARAM step) {
    return (*reinterpret_cast<const std::function<bool(WindowHandle)>*>(step))(window) ? TRUE
                                                                                       : FALSE;
}
} // namespace

void enumerateTopLevelWindows(const std::function<bool(WindowHandle)>& step) {
    EnumWindows(enumerateStep, reinterpret_cast<LPARAM>(&step));
}

bool windowHasOwner(WindowHandle window) {
    return GetWindowLongPtrW(static_cast<HWND>(window), GWLP_HWNDPARENT) != 0;
}

std::string windowTitle(WindowHandle window, size_t maxChars) {
    std::wstring title(maxChars + 1, L'\0');
    const int n = GetWindowTextW(static_cast<HWND>(window), title.data(), int(title.size()));
    title.resize(n > 0 ? size_t(n) : 0);
    return narrow(title);
}

std::optional<RegistryValue> readClassesRootDefault(const std::string& subKey, size_t maxBytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, widen(subKey).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // Room for maxBytes of UTF-8 as UTF-16, whatever the value holds.
    std::vector<BYTE> data(maxBytes * 2 + 2, 0);
    DWORD type = 0;
    DWORD size = DWORD(data.size() - 2);
    const LONG status = RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size > data.size() - 2) return std::nullopt;
    RegistryValue value;
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        value.data.assign(reinterpret_cast<const char*>(data.data()), size);
        return value;
    }
    // The text is as long as the size says, zero or not; an odd last byte is no character.
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    text = text.substr(0, text.find(L'\0'));
    if (type == REG_EXPAND_SZ) {
        const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
        if (needed == 0) return std::nullopt;
        std::wstring expanded(needed, L'\0');
        if (ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed) != needed)
            return std::nullopt;
        text = expanded.substr(0, expanded.find(L'\0'));
    }
    value.type = RegistryType::Text;
    value.data = narrow(text);
    if (value.data.size() > maxBytes) return std::nullopt;
    return value;
}

void scriptTopLevelWindows(std::vector<ScriptedWindow>) {}
void scriptClassesRootDefault(const std::string&, std::optional<RegistryValue>) {}

void* loadLibrary(const std::string& path) {
    HMODULE library = LoadLibraryW(widen(path).c_str());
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
