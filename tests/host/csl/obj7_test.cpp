// OBJ7 files: the reader's versions and commands, levels of detail, the
// vertex pool and normals, the model cache and the display list.
#include "host/gl/offscreen.h"
#include "host/host.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/obj7.h"

#include "XPLMDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace host = xwemp::host;
using namespace xwemp;

namespace {

class Obj7Test : public ::testing::Test {
  protected:
    void SetUp() override {
        host::reset();
        cslResetForTests();
        resetObjModelsForTests();
        dir = host::xplaneDir();
    }
    void TearDown() override {
        resetObjModelsForTests();
        cslResetForTests();
    }
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir + name, std::ios::binary) << text;
        return dir + name;
    }
    std::string dir;
};

std::vector<uint32_t> triangles(const ObjLod& lod) {
    return lod.indices;
}

TEST_F(Obj7Test, ReaderTable) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        size_t commands;
    } cases[] = {
        {"v7 without end",
         "I\r\n700\r\nOBJ\r\n\r\ntex // comment\r\ntri\r\n0 0 0 0 0\r\n"
         "1 0 0 1 0\r\n0 1 0 0 1\r\nATTR_shade_smooth\r\n",
         true, 2},
        {"v7 stops at end", "A\n700\nOBJ\ntex\nend\ntri\nbroken\n", true, 0},
        {"unknown word is an attribute", "A\n700\nOBJ\ntex\nnonsense 1 2\n", true, 1},
        {"v1 second line is a command", "I\n99\n", true, 0},
        {"v1 tri", "I\n3\n0 0 0\n1 0 0\n0 1 0\n99\n", true, 1},
        {"v2 needs s and t", "I\n2\ntex\n3\n0 0 0\n1 0 0\n0 1 0\n", false, 0},
        {"v2 quad", "I\n2\ntex\n4 0 1 0 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n", true, 1},
        {"v1 bad word", "I\n7\n", false, 0},
        {"short header", "I\n700\nOBJ\n", false, 0},
        {"empty", "", false, 0},
        {"v7 vertex with 4 numbers", "I\n700\nOBJ\nt\ntri\n0 0 0 0\n", false, 0},
        {"v7 light needs 6 numbers", "I\n700\nOBJ\nt\nlight\n0 0 0 1 1\n", false, 0},
        {"v7 attribute needs its numbers", "I\n700\nOBJ\nt\nATTR_LOD 0\n", false, 0},
        {"count 0 keeps the command", "I\n700\nOBJ\nt\ntri_fan\ntri_fan 0\n", true, 2},
    };
    for (const Case& c : cases) {
        Obj7Object object;
        EXPECT_EQ(readObj7File(file("t.obj", c.text), object), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(object.commands.size(), c.commands) << c.name;
        }
    }
    Obj7Object object;
    ASSERT_TRUE(readObj7File(file("t.obj", cases[6].text), object));
    EXPECT_EQ(object.textureName, "tex");
    const auto& v = object.commands[0].polygonVertices;
    ASSERT_EQ(v.size(), 4u);
    // (s2, t2), (s2, t1), (s1, t1), (s1, t2) with s1 0, s2 1, t1 0, t2 1
    EXPECT_EQ(v[0].s, 1);
    EXPECT_EQ(v[1].t, 0);
    EXPECT_EQ(v[2].s, 0);
    EXPECT_EQ(v[3].t, 1);
    EXPECT_FALSE(readObj7File(dir + "missing.obj", object));
}

