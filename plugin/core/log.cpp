#include "plugin/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace xwemp {

namespace {
LogSink currentSink = nullptr;
}

void setLogSink(LogSink sink) {
    currentSink = sink;
}

void logText(const std::string& text) {
    if (currentSink)
        currentSink(text.c_str());
    else
        std::fputs(text.c_str(), stderr);
}

void logPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    logText(std::string(buffer.data(), size_t(n)));
}

} // namespace xwemp
