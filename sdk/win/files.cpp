#include "sdk/win/files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include "sdk/win/utf8_win.h"

#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xwemp::platform {

namespace {
// On Windows the path is built from UTF-16, which never throws: a broken
// UTF-8 sequence only becomes U+FFFD.
std::filesystem::path toPath(const std::string& utf8) {
#ifdef _WIN32
    return std::filesystem::path(widen(utf8));
#else
    return std::filesystem::path(utf8);
#endif
}

template <typename Stream, typename Base>
std::unique_ptr<Base> openStream(const std::string& path, std::ios::openmode mode) {
    auto stream = std::make_unique<Stream>(toPath(path), mode);
    if (!stream->is_open()) return nullptr;
    return stream;
}
} // namespace

std::FILE* openFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    return _wfopen(widen(path).c_str(), widen(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::unique_ptr<std::istream> openInputStream(const std::string& path, std::ios::openmode mode) {
    return openStream<std::ifstream, std::istream>(path, mode);
}

std::unique_ptr<std::ostream> openOutputStream(const std::string& path, std::ios::openmode mode) {
    return openStream<std::ofstream, std::ostream>(path, mode);
}

bool removeFile(const std::string& path) {
#ifdef _WIN32
    return _wremove(widen(path).c_str()) == 0;
#else
    return std::remove(path.c_str()) == 0;
#endif
}

bool createDirectories(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path folder = toPath(path);
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

bool keepAccessRights(const std::string& existingPath, std::FILE* file) {
#ifdef _WIN32
    (void)existingPath;
    (void)file;
    return true;
#else
    struct stat old {};
    return stat(existingPath.c_str(), &old) != 0 || fchmod(fileno(file), old.st_mode & 07777) == 0;
#endif
}

bool flushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

} // namespace xwemp::platform
