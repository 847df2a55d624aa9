#pragma once
// Small text helpers shared by the whole plug-in. Every function returns a new
// text and leaves its argument alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace xwemp {

// Strips blanks, CR, LF and tabs (only these four) from both ends.
std::string trimWhitespace(const std::string& text);
// ASCII-only upper case: bytes of 0x80 and above stay as they are.
std::string toUpperAscii(const std::string& text);
std::string colonsToBlanks(const std::string& text);
// Control bytes (below 32, and 127) become '?', so text from outside shows as
// readable characters, never as raw bytes.
std::string printableText(std::string text);
// The first CR or LF among the n bytes at text, or null: two memchr scans
// rather than testing every byte against both.
const char* findLineEnd(const char* text, size_t n);
std::string removeChar(const std::string& text, char c);
// "122.800": 7 characters, '.' at index 3, ending in 00, 25, 50 or 75.
bool isValidComFrequency(const std::string& text);
// The strict reader of numbers in protocol fields and files: a plain run of
// the digits 0-9, no sign and no blank. -1 for anything else, and for a value
// beyond a signed 64-bit integer.
int64_t strictDecimal(const std::string& text);
// The same, -1 also for a value beyond a signed 32-bit integer.
int strictDecimalInt(const std::string& text);
// The C library's lenient reading of a real number, like atof but in the "C"
// locale whatever the process's: leading blanks, a sign, digits with an
// optional fraction and exponent. Starts at pos and moves it past the number;
// false, with pos unmoved, when no number begins there.
bool scanLenientReal(const std::string& text, size_t& pos, double& value);
// The same from the start of text; 0 when no number begins there.
double lenientReal(const std::string& text);
// The C library's lenient reading of an integer, like atoi: leading blanks,
// a sign, then digits; 0 when none begin there. Saturates at the int range
// instead of overflowing.
int leadingInt(std::string_view text);
// "%.5f" in the C locale.
std::string formatFixed5(double value);

} // namespace xwemp
