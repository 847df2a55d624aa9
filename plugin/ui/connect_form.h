#pragma once
// The rules of the connect form, free of the widgets: what a key does in a
// field and what the form must hold before a login starts.
#include <string>

namespace xwemp {

enum class ConnectField { Callsign, BaseAirport, Port, Other };

// Looks at the character a key carries. True when the field takes it (a
// lower-case letter in the callsign and base fields is upper-cased in place
// first); false when it is swallowed.
bool filterConnectKey(ConnectField field, char& key);

struct ConnectForm {
    std::string callsign;
    std::string realName;
    std::string baseAirport;
    std::string port;
};

// Normalises the form (callsign upper-cased and trimmed, real name trimmed)
// and returns the message that refuses it, or "" when it may log in.
std::string validateConnectForm(ConnectForm& form);

} // namespace xwemp
