#pragma once
// UTF-8 to UTF-16 and back for the wide-character Windows calls.
#ifdef _WIN32
#include <string>

namespace xwemp::platform {
// Invalid sequences become U+FFFD rather than cutting the text.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);
} // namespace xwemp::platform
#endif
