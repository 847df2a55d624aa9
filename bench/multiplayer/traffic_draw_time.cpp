// Frame time with 500 other pilots drawn (models, lights, labels) against an
// empty sky, in one run: the plug-in's libraries in the stand-in simulator
// with real OpenGL (Mesa's llvmpipe, offscreen, 1280 x 800), connected to
// stand-in servers flying no pilots and 500 pilots in view ahead (reports
// every 5 s, as the network sends them). Prints percentiles of the whole
// frame and of the model library's renderer, the renderer with labels off and
// with only the data asks, and the heap allocations a steady frame makes.
#include "tests/host/csl/counting_new.h"

#include "bench/multiplayer/ask_every_plane.h"
#include "bench/multiplayer/paced_client.h"
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/csl/csl.h"
#include "plugin/csl/csl_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

using namespace xwemp;
using namespace xwemp::bench;

namespace {

constexpr int kMeasuredFrames = 300;
constexpr int kPilots = 500;
constexpr double kOwnLatitude = 47.449, kOwnLongitude = -122.309, kOwnElevation = 1500;

// The model library's renderer, timed and its allocations counted; or, with
// dataOnly, only the data asks every renderer makes.
struct Meter {
    bool dataOnly = false;
    double ms = 0;
    long long allocations = 0;
};

void meteredRenderer(void* refcon, int, void*) {
    Meter& m = *static_cast<Meter*>(refcon);
    const long long before = counting_new::allocations();
    const auto start = Clock::now();
    if (m.dataOnly) {
        askEveryPlaneOnce();
    } else {
        renderPlanes();
    }
    m.ms = msSince(start);
    m.allocations = counting_new::allocations() - before;
}

struct Sample {
    std::vector<double> frameMs, rendererMs;
    long long rendererAllocations = 0, frameAllocations = 0, framesThatAllocated = 0;
};

struct Run {
    PilotClient& client;
    Meter& meter;
    FramePacer pacer;

    // One frame paced to 60 fps: the simulator's frame (flight loops and
    // drawing), then the plug-in's every-frame loop.
    void frame(Sample* sample) {
        pacer.wait();
        meter.ms = 0;
        meter.allocations = 0;
        const long long before = counting_new::allocations();
        const auto start = Clock::now();
        host::runFrames(1, kFrame);
        const long long drawn = counting_new::allocations() - before;
        client.onFlightLoop();
        if (!sample) return;
        sample->frameMs.push_back(msSince(start));
        sample->rendererMs.push_back(meter.ms);
        sample->rendererAllocations += meter.allocations;
        sample->frameAllocations += drawn;
        if (drawn) ++sample->framesThatAllocated;
    }
    bool framesUntil(const std::function<bool()>& done, double seconds) {
        return bench::framesUntil([this] { frame(nullptr); }, done, seconds);
    }
    bool connectTo(koru::KoruServer& server) {
        return bench::connectTo(client, server, [this] { frame(nullptr); });
    }
    Sample measure() {
        Sample s;
        s.frameMs.reserve(kMeasuredFrames);
        s.rendererMs.reserve(kMeasuredFrames);
        for (int i = 0; i < kMeasuredFrames; ++i)
            frame(&s);
        return s;
    }
};

void print(const char* name, const Sample& s) {
    std::printf("%-24s frame p50 %7.3f p95 %7.3f ms | renderer p50 %7.3f p95 %7.3f ms | "
                "allocations a frame: renderer %.2f, simulator's frame %.2f (%lld of %zu frames)\n",
                name, percentile(s.frameMs, 50), percentile(s.frameMs, 95),
                percentile(s.rendererMs, 50), percentile(s.rendererMs, 95),
                double(s.rendererAllocations) / double(s.frameMs.size()),
                double(s.frameAllocations) / double(s.frameMs.size()), s.framesThatAllocated,
                s.frameMs.size());
}

// 500 pilots spread over the view ahead (north), 400 m to 10 km away, within
// 24 degrees left and right and 12 up and down; a third each the light
// aircraft, the airline's airliner and the plain airliner.
koru::ServerSettings crowdInView() {
    koru::ServerSettings settings;
    constexpr double kPi = 3.141592653589793, kMetresPerDegree = 111320;
    for (int i = 0; i < kPilots; ++i) {
        const double distance = 400 + 9600.0 * i / kPilots;
        const double azimuth = (-24 + 48 * std::fmod(i * 0.618034, 1.0)) * kPi / 180;
        const double elevation = (-12 + 24 * std::fmod(i * 0.381966, 1.0)) * kPi / 180;
        koru::ScriptedPilot p;
        p.callsign = "P" + std::to_string(i);
        p.latitude = kOwnLatitude + distance * std::cos(azimuth) / kMetresPerDegree;
        p.longitude = kOwnLongitude + distance * std::sin(azimuth) /
                                          (kMetresPerDegree * std::cos(kOwnLatitude * kPi / 180));
        p.altitudeFt = int((kOwnElevation + distance * std::tan(elevation)) / 0.3048);
        p.speedKt = 20;
        p.trackDeg = double(i * 7 % 360);
        p.interval = 5;
        settings.pilots.push_back(p);
        const char* type = i % 3 == 0 ? "C172" : i % 3 == 1 ? "A320XWA" : "A320";
        settings.script.push_back(
            {koru::ScriptedLine::OnRegister, 0, "-PD" + p.callsign + ":{CALLSIGN}:" + type});
    }
    return settings;
}

} // namespace

