// The renderer in the stand-in with real OpenGL: TCAS slots, the distance
// limit, the aircraft count, a textured model with its label in pixels, and
// no heap allocation in a steady frame.
#include "tests/host/csl/counting_new.h"

#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/csl/csl_renderer.h"
#include "plugin/csl/csl_state.h"

#include "XPLMCamera.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

// A plane straight north of the local origin, `northMetres` along the local
// frame's -z at `heightMetres` of local y.
struct Traffic {
    double northMetres = 0;
    double heightMetres = 0;
    int radarMode = 2;
    char label[kPlaneLabelSize] = "TEST1";
    bool surfaces = false; // without them, the renderer's defaults
    uint32_t lights = 0;
};

PlaneDataResult traffic(CslPlane*, PlaneDataType type, void* record, void* refcon) {
    const auto* t = static_cast<Traffic*>(refcon);
    if (type == kPlaneDataPosition) {
        auto* p = static_cast<PlanePosition*>(record);
        double altitude = 0;
        host::localToWorld(0, t->heightMetres, -t->northMetres, p->latitude, p->longitude,
                           altitude);
        p->elevation = altitude / 0.3048;
        p->heading = 90;
        std::memcpy(p->label, t->label, sizeof t->label);
        return kPlaneDataNew;
    }
    if (type == kPlaneDataSurfaces && t->surfaces) {
        auto* p = static_cast<PlaneSurfaces*>(record);
        p->gear = 1;
        p->thrust = 0.6f;
        p->lights = t->lights;
        return kPlaneDataNew;
    }
    if (type == kPlaneDataRadar) {
        static_cast<PlaneRadar*>(record)->mode = t->radarMode;
        return kPlaneDataNew;
    }
    return kPlaneDataNone;
}

// Frames until every model and texture asked for has loaded (10 s at most).
void runFramesUntilLoaded() {
    host::runFrames(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cslLoadsUnderWay() > 0 && std::chrono::steady_clock::now() < end)
        host::runFrames(1);
}

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        std::string error;
        ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;
        host::setLocalOrigin(0, 0);
        host::setCameraPosition({0, 30, 0, 0, 0, 0, 1});
        const std::string r = XWEMP_RESOURCES_DIR "/";
        cslInit((r + "CSL").c_str(), (r + "related.txt").c_str(), (r + "lights.png").c_str(),
                (r + "Doc8643.txt").c_str(), "", nullptr, nullptr);
    }
    void TearDown() override {
        for (CslPlane* p : planes)
            cslDestroyPlane(p);
        host::stopOffscreenDrawing();
        cslResetForTests();
    }
    CslPlane* add(Traffic& t, const char* icao) {
        planes.push_back(cslCreatePlane(icao, "", "", traffic, &t));
        return planes.back();
    }
    std::vector<CslPlane*> planes;
};

TEST_F(Renderer, TwentyFivePlanesFillNineteenSlotsNearestFirst) {
    ASSERT_EQ(cslEnable(), "");
    std::vector<Traffic> t(28);
    for (size_t k = 0; k < 25; ++k)
        t[k].northMetres = 3000.0 - 100.0 * double(k); // listed farthest first
    t[25].northMetres = 74127.0;                       // inside 40 nm, beyond visibility
    t[26].northMetres = 74128.0;                       // beyond 40 nm: skipped entirely
    t[27].northMetres = 500.0;
    t[27].radarMode = 0; // standby: drawn, not on TCAS
    for (Traffic& one : t)
        add(one, "ZZZZ"); // no model: the simulator's first slot aircraft is drawn
    host::runFrames(1);

    EXPECT_EQ(host::drawnAircraft().size(), 26u); // 25 + the standby one
    for (const auto& a : host::drawnAircraft())
        EXPECT_EQ(a.planeIndex, 1);
    // The nearest 19 TCAS-visible planes, nearest first: 600 m, 700 m, ...
    EXPECT_NEAR(host::getDouble("sim/multiplayer/position/plane1_z"), -600.0, 0.5);
    EXPECT_NEAR(host::getDouble("sim/multiplayer/position/plane19_z"), -2400.0, 0.5);
    EXPECT_EQ(cslActiveAircraftCount(), 20);

    // Only the far plane on TCAS: one slot written, count 2.
    for (size_t k = 0; k < 28; ++k)
        t[k].northMetres = k == 25 ? 74127.0 : 90000.0;
    host::runFrames(1);
    EXPECT_TRUE(host::drawnAircraft().empty());
    EXPECT_NEAR(host::getDouble("sim/multiplayer/position/plane1_z"), -74127.0, 1.0);
    EXPECT_EQ(cslActiveAircraftCount(), 2);
}

