// The downloaded server list and its version line: every line of the file and
// the file as a whole. Whatever is accepted is a host name and a popup item
// that cannot break the popup.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/network/server_list.h"
#include "tests/unit/core/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        xwemp::ServerEntry entry;
        if (xwemp::parseServerLine(line, entry) && !xwemp::isValidServerHost(entry.host))
            std::abort();
        const double version = xwemp::parseVersionLine(line);
        if (version != version) std::abort(); // NaN
        start = end + 1;
    }
    const xwemp::fuzz::InputFile file("serverlist.txt", data, size);
    for (bool check : {false, true}) {
        xwemp::ServerList list;
        bool versionHandled = false;
        bool newVersion = false;
        list.parseFile(file.path, check, versionHandled, newVersion);
        for (const xwemp::ServerEntry& e : list.entries())
            if (!xwemp::isValidServerHost(e.host)) std::abort();
    }
    return 0;
}
