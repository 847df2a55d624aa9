#pragma once
// The plug-in's name, version and revision as the simulator and the network see them.

namespace xwemp {

constexpr const char* kPluginName = "X-Wemp";
constexpr const char* kPluginSignature = "koru.zodor";
constexpr const char* kPluginVersion = "0.3.2";
constexpr const char* kPluginRevision = "523";

// The system the build runs on, for the ready line and the About text.
#ifdef _WIN32
constexpr const char* kPlatformName = "Windows";
constexpr const char* kPlatformTag = "win";
#else
constexpr const char* kPlatformName = "Linux";
constexpr const char* kPlatformTag = "lin";
#endif

} // namespace xwemp
