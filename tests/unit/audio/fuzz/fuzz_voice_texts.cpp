// The texts the voice client's remote-control library hands back, of any
// bytes and without a terminator when they fill their buffer: the server
// address (134 bytes of its record), the channel name (90 bytes) and the last
// error (1000 bytes). Whatever comes, the voice control reads none of them
// past its buffer, logs an error text of at most 999 bytes with nothing after
// a NUL, and takes the road its answers call for.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/audio/voice_control.h"
#include "sdk/tsremote/tsremote.h"
#include "sdk/win/platform.h"

using namespace xwemp;

namespace {

using RawScriptFn = void (*)(int, const char*, size_t, int, const char*, size_t, int, int,
                             const char*, size_t);
using CallsFn = const char* (*)();

void require(bool ok) {
    if (!ok) std::abort();
}

// The C string at the start of bytes, cut at the end of a buffer of size.
std::string cText(const std::string& bytes, size_t size) {
    const std::string inBuffer = bytes.substr(0, size);
    return inBuffer.substr(0, inBuffer.find('\0'));
}

struct Fake {
    Fake() {
        require(voice.bindSdk(FAKE_TSREMOTE) == 0);
        library = platform::loadLibrary(FAKE_TSREMOTE);
        require(library != nullptr);
        script =
            reinterpret_cast<RawScriptFn>(platform::librarySymbol(library, "fakeTsrScriptRaw"));
        calls = reinterpret_cast<CallsFn>(platform::librarySymbol(library, "fakeTsrCalls"));
        require(script && calls);
        voice.hooks.printDebug = [this](TextColor, const std::string& text) {
            logged.push_back(text);
        };
    }
    VoiceControl voice;
    void* library = nullptr;
    RawScriptFn script = nullptr;
    CallsFn calls = nullptr;
    std::vector<std::string> logged;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fake fake;
    FuzzedDataProvider in(data, size);
    const uint8_t flags = in.ConsumeIntegral<uint8_t>();
    const int serverResult = (const int[]){0, tsremote::kNotConnected, 7, 0}[flags & 3];
    const int userResult = flags & 4 ? 1 : 0;
    const int connectResult = flags & 8 ? 1 : 0;
    const int switchResult = flags & 16 ? 1 : 0;
    const std::string serverBytes = in.ConsumeRandomLengthString(300);
    const std::string userBytes = in.ConsumeRandomLengthString(200);
    const std::string errorBytes = in.ConsumeRemainingBytesAsString();

    const std::string address =
        cText(serverBytes, tsremote::kServerInfoSize - tsremote::kServerAddressOffset);
    const std::string channelName =
        cText(userBytes, tsremote::kUserInfoSize - tsremote::kChannelNameOffset);
    const size_t colon = address.find(':');
    const std::string host = colon == std::string::npos ? "" : address.substr(0, colon);
    // Asking for where the client already is reaches the channel steps.
    const std::string server = flags & 32 ? host : "voice.test.invalid";
    const std::string channel = flags & 64 ? channelName : "ROOM";
    const std::string errorText = cText(errorBytes, tsremote::kErrorTextSize - 1);

    fake.logged.clear();
    fake.script(serverResult, serverBytes.data(), serverBytes.size(), userResult, userBytes.data(),
                userBytes.size(), connectResult, switchResult, errorBytes.data(),
                errorBytes.size());
    const bool joined = fake.voice.switchViaSdk(true, "123456", "pw", server, "DEMO1", channel);

    // The road the answers call for, the calls it makes and what it logs.
    const std::string url = VoiceControl::buildUrl("123456", "pw", server, "DEMO1", channel);
    std::string calls = "server info\n";
    std::vector<std::string> logged;
    bool expected = false;
    const auto connect = [&] {
        calls += "connect " + url.substr(0, url.find('\0')) + "\n";
        if (connectResult == 0) return true;
        calls += "error 1000\n";
        logged.push_back("Teamspeak: failed to connect to server, " + errorText);
        return false;
    };
    if (serverResult == tsremote::kNotConnected) {
        expected = connect();
    } else if (serverResult != 0) {
        calls += "error 1000\n";
        logged.push_back("Teamspeak: failed to retreive current server info, " + errorText);
    } else if (host != server) {
        expected = connect();
    } else {
        calls += "user info\n";
        if (userResult != 0) {
            calls += "error 1000\n";
            logged.push_back("Teamspeak: failed to retreive user info, " + errorText);
        } else if (channelName == channel) {
            expected = true;
        } else {
            calls += "switch " + channel + " []\n";
            expected = switchResult == 0;
            if (!expected) calls += "error 1000\n";
        }
    }
    require(joined == expected);
    require(fake.calls() == calls);
    require(fake.logged == logged);
    for (const std::string& line : fake.logged)
        require(line.find('\0') == std::string::npos && line.size() <= 64 + 999);
    return 0;
}
