#include "plugin/network/packet.h"

#include "plugin/core/text_helpers.h"

#include <algorithm>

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
    if (!text.empty()) parse(text);
}

bool Packet::parse(const std::string& text) {
    line = text;
    type = PT_INVALID;
    size_t tokenLength = 0;
    if (text.empty()) return false;
    for (int i = 1; i < kPacketTypeCount; ++i) {
        const char* token = packetTokens[i];
        if (token[0] != text[0]) continue;
        tokenLength = std::char_traits<char>::length(token);
        if (text.compare(0, tokenLength, token) == 0) {
            type = i;
            break;
        }
    }
    if (type == PT_INVALID) return false;
    // Fields are cut by position, as if one ':' followed the line: each field
    // ends at a ':' and that last ':' gives no field of its own.
    const size_t end = text.size();
    size_t pos = tokenLength;
    auto next = [&](std::string& field) {
        if (pos > end) {
            field.clear();
            return;
        }
        size_t colon = text.find(':', pos);
        if (colon == std::string::npos) colon = end;
        field.assign(text, pos, colon - pos);
        pos = colon + 1;
    };
    next(source);
    next(destination);
    params.clear();
    // One allocation for the list, not one per doubling.
    if (pos <= end)
        params.reserve(static_cast<size_t>(std::count(
                           text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), ':')) +
                       1);
    while (pos <= end) {
        params.emplace_back();
        next(params.back());
    }
    return true;
}

const std::string& Packet::param(size_t index) const {
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

std::string Packet::serialize(bool escapeColons) const {
    if (type < 1 || type >= kPacketTypeCount) return "";
    size_t length = 8 + source.size() + destination.size();
    for (const std::string& p : params)
        length += p.size() + 1;
    std::string out;
    out.reserve(length);
    out += packetTokens[type];
    auto appendAddress = [&out](const std::string& address) {
        const size_t at = out.size();
        out += trimWhitespace(address);
        for (size_t i = at; i < out.size(); ++i)
            if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
    };
    appendAddress(source);
    out += ':';
    appendAddress(destination);
    for (const std::string& p : params) {
        out += ':';
        const size_t at = out.size();
        out += p;
        if (escapeColons)
            std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), ':', ' ');
    }
    return out;
}

} // namespace xwemp
