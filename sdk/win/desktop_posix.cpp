// Systems without the Windows desktop: top-level windows and registry values
// come from what tests scripted, and are empty otherwise.
#include "sdk/win/platform.h"

#ifndef _WIN32
#include <map>

namespace xwemp::platform {

namespace {
std::vector<ScriptedWindow> scriptedWindows;
std::map<std::string, RegistryValue> scriptedDefaults;

const ScriptedWindow* scripted(WindowHandle window) {
    // Handles are 1-based indices into the script, so no handle is null.
    const auto index = reinterpret_cast<uintptr_t>(window);
    if (index == 0 || index > scriptedWindows.size()) return nullptr;
    return &scriptedWindows[index - 1];
}
} // namespace

void scriptTopLevelWindows(std::vector<ScriptedWindow> windows) {
    scriptedWindows = std::move(windows);
}

void scriptClassesRootDefault(const std::string& subKey, std::optional<RegistryValue> value) {
    if (value)
        scriptedDefaults[subKey] = std::move(*value);
    else
        scriptedDefaults.erase(subKey);
}

void enumerateTopLevelWindows(const std::function<bool(WindowHandle)>& step) {
    for (uintptr_t i = 1; i <= scriptedWindows.size(); ++i)
        if (!step(reinterpret_cast<WindowHandle>(i))) return;
}

bool windowHasOwner(WindowHandle window) {
    const ScriptedWindow* w = scripted(window);
    return w && w->owned;
}

std::string windowTitle(WindowHandle window, size_t maxChars) {
    const ScriptedWindow* w = scripted(window);
    return w ? w->title.substr(0, maxChars) : std::string();
}

std::optional<RegistryValue> readClassesRootDefault(const std::string& subKey, size_t maxBytes) {
    auto it = scriptedDefaults.find(subKey);
    if (it == scriptedDefaults.end() || it->second.data.size() > maxBytes) return std::nullopt;
    return it->second;
}

bool shellOpenMinimized(const std::string& path) {
    return shellOpen(path);
}

} // namespace xwemp::platform
#endif
