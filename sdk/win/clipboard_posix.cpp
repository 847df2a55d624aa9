// No system clipboard is reached from here: an in-memory one serves the
// tests and the Linux build.
#include "sdk/win/platform.h"

#ifndef _WIN32
namespace xwemp::platform {

namespace {
std::string& clipboard() {
    static std::string text;
    return text;
}
} // namespace

bool getClipboardText(std::string& text, std::intptr_t) {
    if (clipboard().empty()) return false;
    text = clipboard();
    return true;
}

bool setClipboardText(const std::string& text, std::intptr_t) {
    clipboard() = text;
    return true;
}

} // namespace xwemp::platform
#endif
