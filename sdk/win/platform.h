#pragma once
// The few operating-system services the plug-in needs, behind one header so a
// Windows build only adds its own implementation file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace xwemp::platform {

// Full path of the running process's executable (the simulator), or nullptr
// when the system cannot tell. The text lives in one process-wide buffer that
// the next call overwrites; keep a copy when it is needed later.
const char* applicationPath();

// Tests put the simulator wherever they like: a non-null path is returned by
// applicationPath from now on, nullptr goes back to asking the system.
void overrideApplicationPath(const char* path);

// The stand-in simulator runs from a build folder, not from its X-Plane
// folder: it names its simulated executable in this environment variable,
// which a plug-in loaded into it cannot otherwise be told (POSIX only).
constexpr const char* kSimulatorExecutableVariable = "XWEMP_SIMULATOR_EXECUTABLE";

// High-resolution counter and its counts per second (both above 0).
int64_t performanceCounter();
int64_t performanceFrequency();

// Milliseconds since some fixed point, wrapping at 2^32.
uint32_t tickCount();

// Sounds the computer's speaker and returns when the tone ends. Systems
// without one only hold the caller for the tone's length.
void beep(unsigned frequencyHz, unsigned durationMs);
// How many tones beep has sounded in this process.
int beepCount();

// Opens a URL with the system's handler for its scheme (the shell's "open" on
// Windows, xdg-open here), started directly, never through a command shell.
// Returns without waiting for the handler; false when it could not be started.
bool shellOpen(const std::string& url);
// Tests catch what would be opened: a non-empty function gets every URL in
// place of the system, and its answer is shellOpen's.
void overrideShellOpen(std::function<bool(const std::string& url)> opener);

// Opens a file with the shell's "open" verb, minimised and without taking the
// focus (Windows); elsewhere as shellOpen. Goes through overrideShellOpen too.
bool shellOpenMinimized(const std::string& path);

// Top-level windows of the desktop (HWND on Windows).
using WindowHandle = void*;
// Calls step for each top-level window until it returns false.
void enumerateTopLevelWindows(const std::function<bool(WindowHandle)>& step);
// Whether the window has an owner (a dialog of another window).
bool windowHasOwner(WindowHandle window);
// The window's title as UTF-8, at most maxChars characters of it.
std::string windowTitle(WindowHandle window, size_t maxChars);

// A value of the registry: for the text types, the text as UTF-8 exactly as
// long as the size the registry returned (it may hold or lack a terminating
// zero; environment references already expanded); other types keep their
// raw bytes.
enum class RegistryType { Text, Other };
struct RegistryValue {
    RegistryType type = RegistryType::Other;
    std::string data;
};
// The default (unnamed) value of a key under HKEY_CLASSES_ROOT, or nothing
// when the key cannot be opened or the value read (or is larger than maxBytes).
std::optional<RegistryValue> readClassesRootDefault(const std::string& subKey, size_t maxBytes);

// Scripted desktop for tests on systems without one (POSIX only): the
// top-level windows in enumeration order, and the registry's default values.
struct ScriptedWindow {
    std::string title;
    bool owned = false;
};
void scriptTopLevelWindows(std::vector<ScriptedWindow> windows);
void scriptClassesRootDefault(const std::string& subKey, std::optional<RegistryValue> value);

// Puts the file from in place of to, replacing it when it exists (rename on
// POSIX; Windows' rename refuses an existing target).
bool replaceFile(const std::string& from, const std::string& to);

// The system clipboard as plain UTF-8 text, opened for the native window
// ownerWindow (an HWND on Windows: Windows refuses to store data for a
// clipboard opened without an owner). getClipboardText is false when the
// clipboard cannot be opened or holds no text; setClipboardText false when it
// could not be written. POSIX builds keep a process-wide text in memory, so
// tests can fill and read it.
bool getClipboardText(std::string& text, std::intptr_t ownerWindow);
bool setClipboardText(const std::string& text, std::intptr_t ownerWindow);

// A shared library loaded at run time (LoadLibrary / dlopen). Null when it
// cannot be loaded; libraryError then says why.
void* loadLibrary(const std::string& path);
void* librarySymbol(void* library, const char* name);
void freeLibrary(void* library);
std::string libraryError();

} // namespace xwemp::platform
