#include "sdk/win/platform.h"

#ifndef _WIN32
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace xwemp::platform {

namespace {
constexpr size_t kPathBufferSize = 1024;
char pathBuffer[kPathBufferSize];
bool pathOverridden = false;
std::string overridePath;

int64_t monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

const char* copyToBuffer(const char* path) {
    const size_t n = std::strlen(path);
    if (n >= kPathBufferSize) return nullptr;
    std::memcpy(pathBuffer, path, n + 1);
    return pathBuffer;
}
} // namespace

const char* applicationPath() {
    if (pathOverridden) return copyToBuffer(overridePath.c_str());
    const char* simulated = std::getenv(kSimulatorExecutableVariable);
    if (simulated && *simulated) return copyToBuffer(simulated);
    const ssize_t n = readlink("/proc/self/exe", pathBuffer, kPathBufferSize - 1);
    // A path that fills the buffer may have been cut: report none rather than a wrong one.
    if (n <= 0 || size_t(n) >= kPathBufferSize - 1) return nullptr;
    pathBuffer[n] = '\0';
    return pathBuffer;
}

void overrideApplicationPath(const char* path) {
    pathOverridden = path != nullptr;
    overridePath = path ? path : "";
}

int64_t performanceCounter() {
    return monotonicNanoseconds();
}

int64_t performanceFrequency() {
    return 1000000000;
}

uint32_t tickCount() {
    return uint32_t(monotonicNanoseconds() / 1000000);
}

namespace {
int beeps = 0;
}

void beep(unsigned, unsigned durationMs) {
    ++beeps;
    timespec wait{};
    wait.tv_sec = time_t(durationMs / 1000);
    wait.tv_nsec = long(durationMs % 1000) * 1000000;
    while (nanosleep(&wait, &wait) != 0) {
    }
}

int beepCount() {
    return beeps;
}

bool replaceFile(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace xwemp::platform
#endif
