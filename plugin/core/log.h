#pragma once
// The plug-in's one way into the simulator's log (and, in tests without a
// sink, standard error). Texts the pilot may look for go out as written,
// with their own line end; diagnostics go through XWEMP_LOG or LogLine,
// which add the plug-in's name, the source file and line.
#include <sstream>
#include <string>

#if defined(__GNUC__)
#define XWEMP_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define XWEMP_PRINTF_FORMAT(fmt, args)
#endif

namespace xwemp {

using LogSink = void (*)(const char* text);

// The entry unit points this at the simulator's log before anything logs;
// without a sink lines go to standard error.
void setLogSink(LogSink sink);

void logText(const std::string& text);
// printf-style, formatted in full (no truncation) and checked by the compiler.
void logPrintf(const char* format, ...) XWEMP_PRINTF_FORMAT(1, 2);

// "X-Wemp: <text> [file:line]" and a line end.
void logAt(const char* file, int line, const char* format, ...) XWEMP_PRINTF_FORMAT(3, 4);

// A diagnostic line built with <<, written when the statement ends.
class LogLine {
  public:
    LogLine(const char* file, int line);
    ~LogLine();
    LogLine(const LogLine&) = delete;
    LogLine& operator=(const LogLine&) = delete;
    template <typename T> LogLine& operator<<(const T& value) {
        text_ << value;
        return *this;
    }
    LogLine& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        text_ << manipulator;
        return *this;
    }

  private:
    const char* file_;
    int line_;
    std::ostringstream text_;
};

} // namespace xwemp

#define XWEMP_LOG(...) ::xwemp::logAt(__FILE__, __LINE__, __VA_ARGS__)
#define XWEMP_LOG_LINE ::xwemp::LogLine(__FILE__, __LINE__)
