// OBJ7 files: reading, levels of detail with smoothed normals, drawing.
#include "plugin/csl/obj7.h"
#include "plugin/csl/csl_loader.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/gl_api.h"

#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "sdk/win/files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <unordered_map>

namespace xwemp {

namespace {

struct CommandRow {
    const char* word;
    int code;
    int kind;
    int count; // -1: given on the line
};

const CommandRow kCommands[] = {
    {"end", 0, 0, 0},
    {"light", 1, 1, 1},
    {"line", 2, 1, 2},
    {"tri", 3, 2, 3},
    {"quad", 4, 2, 4},
    {"quad_cockpit", 6, 2, 4},
    {"quad_hard", 5, 2, 4},
    {"smoke_black", 7, 3, 4},
    {"smoke_white", 8, 3, 4},
    {"quad_movie", 9, 2, 4},
    {"polygon", 10, 2, -1},
    {"quad_strip", 11, 2, -1},
    {"tri_strip", 12, 2, -1},
    {"tri_fan", 13, 2, -1},
    {"ATTR_shade_flat", 14, 3, 0},
    {"ATTR_shade_smooth", 15, 3, 0},
    {"shade_flat", 14, 3, 0},
    {"shade_smooth", 15, 3, 0},
    {"ATTR_ambient_rgb", 16, 3, 3},
    {"ATTR_difuse_rgb", 17, 3, 3},
    {"ATTR_emission_rgb", 18, 3, 3},
    {"ATTR_specular_rgb", 19, 3, 3},
    {"ATTR_shiny_rat", 20, 3, 1},
    {"ATTR_no_depth", 21, 3, 0},
    {"ATTR_depth", 22, 3, 0},
    {"ATTR_LOD", 23, 3, 2},
    {"ATTR_reset", 24, 3, 0},
    {"ATTR_cull", 25, 3, 0},
    {"ATTR_no_cull", 26, 3, 0},
    {"ATTR_poly_os", 27, 3, 1},
};

// An unknown word reads as the last row, which nothing uses.
const CommandRow& rowFor(const std::string& word) {
    for (const CommandRow& row : kCommands)
        if (word == row.word) return row;
    return kCommands[sizeof kCommands / sizeof kCommands[0] - 2];
}

float number(const std::string& word) {
    return float(std::atof(word.c_str()));
}

// A light's colour number as its integer code; numbers no code can have
// (beyond the int range, or not a number) are held at the range's ends or 0.
int32_t colourCode(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

struct ModelCache {
    std::vector<std::unique_ptr<ObjModel>> models;
    std::map<std::string, int> byPath;
    XPLMDataRef lightsOn = nullptr;
    bool lightsOnFound = false;
};

ModelCache& cache() {
    static ModelCache c;
    return c;
}

bool readVersion7(Obj7Scanner& scanner, Obj7Object& object) {
    std::vector<std::string> words;
    for (; !scanner.atEnd(); scanner.next()) {
        splitObjWords(scanner.currentLine(), words);
        if (words.empty()) continue;
        const CommandRow& row = rowFor(words[0]);
        if (row.kind == 0) return true;
        Obj7Command command;
        command.kind = row.kind;
        command.code = row.code;
        if (row.kind == 1) {
            for (int n = 0; n < row.count; ++n) {
                scanner.next();
                if (scanner.atEnd()) break;
                splitObjWords(scanner.currentLine(), words);
                if (words.size() < 6) return false;
                command.pointVertices.push_back({number(words[0]), number(words[1]),
                                                 number(words[2]), number(words[3]),
                                                 number(words[4]), number(words[5])});
            }
        } else if (row.kind == 2) {
            long remaining = row.count;
            if (row.count < 0) remaining = words.size() > 1 ? std::atol(words[1].c_str()) : 0;
            // A two-vertex line with one vertex left overshoots the count;
            // the run then goes on to the end of the file.
            while (remaining != 0) {
                scanner.next();
                if (scanner.atEnd()) break;
                splitObjWords(scanner.currentLine(), words);
                if (words.size() < 5) return false;
                for (size_t at = 0; at + 5 <= words.size() && at < 10; at += 5) {
                    command.polygonVertices.push_back({number(words[at]), number(words[at + 1]),
                                                       number(words[at + 2]), number(words[at + 3]),
                                                       number(words[at + 4])});
                    --remaining;
                }
            }
        } else {
            if (words.size() <= size_t(row.count)) return false;
            for (size_t i = 1; i < words.size(); ++i)
                command.numbers.push_back(number(words[i]));
        }
        object.commands.push_back(std::move(command));
    }
    return true;
}

bool readVersion1Or2(Obj7Scanner& scanner, Obj7Object& object, int version) {
    std::vector<std::string> words;
    auto nextWords = [&](size_t atLeast) {
        scanner.next();
        if (scanner.atEnd()) return false;
        splitObjWords(scanner.currentLine(), words);
        return words.size() >= atLeast;
    };
    for (; !scanner.atEnd(); scanner.next()) {
        splitObjWords(scanner.currentLine(), words);
        if (words.empty()) continue;
        const long n = std::atol(words[0].c_str());
        Obj7Command command;
        if (n == 99) return true;
        if (n == 1 || n == 2) {
            if (words.size() < 4) return false;
            const float r = number(words[1]) * 0.1f, g = number(words[2]) * 0.1f,
                        b = number(words[3]) * 0.1f;
            command.kind = 1;
            command.code = int(n);
            for (long i = 0; i < n; ++i) {
                if (!nextWords(3)) return false;
                command.pointVertices.push_back(
                    {number(words[0]), number(words[1]), number(words[2]), r, g, b});
            }
        } else if (n >= 3 && n <= 5) {
            float s1 = 0, s2 = 0, t1 = 0, t2 = 0;
            if (version == 2) {
                if (words.size() <= 4) return false;
                s1 = number(words[1]);
                s2 = number(words[2]);
                t1 = number(words[3]);
                t2 = number(words[4]);
            }
            const float st[4][2] = {{s2, t2}, {s2, t1}, {s1, t1}, {s1, t2}};
            command.kind = 2;
            command.code = int(n);
            for (int i = 0; i < (n == 3 ? 3 : 4); ++i) {
                if (!nextWords(3)) return false;
                command.polygonVertices.push_back(
                    {number(words[0]), number(words[1]), number(words[2]), st[i][0], st[i][1]});
            }
        } else if (n < 0) {
            command.kind = 2;
            command.code = kObjQuadStrip;
            // The count's magnitude without negating: -LONG_MIN has no long.
            const unsigned long count = 0UL - static_cast<unsigned long>(n);
            for (unsigned long i = 0; i < count; ++i) {
                if (!nextWords(10)) return false;
                const auto v = [&](size_t k) { return number(words[k]); };
                command.polygonVertices.push_back({v(0), v(1), v(2), v(6), v(8)});
                command.polygonVertices.push_back({v(3), v(4), v(5), v(7), v(9)});
            }
        } else {
            return false;
        }
        object.commands.push_back(std::move(command));
    }
    return true;
}

// Pool lookup by the exact five values; -0 counts as 0, as == has it.
struct VertexKey {
    uint32_t bits[5];
    bool operator==(const VertexKey& o) const {
        return std::memcmp(bits, o.bits, sizeof bits) == 0;
    }
};
struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : k.bits)
            h = (h ^ b) * 1099511628211ull;
        return size_t(h ^ (h >> 32));
    }
};

