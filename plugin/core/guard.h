#pragma once
// Nothing thrown inside the plug-in may unwind into the simulator.
#include "plugin/core/log.h"

#include <exception>

namespace xwemp {

template <typename R, typename F> R guarded(const char* where, R fallback, F&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        logPrintf("X-Wemp: internal error in %s: %s\r\n", where, e.what());
    } catch (...) {
        logPrintf("X-Wemp: internal error in %s\r\n", where);
    }
    return fallback;
}

template <typename F> void guarded(const char* where, F&& body) noexcept {
    guarded(where, 0, [&] {
        body();
        return 0;
    });
}

} // namespace xwemp
