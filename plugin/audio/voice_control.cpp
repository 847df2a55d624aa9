#include "plugin/audio/voice_control.h"

#include "plugin/core/folders.h"
#include "sdk/win/platform.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xwemp {

namespace {

// Indices into the bound entry points, in kEntryPoints order.
enum Entry : size_t {
    kQuit = 0,
    kConnect = 1,
    kDisconnect = 2,
    kSwitchChannelName = 6,
    kGetLastError = 7,
    kGetUserInfo = 15,
    kGetServerInfo = 20,
};

template <class Fn> Fn entryAs(void* const* entries, Entry e) {
    return reinterpret_cast<Fn>(entries[e]);
}

// The zero-terminated text at offset, read no further than the record's end.
template <size_t N> std::string textAt(const std::array<char, N>& record, size_t offset) {
    const char* begin = record.data() + offset;
    return std::string(begin, strnlen(begin, N - offset));
}

constexpr const char* kUrlScheme = "teamspeak://";

} // namespace

VoiceControl::~VoiceControl() {
    unloadSdk(true);
}

void VoiceControl::log(const std::string& text) {
    if (hooks.printDebug) hooks.printDebug(kCyan, text);
}

void VoiceControl::loadSdk(bool& loaded) {
    loaded = false;
    const std::string path = resourceDirectory() + tsremote::kLibraryName;
    log("Teamspeak: trying to load sdk from " + path);
    if (bindSdk(path) == 0) {
        loaded = true;
        log("Teamspeak: sdk found and linked");
    } else {
        log("Teamspeak: sdk not found, trying with teamspeak:// urls");
    }
}

int VoiceControl::bindSdk(const std::string& path) {
    unloadSdk(true);
    void* library = platform::loadLibrary(path);
    if (!library) return -2;
    for (size_t i = 0; i < tsremote::kEntryPointCount; ++i) {
        entry_[i] = platform::librarySymbol(library, tsremote::kEntryPoints[i]);
        if (!entry_[i]) {
            // A library we will not use is not kept loaded.
            platform::freeLibrary(library);
            std::fill(std::begin(entry_), std::end(entry_), nullptr);
            return -3;
        }
    }
    library_ = library;
    return 0;
}

void VoiceControl::unloadSdk(bool) {
    if (!library_) return;
    platform::freeLibrary(library_);
    library_ = nullptr;
    std::fill(std::begin(entry_), std::end(entry_), nullptr);
}

std::string VoiceControl::lastError() {
    std::array<char, tsremote::kErrorTextSize> text{};
    entryAs<tsremote::GetLastErrorFn>(entry_, kGetLastError)(text.data(), int(text.size()));
    text.back() = '\0';
    return text.data();
}

std::string VoiceControl::buildUrl(const std::string& loginName, const std::string& password,
                                   const std::string& server, const std::string& nickname,
                                   const std::string& channel) {
    return kUrlScheme + server + "?nickname=" + nickname + "?loginname=" + loginName +
           "?password=" + password + "?channel=" + channel;
}

bool VoiceControl::openUrl(const std::string& loginName, const std::string& password,
                           const std::string& server, const std::string& nickname,
                           const std::string& channel) {
    platform::shellOpen(buildUrl(loginName, password, server, nickname, channel));
    return true;
}

void VoiceControl::joinRoom(bool loaded, const std::string& loginName, const std::string& password,
                            const std::string& server, const std::string& nickname,
                            const std::string& channel) {
    // The room decides where the pilot's login and password go.
    if (hooks.acceptRoom && !hooks.acceptRoom(server, channel)) {
        log("Teamspeak: voice room refused: not a plain server and channel");
        return;
    }
    log("Teamspeak: switch to channel " + channel + " on " + server);
    if (!switchViaSdk(loaded, loginName, password, server, nickname, channel)) {
        openUrl(loginName, password, server, nickname, channel);
        log("Teamspeak: sdk switch failed, trying with url");
    }
}

bool VoiceControl::switchViaSdk(bool loaded, const std::string& loginName,
                                const std::string& password, const std::string& server,
                                const std::string& nickname, const std::string& channel) {
    if (!loaded || !library_) return false;
    std::array<char, tsremote::kServerInfoSize> serverInfo{};
    const int result =
        entryAs<tsremote::GetServerInfoFn>(entry_, kGetServerInfo)(serverInfo.data());
    if (result == tsremote::kNotConnected)
        return connectViaSdk(loginName, password, server, nickname, channel);
    if (result != 0) {
        log("Teamspeak: failed to retreive current server info, " + lastError());
        return false;
    }
    const std::string address = textAt(serverInfo, tsremote::kServerAddressOffset);
    const size_t colon = address.find(':');
    const std::string host = colon == std::string::npos ? "" : address.substr(0, colon);
    if (host != server) return connectViaSdk(loginName, password, server, nickname, channel);

    std::array<char, tsremote::kUserInfoSize> userInfo{};
    if (entryAs<tsremote::GetUserInfoFn>(entry_, kGetUserInfo)(userInfo.data()) != 0) {
        log("Teamspeak: failed to retreive user info, " + lastError());
        return false;
    }
    if (textAt(userInfo, tsremote::kChannelNameOffset) == channel) return true;
    if (entryAs<tsremote::SwitchChannelNameFn>(entry_, kSwitchChannelName)(channel.c_str(), "") ==
        0)
        return true;
    lastError();
    return false;
}

bool VoiceControl::connectViaSdk(const std::string& loginName, const std::string& password,
                                 const std::string& server, const std::string& nickname,
                                 const std::string& channel) {
    const std::string url = buildUrl(loginName, password, server, nickname, channel);
    if (entryAs<tsremote::ConnectFn>(entry_, kConnect)(url.c_str()) == 0) return true;
    log("Teamspeak: failed to connect to server, " + lastError());
    return false;
}

bool VoiceControl::disconnect(bool loaded) {
    if (!loaded || !library_) {
        platform::shellOpen(kUrlScheme);
        return false;
    }
    log("Teamspeak: disconnect from the server");
    return entryAs<tsremote::DisconnectFn>(entry_, kDisconnect)() == 0;
}

bool VoiceControl::quit(bool loaded, bool* quitFlag) {
    if (!loaded || !library_) return false;
    if (quitFlag) *quitFlag = true;
    return entryAs<tsremote::QuitFn>(entry_, kQuit)() == 0;
}

} // namespace xwemp