VertexKey keyOf(const float* v, int count) {
    VertexKey k{};
    for (int i = 0; i < count; ++i) {
        const float f = v[i] + 0.0f;
        std::memcpy(&k.bits[i], &f, sizeof f);
    }
    return k;
}

// Once every normal of a group holds one value v with v + v == v (a zero,
// an infinity or NaN) in each component, further sums change nothing: a
// large group of shared corners stops there instead of running k^2 sums.
bool settled(const std::vector<float>& pool, const std::vector<uint32_t>& group) {
    const float* first = &pool[size_t(group[0]) * 8 + 5];
    for (int k = 0; k < 3; ++k) {
        const float v = first[k];
        uint32_t bits = 0, doubled = 0;
        const float sum = v + v;
        std::memcpy(&bits, &v, sizeof v);
        std::memcpy(&doubled, &sum, sizeof sum);
        if (bits != doubled) return false;
    }
    for (uint32_t i : group)
        if (std::memcmp(&pool[size_t(i) * 8 + 5], first, 3 * sizeof(float)) != 0) return false;
    return true;
}

// The pairwise sums of one group (ascending pool indices), in pair order.
void sumPairs(std::vector<float>& pool, const std::vector<uint32_t>& group) {
    const size_t k = group.size();
    for (size_t i = 0; i < k; ++i) {
        if (settled(pool, group)) return;
        float* ni = &pool[size_t(group[i]) * 8 + 5];
        for (size_t j = 0; j < k; ++j) {
            if (j == i) continue;
            float* nj = &pool[size_t(group[j]) * 8 + 5];
            for (int c = 0; c < 3; ++c)
                ni[c] = nj[c] = ni[c] + nj[c];
        }
    }
}

