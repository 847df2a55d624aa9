// The 32-bit plug-in starts the installed voice client when voice is first
// wanted and none is running, so the room joins find a client to talk to.
#include "plugin/audio/voice_control.h"
#include "plugin/build32/client_path.h"
#include "sdk/win/platform.h"

namespace xwemp {

namespace {
constexpr const char* kClientWindowTitle = "TeamSpeak 2";
constexpr size_t kMaxTitleChars = 1023;
constexpr const char* kClientIconKey = "teamspeak\\DefaultIcon";
// Room for a path of the system's longest length as text.
constexpr size_t kMaxRegistryBytes = 1040;
} // namespace

void VoiceControl::startClient(bool) {
    bool found = false;
    platform::enumerateTopLevelWindows(
        [&found](platform::WindowHandle window) { return findClientWindow(window, found); });
    if (!found) launchInstalledClient();
}

bool VoiceControl::findClientWindow(platform::WindowHandle window, bool& found) {
    if (platform::windowHasOwner(window)) return true;
    if (platform::windowTitle(window, kMaxTitleChars) != kClientWindowTitle) return true;
    found = true;
    return false;
}

bool VoiceControl::launchInstalledClient() {
    const auto value = platform::readClassesRootDefault(kClientIconKey, kMaxRegistryBytes);
    if (!value) return false;
    const std::string path = clientPathFromIconValue(*value);
    if (path.empty()) {
        log("Teamspeak: the installed client's path in the registry is not usable");
        return false;
    }
    if (!platform::shellOpenMinimized(path)) {
        log("Teamspeak: could not start teamspeak installed in " + path);
        return false;
    }
    log("Teamspeak: starting teamspeak installed in " + path);
    return true;
}

} // namespace xwemp
