// The model library's plane list, its per-frame data cache and its start.
#include "host/host.h"
#include "plugin/csl/csl_state.h"

#include "XPLMDisplay.h"
#include "XPLMPlanes.h"
#include "XPLMPlugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class CslTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
    }
    void TearDown() override { cslResetForTests(); }
};

// A data source whose answers the test sets, counting the questions.
struct Source {
    PlaneDataResult answer = kPlaneDataNew;
    int asked = 0;
    double latitude = 12.5;
    int32_t writeSize = 0; // written into the record's size field when not 0
};

PlaneDataResult sourceCallback(CslPlane*, PlaneDataType type, void* record, void* refcon) {
    auto* source = static_cast<Source*>(refcon);
    ++source->asked;
    if (type == kPlaneDataPosition) {
        auto* p = static_cast<PlanePosition*>(record);
        p->latitude = source->latitude;
        if (source->writeSize) p->size = source->writeSize;
    }
    return source->answer;
}

std::vector<std::pair<CslPlane*, int>> g_events;
void observer(CslPlane* plane, int event, void*) {
    g_events.push_back({plane, event});
}

TEST_F(CslTest, CreateChangeDestroyAndStaleHandles) {
    g_events.clear();
    cslAddPlaneObserver(observer, nullptr);
    Source source;
    CslPlane* a = cslCreatePlane("B738", "DLH", "", sourceCallback, &source);
    CslPlane* b = cslCreatePlane("A320", "", "", sourceCallback, &source);
    ASSERT_EQ(cslCountPlanes(), 2);
    EXPECT_EQ(cslGetNthPlane(0), a);
    EXPECT_EQ(cslGetNthPlane(1), b);
    EXPECT_EQ(cslGetNthPlane(-1), nullptr);
    EXPECT_EQ(cslGetNthPlane(cslCountPlanes()), nullptr);
    EXPECT_EQ(a->icao, "B738");
    EXPECT_EQ(a->model, nullptr); // no package matches

    cslChangePlaneModel(a, "B744", "BAW", "NEW01");
    char icao[8] = {}, livery[3] = {};
    cslGetPlaneIcaoAndLivery(a, icao, livery, 3);
    EXPECT_STREQ(icao, "B7"); // cut to the buffer
    cslGetPlaneIcaoAndLivery(a, nullptr, livery, sizeof livery);
    EXPECT_STREQ(livery, "NE");

    cslDestroyPlane(a);
    ASSERT_EQ(cslCountPlanes(), 1);
    EXPECT_EQ(cslGetNthPlane(0), b);
    EXPECT_EQ(cslFindPlane(a), nullptr);
    // A stale handle changes nothing and tells nobody.
    const size_t events = g_events.size();
    cslDestroyPlane(a);
    cslChangePlaneModel(a, "C172", "", "");
    PlanePosition p;
    EXPECT_EQ(cslGetPlaneData(a, kPlaneDataPosition, &p), -1);
    EXPECT_EQ(g_events.size(), events);
    const std::vector<std::pair<CslPlane*, int>> expected = {{a, kCslPlaneCreated},
                                                             {b, kCslPlaneCreated},
                                                             {a, kCslPlaneModelChanged},
                                                             {a, kCslPlaneDestroyed}};
    EXPECT_EQ(g_events, expected);

    cslRemovePlaneObserver(observer, nullptr);
    cslDestroyPlane(b);
    EXPECT_EQ(g_events.size(), events);
    EXPECT_EQ(cslCountPlanes(), 0);
}

TEST_F(CslTest, CacheAsksAgainOnlyWhileTheAnswerWasNotNew) {
    Source source;
    CslPlane* plane = cslCreatePlane("A320", "", "", sourceCallback, &source);
    host::runFrames(1);
    const int frame = host::cycleNumber();
    PlanePosition p;

    for (PlaneDataResult answer : {kPlaneDataNone, kPlaneDataUnchanged}) {
        source = Source();
        source.answer = answer;
        EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), -1);
        EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), -1);
        EXPECT_EQ(source.asked, 2) << answer;
    }

    source = Source();
    EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), frame);
    EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), frame);
    EXPECT_EQ(source.asked, 1);
    EXPECT_DOUBLE_EQ(p.latitude, 12.5);
    // Each type has its own cache.
    PlaneRadar radar;
    EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataRadar, &radar), frame);
    EXPECT_EQ(source.asked, 2);
    EXPECT_EQ(cslGetPlaneData(plane, PlaneDataType(3), &radar), -1);

    // Next frame: asked again; "unchanged" keeps the cached record and frame.
    host::runFrames(1);
    source.answer = kPlaneDataUnchanged;
    source.latitude = 99; // written but not announced
    EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), frame);
    EXPECT_EQ(cslGetPlaneData(plane, kPlaneDataPosition, &p), frame);
    EXPECT_EQ(source.asked, 4);
    cslDestroyPlane(plane);
}

