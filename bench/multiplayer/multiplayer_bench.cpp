// One frame of other pilots: the manager's update and the model library's
// position, surfaces and transponder questions for every plane, beside
// copying the same records. Compare the two medians:
//   multiplayer_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include "host/host.h"
#include "plugin/core/nav_helpers.h"
#include "plugin/multiplayer/multiplayer_manager.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace xwemp;

namespace {

constexpr int kPilots = 500;

struct Traffic {
    MultiplayerManager mp;
    uint32_t clock = 10000000;
    float elapsed = 10;
    int frame = 1;

    Traffic() {
        host::reset();
        cslResetForTests();
        auto& h = mp.hooks();
        h.microseconds = [this] { return clock; };
        h.elapsedSeconds = [this] { return elapsed; };
        h.frameCounter = [this] { return frame; };
        h.tagging = [] { return true; };
        mp.enable();
        const std::string attitude = std::to_string(packAttitude(2, -5, 135, false));
        for (int report = 0; report < 3; ++report) {
            for (int i = 0; i < kPilots; ++i) {
                const std::string lat = std::to_string(40 + i * 0.01 - report * 0.003);
                const std::string lon = std::to_string(-100 + i * 0.01 + report * 0.003);
                mp.handleServerPacket(Packet("@N:P" + std::to_string(i) + ":2000:7:" + lat + ":" +
                                             lon + ":12000:300:" + attitude + ":0"));
            }
            clock += 5000000;
            elapsed += 5;
        }
    }
    ~Traffic() {
        mp.removeAllPilots();
        cslResetForTests();
    }
};

void BM_PilotsFrame(benchmark::State& state) {
    Traffic traffic;
    if (cslCountPlanes() != kPilots) state.SkipWithError("pilots not registered");
    PlanePosition position;
    PlaneSurfaces surfaces;
    PlaneRadar radar;
    int64_t fresh = 0, frames = 0;
    for (auto _ : state) {
        // A new frame a 60th of a second on; XPLMGetCycleNumber follows the host.
        host::runFrames(1, 1.0 / 60);
        // The simulator's seconds stand still so that the 30-s silence never
        // removes the pilots; the microsecond clock runs on.
        traffic.clock += 16667;
        ++traffic.frame;
        traffic.mp.update();
        for (int n = 0; n < kPilots; ++n) {
            CslPlane* plane = cslGetNthPlane(n);
            if (cslGetPlaneData(plane, kPlaneDataPosition, &position) == host::cycleNumber())
                ++fresh;
            cslGetPlaneData(plane, kPlaneDataSurfaces, &surfaces);
            cslGetPlaneData(plane, kPlaneDataRadar, &radar);
        }
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(surfaces);
        benchmark::DoNotOptimize(radar);
        ++frames;
    }
    // Positions newly extrapolated per frame: every pilot's, or the figure
    // measures nothing.
    state.counters["new_positions"] = frames ? double(fresh) / double(frames) : 0;
}

// The stand-in simulator's own frame (the frame counter moves with it), to
// take out of the figure above.
void BM_HostFrame(benchmark::State& state) {
    Traffic traffic;
    for (auto _ : state)
        host::runFrames(1, 1.0 / 60);
}

// The floor: the same 500 records copied.
void BM_CopyRecords(benchmark::State& state) {
    struct Records {
        PlanePosition position;
        PlaneSurfaces surfaces;
        PlaneRadar radar;
    };
    std::vector<Records> from(kPilots), to(kPilots);
    for (int n = 0; n < kPilots; ++n)
        from[size_t(n)].position.latitude = n;
    for (auto _ : state) {
        for (size_t n = 0; n < from.size(); ++n) {
            to[n].position = from[n].position;
            to[n].surfaces = from[n].surfaces;
            to[n].radar = from[n].radar;
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(to.data());
    }
}

BENCHMARK(BM_PilotsFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyRecords)->Unit(benchmark::kMicrosecond);

} // namespace
