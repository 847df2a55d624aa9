#include "plugin/ui/connect_form.h"
#include "plugin/core/text_helpers.h"

#include <algorithm>

namespace xwemp {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
} // namespace

bool filterConnectKey(ConnectField field, char& key) {
    // Backspace, the two arrows and the full stop work in every field.
    if (key == 8 || key == 28 || key == 29 || key == 46) return true;
    switch (field) {
    case ConnectField::Callsign:
    case ConnectField::BaseAirport:
        if (key >= 'a' && key <= 'z') key = char(key - 'a' + 'A');
        return isUpper(key) || isDigit(key);
    case ConnectField::Port:
        return isDigit(key);
    case ConnectField::Other:
        return true;
    }
    return true;
}

std::string validateConnectForm(ConnectForm& form) {
    form.realName = trimWhitespace(form.realName);
    if (form.realName.size() < 5 || form.realName.find(' ') == std::string::npos)
        return "Please enter your full name.";
    form.callsign = trimWhitespace(toUpperAscii(form.callsign));
    if (form.callsign.size() < 2) return "Your callsign is too short.";
    if (form.callsign.size() > 7) return "Your callsign is too long.";
    if (form.baseAirport.size() < 4) return "Please enter a valid base airport.";
    if (std::none_of(form.callsign.begin(), form.callsign.end(), isUpper))
        return "Callsign must contain at least one letter.";
    // The socket would refuse it without a word; say so here instead.
    const std::string port = trimWhitespace(form.port);
    long value = 0;
    bool digits = !port.empty() && port.size() <= 5;
    for (char c : port) {
        if (!isDigit(c)) digits = false;
        if (digits) value = value * 10 + (c - '0');
    }
    if (!digits || value < 1 || value > 65535) return "Please enter a valid port (1 to 65535).";
    return "";
}

} // namespace xwemp