TEST_F(Obj7Test, VertexRunsEndWhenTheCountIsExactlyZero) {
    // Three vertices wanted; the second line holds two, the line after is a command.
    Obj7Object object;
    ASSERT_TRUE(readObj7File(file("t.obj", "I\n700\nOBJ\nt\ntri_fan 3\n0 0 0 0 0\n"
                                           "1 0 0 0 0  0 1 0 0 0\n"
                                           "quad_strip 2\n0 0 0 0 0 1 1 1 0 0\n"),
                             object));
    ASSERT_EQ(object.commands.size(), 2u);
    EXPECT_EQ(object.commands[0].polygonVertices.size(), 3u);
    EXPECT_EQ(object.commands[1].code, kObjQuadStrip);

    // A two-vertex line read when one vertex remains overshoots: every later
    // line is a vertex until the file ends or a line fails.
    struct Case {
        const char* name;
        const char* body;
        bool ok;
        size_t vertices; // of the first command
        size_t triangles;
    } cases[] = {
        {"tri overshoots to the end",
         "tri\n0 0 0 0 0  1 0 0 0 0\n0 1 0 0 0  1 1 0 0 0\n0 0 1 0 0\n1 0 1 0 0\n", true, 6, 2},
        {"fan overshoots past a two-vertex line",
         "tri_fan 2\n0 0 0 0 0\n1 0 0 0 0  1 1 0 0 0\n0 1 0 0 0  0 2 0 0 0\n", true, 5, 3},
        {"a command word after the overshoot fails",
         "tri_fan 2\n0 0 0 0 0\n1 0 0 0 0  1 1 0 0 0\nend\n", false, 0, 0},
        {"a negative count reads to the end",
         "tri_fan -1\n0 0 0 0 0\n1 0 0 0 0\n1 1 0 0 0\n0 1 0 0 0\n", true, 4, 2},
    };
    for (const Case& c : cases) {
        ObjModel model;
        ASSERT_EQ(
            readObj7File(file("t.obj", std::string("I\n700\nOBJ\nt\n") + c.body), model.object),
            c.ok)
            << c.name;
        if (!c.ok) continue;
        ASSERT_EQ(model.object.commands.size(), 1u) << c.name;
        EXPECT_EQ(model.object.commands[0].polygonVertices.size(), c.vertices) << c.name;
        buildObjLods(model);
        EXPECT_EQ(model.lods[0].indices.size(), 3 * c.triangles) << c.name;
    }
    // A v1 negative count is a quad strip of that many two-vertex lines.
    ASSERT_TRUE(readObj7File(file("t.obj", "I\n-1\n0 0 0 1 1 1 5 6 7 8\n"), object));
    ASSERT_EQ(object.commands[0].polygonVertices.size(), 2u);
    EXPECT_EQ(object.commands[0].polygonVertices[0].s, 5);
    EXPECT_EQ(object.commands[0].polygonVertices[0].t, 7);
    EXPECT_EQ(object.commands[0].polygonVertices[1].s, 6);
    EXPECT_EQ(object.commands[0].polygonVertices[1].t, 8);
    // The most negative count has no positive twin: its lines are read until
    // the file ends, which cuts the command short.
    EXPECT_FALSE(readObj7File(
        file("t.obj", "I\n-9223372036854775808\n0 0 0 1 1 1 5 6 7 8\n0 0 0 1 1 1 5 6 7 8\n"),
        object));
}

