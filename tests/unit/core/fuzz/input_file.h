#pragma once
// Readers that take a path get the fuzz input as a file of this process's own.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace xwemp::fuzz {

inline std::string writeInputFile(const char* name, const uint8_t* data, size_t size) {
    const std::string path =
        "/tmp/xwemp-fuzz-" + std::to_string(getpid()) + "-" + std::string(name);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size != 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

// Removes the file when the input is done with it.
struct InputFile {
    InputFile(const char* name, const uint8_t* data, size_t size)
        : path(writeInputFile(name, data, size)) {}
    ~InputFile() { std::remove(path.c_str()); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    const std::string path;
};

} // namespace xwemp::fuzz
