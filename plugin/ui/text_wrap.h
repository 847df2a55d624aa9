#pragma once
// The one line-breaking rule of every window that wraps text: the main
// window's console, the chat windows, the message overlay and the message box.
#include <string>
#include <vector>

namespace xwemp {

// What a continuation line begins with.
enum class WrapContinuation {
    TrimmedIndent, // the rest trimmed, then three blanks
    Indent,        // three blanks before the untrimmed rest
    None,          // the rest as it is
};

struct WrapStyle {
    int width;
    WrapContinuation continuation;
    // Cuts made at most; the last line keeps whatever is left. -1: no limit.
    int maxCuts = -1;
};

constexpr int kConsoleColumns = 75;
constexpr int kChatColumns = 60;
constexpr int kOverlayColumns = 80;
constexpr int kMessageBoxColumns = 37;

constexpr WrapStyle kConsoleWrap{kConsoleColumns, WrapContinuation::TrimmedIndent};
constexpr WrapStyle kOverlayWrap{kOverlayColumns, WrapContinuation::Indent};
constexpr WrapStyle kMessageBoxWrap{kMessageBoxColumns, WrapContinuation::None, 2};
constexpr WrapStyle chatWrap(int columns = kChatColumns) {
    return {columns, WrapContinuation::Indent};
}

// Cuts a text into lines of at most style.width characters, breaking at the
// last blank at index 16 or later (which is dropped), else hard at the width.
// An empty text gives no line.
std::vector<std::string> wrapText(const std::string& text, const WrapStyle& style);

} // namespace xwemp
