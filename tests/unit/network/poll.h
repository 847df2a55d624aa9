#pragma once
// Bounded polling for tests: never a fixed sleep.
#include <chrono>
#include <thread>

namespace xwemp::test {

template <class Condition>
bool pollUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace xwemp::test