int main() {
    host::ResetOptions options;
    options.withResources = true;
    host::reset(options);
    std::string error;
    if (!host::startOffscreenDrawing(&error)) {
        std::fprintf(stderr, "no offscreen OpenGL: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(host::resourceDir() + "X-Wemp.conf") << "[P2P]\r\nENABLE=0\r\n";
    // In the air, looking north: the pilot's view follows the aircraft.
    host::setDouble("sim/flightmodel/position/elevation", kOwnElevation);
    host::setFloat("sim/flightmodel/position/y_agl", 1000);
    host::setFloat("sim/flightmodel/position/psi", 0);

    koru::KoruServer empty;
    koru::KoruServer busy(crowdInView());
    if (!empty.start() || !busy.start()) {
        std::fprintf(stderr, "servers did not start\n");
        return 1;
    }
    auto client = startedClient();
    Meter meter;
    Run run{*client, meter, {}};

    if (!run.connectTo(empty)) {
        std::fprintf(stderr, "no login on the empty server\n");
        return 1;
    }
    cslSetRenderer(meteredRenderer, &meter);
    run.framesUntil([] { return false; }, 1);
    const Sample none = run.measure();
    client->disconnect();

    if (!run.connectTo(busy)) {
        std::fprintf(stderr, "no login on the busy server\n");
        return 1;
    }
    if (!run.framesUntil([] { return cslCountPlanes() == kPilots; }, 30)) {
        std::fprintf(stderr, "only %d planes registered\n", cslCountPlanes());
        return 1;
    }
    // Every model, texture and display list loaded before measuring.
    run.framesUntil([] { return false; }, 2);
    const Sample drawn = run.measure();
    const int labels = int(std::count_if(
        host::drawnStrings().begin(), host::drawnStrings().end(),
        [](const host::DrawnString& s) { return s.text.size() > 1 && s.text[0] == 'P'; }));
    host::screenshot("traffic-draw-time.png");
    cslDisableLabels();
    const Sample noLabels = run.measure();
    cslEnableLabels();
    meter.dataOnly = true;
    const Sample dataOnly = run.measure();
    const int planes = cslCountPlanes();
    client->disconnect();
    client->stop();
    client.reset();
    busy.stop();
    empty.stop();
    host::stopOffscreenDrawing();

    std::printf("frame time with drawing (llvmpipe, 1280 x 800), %d frames each; %d planes, "
                "%d labels drawn in the last frame of the second run\n",
                kMeasuredFrames, planes, labels);
    print("empty sky", none);
    print("500 drawn", drawn);
    print("500 drawn, no labels", noLabels);
    print("500, data asks only", dataOnly);
    const double renderer = percentile(drawn.rendererMs, 50);
    std::printf("p50 ratios: frame 500 drawn / empty sky %.2f; renderer share of the frame %.0f%%; "
                "labels %.0f%%, data asks %.0f%% of the renderer\n",
                percentile(drawn.frameMs, 50) / percentile(none.frameMs, 50),
                100 * renderer / percentile(drawn.frameMs, 50),
                100 * (renderer - percentile(noLabels.rendererMs, 50)) / renderer,
                100 * percentile(dataOnly.rendererMs, 50) / renderer);
    return 0;
}
