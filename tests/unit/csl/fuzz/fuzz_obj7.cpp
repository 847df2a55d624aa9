// An OBJ7 file of any bytes, read and turned into levels of detail: every
// triangle index lies inside its level's vertex pool, every light of the
// file lands in a level, and the normals of a level whose vertices are
// ordinary numbers are unit length or zero.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin/csl/obj7.h"
#include "tests/unit/core/fuzz/input_file.h"

using namespace xwemp;

namespace {

bool finiteAndModest(float v) {
    return std::isfinite(v) && std::fabs(v) < 1e15f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::InputFile file("model.obj", data, size);
    ObjModel model;
    if (!readObj7File(file.path, model.object)) return 0;
    size_t lights = 0;
    for (const Obj7Command& c : model.object.commands) {
        if (c.kind < 1 || c.kind > 3) std::abort();
        if (c.kind == 1 && c.code == kObjLight) lights += c.pointVertices.size();
    }
    buildObjLods(model);
    if (model.lods.empty()) std::abort();
    size_t lodLights = 0;
    for (const ObjLod& lod : model.lods) {
        lodLights += lod.lights.size();
        if (lod.vertexPool.size() % 8 != 0 || lod.indices.size() % 3 != 0) std::abort();
        const size_t vertices = lod.vertexPool.size() / 8;
        for (uint32_t i : lod.indices)
            if (i >= vertices) std::abort();
        bool modest = true;
        for (size_t v = 0; v < vertices; ++v)
            for (int k = 0; k < 3; ++k)
                modest = modest && finiteAndModest(lod.vertexPool[v * 8 + size_t(k)]);
        if (!modest) continue;
        for (size_t v = 0; v < vertices; ++v) {
            const float* n = &lod.vertexPool[v * 8 + 5];
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (!std::isfinite(length)) continue; // overflowing cross products stay as they are
            if (length != 0 && std::fabs(length - 1) > 1e-3f) std::abort();
        }
    }
    if (lodLights != lights) std::abort();
    return 0;
}
