#include "plugin/network/packet.h"

#include "plugin/core/text_helpers.h"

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
    std::string rest = text + ":";
    type = PT_INVALID;
    for (int i = 1; i < kPacketTypeCount; ++i) {
        if (rest.compare(0, std::char_traits<char>::length(packetTokens[i]), packetTokens[i]) ==
            0) {
            type = i;
            break;
        }
    }
    if (type == PT_INVALID) return false;
    rest.erase(0, std::char_traits<char>::length(packetTokens[type]));
    source = cutField(rest);
    destination = cutField(rest);
    params.clear();
    while (!rest.empty())
        params.push_back(cutField(rest));
    return true;
}

const std::string& Packet::param(size_t index) const {
    static const std::string empty;
    return index < params.size() ? params[index] : empty;
}

std::string Packet::serialize(bool escapeColons) const {
    if (type < 1 || type >= kPacketTypeCount) return "";
    std::string out = packetTokens[type];
    out += toUpperAscii(trimWhitespace(source));
    out += ':';
    out += toUpperAscii(trimWhitespace(destination));
    for (const std::string& p : params) {
        out += ':';
        out += escapeColons ? colonsToBlanks(p) : p;
    }
    return out;
}

} // namespace xwemp
