// Frame time while new traffic appears: 50 pilots, each with its own OBJ7
// model and 1024 x 1024 PNG textures (day and night), appear in one frame
// ahead of the viewer. Frames are paced to 60 a second in the stand-in
// simulator with real OpenGL (Mesa's llvmpipe, offscreen); the model
// library's draw callback is timed each frame. Prints the worst frame's
// time in the plug-in, its percentiles, and the frames and seconds until
// every pilot's model has been drawn; beside it, the part spent outside the
// renderer (finishing loads: uploads and their bookkeeping) and, as the floor
// under all of it, the same frames once nothing is left to load.
//   new_traffic_frames [RESOLUTION] [--no-labels]
// RESOLUTION is the "planes"/"resolution" preference (default 3, a quarter
// of each side). The stand-in draws labels with glBitmap, which llvmpipe
// makes costly; --no-labels leaves them out.
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/obj7.h"
#include "tests/host/csl/png_writer.h"

#include "XPLMDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace xwemp;
namespace host = xwemp::host;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kPilots = 50;
constexpr int kSide = 1024;
int g_resolution = 3;

Clock::time_point g_callbackStart;
double g_pluginMs = 0;

int startClock(XPLMDrawingPhase, int, void*) {
    g_callbackStart = Clock::now();
    return 1;
}

double g_rendererMs = 0;

