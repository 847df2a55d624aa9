#include "plugin/app/dot_commands.h"

#include "plugin/app/pilot_client.h"
#include "plugin/core/text_helpers.h"
#include "plugin/xplane/dataref.h"

namespace xwemp {

void PilotClient::executeDotCommand(const std::string& text) {
    DotCommands(*this).run(text);
}

namespace {

// The part before the first blank and the trimmed rest; rest empty when
// there is no blank.
std::pair<std::string, std::string> splitAtBlank(const std::string& text) {
    const size_t blank = text.find(' ');
    if (blank == std::string::npos) return {text, ""};
    return {text.substr(0, blank), trimWhitespace(text.substr(blank + 1))};
}

} // namespace

const std::vector<std::string>& DotCommands::helpLines() {
    static const std::vector<std::string> lines = {
        "List of commands:",
        ".R <text> - reply to private message",
        ".MSG <callsign> <text> - send private message to callsign",
        ".CHAT <callsign> - open a chat window to callsign (type .HELP there)",
        ".WALLOP <message> - send a message to all SUPs online",
        ".METAR <station> - request METAR from station",
        ".TAF <station - request TAF from station",
        ".SHORTTAF <station> - request SHORTTAF from station",
        ".ATIS <callsign> - request a controllers ATIS message",
        ".NOMP / .YESMP - turn multiplayer off/on",
        ".NOWX / .YESWX - turn weather off/on",
        ".VOICE / .NOVOICE - turn voice off/on",
        ".MODEL <aircraft>/<airline>/<livery> - see ALL other players as the specified "
        "aircraft (for CSL developers)",
        ".DUMPWX <ICAO> - dump current weather profile and profile for ICAO to logfile and "
        "console (for WX debugging)",
        ".FIND <ID> - print information about navaid ID",
        ".X <code> - tune transponder to code",
        ".C1 <freq> / .C2 <freq> - tune COM1 or COM2 to freq",
        ".QNH <QNH> .ALT <ALTIMETER> - Set primary altimeter to barometric value",
        ".TEST -special debugcommand",
        "Use your arrow-up and -down keys to scroll up and down",
    };
    return lines;
}

bool DotCommands::online() const {
    NetSession& session = client_.session();
    return session.isSessionConnected() && session.isRegistered();
}

void DotCommands::shown(int color, const std::string& text) {
    client_.cduWindow().print(TextColor(color), text, true);
    client_.messageOverlay().addText(TextColor(color), text);
}

void DotCommands::printed(int color, const std::string& text, bool copied) {
    client_.cduWindow().print(TextColor(color), text, copied);
}

void DotCommands::run(const std::string& typed) {
    if (typed.size() < 1 + 3) return;
    const std::string text = trimWhitespace(typed.substr(1));
    std::string keyword;
    std::string argument;
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) {
        keyword = toUpperAscii(text.substr(0, blank));
        argument = trimWhitespace(text.substr(blank + 1));
        if (argument.empty()) return;
    } else {
        // A word alone is its own argument: ".CHAT" opens a window for "CHAT".
        keyword = toUpperAscii(text);
        argument = text;
    }
    NetSession& session = client_.session();

    if (keyword == "NOMP") {
        client_.setMultiplayerEnabled(false);
        printed(kDarkGreen, "Multiplayer disabled");
    } else if (keyword == "YESMP") {
        printed(kDarkGreen, "Enabling multiplayer");
        client_.setMultiplayerEnabled(true);
    } else if (keyword == "NOWX") {
        client_.setWeatherEnabled(false);
        printed(kDarkGreen, "Weather disabled");
    } else if (keyword == "YESWX") {
        client_.setWeatherEnabled(true);
        printed(kDarkGreen, "Weather enabled");
    } else if (keyword == "VOICE") {
        client_.setVoiceEnabled(true);
        printed(kDarkGreen, "Voice enabled");
    } else if (keyword == "NOVOICE") {
        client_.setVoiceEnabled(false);
        printed(kDarkGreen, "Voice disabled");
    } else if (keyword == "INSPECTOR") {
        client_.getDatarefInspector().show();
    } else if (keyword == "TEST") {
    } else if (keyword == "HELP") {
        for (const std::string& line : helpLines())
            printed(kYellow, line, false);
    } else if (keyword == "R") {
        const std::string to = client_.lastPrivateSender();
        if (!online() || to.empty()) return;
        session.sendTextMessage(to, argument);
        shown(kGreen, to + "> " + argument);
    } else if (keyword == "MSG") {
        if (online()) privateMessage(argument);
    } else if (keyword == "METAR" || keyword == "TAF" || keyword == "SHORTTAF") {
        if (online())
            session.requestWeatherReport(keyword == "METAR" ? 0
                                         : keyword == "TAF" ? 1
                                                            : 2,
                                         argument);
    } else if (keyword == "ATIS") {
        if (online()) session.sendQuery(argument, "ATIS");
    } else if (keyword == "WALLOP" || keyword == "BROADCAST") {
        if (!online()) return;
        session.sendTextMessage(keyword == "WALLOP" ? "*S" : "*", argument);
        printed(kWhite, keyword + "> " + argument);
    } else if (keyword == "CHAT") {
        client_.openChatWindow(toUpperAscii(trimWhitespace(argument)));
    } else if (keyword == "INF") {
        session.sendQuery(splitAtBlank(toUpperAscii(argument)).first, "INF");
    } else if (keyword == "KILL") {
        kill(argument);
    } else if (keyword == "X") {
        transponder(argument);
    } else if (keyword == "C1" || keyword == "C2") {
        tune(keyword == "C1" ? 1 : 2, argument);
    } else if (keyword == "QNH") {
        qnh(argument);
    } else if (keyword == "ALT") {
        altimeter(argument);
    } else if (keyword == "DUMPWX") {
        dumpWeather(argument);
    } else if (keyword == "FIND") {
        for (const std::string& line : client_.navaidFinder().find(argument))
            printed(kWhite, line);
    } else if (keyword == "MODEL") {
        model(argument);
    }
}

