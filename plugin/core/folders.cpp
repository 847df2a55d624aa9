#include "plugin/core/folders.h"
#include "plugin/core/log.h"
#include "sdk/win/platform.h"

#include <cstring>

namespace xwemp {

namespace {
bool resourceDirectoryLogged = false;
}

std::string hostDirectoryOf(const char* executablePath, char separator) {
    if (!executablePath) return "";
    const std::string path = executablePath;
    const size_t last = path.rfind(separator);
    if (last == std::string::npos) return "";
    return path.substr(0, last + 1);
}

std::string resourceDirectoryOf(const std::string& hostDir, char separator) {
    std::string dir = hostDir;
    const size_t bundle = dir.find(".app/Contents");
    if (bundle != std::string::npos && bundle > 0) dir += "../../../";
    for (const char* part : {"Resources", "plugins", "X-Wemp Resources"}) {
        dir += part;
        dir += separator;
    }
    return dir;
}

std::string hostDirectory() {
    return hostDirectoryOf(platform::applicationPath());
}

std::string resourceDirectory() {
    std::string dir = resourceDirectoryOf(hostDirectory());
    if (!resourceDirectoryLogged) {
        resourceDirectoryLogged = true;
        logText("My resources directory is: " + dir + "\n");
    }
    return dir;
}

void toNativeSeparators(char* begin, char* end, char separator) {
    if (begin == end) return;
    // One memchr run per foreign character: paths are long and separators few.
    for (const char foreign : {'/', ':', '\\'}) {
        if (foreign == separator) continue;
        for (char* p = begin; (p = static_cast<char*>(std::memchr(p, foreign, size_t(end - p))));)
            *p++ = separator;
    }
}

std::string toNativeSeparators(std::string path, char separator) {
    toNativeSeparators(path.data(), path.data() + path.size(), separator);
    return path;
}

} // namespace xwemp
