// Starting the URL handler and loading shared libraries on POSIX systems.
#include "sdk/win/platform.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace xwemp::platform {

namespace {
std::function<bool(const std::string&)> shellOpener;
// Handlers started and not yet waited for; each call reaps those that ended.
std::vector<pid_t> started;
std::string lastLibraryError;

void reapFinished() {
    for (size_t i = 0; i < started.size();) {
        if (waitpid(started[i], nullptr, WNOHANG) != 0) {
            started[i] = started.back();
            started.pop_back();
        } else {
            ++i;
        }
    }
}
} // namespace

bool shellOpen(const std::string& url) {
    if (shellOpener) return shellOpener(url);
    reapFinished();
    // A leading '-' would read as an option of the handler, not as a URL.
    if (url.empty() || url[0] == '-') return false;
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    started.push_back(pid);
    return true;
}

void overrideShellOpen(std::function<bool(const std::string&)> opener) {
    shellOpener = std::move(opener);
}

void* loadLibrary(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        lastLibraryError = error ? error : "cannot load " + path;
    }
    return library;
}

void* librarySymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

void freeLibrary(void* library) {
    if (library) dlclose(library);
}

std::string libraryError() {
    return lastLibraryError;
}

} // namespace xwemp::platform
#endif