TEST_F(CslTest, CopyTakesTheSmallerSizeNeverNegativeNeverBeyondTheRecord) {
    Source source;
    CslPlane* plane = cslCreatePlane("A320", "", "", sourceCallback, &source);
    struct Case {
        int32_t callerSize;
        int32_t cacheSize; // what the callback leaves in the cache's size field
        size_t copied;
    } cases[] = {{80, 0, 80}, {12, 0, 12},     {200, 0, 80}, {-5, 0, 0},
                 {0, 0, 0},   {200, 1000, 80}, {200, -1, 0}};
    for (const Case& c : cases) {
        host::runFrames(1);
        source.writeSize = c.cacheSize;
        unsigned char buffer[256];
        std::memset(buffer, 0xEE, sizeof buffer);
        std::memcpy(buffer, &c.callerSize, sizeof c.callerSize);
        unsigned char before[sizeof buffer];
        std::memcpy(before, buffer, sizeof buffer);
        cslGetPlaneData(plane, kPlaneDataPosition, buffer);
        size_t touched = 0;
        for (size_t i = 0; i < sizeof buffer; ++i)
            if (buffer[i] != before[i]) touched = i + 1;
        EXPECT_LE(touched, c.copied) << c.callerSize << " " << c.cacheSize;
        if (c.copied >= sizeof(PlanePosition)) {
            PlanePosition p;
            std::memcpy(&p, buffer, sizeof p);
            EXPECT_DOUBLE_EQ(p.latitude, 12.5);
        }
        if (c.copied == 12) {
            int32_t size = 0;
            std::memcpy(&size, buffer, sizeof size);
            EXPECT_EQ(size, 80); // the cache's size, whatever the caller had
        }
        // Restore the cache's own size for the next case.
        plane->positionCache.record.size = 80;
    }
    cslDestroyPlane(plane);
}

int g_renders = 0;
void countingRenderer(void*, int, void*) {
    ++g_renders;
}

TEST_F(CslTest, InitRunsOncePerProcessAndDrawsEachFrameOnce) {
    // Missing lists and packages are problems; the library is still started.
    EXPECT_EQ(cslInit("/none/CSL", "/none/related.txt", "/none/lights.png", "/none/Doc8643.txt",
                      "A320", nullptr, nullptr),
              kCslInitProblems);
    EXPECT_EQ(cslState().defaultIcao, "A320");
    // The second call answers with the first result and registers nothing.
    EXPECT_EQ(cslInit("", "", "", "", "B738", nullptr, nullptr), kCslInitProblems);
    EXPECT_EQ(cslState().defaultIcao, "A320");
    g_renders = 0;
    cslSetRenderer(countingRenderer, nullptr);
    host::runFrames(3);
    EXPECT_EQ(g_renders, 3);
    cslSetRenderer(nullptr, nullptr);
    host::runFrames(1);
    EXPECT_EQ(g_renders, 3);

    // The stored result holds for a failure too.
    cslState().initResult = kCslInitProblems;
    EXPECT_EQ(cslInit("", "", "", "", "A320", nullptr, nullptr), kCslInitProblems);
}

TEST_F(CslTest, EnableTakesTheSlotsAndLoadSlotModelsRestoresThem) {
    auto package = std::make_unique<CslPackage>();
    package->name = "TEST";
    for (const char* file : {"/csl/a.acf", "", "/csl/b.acf"}) {
        auto model = std::make_unique<CslModel>();
        model->kind = *file ? 0 : 1; // an OBJ model takes no slot
        model->path = file;
        package->models.push_back(std::move(model));
    }
    cslState().packages.push_back(std::move(package));

    ASSERT_EQ(cslEnable(), "");
    const std::vector<std::string> slots = {"", "/csl/a.acf", "/csl/b.acf"};
    EXPECT_EQ(cslSlotModels(), slots);
    EXPECT_EQ(cslState().packages[0]->models[0]->slot, 1);
    EXPECT_EQ(cslState().packages[0]->models[1]->slot, -1);
    EXPECT_EQ(cslState().packages[0]->models[2]->slot, 2);
    int total = 0, active = 0;
    XPLMPluginID controller = -1;
    XPLMCountAircraft(&total, &active, &controller);
    EXPECT_EQ(controller, XPLMGetMyID());
    EXPECT_EQ(active, 1);
    char file[256], path[512];
    XPLMGetNthAircraftModel(2, file, path);
    EXPECT_STREQ(path, "/csl/b.acf");
    XPLMGetNthAircraftModel(0, file, path);
    EXPECT_STRNE(path, ""); // the user's aircraft stays

    XPLMSetAircraftModel(1, "/other/x.acf");
    cslLoadSlotModels();
    XPLMGetNthAircraftModel(1, file, path);
    EXPECT_STREQ(path, "/csl/a.acf");
    XPLMGetNthAircraftModel(3, file, path);
    EXPECT_STREQ(path, ""); // beyond the library's slots: untouched
}

TEST_F(CslTest, GaugesSeeTheMultiplayerCountOnlyWhileTheyDraw) {
    cslInit("", "", "", "", "A320", nullptr, nullptr);
    ASSERT_EQ(cslEnable(), "");
    cslSetActiveAircraftCount(4);
    static int seenInGauges = 0;
    XPLMRegisterDrawCallback(
        [](XPLMDrawingPhase, int, void*) {
            int total = 0;
            XPLMPluginID c = 0;
            XPLMCountAircraft(&total, &seenInGauges, &c);
            return 1;
        },
        xplm_Phase_Gauges, 1, nullptr);
    host::runFrames(1);
    EXPECT_EQ(seenInGauges, 4);
    int total = 0, active = 0;
    XPLMPluginID controller = 0;
    XPLMCountAircraft(&total, &active, &controller);
    EXPECT_EQ(active, 1);
}

} // namespace
