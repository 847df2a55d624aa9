#pragma once
// Lines for the simulator's log. Every line carries its own line end, as the
// caller writes it.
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

} // namespace xwemp