TEST_F(Obj7Test, GeometryStripsFansLightsAndLevels) {
    ObjModel model;
    ASSERT_TRUE(
        readObj7File(file("m.obj", "I\n700\nOBJ\nt\n"
                                   "light\n1 2 3 11 11 11\nlight\n0 0 0 0.5 9.9 22\n"
                                   "ATTR_LOD 0 1000\n"
                                   "quad_strip 6\n0 0 0 0 0  0 1 0 0 0\n1 0 0 0 0  1 1 0 0 0\n"
                                   "2 0 0 0 0  2 1 0 0 0\n"
                                   "ATTR_LOD 1000 5000\n"
                                   "tri_fan 4\n0 0 0 0 0\n1 0 0 0 0\n1 1 0 0 0\n0 1 0 0 0\n"
                                   "quad_hard\n0 0 0 0 0\n1 0 0 0 0\n1 1 0 0 0\n0 1 0 0 0\n"),
                     model.object));
    buildObjLods(model);
    ASSERT_EQ(model.lods.size(), 3u);
    // Lights before the first ATTR_LOD go to a level for any distance.
    EXPECT_EQ(model.lods[0].nearDistance, 0);
    EXPECT_EQ(model.lods[0].farDistance, 40000);
    ASSERT_EQ(model.lods[0].lights.size(), 2u);
    EXPECT_EQ(model.lods[0].lights[0].r, 11);
    EXPECT_EQ(model.lods[0].lights[1].r, 0);
    EXPECT_EQ(model.lods[0].lights[1].g, 9);

    // Colour numbers no integer code can hold stay at the range's ends, or 0.
    ObjModel odd;
    ASSERT_TRUE(
        readObj7File(file("o.obj", "I\n700\nOBJ\nt\nlight\n0 0 0 1e10 -3e9 nan\n"), odd.object));
    buildObjLods(odd);
    ASSERT_EQ(odd.lods[0].lights.size(), 1u);
    EXPECT_EQ(odd.lods[0].lights[0].r, INT32_MAX);
    EXPECT_EQ(odd.lods[0].lights[0].g, INT32_MIN);
    EXPECT_EQ(odd.lods[0].lights[0].b, 0);
    EXPECT_EQ(triangles(model.lods[1]),
              (std::vector<uint32_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    EXPECT_EQ(triangles(model.lods[2]), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    // quad_hard vertices are pooled (all equal to the fan's) but make no triangles.
    EXPECT_EQ(model.lods[2].vertexPool.size(), 4u * 8);
    // A flat fan in the z = 0 plane: every normal is the unit z axis.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(std::fabs(model.lods[2].vertexPool[i * 8 + 7]), 1.0f) << i;

    // Without ATTR_LOD: one level from 0 to 40000 m.
    ObjModel plain;
    ASSERT_TRUE(readObj7File(file("p.obj", "I\n700\nOBJ\nt\ntri\n0 0 0 0 0\n1 0 0 0 0\n"
                                           "0 1 0 0 0\n"),
                             plain.object));
    buildObjLods(plain);
    ASSERT_EQ(plain.lods.size(), 1u);
    EXPECT_EQ(plain.lods[0].farDistance, 40000);
}

TEST_F(Obj7Test, SharedCornersKeepTwoVerticesWithOneNormal) {
    // Two triangles meet at the origin at a right angle, with different s, t there.
    ObjModel model;
    ASSERT_TRUE(readObj7File(file("m.obj", "I\n700\nOBJ\nt\n"
                                           "tri\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n"
                                           "tri\n0 0 0 1 1\n0 0 1 0 0\n1 0 0 0 0\n"),
                             model.object));
    buildObjLods(model);
    const std::vector<float>& p = model.lods[0].vertexPool;
    ASSERT_EQ(p.size(), 5u * 8); // the origin twice, (1,0,0) once
    const float* a = &p[0];
    const float* b = &p[3 * 8];
    ASSERT_EQ(b[3], 1); // the second origin vertex
    for (int k = 5; k < 8; ++k)
        EXPECT_FLOAT_EQ(a[k], b[k]);
    // Halfway between the two faces' normals, unit length.
    EXPECT_NEAR(std::hypot(a[5], a[6], a[7]), 1.0f, 1e-6);
    EXPECT_NEAR(std::fabs(a[6]), std::fabs(a[7]), 1e-6);
}

// Normals by hand: each face adds (b - a) x (b - c) to its corners; then
// every ordered pair (i, j) of vertices at one position, i outer, sets both
// to their sum in place; then each is scaled to length 1.
TEST_F(Obj7Test, NormalsOfSharedPositionsFollowThePairOrder) {
    struct Case {
        const char* name;
        const char* body;
        std::vector<std::vector<float>> normals; // unscaled, by pool index
    } cases[] = {
        // Three faces on the coordinate planes meet at the origin with three
        // texture coordinates there (one written -0, which equals 0). Face
        // normals A = +z, B = +x, C = +y: the origin's pool vertices 0, 3
        // and 5 end as 5A+5B+3C, 8A+8B+5C, 8A+8B+5C; the other corners are
        // shared pool vertices and hold the sum of their two faces.
        {"three faces at one corner",
         "tri\n0 0 0 1 1\n0 1 0 0 0\n1 0 0 0 0\n"
         "tri\n0 0 0 2 2\n0 0 1 0 0\n0 1 0 0 0\n"
         "tri\n-0 0 -0 3 3\n1 0 0 0 0\n0 0 1 0 0\n",
         {{5, 3, 5}, {1, 0, 1}, {0, 1, 1}, {8, 5, 8}, {1, 1, 0}, {8, 5, 8}}},
        // Two faces: both corners get A + B, as any order gives.
        {"two faces at one corner",
         "tri\n0 0 0 1 1\n0 1 0 0 0\n1 0 0 0 0\n"
         "tri\n0 0 0 2 2\n0 0 1 0 0\n0 1 0 0 0\n",
         {{1, 0, 1}, {1, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}},
        // A NaN position equals nothing: its vertex is never shared and its
        // face's normal (NaN) reaches no other vertex through the pairs.
        {"NaN corner stays apart",
         "tri\nnan 0 0 0 0\n0 1 0 0 0\n1 0 0 0 0\n"
         "tri\nnan 0 0 0 0\n0 1 0 5 5\n1 0 0 5 5\n"
         "tri\n0 0 0 0 0\n0 1 0 0 0\n1 0 0 0 0\n",
         {}},
    };
    for (const Case& c : cases) {
        ObjModel model;
        ASSERT_TRUE(
            readObj7File(file("n.obj", std::string("I\n700\nOBJ\nt\n") + c.body), model.object))
            << c.name;
        buildObjLods(model);
        const std::vector<float>& p = model.lods[0].vertexPool;
        if (c.normals.empty()) {
            // Two NaN corners, two more shared pairs, one origin.
            ASSERT_EQ(p.size(), 7u * 8) << c.name;
            EXPECT_TRUE(std::isnan(p[0 * 8 + 7]));
            EXPECT_TRUE(std::isnan(p[3 * 8 + 7]));
            EXPECT_EQ(p[6 * 8 + 7], 1) << "NaN reached the origin";
            continue;
        }
        ASSERT_EQ(p.size(), c.normals.size() * 8) << c.name;
        for (size_t i = 0; i < c.normals.size(); ++i) {
            const std::vector<float>& n = c.normals[i];
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(p[i * 8 + 5 + size_t(k)], n[size_t(k)] / length)
                    << c.name << " vertex " << i << " component " << k;
        }
    }
}

// Many vertices at one position, as a hostile file may hold: the grouped
// pairwise sums give what the literal ordered-pair loop over the whole pool
// gives, bit for bit, and a group of thousands finishes at once.
TEST_F(Obj7Test, LargeGroupsMatchTheLiteralPairLoop) {
    std::string body;
    // A fan around the origin whose hub repeats with new texture
    // coordinates, next to corners repeated a few times each.
    for (int n = 0; n < 300; ++n) {
        const float a = float(n) * 0.37f, b = float(n + 1) * 0.37f;
        body += "tri\n0 0 0 " + std::to_string(n) + " 0\n" + std::to_string(std::cos(a)) + " " +
                std::to_string(std::sin(a)) + " " + std::to_string(0.1 * (n % 5)) + " 0 " +
                std::to_string(n % 3) + "\n" + std::to_string(std::cos(b)) + " " +
                std::to_string(std::sin(b)) + " 0.2 0 0\n";
    }
    ObjModel model;
    ASSERT_TRUE(readObj7File(file("g.obj", "I\n700\nOBJ\nt\n" + body), model.object));
    buildObjLods(model);

    // The literal loop on the face sums, then the same scaling.
    ObjModel literal;
    literal.object = model.object;
    buildObjLods(literal);
    std::vector<float>& q = literal.lods[0].vertexPool;
    const std::vector<uint32_t>& ix = literal.lods[0].indices;
    const size_t count = q.size() / 8;
    for (size_t i = 0; i < count; ++i)
        q[i * 8 + 5] = q[i * 8 + 6] = q[i * 8 + 7] = 0;
    for (size_t t = 0; t + 2 < ix.size(); t += 3) {
        float* a = &q[ix[t] * 8];
        float* b = &q[ix[t + 1] * 8];
        float* c = &q[ix[t + 2] * 8];
        auto same = [](const float* u, const float* v) {
            return u[0] == v[0] && u[1] == v[1] && u[2] == v[2];
        };
        if (same(a, b) || same(b, c) || same(a, c)) continue;
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float w[3] = {b[0] - c[0], b[1] - c[1], b[2] - c[2]};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                            u[0] * w[1] - u[1] * w[0]};
        for (float* v : {a, b, c})
            for (int k = 0; k < 3; ++k)
                v[5 + k] += n[k];
    }
    for (size_t i = 0; i < count; ++i)
        for (size_t j = 0; j < count; ++j) {
            float* u = &q[i * 8];
            float* v = &q[j * 8];
            if (i == j || !(u[0] == v[0] && u[1] == v[1] && u[2] == v[2])) continue;
            for (int k = 5; k < 8; ++k)
                u[k] = v[k] = u[k] + v[k];
        }
    size_t infinite = 0;
    for (size_t i = 0; i < count; ++i) {
        float* n = &q[i * 8 + 5];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0 && std::isfinite(length))
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
        else if (std::isinf(length) && std::isfinite(n[0]) && std::isfinite(n[1]) &&
                 std::isfinite(n[2])) {
            const double big =
                std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
            for (int k = 0; k < 3; ++k)
                n[k] = float(n[k] / big);
        }
        infinite += !std::isfinite(n[0] + n[1] + n[2]);
    }
    const std::vector<float>& p = model.lods[0].vertexPool;
    ASSERT_EQ(p.size(), q.size());
    EXPECT_GT(infinite, 0u); // the hub's 300 vertices outgrow the float range
    EXPECT_EQ(0, std::memcmp(p.data(), q.data(), p.size() * sizeof(float)));

    // Thousands of degenerate corners at one point settle at once.
    std::string flat = "tri_strip 200000\n";
    for (int n = 0; n < 200000; ++n)
        flat += "1 1 1 " + std::to_string(n) + " 0\n";
    ObjModel big;
    ASSERT_TRUE(readObj7File(file("f.obj", "I\n700\nOBJ\nt\n" + flat), big.object));
    buildObjLods(big);
    EXPECT_EQ(big.lods[0].vertexPool.size(), 200000u * 8);
}

TEST_F(Obj7Test, CacheSharesAFileAndForgetsFailures) {
    const std::string path = file("m.obj", "I\n700\nOBJ\nmissing_tex\ntri\n0 0 0 0 0\n"
                                           "1 0 0 0 0\n0 1 0 0 0\n");
    const int a = loadObjModel(path);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(loadObjModel(path), a);
    EXPECT_EQ(objModelTexture(a), 0); // no texture file: drawn untextured
    EXPECT_EQ(loadObjModel(file("bad.obj", "I\n")), -1);
    EXPECT_EQ(objModel(1), nullptr);
    EXPECT_EQ(loadObjModel(path.substr(0, path.size() - 5) + "n.obj"), -1);
}

TEST_F(Obj7Test, FirstDrawCompilesADisplayListAndDropsTheCopies) {
    std::string error;
    ASSERT_TRUE(host::startOffscreenDrawing(&error)) << error;
    const int index =
        loadObjModel(file("m.obj", "I\n700\nOBJ\nt\ntri\n0 0 0 0 0\n1 0 0 0 0\n0 1 0 0 0\n"));
    ASSERT_EQ(index, 0);
    static int drawn = 0;
    drawn = 0;
    XPLMRegisterDrawCallback(
        [](XPLMDrawingPhase, int, void*) {
            drawObjModel(0, 0, 0, 100);
            drawObjModel(0, 0, 0, 50000); // beyond every level: nothing
            ++drawn;
            return 1;
        },
        xplm_Phase_Airplanes, 0, nullptr);
    host::runFrames(2);
    EXPECT_EQ(drawn, 2);
    const ObjLod& lod = objModel(index)->lods[0];
    EXPECT_NE(lod.displayList, 0u);
    EXPECT_TRUE(lod.vertexPool.empty());
    EXPECT_TRUE(lod.indices.empty());
    host::stopOffscreenDrawing();
}

} // namespace
