// Models and textures loaded on the model library's thread: the same models
// as the synchronous load, a plane drawn in the frame its model is ready,
// failures as before, and loads pending when the plug-in stops.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "png_writer.h"

#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/core/log.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/obj7.h"

#include "XPLMDisplay.h"
#include "XPLMUtilities.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A plane `north` metres ahead of the camera, level with it.
struct Traffic {
    double north = 120;
};

PlaneDataResult traffic(CslPlane*, PlaneDataType type, void* record, void* refcon) {
    if (type != kPlaneDataPosition) return kPlaneDataNone;
    const auto* t = static_cast<Traffic*>(refcon);
    auto* p = static_cast<PlanePosition*>(record);
    double altitude = 0;
    host::localToWorld(0, 30, -t->north, p->latitude, p->longitude, altitude);
    p->elevation = altitude / 0.3048;
    p->heading = 90;
    std::strcpy(p->label, "XW1");
    return kPlaneDataNew;
}

int g_resolution = 5;

class AsyncLoads : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        setLogSink(&XPLMDebugString);
        std::string error;
        ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;
        host::setLocalOrigin(0, 0);
        host::setCameraPosition({0, 30, 0, 0, 0, 0, 1});
        root = host::xplaneDir() + "async/";
        ::mkdir(root.c_str(), 0755);
        ::mkdir((root + "CSL").c_str(), 0755);
        ::mkdir((root + "CSL/p").c_str(), 0755);
        dir = root + "CSL/p/";
        airliner = readText(XWEMP_RESOURCES_DIR "/CSL/XW/airliner.obj");
        g_resolution = 5;
    }
    void TearDown() override {
        for (CslPlane* p : planes)
            cslDestroyPlane(p);
        host::stopOffscreenDrawing();
        cslResetForTests();
        setLogSink(nullptr);
    }
    // An airliner model named `name` with its own texture, of side pixels.
    void model(const std::string& name, int side, bool lit = false) {
        std::string text = airliner;
        const size_t at = text.find("\nairliner\n");
        text.replace(at + 1, 8, name);
        writeText(dir + name + ".obj", text);
        std::vector<uint8_t> rows(size_t(side) * size_t(side) * 3);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = uint8_t(i * 7 + name.size());
        csl_test::writePng(dir + name + ".png", {side, side, PNG_COLOR_TYPE_RGB, 8, rows});
        if (lit)
            csl_test::writePng(dir + name + "_LIT.png", {side, side, PNG_COLOR_TYPE_RGB, 8, rows});
    }
    void init(const std::string& packageText) {
        writeText(dir + "vud_aircraft.txt", "EXPORT_NAME P\n" + packageText);
        const std::string r = XWEMP_RESOURCES_DIR "/";
        cslInit((root + "CSL").c_str(), (r + "related.txt").c_str(), (r + "lights.png").c_str(),
                (r + "Doc8643.txt").c_str(), "",
                [](const char*, const char* key, int32_t fallback) -> int32_t {
                    return std::string(key) == "resolution" ? g_resolution : fallback;
                },
                nullptr);
    }
    CslPlane* add(Traffic& t, const char* icao) {
        planes.push_back(cslCreatePlane(icao, "", "", traffic, &t));
        return planes.back();
    }
    CslModel& modelOf(CslPlane* plane) { return *const_cast<CslModel*>(plane->model); }
    // Frames until nothing is loading (10 s at most); how many ran.
    int framesUntilLoaded() {
        int frames = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            host::runFrames(1);
            ++frames;
        } while (cslLoadsUnderWay() > 0 && std::chrono::steady_clock::now() < end);
        return frames;
    }
    // Whether the screen's centre, where a plane ahead projects, differs
    // from the empty sky's frame.
    bool centreShowsAPlane() const {
        const host::Pixel c = host::readPixel(640, 400);
        return c.r != empty.r || c.g != empty.g || c.b != empty.b;
    }
    void rememberTheEmptyCentre() {
        host::runFrames(1);
        empty = host::readPixel(640, 400);
    }

    std::string root, dir, airliner;
    host::Pixel empty{0, 0, 0};
    std::vector<CslPlane*> planes;
};

