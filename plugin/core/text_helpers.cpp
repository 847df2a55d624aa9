#include "plugin/core/text_helpers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xwemp {

namespace {
bool isTrimmed(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}
} // namespace

std::string trimWhitespace(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin]))
        ++begin;
    while (end > begin && isTrimmed(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string toUpperAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

const char* findLineEnd(const char* text, size_t n) {
    if (n == 0) return nullptr;
    const char* lf = static_cast<const char*>(std::memchr(text, '\n', n));
    const char* cr = static_cast<const char*>(std::memchr(text, '\r', lf ? size_t(lf - text) : n));
    return cr ? cr : lf;
}

std::string printableText(std::string text) {
    // A select, not a conditional store, so the loop runs many bytes at a time.
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        c = (u < 32 || u == 127) ? '?' : c;
    }
    return text;
}

std::string colonsToBlanks(const std::string& text) {
    std::string out = text;
    std::replace(out.begin(), out.end(), ':', ' ');
    return out;
}

std::string removeChar(const std::string& text, char c) {
    std::string out = text;
    out.erase(std::remove(out.begin(), out.end(), c), out.end());
    return out;
}

bool isValidComFrequency(const std::string& text) {
    if (text.size() != 7 || text[3] != '.') return false;
    const std::string tail = text.substr(5);
    return tail == "00" || tail == "25" || tail == "50" || tail == "75";
}

int64_t strictDecimal(const std::string& text) {
    if (text.empty()) return -1;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        const int digit = c - '0';
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return value;
}

int strictDecimalInt(const std::string& text) {
    const int64_t value = strictDecimal(text);
    return value > std::numeric_limits<int>::max() ? -1 : static_cast<int>(value);
}

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

bool scanLenientReal(const std::string& text, size_t& pos, double& out) {
    size_t i = pos;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9')
                ++j;
            i = j;
        }
    }
    double value = 0;
    const auto res = std::from_chars(text.data() + start, text.data() + i, value);
    if (res.ec != std::errc()) value = 0;
    out = negative ? -value : value;
    pos = i;
    return true;
}

double lenientReal(const std::string& text) {
    size_t pos = 0;
    double value = 0;
    return scanLenientReal(text, pos, value) ? value : 0;
}

int leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(limit, value * 10 + (text[i] - '0'));
    return static_cast<int>(negative ? -value : value);
}

std::string formatFixed5(double value) {
    // snprintf's %f follows LC_NUMERIC; X-Plane and our host keep the "C"
    // locale, but a plug-in must not trust that, so fix the decimal point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.5f", value);
    for (char* p = buf; *p; ++p)
        if (*p == ',') *p = '.';
    return buf;
}

} // namespace xwemp
