// What both frame-time runs share: the plug-in's client in the stand-in
// simulator, frames paced to 60 a second, the login to a stand-in server and
// the percentiles of what was measured.
#pragma once

#include "plugin/app/pilot_client.h"
#include "sdk/win/platform.h"
#include "tools/koru-server/src/koru_server.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace xwemp::bench {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;

// Holds each frame back until it is due at 60 frames a second; a late frame
// starts the count again rather than running the next ones back to back.
class FramePacer {
  public:
    void wait() {
        std::this_thread::sleep_until(next_);
        next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        if (next_ < Clock::now()) next_ = Clock::now();
    }

  private:
    Clock::time_point next_ = Clock::now();
};

// Runs frame until done holds or seconds have passed; whether done holds.
inline bool framesUntil(const std::function<void()>& frame, const std::function<bool()>& done,
                        double seconds) {
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!done() && Clock::now() < end)
        frame();
    return done();
}

inline std::unique_ptr<PilotClient> startedClient() {
    auto client = std::make_unique<PilotClient>();
    client->setSecretStore(std::make_unique<MemorySecretStore>());
    client->start();
    return client;
}

// Logs in to server, running frames until it has registered the pilot (10 s at most).
inline bool connectTo(PilotClient& client, koru::KoruServer& server,
                      const std::function<void()>& frame) {
    client.connect("TEST1", "123456", "secret", "Jane Pilot EDDF", false, "127.0.0.1",
                   std::to_string(server.port()), false, false);
    return framesUntil(frame, [&] { return client.session().isRegistered(); }, 10);
}

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100 * double(v.size())))];
}

} // namespace xwemp::bench
