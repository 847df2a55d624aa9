#pragma once
// OBJ7 object files: the reader, the model cache with its levels of detail,
// and drawing one level through a display list.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xwemp {

struct Obj7PointVertex {
    float x, y, z, r, g, b;
};
struct Obj7PolygonVertex {
    float x, y, z, s, t;
};

struct Obj7Command {
    int kind = 0; // 1 point, 2 polygon, 3 attribute
    int code = 0;
    std::vector<float> numbers;
    std::vector<Obj7PointVertex> pointVertices;
    std::vector<Obj7PolygonVertex> polygonVertices;
};

struct Obj7Object {
    std::string textureName;
    std::vector<Obj7Command> commands;
};

enum Obj7Code {
    kObjEnd = 0,
    kObjLight = 1,
    kObjLine = 2,
    kObjTri = 3,
    kObjQuad = 4,
    kObjQuadHard = 5,
    kObjQuadStrip = 11,
    kObjTriStrip = 12,
    kObjTriFan = 13,
    kObjAttrLod = 23,
};

struct ObjLight {
    float x, y, z;
    int32_t r, g, b; // integer colour codes
};

struct ObjLod {
    float nearDistance = 0; // metres, both ends included
    float farDistance = 0;
    std::vector<float> vertexPool; // x, y, z, s, t, nx, ny, nz per vertex
    std::vector<ObjLight> lights;
    std::vector<uint32_t> indices;
    uint32_t displayList = 0;
};

struct ObjModel {
    std::string path;
    int textureId = 0;
    int litTextureId = 0;
    Obj7Object object;
    std::vector<ObjLod> lods;
};

// Lines of an OBJ7 file without their line ends.
class Obj7Scanner {
  public:
    Obj7Scanner(const std::string& path, bool skipBlankLines);
    ~Obj7Scanner();
    Obj7Scanner(const Obj7Scanner&) = delete;
    Obj7Scanner& operator=(const Obj7Scanner&) = delete;
    const std::string& currentLine() const { return line_; }
    void next();
    bool atEnd() const { return atEnd_; }

  private:
    bool readPhysical();
    std::FILE* file_ = nullptr;
    bool skipBlank_;
    bool atEnd_ = false;
    std::string line_;
};

// A file larger than this is not read: it would hold up the loading thread
// and every model queued behind it.
constexpr long kMaxObj7FileBytes = 16L << 20;

void splitObjWords(const std::string& text, std::vector<std::string>& out);
bool readObj7File(const std::string& path, Obj7Object& object);
// Fills the levels of detail from the model's object.
void buildObjLods(ObjModel& model);
// The cache index, or -1 when the file cannot be read. Reads and uploads at
// once; a frame asks with requestObjModel instead.
int loadObjModel(const std::string& path);
// Called with the cache index, or -1 when the file cannot be read.
using ObjDone = std::function<void(int)>;
// The cached model at once; otherwise the file is read on the loading
// thread, its textures load after it, and done runs on X-Plane's thread
// once the model is in the cache. Two requests for one file share one load.
void requestObjModel(const std::string& path, ObjDone done);
// Forgets the loads under way; their requesters are not called.
void dropObjModelLoads();
size_t objModelLoadsUnderWay();
int objModelTexture(int index);
const ObjModel* objModel(int index);
ObjModel* mutableObjModel(int index);
// The first level whose range holds the distance; null when none does.
ObjLod* objLodFor(int index, float distance);
void drawObjModel(int index, int texture, int litTexture, float distance);
void resetObjModelsForTests();

} // namespace xwemp