// The same file through both roads gives the same levels, lights and
// textures: read at once by loadObjModel, or on the loading thread.
TEST_F(AsyncLoads, ObjModelsEqualTheSynchronousLoad) {
    const std::string header = "I\n700\nOBJ\ntex\n";
    csl_test::writePng(dir + "tex.png", {4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(48, 9)});
    const std::vector<std::string> bodies = {
        "light\n1 2 3 11 11 11\nATTR_LOD 0 1000\nquad_strip 6\n0 0 0 0 0  0 1 0 0 0\n"
        "1 0 0 0 0  1 1 0 0 0\n2 0 0 0 0  2 1 0 0 0\nATTR_LOD 1000 5000\n"
        "tri_fan 4\n0 0 0 0 0\n1 0 0 0 0\n1 1 0 0 0\n0 1 0 0 0\n",
        "tri\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\ntri\n0 0 0 1 1\n0 0 1 0 0\n1 0 0 0 0\n",
        "tri\n0 0 0 0 0  1 0 0 0 0\n0 1 0 0 0  1 1 0 0 0\n0 0 1 0 0\n",
        "quad\n0 0 0 0 0\n", // cut short: the file ends the vertices
        "tri\nbroken\n",     // fails
    };
    // The model's texture sits beside it; the night texture is missing.
    for (size_t n = 0; n < bodies.size(); ++n) {
        writeText(dir + "s" + std::to_string(n) + ".obj", header + bodies[n]);
        writeText(dir + "a" + std::to_string(n) + ".obj", header + bodies[n]);
        const int sync = loadObjModel(dir + "s" + std::to_string(n) + ".obj");
        int async = -2;
        requestObjModel(dir + "a" + std::to_string(n) + ".obj",
                        [&async](int index) { async = index; });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (async == -2 && std::chrono::steady_clock::now() < end) {
            host::runFrames(1);
            pumpCslLoads(); // no draw callback registered in this test
        }
        ASSERT_NE(async, -2) << n;
        if (sync == -1) {
            EXPECT_EQ(async, -1) << n;
            continue;
        }
        ASSERT_GE(async, 0) << n;
        const ObjModel& s = *objModel(sync);
        const ObjModel& a = *objModel(async);
        EXPECT_EQ(a.path, dir + "a" + std::to_string(n) + ".obj");
        EXPECT_NE(a.textureId, 0) << n;
        EXPECT_EQ(a.textureId, s.textureId) << n; // one texture for one file
        EXPECT_EQ(a.litTextureId, 0) << n;
        ASSERT_EQ(a.lods.size(), s.lods.size()) << n;
        for (size_t l = 0; l < s.lods.size(); ++l) {
            EXPECT_EQ(a.lods[l].nearDistance, s.lods[l].nearDistance);
            EXPECT_EQ(a.lods[l].farDistance, s.lods[l].farDistance);
            EXPECT_EQ(a.lods[l].vertexPool, s.lods[l].vertexPool) << n << " " << l;
            EXPECT_EQ(a.lods[l].indices, s.lods[l].indices) << n << " " << l;
            ASSERT_EQ(a.lods[l].lights.size(), s.lods[l].lights.size());
            for (size_t k = 0; k < s.lods[l].lights.size(); ++k)
                EXPECT_EQ(a.lods[l].lights[k].r, s.lods[l].lights[k].r);
        }
        // Asked again: the cached index at once.
        int again = -2;
        requestObjModel(dir + "a" + std::to_string(n) + ".obj",
                        [&again](int index) { again = index; });
        EXPECT_EQ(again, async);
    }
}

TEST_F(AsyncLoads, APlaneIsDrawnInTheFrameItsModelIsReady) {
    model("big", 1024, true);
    model("tex2", 256);
    init("OBJECT P/big.obj\nTEXTURE P/tex2.png\nICAO A320\n");
    rememberTheEmptyCentre();
    Traffic ahead;
    CslPlane* plane = add(ahead, "A320");
    CslModel& m = modelOf(plane);
    int frames = 0;
    bool wasLoading = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        host::runFrames(1);
        ++frames;
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "never loaded";
        if (m.loading()) {
            wasLoading = true;
            // Not drawn meanwhile; its label is.
            EXPECT_FALSE(centreShowsAPlane()) << frames;
            EXPECT_TRUE(host::screenShows("XW1"));
            continue;
        }
        break;
    }
    EXPECT_TRUE(wasLoading);
    ASSERT_GE(m.objIndex, 0);
    EXPECT_NE(m.textureId, 0);
    EXPECT_NE(objModel(m.objIndex)->litTextureId, 0);
    // Ready in this frame, and drawn in it.
    EXPECT_NE(objModel(m.objIndex)->lods[0].displayList, 0u);
    EXPECT_TRUE(centreShowsAPlane());
}

