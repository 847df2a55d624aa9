#pragma once
// "X-Wemp.conf": the value rules of its keys and the settings read at start.
#include "plugin/core/texts.h"

#include <string>

namespace xwemp {

class IniFile;
class SecretStore;

namespace conf {
// VOICE, COUPLING, HIDEADM, ...: on only when exactly "1".
bool onlyWhenOne(const std::string& value);
// WEATHER, MULTIPLAYER, ENABLE, ...: off only when exactly "0", so missing is on.
bool unlessZero(const std::string& value);
// A number is taken only when neither empty nor "0"; read from its start like
// atoi (leading non-digits read as 0), saturating instead of overflowing.
int number(const std::string& value, int previous);
// A value outside [low, high] becomes the fallback.
int withinOr(int value, int low, int high, int fallback);
// MESSAGESSHOWDURATION: 0 or less means 20 seconds.
int messageShowDuration(const std::string& value);
// [ACCOUNT] PORT: fewer than 2 characters means "6809".
std::string accountPort(const std::string& value);
} // namespace conf

// What start takes from the file, in its members' units. Numbers not given in
// the file keep the values they come in with.
struct StartSettings {
    bool voice = true;
    bool coupling = false;
    bool weather = true;
    bool multiplayer = true;
    bool tagging = false;
    bool fixedWindLayer = false;
    int maxVisibility = 0;
    int turbulence = 0;
    bool privateMessageSound = false;
    bool p2pEnable = false;
    int forcedPort = 0;
    int maxSendBps = 1024;
    int maxRecvBps = 5000;
    std::string stunServer = kDefaultStunServer;
    int resolution = 3;
    // [ACCOUNT] CONNECTTIMEOUT: seconds a connect may take, 1 to 300.
    int connectTimeout = 15;
};

// Applies the file's keys to the settings by the rules of each key.
void readStartSettings(const IniFile& file, StartSettings& settings);

// Sets one switch to "1" or "0" in the file at path: reads it whole, sets the
// key, writes it back. False when the file could not be written.
bool writeConfigFlag(const std::string& path, const std::string& section, const std::string& key,
                     bool on);

enum class PasswordMove { Nothing, Moved, AlreadyStored, StoreFailed, WriteFailed };
// An earlier installation kept [ACCOUNT] PASSWORD in the clear. Moves such a
// value into the secret store (unless that already holds one) and writes the
// key back empty. When the store cannot take it the file is left alone, so the
// password is not lost.
PasswordMove moveLegacyPassword(const std::string& path, SecretStore& store);

} // namespace xwemp
