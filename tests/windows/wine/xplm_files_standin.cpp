// The few simulator functions that the plug-in's file readers call, in a DLL
// named like the simulator's, so a test program links the plug-in's libraries
// as they are. Every other simulator function is exported too (the build
// writes one stub each) and stops the program by name when called.
#include "XPLMUtilities.h"
#include "sdk/win/utf8_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using xwemp::platform::narrow;
using xwemp::platform::widen;

[[noreturn]] void notOffered(const char* name) {
    std::fprintf(stderr, "the test called %s, which this stand-in does not offer\n", name);
    std::abort();
}

void XPLMDebugString(const char* text) {
    if (text) std::fputs(text, stderr);
}

void XPLMGetVersions(int* xplane, int* xplm, XPLMHostApplicationID* host) {
    if (xplane) *xplane = 12000;
    if (xplm) *xplm = kXPLM_Version;
    if (host) *host = xplm_Host_XPlane;
}

// The simulator takes and gives UTF-8 paths; lists files and folders by name,
// sorted, without "." and "..".
int XPLMGetDirectoryContents(const char* folder, int first, char* names, int namesSize,
                             char** indices, int indexCount, int* total, int* returned) {
    std::vector<std::string> entries;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(widen(std::string(folder) + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") entries.push_back(narrow(name));
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    std::sort(entries.begin(), entries.end());
    int given = 0;
    int used = 0;
    for (size_t i = size_t(std::max(first, 0)); i < entries.size(); ++i) {
        const int size = int(entries[i].size()) + 1;
        if (given + 1 >= indexCount || used + size > namesSize) break;
        std::memcpy(names + used, entries[i].c_str(), size_t(size));
        if (indices) indices[given] = names + used;
        used += size;
        ++given;
    }
    if (indices && given < indexCount) indices[given] = nullptr;
    if (total) *total = int(entries.size());
    if (returned) *returned = given;
    return size_t(std::max(first, 0)) + size_t(given) >= entries.size() ? 1 : 0;
}
