#pragma once
// The voice client's remote-control library, as the plug-in uses it: the
// names of its entry points and the signatures of those it calls. Every
// call returns 0 on success.
#include <cstddef>

#ifdef _WIN32
#define XWEMP_TSR_API __stdcall
#else
#define XWEMP_TSR_API
#endif

namespace xwemp::tsremote {

// "TSRemote.dll" in the resource folder, on every system.
constexpr const char* kLibraryName = "TSRemote.dll";

// The entry points, bound by name in this order; a library lacking any of
// them is not used.
constexpr const char* kEntryPoints[] = {
    "tsrQuit",
    "tsrConnect",
    "tsrDisconnect",
    "tsrSendTextMessage",
    "tsrSendTextMessageToChannel",
    "tsrSwitchChannelID",
    "tsrSwitchChannelName",
    "tsrGetLastError",
    "tsrSetWantVoiceReason",
    "tsrSetVoice",
    "tsrSetOperator",
    "tsrSetPlayerFlags",
    "tsrKickPlayerFromServer",
    "tsrKickPlayerFromChannel",
    "tsrGetVersion",
    "tsrGetUserInfo",
    "tsrGetChannelInfoByID",
    "tsrGetChannelInfoByName",
    "tsrGetPlayerInfoByID",
    "tsrGetPlayerInfoByName",
    "tsrGetServerInfo",
    "tsrGetPlayers",
    "tsrGetChannels",
};
constexpr size_t kEntryPointCount = sizeof(kEntryPoints) / sizeof(kEntryPoints[0]);

// The two records the library fills. Only one text of each is read: the
// server's "host:port" and the name of the user's channel.
constexpr size_t kServerInfoSize = 496;
constexpr size_t kServerAddressOffset = 362;
constexpr size_t kUserInfoSize = 160;
constexpr size_t kChannelNameOffset = 70;
// The buffer handed to tsrGetLastError.
constexpr int kErrorTextSize = 1000;

// tsrGetServerInfo's answer when the client is on no server.
constexpr int kNotConnected = -1;

using QuitFn = int(XWEMP_TSR_API*)();
using ConnectFn = int(XWEMP_TSR_API*)(const char* url);
using DisconnectFn = int(XWEMP_TSR_API*)();
using SwitchChannelNameFn = int(XWEMP_TSR_API*)(const char* name, const char* password);
using GetLastErrorFn = int(XWEMP_TSR_API*)(char* text, int size);
using GetServerInfoFn = int(XWEMP_TSR_API*)(void* record);
using GetUserInfoFn = int(XWEMP_TSR_API*)(void* record);

} // namespace xwemp::tsremote
