#pragma once
// Where the simulator and the plug-in's resource folder are.
#include <string>

namespace xwemp {

#ifdef _WIN32
constexpr char kDirSeparator = '\\';
#else
constexpr char kDirSeparator = '/';
#endif

// The folder of the given executable path up to and with its last separator;
// "" for no path.
std::string hostDirectoryOf(const char* executablePath, char separator = kDirSeparator);
// The resource folder below a simulator folder, ending in the separator. A
// simulator inside an application bundle ("x.app/Contents/...") steps out of it.
std::string resourceDirectoryOf(const std::string& hostDir, char separator = kDirSeparator);

// The folder of the running simulator's executable.
std::string hostDirectory();
// "<simulator>/Resources/plugins/X-Wemp Resources/"; the first call of the
// process names it in the simulator's log.
std::string resourceDirectory();

// Every '/', ':' and '\' in the range becomes the separator.
void toNativeSeparators(char* begin, char* end, char separator = kDirSeparator);
std::string toNativeSeparators(std::string path, char separator = kDirSeparator);

} // namespace xwemp
