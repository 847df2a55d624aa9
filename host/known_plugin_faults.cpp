// Faults of the plug-in that the strict host found and that are not mended
// yet. Each is still recorded (toleratedPluginFaults) but lets the call go
// through as before, so the rest of the suite keeps testing what it tests.
// XWEMP_HOST_STRICT=1 in the environment ignores this list. When a fault is
// mended, its line goes.
#include "host/state.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace xwemp::host {

namespace {

// Empty: every fault found so far is mended. A new entry is the fault's
// host error text, exactly.
const std::vector<std::string>& knownFaults() {
    static const std::vector<std::string> faults;
    return faults;
}

} // namespace

bool isKnownPluginFault(const std::string& text) {
    const char* strict = std::getenv("XWEMP_HOST_STRICT");
    if (strict && std::strcmp(strict, "0") != 0) return false;
    for (const std::string& fault : knownFaults())
        if (text == fault) return true;
    return false;
}

} // namespace xwemp::host
