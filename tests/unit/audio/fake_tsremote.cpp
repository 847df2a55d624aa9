// A stand-in for the voice client's remote-control library: it records every
// call and answers as the test scripted it. Built twice, once without
// tsrGetChannels to stand for a library missing an entry point.
#include <algorithm>
#include <cstring>
#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Script {
    int serverInfoResult = -1;
    std::string serverAddress;
    int userInfoResult = 0;
    std::string channelName;
    int connectResult = 0;
    int switchResult = 0;
    int disconnectResult = 0;
    int quitResult = 0;
    std::string errorText;
    // Records and error text handed back as raw bytes, no terminator added.
    bool raw = false;
    std::string serverBytes, userBytes, errorBytes;
};

Script script;
std::string calls;

void record(const std::string& call) {
    calls += call;
    calls += '\n';
}

// Whether the caller handed over a cleared record.
const char* zeroed(const unsigned char* record, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (record[i] != 0) return " dirty";
    return "";
}

// Copies text into the record at offset, up to its end and without a
// terminator when the text is that long.
void fill(unsigned char* record, size_t size, size_t offset, const std::string& text) {
    std::memset(record, 0x5A, offset);
    const size_t n = std::min(text.size() + 1, size - offset);
    std::memcpy(record + offset, text.c_str(), n);
}

// The raw bytes at offset, as many as fit; no terminator.
void fillRaw(unsigned char* record, size_t size, size_t offset, const std::string& bytes) {
    std::memset(record, 0x5A, offset);
    std::memcpy(record + offset, bytes.data(), std::min(bytes.size(), size - offset));
}

} // namespace

FAKE_EXPORT void fakeTsrScript(int serverInfoResult, const char* serverAddress, int userInfoResult,
                               const char* channelName, int connectResult, int switchResult,
                               const char* errorText) {
    script = Script{};
    script.serverInfoResult = serverInfoResult;
    script.serverAddress = serverAddress;
    script.userInfoResult = userInfoResult;
    script.channelName = channelName;
    script.connectResult = connectResult;
    script.switchResult = switchResult;
    script.errorText = errorText;
    calls.clear();
}

// For fuzzing: the server address, the channel name and the error text are
// these bytes as they stand, cut only at the end of their buffer.
FAKE_EXPORT void fakeTsrScriptRaw(int serverInfoResult, const char* serverBytes, size_t serverSize,
                                  int userInfoResult, const char* userBytes, size_t userSize,
                                  int connectResult, int switchResult, const char* errorBytes,
                                  size_t errorSize) {
    script = Script{};
    script.raw = true;
    script.serverInfoResult = serverInfoResult;
    script.serverBytes.assign(serverBytes, serverSize);
    script.userInfoResult = userInfoResult;
    script.userBytes.assign(userBytes, userSize);
    script.connectResult = connectResult;
    script.switchResult = switchResult;
    script.errorBytes.assign(errorBytes, errorSize);
    calls.clear();
}

// Every call since the last script, one a line.
FAKE_EXPORT const char* fakeTsrCalls() {
    return calls.c_str();
}

FAKE_EXPORT int tsrQuit() {
    record("quit");
    return script.quitResult;
}
FAKE_EXPORT int tsrConnect(const char* url) {
    record(std::string("connect ") + url);
    return script.connectResult;
}
FAKE_EXPORT int tsrDisconnect() {
    record("disconnect");
    return script.disconnectResult;
}
FAKE_EXPORT int tsrSwitchChannelName(const char* name, const char* password) {
    record(std::string("switch ") + name + " [" + password + "]");
    return script.switchResult;
}
FAKE_EXPORT int tsrGetLastError(char* text, int size) {
    record("error " + std::to_string(size));
    if (script.raw) {
        std::memcpy(text, script.errorBytes.data(),
                    std::min(script.errorBytes.size(), size_t(size)));
        return 0;
    }
    // A text as long as the buffer comes without a terminator.
    const size_t n = std::min(script.errorText.size() + 1, size_t(size));
    std::memcpy(text, script.errorText.c_str(), n);
    return 0;
}
// Typed as the plug-in calls them: a call through another function type is
// undefined.
FAKE_EXPORT int tsrGetServerInfo(void* out) {
    auto* record496 = static_cast<unsigned char*>(out);
    record(std::string("server info") + zeroed(record496, 496));
    if (script.serverInfoResult == 0 && script.raw)
        fillRaw(record496, 496, 362, script.serverBytes);
    if (script.serverInfoResult == 0 && !script.raw)
        fill(record496, 496, 362, script.serverAddress);
    return script.serverInfoResult;
}
FAKE_EXPORT int tsrGetUserInfo(void* out) {
    auto* record160 = static_cast<unsigned char*>(out);
    record(std::string("user info") + zeroed(record160, 160));
    if (script.userInfoResult == 0 && script.raw) fillRaw(record160, 160, 70, script.userBytes);
    if (script.userInfoResult == 0 && !script.raw) fill(record160, 160, 70, script.channelName);
    return script.userInfoResult;
}

// Bound and never called.
#define NEVER_CALLED(name)                                                                         \
    FAKE_EXPORT int name() {                                                                       \
        record(#name);                                                                             \
        return 0;                                                                                  \
    }
NEVER_CALLED(tsrSendTextMessage)
NEVER_CALLED(tsrSendTextMessageToChannel)
NEVER_CALLED(tsrSwitchChannelID)
NEVER_CALLED(tsrSetWantVoiceReason)
NEVER_CALLED(tsrSetVoice)
NEVER_CALLED(tsrSetOperator)
NEVER_CALLED(tsrSetPlayerFlags)
NEVER_CALLED(tsrKickPlayerFromServer)
NEVER_CALLED(tsrKickPlayerFromChannel)
NEVER_CALLED(tsrGetVersion)
NEVER_CALLED(tsrGetChannelInfoByID)
NEVER_CALLED(tsrGetChannelInfoByName)
NEVER_CALLED(tsrGetPlayerInfoByID)
NEVER_CALLED(tsrGetPlayerInfoByName)
NEVER_CALLED(tsrGetPlayers)
#ifndef FAKE_TSR_WITHOUT_GET_CHANNELS
NEVER_CALLED(tsrGetChannels)
#endif
