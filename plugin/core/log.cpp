#include "plugin/core/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale>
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

namespace {

std::string formatText(const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    if (n < 0) {
        va_end(again);
        return {};
    }
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    return std::string(buffer.data(), size_t(n));
}

std::string sourcePlace(const char* file, int line) {
    const char* slash = std::strrchr(file, '/');
    const char* name = slash ? slash + 1 : file;
    return std::string(" [") + name + ":" + std::to_string(line) + "]";
}

void writeDiagnostic(const char* file, int line, std::string text) {
    // One log line each: a line end inside the text would hide the place.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    logText("X-Wemp: " + text + sourcePlace(file, line) + "\n");
}

} // namespace

void logPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    logText(text);
}

void logAt(const char* file, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    writeDiagnostic(file, line, std::move(text));
}

LogLine::LogLine(const char* file, int line) : file_(file), line_(line) {
    text_.imbue(std::locale::classic());
}

LogLine::~LogLine() {
    std::string text = text_.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    writeDiagnostic(file_, line_, std::move(text));
}

} // namespace xwemp