void smoothNormals(ObjLod& lod) {
    std::vector<float>& p = lod.vertexPool;
    const size_t count = p.size() / 8;
    auto at = [&](uint32_t i) { return &p[size_t(i) * 8]; };
    for (size_t t = 0; t + 2 < lod.indices.size(); t += 3) {
        float* a = at(lod.indices[t]);
        float* b = at(lod.indices[t + 1]);
        float* c = at(lod.indices[t + 2]);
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
    // Every ordered pair (i, j) of vertices at one position, i the outer
    // loop, sets both normals to their sum, in place. Pairs at different
    // positions change nothing, so the order is replayed within each group
    // of equal positions (NaN equals nothing and joins no group).
    std::unordered_map<VertexKey, std::vector<uint32_t>, VertexKeyHash> groups;
    for (uint32_t i = 0; i < count; ++i) {
        const float* v = at(i);
        if (v[0] == v[0] && v[1] == v[1] && v[2] == v[2]) groups[keyOf(v, 3)].push_back(i);
    }
    for (auto& group : groups)
        if (group.second.size() > 1) sumPairs(p, group.second);
    for (uint32_t i = 0; i < count; ++i) {
        float* n = at(i) + 5;
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0 && std::isfinite(length)) {
            for (int k = 0; k < 3; ++k)
                n[k] /= length;
        } else if (std::isinf(length) && std::isfinite(n[0]) && std::isfinite(n[1]) &&
                   std::isfinite(n[2])) {
            // The sums of a large group outgrow the float square; their
            // direction still holds.
            const double x = n[0], y = n[1], z = n[2];
            const double big = std::sqrt(x * x + y * y + z * z);
            for (int k = 0; k < 3; ++k)
                n[k] = float(n[k] / big);
        }
    }
}

} // namespace

Obj7Scanner::Obj7Scanner(const std::string& path, bool skipBlankLines)
    : file_(platform::openFile(path, "r")), skipBlank_(skipBlankLines) {
    next();
}

Obj7Scanner::~Obj7Scanner() {
    if (file_) std::fclose(file_);
}

bool Obj7Scanner::readPhysical() {
    line_.clear();
    if (!file_) return false;
    int c = 0;
    while (line_.size() < 4095 && (c = std::getc(file_)) != EOF) {
        line_.push_back(char(c));
        if (c == '\n' || c == '\r') break;
    }
    if (line_.empty()) return false;
    while (!line_.empty() && (line_.back() == '\n' || line_.back() == '\r'))
        line_.pop_back();
    if (!line_.empty() && (line_[0] == '\n' || line_[0] == '\r')) line_.erase(0, 1);
    return true;
}