void timedRenderer(void*, int, void*) {
    const auto start = Clock::now();
    renderPlanes();
    g_rendererMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int stopClock(XPLMDrawingPhase, int, void*) {
    g_pluginMs = std::chrono::duration<double, std::milli>(Clock::now() - g_callbackStart).count();
    return 1;
}

struct Pilot {
    double east = 0, north = 0;
    char label[8] = {};
};

PlaneDataResult position(CslPlane*, PlaneDataType type, void* record, void* refcon) {
    if (type != kPlaneDataPosition) return kPlaneDataNone;
    const auto* p = static_cast<Pilot*>(refcon);
    auto* out = static_cast<PlanePosition*>(record);
    double altitude = 0;
    host::localToWorld(p->east, 30, -p->north, out->latitude, out->longitude, altitude);
    out->elevation = altitude / 0.3048;
    out->heading = 90;
    std::memcpy(out->label, p->label, sizeof p->label);
    return kPlaneDataNew;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A livery-like picture: bands of colour with fine noise, which compresses
// about as well as a painted texture does.
std::vector<uint8_t> livery(int seed) {
    std::vector<uint8_t> rows(size_t(kSide) * kSide * 3);
    uint32_t r = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            r = r * 1664525u + 1013904223u;
            uint8_t* p = &rows[(size_t(y) * kSide + size_t(x)) * 3];
            p[0] = uint8_t((y / 64 * 40 + seed * 13) + (r >> 29));
            p[1] = uint8_t((x / 128 * 30) + (r >> 28 & 3));
            p[2] = uint8_t(200 - y / 8 + (r >> 30));
        }
    return rows;
}

bool allDrawn(const std::vector<CslPlane*>& planes) {
    for (CslPlane* plane : planes) {
        // The model's own cache entry, compiled into a display list by its
        // first draw.
        const CslModel* m = plane->model;
        if (!m || !m->objTried || m->objIndex < 0) return false;
        const ObjModel* model = objModel(m->objIndex);
        if (!model || model->path != m->path || model->lods.empty() ||
            model->lods[0].displayList == 0)
            return false;
    }
    return true;
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p / 100 * double(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    bool labels = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-labels") == 0)
            labels = false;
        else
            g_resolution = std::atoi(argv[i]);
    }
    host::reset();
    std::string error;
    if (!host::startOffscreenDrawing(&error)) {
        std::fprintf(stderr, "no offscreen OpenGL: %s\n", error.c_str());
        return 1;
    }
    host::setLocalOrigin(0, 0);
    host::setCameraPosition({0, 30, 0, 0, 0, 0, 1});

    const std::string root = host::xplaneDir() + "traffic/";
    const std::string dir = root + "CSL/p/";
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "CSL").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    const std::string airliner = readText(XWEMP_RESOURCES_DIR "/CSL/XW/airliner.obj");
    std::string package = "EXPORT_NAME P\n";
    std::printf("writing %d models with %d x %d day and night textures...\n", kPilots, kSide,
                kSide);
    for (int n = 0; n <= kPilots; ++n) { // the last one for the warm-up
        const std::string name = "m" + std::to_string(n);
        std::string text = airliner;
        text.replace(text.find("\nairliner\n") + 1, 8, name);
        std::ofstream(dir + name + ".obj", std::ios::binary) << text;
        const std::vector<uint8_t> rows = livery(n);
        csl_test::writePng(dir + name + ".png", {kSide, kSide, 2, 8, rows, {}, {}});
        csl_test::writePng(dir + name + "_LIT.png", {kSide, kSide, 2, 8, rows, {}, {}});
        package += "OBJECT P/" + name + ".obj\nAIRLINE A320 " +
                   (n == kPilots ? std::string("W") : "X" + std::to_string(n)) + "\n";
    }
    std::ofstream(dir + "vud_aircraft.txt", std::ios::binary) << package;

    XPLMRegisterDrawCallback(startClock, xplm_Phase_Airplanes, 0, nullptr);
    const std::string r = XWEMP_RESOURCES_DIR "/";
    cslInit((root + "CSL").c_str(), (r + "related.txt").c_str(), (r + "lights.png").c_str(),
            (r + "Doc8643.txt").c_str(), "",
            [](const char*, const char* key, int32_t fallback) -> int32_t {
                return std::string(key) == "resolution" ? g_resolution : fallback;
            },
            nullptr);
    XPLMRegisterDrawCallback(stopClock, xplm_Phase_Airplanes, 0, nullptr);
    if (!labels) cslDisableLabels();
    cslSetRenderer(timedRenderer, nullptr);

    const auto frameLength = std::chrono::microseconds(16667);
    auto next = Clock::now();
    auto pacedFrame = [&] {
        std::this_thread::sleep_until(next);
        next += frameLength;
        if (next < Clock::now()) next = Clock::now();
        g_pluginMs = g_rendererMs = 0;
        host::runFrames(1, 1.0 / 60);
        return g_pluginMs;
    };
    // One pilot first, until drawn: the driver builds its programs for this
    // drawing once (llvmpipe compiles them, hundreds of milliseconds), which
    // is no part of loading.
    Pilot first;
    first.north = 150;
    std::vector<CslPlane*> warm = {cslCreatePlane("A320", "W", "", position, &first)};
    for (int i = 0; i < 600 && !allDrawn(warm); ++i)
        pacedFrame();
    for (int i = 0; i < 30; ++i)
        pacedFrame();
    cslDestroyPlane(warm[0]);
    for (int i = 0; i < 30; ++i) // the empty sky settles
        pacedFrame();

    // Five rows of ten, 200 to 600 m ahead, all in view.
    std::vector<Pilot> pilots(kPilots);
    std::vector<CslPlane*> planes;
    for (int n = 0; n < kPilots; ++n) {
        pilots[size_t(n)].east = (n % 10 - 4.5) * 25;
        pilots[size_t(n)].north = 200 + (n / 10) * 100;
        std::snprintf(pilots[size_t(n)].label, sizeof pilots[size_t(n)].label, "P%d", n);
        planes.push_back(cslCreatePlane("A320", ("X" + std::to_string(n)).c_str(), "", position,
                                        &pilots[size_t(n)]));
    }
    std::vector<double> ms, outside;
    const auto start = Clock::now();
    int frames = 0;
    bool drawn = false;
    while (!drawn && Clock::now() - start < std::chrono::seconds(60)) {
        ms.push_back(pacedFrame());
        outside.push_back(ms.back() - g_rendererMs);
        ++frames;
        drawn = allDrawn(planes);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The same 50 drawn with nothing left to load: the floor under the
    // figures above on this machine.
    std::vector<double> steady;
    for (int i = 0; drawn && i < 180; ++i)
        steady.push_back(pacedFrame());
    for (CslPlane* p : planes)
        cslDestroyPlane(p);
    cslResetForTests();
    host::stopOffscreenDrawing();

    if (!drawn) {
        std::printf("not every model was drawn within 60 s (%d frames)\n", frames);
        return 1;
    }
    std::printf("%d pilots with %d x %d textures appear in one frame (resolution %d, labels "
                "%s): all drawn after %d frames (%.2f s at 60 fps)\n",
                kPilots, kSide, kSide, g_resolution, labels ? "on" : "off", frames, seconds);
    std::printf("model library's draw callback per frame: worst %.2f ms, p50 %.2f, p90 %.2f, "
                "p99 %.2f ms; frames over 16.7 ms: %d\n",
                *std::max_element(ms.begin(), ms.end()), percentile(ms, 50), percentile(ms, 90),
                percentile(ms, 99),
                int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 16.7; })));
    std::printf("  of it outside the renderer (finishing loads): worst %.2f ms, p50 %.2f, p99 "
                "%.2f ms\n",
                *std::max_element(outside.begin(), outside.end()), percentile(outside, 50),
                percentile(outside, 99));
    std::printf("the same 50 drawn, nothing loading (%zu frames): worst %.2f ms, p50 %.2f, p90 "
                "%.2f, p99 %.2f ms\n",
                steady.size(), *std::max_element(steady.begin(), steady.end()),
                percentile(steady, 50), percentile(steady, 90), percentile(steady, 99));
    return 0;
}