TEST_F(Renderer, ATexturedModelAheadGivesPixelsWhereItProjects) {
    Traffic ahead;
    ahead.northMetres = 120;
    ahead.heightMetres = 30;
    std::strcpy(ahead.label, "XWA123");
    add(ahead, "A320");
    ASSERT_NE(planes[0]->model, nullptr);
    runFramesUntilLoaded();
    // Not only the first frame: what one frame leaves must not hide the next.
    host::runFrames(3);
    const host::Pixel empty = host::readPixel(5, 5);
    (void)empty;
    // The viewport's centre is where the plane projects (straight ahead).
    const host::Pixel centre = host::readPixel(640, 400);
    const host::Pixel sky = host::readPixel(640, 780);
    EXPECT_TRUE(centre.r != sky.r || centre.g != sky.g || centre.b != sky.b);
    // Its label sits 10 pixels above, yellowish for a plane this close.
    bool labelled = false;
    for (const auto& s : host::drawnStrings())
        if (s.text == "XWA123") {
            labelled = true;
            EXPECT_NEAR(s.x, 640, 2);
            EXPECT_NEAR(s.y, 410, 2);
            EXPECT_GT(s.color[0], 0.95f);
            EXPECT_LT(s.color[2], 0.05f);
        }
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(host::screenshot(std::string(XWEMP_BINARY_DIR) + "/csl-model-ahead.png"));
}

// The built-in renderer with its heap allocations counted.
long long g_rendererAllocations = 0;
void countingRenderer(void*, int, void*) {
    const long long before = counting_new::allocations();
    renderPlanes();
    g_rendererAllocations += counting_new::allocations() - before;
}

TEST_F(Renderer, ASteadyFrameWithDrawnTrafficAllocatesNothing) {
    // Airliners, light aircraft and planes without a model, near (full
    // detail) and far, one behind the camera and one beyond 40 nm; half with
    // every light on, the rest with the default beacon and navigation lights.
    std::vector<Traffic> t(26);
    const char* types[] = {"A320", "C172", "ZZZZ"};
    for (size_t k = 0; k < t.size(); ++k) {
        t[k].northMetres = 150.0 + 400.0 * double(k);
        t[k].heightMetres = 30.0 + double(k);
        std::snprintf(t[k].label, sizeof t[k].label, "XW%zu", k);
        t[k].surfaces = k % 2 == 0;
        t[k].lights = kLightBeacon | kLightStrobe | kLightNavigation | kLightLanding;
    }
    t[24].northMetres = -500;
    t[25].northMetres = 80000;
    for (size_t k = 0; k < t.size(); ++k)
        add(t[k], types[k % 3]);
    cslSetRenderer(countingRenderer, nullptr);
    // Models, textures and display lists load in the first frames.
    runFramesUntilLoaded();
    host::runFrames(3);
    ASSERT_TRUE(host::screenShows("XW0"));
    ASSERT_TRUE(host::screenShows("XW23"));
    ASSERT_FALSE(host::drawnAircraft().empty());
    g_rendererAllocations = 0;
    // Planes move and their lights flash from frame to frame.
    for (int frame = 0; frame < 10; ++frame) {
        for (Traffic& one : t)
            one.northMetres += 3;
        host::runFrames(1);
    }
    EXPECT_EQ(g_rendererAllocations, 0);
}

TEST(RendererMaths, LightPatternsAndSizes) {
    const uint32_t beacon = kLightBeacon, strobe = kLightStrobe;
    const auto p = [](int n) { return uint32_t(n) << kLightPatternShift; };
    struct Case {
        uint32_t lights;
        int t;
        bool beacon, strobe;
    } cases[] = {
        {beacon | strobe, 119, true, false},
        {beacon | strobe, 120, false, false},
        {beacon | strobe, 79, true, true},
        {beacon | p(1), 241, true, false},
        {beacon | p(1), 240, false, false},
        {strobe | p(1), 339, false, true},
        {beacon | p(2), 899, true, false},
        {strobe | p(2), 1999, false, true},
        {p(2), 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beaconOn(c.lights, c.t), c.beacon) << c.lights << " " << c.t;
        EXPECT_EQ(strobeOn(c.lights, c.t), c.strobe) << c.lights << " " << c.t;
    }
    float c = 0, d = 0;
    lightScale(1852, 60, 1, c, d);
    EXPECT_NEAR(c, 1.0f, 1e-3);
    EXPECT_NEAR(d, 11.0f, 1e-2);
    lightScale(3.6f / 0.000539956803f, 60, 1, c, d);
    EXPECT_NEAR(d, 37.0f, 0.05);
    lightScale(3.61f / 0.000539956803f, 60, 1, c, d);
    EXPECT_NEAR(d, 6.7f * 3.61f + 12, 0.05);

    const LightSprite landing = lightSprite(55, 55, 55, kLightLanding, false, false, 0, 10);
    EXPECT_TRUE(landing.on);
    EXPECT_NEAR(landing.rgba[3], 0.706f, 1e-3);
    EXPECT_NEAR(lightSprite(55, 55, 55, kLightLanding, false, false, 20, 10).rgba[3], 0, 1e-3);
    const LightSprite fixed = lightSprite(5, 0, 0, kLightNavigation, false, false, 1, 10);
    EXPECT_TRUE(fixed.on);
    EXPECT_FLOAT_EQ(fixed.rgba[0], 0.5f);
    EXPECT_FLOAT_EQ(fixed.halfSize, 5);
    EXPECT_FALSE(lightSprite(11, 11, 11, 0, true, true, 1, 10).on);
    EXPECT_TRUE(lightSprite(33, 33, 33, 0, true, false, 1, 10).on);
    EXPECT_FLOAT_EQ(lightSprite(44, 44, 44, 0, false, true, 1, 15).halfSize, 10);
}

} // namespace