TEST_F(AsyncLoads, FailuresAreLoggedAndPassedOverAsBefore) {
    writeText(dir + "broken.obj", "I\n700\nOBJ\nx\ntri\nbroken\n");
    model("good", 16);
    init("OBJECT P/broken.obj\nICAO B738\n"
         "OBJECT P/good.obj\nTEXTURE P/missing.png\nICAO A320\n");
    Traffic a, b, c;
    CslPlane* first = add(a, "B738");
    CslPlane* good = add(c, "A320");
    EXPECT_EQ(first->model->path, dir + "broken.obj");
    framesUntilLoaded();
    EXPECT_EQ(first->model->objIndex, -1);
    EXPECT_FALSE(first->model->loading());
    const std::string& log = host::log();
    EXPECT_NE(log.find("VUD WARNING: the model " + dir + "broken.obj failed to dynamic load.\n"),
              std::string::npos);
    // A missing package texture: logged, the model drawn with its own.
    EXPECT_NE(log.find("Texture " + dir + "missing.png failed to dynamic load.\n"),
              std::string::npos);
    EXPECT_NE(log.find("Texture LIT " + dir + "missing_LIT.png failed to dynamic load.\n"),
              std::string::npos);
    EXPECT_GE(good->model->objIndex, 0);
    // The next B738 passes the failed model over for its group's.
    CslPlane* second = add(b, "B738");
    EXPECT_EQ(second->model, good->model);
}

TEST_F(AsyncLoads, LoadsPendingAtStopLeaveNoThreadAndLoadAgainLater) {
    std::string text;
    for (int n = 0; n < 12; ++n) {
        const std::string name = "m" + std::to_string(n);
        model(name, 1024, true);
        text += "OBJECT P/" + name + ".obj\nAIRLINE A320 X" + std::to_string(n) + "\n";
    }
    init(text);
    std::vector<Traffic> t(12);
    for (int n = 0; n < 12; ++n) {
        t[size_t(n)].north = 120 + 60 * n;
        planes.push_back(
            cslCreatePlane("A320", ("X" + std::to_string(n)).c_str(), "", traffic, &t[size_t(n)]));
    }
    host::runFrames(1); // every model asked for; the thread has barely begun
    ASSERT_TRUE(cslLoading());
    ASSERT_GT(cslLoadsUnderWay(), 0u);
    cslStopLoading();
    EXPECT_FALSE(cslLoading());
    EXPECT_EQ(cslLoadsUnderWay(), 0u);
    for (CslPlane* p : planes) {
        EXPECT_FALSE(p->model->loading());
        EXPECT_FALSE(p->model->objTried); // asked for again when next drawn
    }
    cslStopLoading(); // again, with nothing running
    // Enabled again: drawing asks again and every model loads.
    framesUntilLoaded();
    for (CslPlane* p : planes) {
        EXPECT_GE(p->model->objIndex, 0);
        EXPECT_FALSE(p->model->loading());
    }
    EXPECT_TRUE(cslLoading());
    cslStopLoading();
    EXPECT_FALSE(cslLoading());
}

TEST_F(AsyncLoads, APackageTextureDroppedAtStopIsAskedForAgain) {
    model("plane", 64);
    model("livery", 1024);
    init("OBJECT P/plane.obj\nTEXTURE P/livery.png\nICAO A320\n");
    Traffic ahead;
    CslModel& m = modelOf(add(ahead, "A320"));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!m.objTried || m.objLoading) && std::chrono::steady_clock::now() < end)
        host::runFrames(1);
    // The file has loaded in this frame; its livery was asked for then.
    ASSERT_GE(m.objIndex, 0);
    ASSERT_TRUE(m.textureLoading);
    cslStopLoading();
    EXPECT_FALSE(m.loading());
    framesUntilLoaded();
    EXPECT_NE(m.textureId, 0);
    EXPECT_NE(m.textureId, objModel(m.objIndex)->textureId);
}

} // namespace