void Obj7Scanner::next() {
    if (atEnd_) return;
    do {
        if (!readPhysical()) {
            atEnd_ = true;
            line_.clear();
            return;
        }
    } while (skipBlank_ && line_.empty());
}

void splitObjWords(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (i < text.size()) {
        while (i < text.size() && space(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !space(text[i]))
            ++i;
        if (i > start) out.emplace_back(text, start, i - start);
    }
}

bool readObj7File(const std::string& path, Obj7Object& object) {
    object.commands.clear();
    if (std::FILE* f = platform::openFile(path, "rb")) {
        const bool tooLarge = std::fseek(f, 0, SEEK_END) != 0 || std::ftell(f) > kMaxObj7FileBytes;
        std::fclose(f);
        if (tooLarge) return false;
    }
    Obj7Scanner scanner(path, true);
    if (scanner.atEnd()) return false;
    std::vector<std::string> words;
    splitObjWords(scanner.currentLine(), words); // the platform letter
    if (words.empty()) return false;
    scanner.next();
    splitObjWords(scanner.currentLine(), words);
    if (scanner.atEnd() || words.empty()) return false;
    const int version = words[0] == "700" ? 7 : words[0] == "2" ? 2 : 1;
    if (version == 7) {
        scanner.next(); // "OBJ"
        if (scanner.atEnd()) return false;
        scanner.next();
    } else if (version == 2) {
        scanner.next();
    }
    if (version != 1) {
        splitObjWords(scanner.currentLine(), words);
        if (scanner.atEnd() || words.empty()) return false;
        object.textureName = words[0];
        scanner.next();
    }
    return version == 7 ? readVersion7(scanner, object) : readVersion1Or2(scanner, object, version);
}

void buildObjLods(ObjModel& model) {
    model.lods.clear();
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> pool;
    auto current = [&]() -> ObjLod& {
        // Geometry before the first ATTR_LOD goes into a level for any distance.
        if (model.lods.empty()) {
            model.lods.push_back({0, 40000, {}, {}, {}, 0});
            pool.clear();
        }
        return model.lods.back();
    };
    std::vector<uint32_t> v;
    for (const Obj7Command& c : model.object.commands) {
        if (c.kind == 3 && c.code == kObjAttrLod && c.numbers.size() >= 2) {
            model.lods.push_back({c.numbers[0], c.numbers[1], {}, {}, {}, 0});
            pool.clear();
        } else if (c.kind == 1 && c.code == kObjLight) {
            for (const Obj7PointVertex& p : c.pointVertices)
                current().lights.push_back(
                    {p.x, p.y, p.z, colourCode(p.r), colourCode(p.g), colourCode(p.b)});
        } else if (c.kind == 2) {
            ObjLod& l = current();
            v.clear();
            for (const Obj7PolygonVertex& p : c.polygonVertices) {
                const float values[5] = {p.x, p.y, p.z, p.s, p.t};
                const uint32_t next = uint32_t(l.vertexPool.size() / 8);
                bool isNew = true;
                // A NaN equals no vertex, itself included: it always gets its own.
                if (std::none_of(values, values + 5, [](float f) { return f != f; })) {
                    const auto found = pool.emplace(keyOf(values, 5), next);
                    isNew = found.second;
                    v.push_back(found.first->second);
                } else {
                    v.push_back(next);
                }
                if (isNew)
                    l.vertexPool.insert(l.vertexPool.end(), {p.x, p.y, p.z, p.s, p.t, 0, 0, 0});
            }
            auto tri = [&](uint32_t a, uint32_t b, uint32_t c3) {
                l.indices.insert(l.indices.end(), {a, b, c3});
            };
            const size_t k = v.size();
            switch (c.code) {
            case kObjTri:
                for (size_t i = 0; i + 2 < k; i += 3)
                    tri(v[i], v[i + 1], v[i + 2]);
                break;
            case kObjQuad:
                for (size_t i = 0; i + 3 < k; i += 4) {
                    tri(v[i], v[i + 1], v[i + 2]);
                    tri(v[i], v[i + 2], v[i + 3]);
                }
                break;
            case kObjQuadStrip:
            case kObjTriStrip:
                for (size_t j = 2; j < k; ++j)
                    j % 2 == 0 ? tri(v[j - 2], v[j - 1], v[j]) : tri(v[j - 2], v[j], v[j - 1]);
                break;
            case kObjTriFan:
                for (size_t j = 2; j < k; ++j)
                    tri(v[0], v[j - 1], v[j]);
                break;
            default:
                break;
            }
        }
    }
    if (model.lods.empty()) model.lods.push_back({0, 40000, {}, {}, {}, 0});
    for (ObjLod& l : model.lods)
        smoothNormals(l);
}

namespace {

// Reads the file and builds its levels; what loading does off X-Plane's thread.
bool readObjModel(const std::string& path, ObjModel& model) {
    if (!readObj7File(path, model.object)) return false;
    for (char& ch : model.object.textureName)
        if (ch == '\\' || ch == ':') ch = '/';
    model.path = path;
    buildObjLods(model);
    return true;
}

// The model's texture and night texture beside its file.
std::string objTexturePath(const ObjModel& model, bool lit) {
    const size_t slash = model.path.find_last_of("\\:/");
    const std::string dir =
        slash == std::string::npos ? std::string() : model.path.substr(0, slash + 1);
    return dir + model.object.textureName + (lit ? "_LIT.png" : ".png");
}

int addToCache(std::unique_ptr<ObjModel> model) {
    ModelCache& c = cache();
    const int index = int(c.models.size());
    c.byPath.emplace(model->path, index);
    c.models.push_back(std::move(model));
    return index;
}

SharedLoads<int>& objLoads() {
    static SharedLoads<int> l;
    return l;
}

// X-Plane's thread: the file is read; its textures load next, and the model
// joins the cache once both have an answer.
void objRead(const std::string& path, unsigned generation, std::shared_ptr<ObjModel> model) {
    if (generation != objLoads().generation()) return;
    if (!model) {
        objLoads().finish(path, -1);
        return;
    }
    auto remaining = std::make_shared<int>(2);
    auto complete = [path, generation, model, remaining] {
        if (--*remaining > 0 || generation != objLoads().generation()) return;
        const auto found = cache().byPath.find(path);
        const int index = found != cache().byPath.end()
                              ? found->second
                              : addToCache(std::make_unique<ObjModel>(std::move(*model)));
        objLoads().finish(path, index);
    };
    const std::string texture = objTexturePath(*model, false);
    const std::string lit = objTexturePath(*model, true);
    requestCslTexture(texture, [model, complete](int number) {
        model->textureId = number;
        complete();
    });
    requestCslTexture(lit, [model, complete](int number) {
        model->litTextureId = number;
        complete();
    });
}

} // namespace

int loadObjModel(const std::string& path) {
    ModelCache& c = cache();
    const auto found = c.byPath.find(path);
    if (found != c.byPath.end()) return found->second;
    auto model = std::make_unique<ObjModel>();
    if (!readObjModel(path, *model)) return -1;
    model->textureId = loadCslTexture(objTexturePath(*model, false));
    model->litTextureId = loadCslTexture(objTexturePath(*model, true));
    return addToCache(std::move(model));
}

void requestObjModel(const std::string& path, ObjDone done) {
    ModelCache& c = cache();
    const auto found = c.byPath.find(path);
    if (found != c.byPath.end()) {
        done(found->second);
        return;
    }
    if (!objLoads().join(path, std::move(done))) return;
    const unsigned generation = objLoads().generation();
    postRead<ObjModel>([path](ObjModel& model) { return readObjModel(path, model); },
                       [path, generation](std::shared_ptr<ObjModel> model) {
                           objRead(path, generation, std::move(model));
                       });
}

void dropObjModelLoads() {
    objLoads().drop();
}

size_t objModelLoadsUnderWay() {
    return objLoads().size();
}

const ObjModel* objModel(int index) {
    return mutableObjModel(index);
}

ObjModel* mutableObjModel(int index) {
    const auto& models = cache().models;
    return index >= 0 && size_t(index) < models.size() ? models[size_t(index)].get() : nullptr;
}

int objModelTexture(int index) {
    const ObjModel* model = objModel(index);
    return model ? model->textureId : 0;
}

ObjLod* objLodFor(int index, float distance) {
    ObjModel* model = mutableObjModel(index);
    if (!model) return nullptr;
    for (ObjLod& lod : model->lods)
        if (lod.nearDistance <= distance && distance <= lod.farDistance) return &lod;
    return nullptr;
}

void drawObjModel(int index, int texture, int litTexture, float distance) {
    ObjModel* model = mutableObjModel(index);
    ObjLod* lod = objLodFor(index, distance);
    if (!model || !lod || (lod->indices.empty() && lod->displayList == 0)) return;
    ModelCache& c = cache();
    if (!c.lightsOnFound) {
        c.lightsOn = XPLMFindDataRef("sim/graphics/scenery/percent_lights_on");
        c.lightsOnFound = true;
    }
    const float lightsOn = c.lightsOn ? XPLMGetDataf(c.lightsOn) : 0;
    if (texture == 0) {
        texture = model->textureId;
        litTexture = model->litTextureId;
    }
    const CslGlEntryPoints& gl = cslGl();
    // Without the multi-texture entry points one unit is all there is.
    const bool multiTexture = gl.activeTexture && gl.clientActiveTexture;
    const int lit = lightsOn > 0.25f && texture != 0 && multiTexture ? litTexture : 0;
    XPLMSetGraphicsState(1, (texture != 0) + (lit != 0), 1, 1, 1, 1, 1);
    if (texture) XPLMBindTexture2d(texture, 0);
    if (lit) XPLMBindTexture2d(lit, 1);
    if (texture) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (lit) {
        gl.activeTexture(GL_TEXTURE1_ARB);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
        gl.activeTexture(GL_TEXTURE0_ARB);
    }
    if (lod->displayList == 0) {
        const GLuint list = glGenLists(1);
        if (list == 0) return;
        GLint savedBuffer = 0;
        if (gl.bindBuffer) {
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &savedBuffer);
            gl.bindBuffer(GL_ARRAY_BUFFER_ARB, 0);
        }
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        const float* pool = lod->vertexPool.data();
        glVertexPointer(3, GL_FLOAT, 32, pool);
        if (multiTexture) {
            gl.clientActiveTexture(GL_TEXTURE1_ARB);
            glTexCoordPointer(2, GL_FLOAT, 32, pool + 3);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            gl.clientActiveTexture(GL_TEXTURE0_ARB);
        }
        glTexCoordPointer(2, GL_FLOAT, 32, pool + 3);
        glNormalPointer(GL_FLOAT, 32, pool + 5);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glNewList(list, GL_COMPILE);
        glDrawElements(GL_TRIANGLES, GLsizei(lod->indices.size()), GL_UNSIGNED_INT,
                       lod->indices.data());
        glEndList();
        glPopClientAttrib();
        if (gl.bindBuffer) gl.bindBuffer(GL_ARRAY_BUFFER_ARB, GLuint(savedBuffer));
        lod->displayList = list;
        lod->vertexPool.clear();
        lod->indices.clear();
    }
    glCallList(lod->displayList);
}

void resetObjModelsForTests() {
    dropObjModelLoads();
    cache() = ModelCache();
}

} // namespace xwemp
