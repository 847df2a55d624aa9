#include "plugin/ui/text_wrap.h"

#include "plugin/core/text_helpers.h"

namespace xwemp {

namespace {

// A blank this close to the start would leave a uselessly short line.
constexpr size_t kLowestBreak = 16;

} // namespace

std::vector<std::string> wrapText(const std::string& text, const WrapStyle& style) {
    std::vector<std::string> lines;
    if (style.width <= 0) {
        if (!text.empty()) lines.push_back(text);
        return lines;
    }
    const size_t width = size_t(style.width);
    // Three blanks in front of a rest that is cut again at three or fewer
    // columns would never get shorter.
    const bool indent = width > 3;
    std::string rest = text;
    int cuts = 0;
    while (rest.size() > width && (style.maxCuts < 0 || cuts < style.maxCuts)) {
        size_t cut = width;
        bool atBlank = rest[width] == ' ';
        if (!atBlank) {
            for (size_t i = width - 1; i >= kLowestBreak; --i) {
                if (rest[i] == ' ') {
                    cut = i;
                    atBlank = true;
                    break;
                }
            }
        }
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut + (atBlank ? 1 : 0));
        ++cuts;
        if (rest.empty()) break;
        switch (style.continuation) {
        case WrapContinuation::TrimmedIndent:
            rest = trimWhitespace(rest);
            if (indent) rest.insert(0, "   ");
            break;
        case WrapContinuation::Indent:
            if (indent) rest.insert(0, "   ");
            break;
        case WrapContinuation::None:
            break;
        }
    }
    if (!rest.empty()) lines.push_back(rest);
    return lines;
}

} // namespace xwemp
