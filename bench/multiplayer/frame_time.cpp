// The plug-in's share of a 60 fps frame with 500 other pilots against none,
// in one run: the plug-in's libraries in the stand-in simulator, connected to
// stand-in servers, one flying no pilots and one flying 500 (reports every
// 5 s, as the network sends them). Each frame asks every plane's position,
// surfaces and transponder as the model library's renderer does. Prints the
// percentiles of the plug-in's time per frame.
#include "bench/multiplayer/ask_every_plane.h"
#include "bench/multiplayer/paced_client.h"
#include "host/host.h"
#include "plugin/csl/csl.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace xwemp;
using namespace xwemp::bench;

namespace {

constexpr int kMeasuredFrames = 600;

void askEveryPlane(void*, int, void*) {
    askEveryPlaneOnce();
}

struct Run {
    PilotClient& client;
    FramePacer pacer;

    // One paced frame; returns the plug-in's time in it (milliseconds).
    double frame() {
        pacer.wait();
        const auto start = Clock::now();
        host::runFrames(1, kFrame);
        client.onFlightLoop();
        return msSince(start);
    }
    bool framesUntil(const std::function<bool()>& done, double seconds) {
        return bench::framesUntil([this] { frame(); }, done, seconds);
    }
    bool connectTo(koru::KoruServer& server) {
        return bench::connectTo(client, server, [this] { frame(); });
    }
    std::vector<double> measure() {
        std::vector<double> times;
        for (int i = 0; i < kMeasuredFrames; ++i)
            times.push_back(frame());
        return times;
    }
};

void print(const char* name, const std::vector<double>& t) {
    const double budget = kFrame * 1000;
    std::printf("%-12s frames %zu  p50 %.3f ms (%.2f%%)  p95 %.3f ms (%.2f%%)  p99 %.3f ms "
                "(%.2f%%)  max %.3f ms\n",
                name, t.size(), percentile(t, 50), 100 * percentile(t, 50) / budget,
                percentile(t, 95), 100 * percentile(t, 95) / budget, percentile(t, 99),
                100 * percentile(t, 99) / budget, percentile(t, 100));
}

} // namespace

int main() {
    // Multiplayer starts only when the model library finds its type list,
    // related types and CSL folder.
    host::ResetOptions options;
    options.withResources = true;
    host::reset(options);
    std::ofstream(host::resourceDir() + "X-Wemp.conf") << "[P2P]\r\nENABLE=0\r\n";
    koru::KoruServer empty;
    koru::ServerSettings crowded;
    for (int i = 0; i < 500; ++i)
        crowded.pilots.push_back({"P" + std::to_string(i), 46 + (i % 25) * 0.05,
                                  -123 + (i / 25) * 0.05, 3000 + i * 60, double(120 + i % 200),
                                  double(i * 7 % 360), 5});
    koru::KoruServer busy(crowded);
    if (!empty.start() || !busy.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    auto client = startedClient();
    Run run{*client, {}};

    if (!run.connectTo(empty)) {
        std::fprintf(stderr, "no login on the empty server\n");
        return 1;
    }
    cslSetRenderer(askEveryPlane, nullptr);
    run.framesUntil([] { return false; }, 1);
    const std::vector<double> none = run.measure();
    client->disconnect();

    if (!run.connectTo(busy)) {
        std::fprintf(stderr, "no login on the busy server\n");
        return 1;
    }
    if (!run.framesUntil([] { return cslCountPlanes() == 500; }, 30)) {
        std::fprintf(stderr, "only %d planes registered\n", cslCountPlanes());
        return 1;
    }
    const std::vector<double> crowd = run.measure();
    const int planes = cslCountPlanes();
    client->disconnect();
    client->stop();
    client.reset();
    busy.stop();
    empty.stop();

    std::printf("plug-in time per frame (budget %.3f ms at 60 fps), %d planes in the second run\n",
                kFrame * 1000, planes);
    print("no pilots", none);
    print("500 pilots", crowd);
    std::printf("p50 ratio 500/none: %.2f\n", percentile(crowd, 50) / percentile(none, 50));
    return 0;
}
