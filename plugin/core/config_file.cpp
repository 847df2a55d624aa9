#include "plugin/core/config_file.h"
#include "plugin/core/ini_file.h"
#include "sdk/secrets/secret_store.h"

#include <climits>

namespace xwemp {

namespace conf {

bool onlyWhenOne(const std::string& value) {
    return value == "1";
}

bool unlessZero(const std::string& value) {
    return value != "0";
}

int number(const std::string& value, int previous) {
    if (value.empty() || value == "0") return previous;
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > INT_MAX) {
            n = negative ? -(long long)INT_MIN : INT_MAX;
            break;
        }
    }
    return int(negative ? -n : n);
}

int withinOr(int value, int low, int high, int fallback) {
    return value < low || value > high ? fallback : value;
}

int messageShowDuration(const std::string& value) {
    const int seconds = number(value, 0);
    return seconds <= 0 ? 20 : seconds;
}

std::string accountPort(const std::string& value) {
    return value.size() < 2 ? kDefaultPort : value;
}

} // namespace conf

void readStartSettings(const IniFile& file, StartSettings& s) {
    s.voice = conf::onlyWhenOne(file.get("SOUND", "VOICE"));
    s.coupling = conf::onlyWhenOne(file.get("PREFERENCES", "COUPLING"));
    s.weather = conf::unlessZero(file.get("PREFERENCES", "WEATHER"));
    s.multiplayer = conf::unlessZero(file.get("PREFERENCES", "MULTIPLAYER"));
    s.tagging = conf::unlessZero(file.get("PREFERENCES", "TAGGING"));
    s.fixedWindLayer = conf::unlessZero(file.get("PREFERENCES", "FIXEDWINDLAYER"));
    s.maxVisibility =
        conf::withinOr(conf::number(file.get("PREFERENCES", "MAXVISIBILITY"), s.maxVisibility),
                       40000, 100000, 40000);
    s.turbulence = conf::withinOr(conf::number(file.get("PREFERENCES", "TURBULANCE"), s.turbulence),
                                  4, 30, 15);
    s.privateMessageSound = conf::unlessZero(file.get("PREFERENCES", "PRVTMSGSOUND"));
    s.p2pEnable = conf::unlessZero(file.get("P2P", "ENABLE"));
    // A port the socket cannot bind would be announced to peers but never used.
    s.forcedPort =
        conf::withinOr(conf::number(file.get("P2P", "FORCED_PORT"), s.forcedPort), 0, 65535, 0);
    s.maxSendBps = conf::number(file.get("P2P", "MAXSENDBPS"), s.maxSendBps);
    s.maxRecvBps = conf::number(file.get("P2P", "MAXRECVBPS"), s.maxRecvBps);
    const std::string stun = file.get("P2P", "STUNSERVER");
    if (!stun.empty()) s.stunServer = stun;
    s.resolution = conf::number(file.get("PLANE", "RESOLUTION"), s.resolution);
    s.connectTimeout = conf::withinOr(
        conf::number(file.get("ACCOUNT", "CONNECTTIMEOUT"), s.connectTimeout), 1, 300, 15);
}

bool writeConfigFlag(const std::string& path, const std::string& section, const std::string& key,
                     bool on) {
    IniFile file;
    file.read(path);
    file.set(section, key, on ? "1" : "0");
    return file.write(path);
}

PasswordMove moveLegacyPassword(const std::string& path, SecretStore& store) {
    IniFile file;
    file.read(path);
    const std::string legacy = file.get("ACCOUNT", "PASSWORD");
    if (legacy.empty()) return PasswordMove::Nothing;
    PasswordMove result = PasswordMove::Moved;
    if (store.load(kPasswordSecretEntry))
        result = PasswordMove::AlreadyStored;
    else if (!store.save(kPasswordSecretEntry, legacy))
        return PasswordMove::StoreFailed;
    file.set("ACCOUNT", "PASSWORD", "");
    return file.write(path) ? result : PasswordMove::WriteFailed;
}

} // namespace xwemp
