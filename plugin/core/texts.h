#pragma once
// The texts and limits the pilot, the simulator and the network see, in one
// place so they can be read and checked together.

namespace xwemp {

constexpr const char* kPluginName = "X-Wemp";
constexpr const char* kPluginSignature = "koru.zodor";
constexpr const char* kPluginVersion = "0.3.2";
constexpr const char* kPluginRevision = "523";
// What the network is told the client is; peers may rely on the Windows name.
constexpr const char* kClientName = "X-Wemp/win";

// Files of the resource folder.
constexpr const char* kConfigFileName = "X-Wemp.conf";
constexpr const char* kServerListFile = "serverlist.txt";
constexpr const char* kOwnServersFile = "myservers.txt";
constexpr const char* kIcaoTableFile = "icao.dat";
constexpr const char* kAliasFile = "drbalias.txt";

// Placeholders until the network's real hosts are configured.
constexpr const char* kDefaultStunServer = "stun.koru-network.invalid";
constexpr const char* kStatusWebHost = "www.koru-network.invalid";
constexpr const char* kStatusPagePath = "/network/status.asp";
constexpr const char* kBuiltInServerHosts[3] = {
    "eu1.koru-network.invalid", "eu2.koru-network.invalid", "eu3.koru-network.invalid"};
constexpr const char* kDownloadPageAddress = "http://www.koru-network.invalid/download";
constexpr const char* kDefaultPort = "6809";

// The plug-in's entry in the operating system's secret store.
constexpr const char* kPasswordSecretEntry = "X-Wemp Koru network password";
// "X-Wemp.conf" may name the client key: [NETWORK] CLIENTKEY.
constexpr const char* kNetworkSection = "NETWORK";
constexpr const char* kClientKeyName = "CLIENTKEY";
// ...and the web host the server list comes from, "name" or "name:port":
// [NETWORK] STATUSHOST; kStatusWebHost without it.
constexpr const char* kStatusHostName = "STATUSHOST";

// Texts for the pilot.
constexpr const char* kNewVersionNotice = "A new version of X-Wemp is available at ";
constexpr const char* kNoFlightPlanWarning =
    "WARNING: You are connecting without a flight plan. Please submit one (Plugins -> X-Wemp -> "
    "Send flightplan)";

// The system the build runs on, for the ready line and the About text.
#ifdef _WIN32
constexpr const char* kPlatformName = "Windows";
constexpr const char* kPlatformTag = "win";
#else
constexpr const char* kPlatformName = "Linux";
constexpr const char* kPlatformTag = "lin";
#endif

} // namespace xwemp
