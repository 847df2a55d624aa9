#include "plugin/network/radio_text.h"

namespace xwemp {

std::string formatComFrequency(int frequency) {
    std::string digits = std::to_string(frequency < 0 ? 0 : frequency);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string text = digits.substr(0, 3) + "." + digits.substr(3);
    if (digits.size() == 5 && (digits[4] == '2' || digits[4] == '7')) text += "5";
    return padFrequencyText(text);
}

std::string padFrequencyText(const std::string& text) {
    return text.size() < 7 ? text + std::string(7 - text.size(), '0') : text;
}

bool isFrequencyText(const std::string& name) {
    return name.size() > 3 && name[3] == '.';
}

std::string frequencyFromDestination(const std::string& destination) {
    std::string text = "1" + (destination.empty() ? std::string() : destination.substr(1));
    if (text.size() >= 3) text.insert(3, 1, '.');
    return text;
}

std::string destinationFromFrequency(const std::string& frequencyText) {
    if (frequencyText.empty()) return "@";
    std::string text = "@" + frequencyText.substr(1);
    if (text.size() > 3 && text[3] == '.') text.erase(3, 1);
    return text;
}

bool isVoiceRoomText(const std::string& text) {
    const size_t slash = text.find('/');
    const size_t dot = text.find('.');
    const size_t underscore = text.find('_');
    if (slash == std::string::npos || dot == std::string::npos || underscore == std::string::npos)
        return false;
    return slash >= 3 && dot >= 1 && dot + 2 <= slash && underscore >= slash + 2;
}

namespace {
bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}
} // namespace

bool isAcceptableVoiceServer(const std::string& server) {
    const size_t colon = server.find(':');
    const std::string host = server.substr(0, colon);
    if (host.empty() || host.size() > 253 || host.front() == '-' || host.front() == '.')
        return false;
    for (char c : host)
        if (!isHostCharacter(c)) return false;
    if (colon == std::string::npos) return true;
    const std::string port = server.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    long value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

bool isAcceptableVoiceChannel(const std::string& channel) {
    if (channel.empty()) return false;
    for (char c : channel) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '?' || c == '/' || c == '"' || c == '%') return false;
    }
    return true;
}

} // namespace xwemp