void DotCommands::privateMessage(const std::string& argument) {
    const size_t blank = argument.find(' ');
    if (blank == std::string::npos) return;
    std::string callsign = toUpperAscii(argument.substr(0, blank));
    for (char c : {'.', '@', '*'})
        callsign = removeChar(callsign, c);
    const std::string text = trimWhitespace(argument.substr(blank + 1));
    if (text.empty() || callsign.empty()) return;
    client_.session().sendTextMessage(callsign, text);
    shown(kGreen, callsign + "> " + text);
}

void DotCommands::kill(const std::string& argument) {
    const size_t blank = argument.find(' ');
    if (blank == std::string::npos) {
        printed(kYellow, "You have to provide a callsign and a reason", false);
        return;
    }
    const std::string callsign = toUpperAscii(trimWhitespace(argument.substr(0, blank)));
    client_.session().sendKill(callsign, trimWhitespace(argument.substr(blank + 1)));
}

void DotCommands::transponder(const std::string& argument) {
    const std::string code = argument.substr(0, 4);
    for (char c : code)
        if (c < '0' || c > '7') return;
    DataRef<int>("sim/cockpit/radios/transponder_code").set(leadingInt(code));
}

void DotCommands::tune(int com, const std::string& argument) {
    std::string digits = removeChar(argument, '.');
    while (digits.size() < 5)
        digits += "0";
    const int f = leadingInt(digits);
    if (!((f >= 11800 && f <= 13697) || (f >= 118000 && f <= 136970))) return;
    if (f == client_.comFrequency(com)) return;
    client_.tuneCom(com, f, "");
}

void DotCommands::qnh(const std::string& argument) {
    if (argument.size() != 3 && argument.size() != 4) return;
    const int q = leadingInt(argument);
    if (q < 900 || q > 1120) return;
    DataRef<float>("sim/cockpit/misc/barometer_setting").set(float(q * 29.92 / 1013.25));
}

void DotCommands::altimeter(const std::string& argument) {
    if (argument.size() != 5) return;
    const double a = lenientReal(argument);
    if (a < 20 || a > 45) return;
    DataRef<float>("sim/cockpit/misc/barometer_setting").set(float(a));
}

void DotCommands::dumpWeather(const std::string& argument) {
    if (argument.size() != 4) return;
    client_.session().requestWeatherReport(0, argument);
    const WeatherPrint print = [this](int color, const std::string& text) {
        client_.printDebug(TextColor(color), text);
    };
    client_.printDebug(kWhite, "WX DUMP FOLLOWS:");
    client_.currentWeatherStation().dumpProfile(print);
    const WeatherStation station = client_.weatherStationDB().getStation(argument, 0);
    if (!station.name.empty()) station.dumpProfile(print);
    client_.weatherInjector().dumpStates();
}

void DotCommands::model(const std::string& argument) {
    const std::string text = toUpperAscii(argument);
    const size_t first = text.find('/');
    const size_t second = first == std::string::npos ? first : text.find('/', first + 1);
    if (second == std::string::npos) {
        printed(kYellow, "Usage: .model AIRCRAFT/AIRLINE/LIVERY", false);
        return;
    }
    const std::string aircraft = text.substr(0, first);
    const std::string airline = text.substr(first + 1, second - first - 1);
    const std::string livery = text.substr(second + 1);
    printed(kYellow, "Setting all models to " + aircraft + "/" + airline + "/" + livery);
    client_.multiplayer().setModelForAll(aircraft, airline, livery);
}

} // namespace xwemp
