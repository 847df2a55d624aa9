#include "plugin/network/packet.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace xwemp {

const std::array<const char*, kPacketTypeCount> packetTokens = {
    "invalid", "@",   "%",   "*",   "!S",  "!C",  "!R",  "#AA", "#AP", "#DA", "#DP", "#TM", "#AT",
    "#WX",     "#DL", "#SB", "$FP", "$CF", "$!!", "$PI", "$PO", "$CQ", "$CR", "$NV", "$ER", "-PR",
    "-PD",     "-MR", "-MD", "-RF", "-FP", "&D",  "&R",  "&G",  "&W",  "&T",  "&C",  "&V",
};

std::string cutField(std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        std::string field;
        field.swap(text);
        return field;
    }
    std::string field = text.substr(0, colon);
    text.erase(0, colon + 1);
    return field;
}

Packet::Packet(const std::string& text) : line(text) {
    if (!line.empty()) parseLine();
}

Packet::Packet(std::string&& text) : line(std::move(text)) {
    if (!line.empty()) parseLine();
}

bool Packet::parse(const std::string& text) {
    if (&text != &line) line = text;
    return parseLine();
}

namespace {

// Up to this many parameters fit in a new packet's first list.
constexpr size_t kUsualParamCount = 16;
// A packet read again keeps the fields of at most this many parameters, so a
// line of thousands of empty fields leaves no large list behind.
constexpr size_t kKeptParamCount = 64;

// Tokens are two or three bytes; a line shorter than its token meets the
// terminating '\0' first.
bool startsWith(const std::string& text, const char* token, size_t& length) {
    if (text[1] != token[1]) return false;
    if (token[2] == '\0') {
        length = 2;
        return true;
    }
    if (text[2] != token[2]) return false;
    length = 3;
    return true;
}

// The token at the front of a line, by its first byte: no scan of every token.
int tokenType(const std::string& text, size_t& length) {
    switch (text[0]) {
    case '@':
        length = 1;
        return PT_POSITION;
    case '%':
        length = 1;
        return PT_ATC_POSITION;
    case '*':
        length = 1;
        return PT_STAR;
    default:
        break;
    }
    // The tokens of one first byte stand together in the table.
    int first = 0;
    int last = 0;
    switch (text[0]) {
    case '!':
        first = PT_SERVER_ID;
        last = PT_SERVER_REG;
        break;
    case '#':
        first = PT_ADD_ATC;
        last = PT_SB;
        break;
    case '$':
        first = PT_FLIGHT_PLAN;
        last = PT_ERROR;
        break;
    case '-':
        first = PT_PLANE_REQUEST;
        last = PT_FP;
        break;
    case '&':
        first = PT_WEATHER_REPORT;
        last = PT_WX_VIS;
        break;
    default:
        return PT_INVALID;
    }
    for (int i = first; i <= last; ++i)
        if (startsWith(text, packetTokens[i], length)) return i;
    return PT_INVALID;
}

bool isTrimmed(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

} // namespace

bool Packet::parseLine() {
    type = PT_INVALID;
    if (line.empty()) return false;
    size_t tokenLength = 0;
    const int found = tokenType(line, tokenLength);
    if (found == PT_INVALID) return false;
    type = found;
    // Fields are cut by position, as if one ':' followed the line: each field
    // ends at a ':' and that last ':' gives no field of its own. Fields already
    // held are overwritten in place, so a packet read again keeps its storage.
    const char* at = line.data() + tokenLength;
    const char* const end = line.data() + line.size();
    bool more = true;
    auto next = [&](std::string& field) {
        if (!more) {
            field.clear();
            return;
        }
        const void* colon = std::memchr(at, ':', static_cast<size_t>(end - at));
        const char* stop = colon ? static_cast<const char*>(colon) : end;
        // clear() and append() keep the storage and cost less than assign().
        field.clear();
        field.append(at, static_cast<size_t>(stop - at));
        more = colon != nullptr;
        at = stop + 1;
    };
    next(source);
    next(destination);
    size_t count = 0;
    if (params.capacity() > kKeptParamCount) std::vector<std::string>().swap(params);
    if (params.capacity() == 0 && more) params.reserve(kUsualParamCount);
    while (more) {
        if (count == params.size()) params.emplace_back();
        next(params[count++]);
    }
    params.resize(count);
    return true;
}

const std::string& Packet::param(size_t index) const {
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

std::string Packet::serialize(bool escapeColons) const {
    if (type < 1 || type >= kPacketTypeCount) return "";
    // The length is known before a byte is written: one allocation.
    auto trimmed = [](const std::string& address) {
        size_t begin = 0;
        size_t end = address.size();
        while (begin < end && isTrimmed(address[begin]))
            ++begin;
        while (end > begin && isTrimmed(address[end - 1]))
            --end;
        return std::make_pair(begin, end);
    };
    const auto from = trimmed(source);
    const auto to = trimmed(destination);
    const char* token = packetTokens[type];
    const size_t tokenLength = std::char_traits<char>::length(token);
    size_t length = tokenLength + (from.second - from.first) + 1 + (to.second - to.first);
    for (const std::string& p : params)
        length += p.size() + 1;
    std::string out(length, '\0');
    char* w = &out[0];
    std::memcpy(w, token, tokenLength);
    w += tokenLength;
    // Branch-free byte maps, so the compiler can copy many bytes at a time.
    auto putAddress = [&w](const std::string& address, std::pair<size_t, size_t> range) {
        const char* from = address.data() + range.first;
        const size_t n = range.second - range.first;
        for (size_t i = 0; i < n; ++i) {
            const char c = from[i];
            w[i] = static_cast<char>(c - ((c >= 'a' && c <= 'z') ? 'a' - 'A' : 0));
        }
        w += n;
    };
    putAddress(source, from);
    *w++ = ':';
    putAddress(destination, to);
    for (const std::string& p : params) {
        *w++ = ':';
        const char* from = p.data();
        const size_t n = p.size();
        if (escapeColons) {
            for (size_t i = 0; i < n; ++i)
                w[i] = from[i] == ':' ? ' ' : from[i];
        } else if (n != 0) {
            std::memcpy(w, from, n);
        }
        w += n;
    }
    return out;
}

} // namespace xwemp
