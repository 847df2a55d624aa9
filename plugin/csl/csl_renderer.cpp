// The built-in renderer: positions to local coordinates, culling, the
// distance order, TCAS slots, then models, lights and labels.
#include "plugin/csl/csl_renderer.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/gl_api.h"
#include "plugin/csl/obj7.h"

#include "plugin/core/log.h"

#include "XPLMCamera.h"
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMPlanes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace xwemp {

namespace {

struct RenderRecord {
    float x, y, z;
    float pitch, heading, roll;
    CslModel* model;
    bool full;
    bool culled;
    bool tcas;
    XPLMPlaneDrawState_t drawState;
    float distance;
    uint32_t lights;
    char label[kPlaneLabelSize];
};

struct Renderer {
    XPLMDataRef visibility = nullptr;
    XPLMDataRef ownElevation = nullptr;
    std::vector<XPLMDataRef> slotX, slotY, slotZ;
    // Kept between frames so that a steady frame allocates nothing.
    std::vector<RenderRecord> records;
    std::vector<size_t> order;
    std::vector<std::pair<int, size_t>> slotGroup, objectGroup; // key, walk position
    std::vector<size_t> lightList;
    CullState cull;
};

Renderer& renderer() {
    static Renderer r;
    return r;
}

void transform(const float m[16], float x, float y, float z, float out[4]) {
    for (int i = 0; i < 4; ++i)
        out[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z + m[12 + i];
}

// The simulator publishes the slot positions as doubles; a float write to
// them would be refused.
void setSlotPosition(XPLMDataRef ref, float value) {
    if (XPLMGetDataRefTypes(ref) & xplmType_Double)
        XPLMSetDatad(ref, value);
    else
        XPLMSetDataf(ref, value);
}

void placeModel(float x, float y, float z, float pitch, float roll, float heading) {
    glTranslatef(x, y, z);
    glRotatef(heading, 0, -1, 0);
    glRotatef(pitch, 1, 0, 0);
    glRotatef(roll, 0, 0, -1);
}

void drawPlane(CslModel& model, float distance, const RenderRecord& r, int pass) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    placeModel(r.x, r.y, r.z, r.pitch, r.roll, r.heading);
    if (pass == 0) {
        int total = 0, active = 0;
        XPLMPluginID controller = 0;
        XPLMCountAircraft(&total, &active, &controller);
        XPLMPlaneDrawState_t state = r.drawState;
        if (model.slot > 0 && model.slot < total)
            XPLMDrawAircraft(model.slot, r.x, r.y, r.z, r.pitch, r.roll, r.heading, r.full, &state);
    } else if (pass == 1 && model.objIndex != -1) {
        const float lodDistance = !r.full && distance <= 10000 ? 10000 : distance;
        drawObjModel(model.objIndex, model.textureId, model.litTextureId, lodDistance);
    } else if (pass == 2 && model.objIndex != -1) {
        drawModelLights(model.objIndex, distance, r.x, r.y, r.z, r.pitch, r.roll, r.heading,
                        r.lights);
    }
    glPopMatrix();
}

} // namespace

void buildCullState(CullState& c) {
    // Identity where no context answers.
    for (int i = 0; i < 16; ++i)
        c.modelView[i] = c.projection[i] = i % 5 == 0 ? 1.0f : 0.0f;
    glGetFloatv(GL_MODELVIEW_MATRIX, c.modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, c.projection);
    const float* m = c.projection;
    const float planes[6][4] = {
        {m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]},
        {m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]},
        {m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]},
        {m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]},
        {m[3] + m[2], m[7] + m[6], m[11] + m[10], m[15] + m[14]},
        {m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]},
    };
    std::copy(&planes[0][0], &planes[0][0] + 24, &c.planes[0][0]);
}

float eyeDistanceSquared(const CullState& c, float x, float y, float z) {
    float e[4];
    transform(c.modelView, x, y, z, e);
    return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
}

bool sphereInView(const CullState& c, float x, float y, float z, float radius) {
    float e[4];
    transform(c.modelView, x, y, z, e);
    for (const auto& p : c.planes)
        if (p[0] * e[0] + p[1] * e[1] + p[2] * e[2] + p[3] + radius < 0) return false;
    return true;
}

bool projectToScreen(const CullState& c, float x, float y, float z, const float viewport[4],
                     float& screenX, float& screenY) {
    float e[4], clip[4];
    transform(c.modelView, x, y, z, e);
    for (int i = 0; i < 4; ++i)
        clip[i] = c.projection[i] * e[0] + c.projection[4 + i] * e[1] + c.projection[8 + i] * e[2] +
                  c.projection[12 + i] * e[3];
    if (clip[3] <= 0) return false;
    screenX = (clip[0] / clip[3] + 1) * viewport[2] * 0.5f + viewport[0];
    screenY = (clip[1] / clip[3] + 1) * viewport[3] * 0.5f + viewport[1];
    return true;
}

namespace {

// One of the package's own textures of a model, asked for once; the fields
// belong to the model, which outlives its loads.
void requestPackageTexture(const std::string& path, bool& tried, bool& loading, int& id,
                           const char* what) {
    if (tried) return;
    tried = loading = true;
    requestCslTexture(path, [path, &loading, &id, what](int number) {
        loading = false;
        id = number;
        if (!number) logText(what + path + " failed to dynamic load.\n");
    });
}

// The package's own textures of a model whose file has loaded.
void requestModelTextures(CslModel& model) {
    if (model.hasTexture)
        requestPackageTexture(model.texturePath, model.textureTried, model.textureLoading,
                              model.textureId, "Texture ");
    if (model.hasLitTexture)
        requestPackageTexture(model.litTexturePath, model.litTextureTried, model.litTextureLoading,
                              model.litTextureId, "Texture LIT ");
}

} // namespace

int ensureModelLoaded(CslModel& model) {
    if (model.objPending && !model.objTried) {
        model.objTried = model.objLoading = true;
        CslModel* m = &model;
        requestObjModel(model.path, [m](int index) {
            m->objLoading = false;
            m->objIndex = index;
            if (index == -1)
                logText("VUD WARNING: the model " + m->path + " failed to dynamic load.\n");
        });
    }
    // Once the file has loaded; again after a stop dropped these loads.
    if (model.objTried && !model.objLoading && model.objIndex != -1) requestModelTextures(model);
    if (model.kind == 0) return model.slot;
    if (model.kind == 1) {
        if (model.objLoading) return 0;
        if (model.textureId != 0) return model.textureId;
        return model.objIndex == -1 ? 0 : objModelTexture(model.objIndex);
    }
    return 0;
}

void initRenderer() {
    Renderer& r = renderer();
    r.visibility = XPLMFindDataRef("sim/graphics/view/visibility_effective_m");
    if (!r.visibility) r.visibility = XPLMFindDataRef("sim/weather/visibility_effective_m");
    if (!r.visibility)
        logText("WARNING: Default renderer could not find effective visibility in the sim.\n");
    if (!r.ownElevation) r.ownElevation = XPLMFindDataRef("sim/flightmodel/position/elevation");
    initLightPass();
    for (int n = 1;; ++n) {
        const std::string base = "sim/multiplayer/position/plane" + std::to_string(n);
        XPLMDataRef x = XPLMFindDataRef((base + "_x").c_str());
        if (!x) break;
        r.slotX.push_back(x);
        XPLMDataRef y = XPLMFindDataRef((base + "_y").c_str());
        if (!y) break;
        r.slotY.push_back(y);
        XPLMDataRef z = XPLMFindDataRef((base + "_z").c_str());
        if (!z) break;
        r.slotZ.push_back(z);
    }
}

void renderPlanes() {
    CslState& s = cslState();
    Renderer& r = renderer();
    const int n = cslCountPlanes();
    if (n == 0) {
        if (s.dumpArmed) {
            s.dumpArmed = false;
            logText("No planes this cycle.\n");
        }
        return;
    }
    buildCullState(r.cull);
    XPLMCameraPosition_t camera{};
    XPLMReadCameraPosition(&camera);
    const float visibility = r.visibility ? XPLMGetDataf(r.visibility) : 0;
    const float labelRange = camera.zoom * std::min(visibility, 15000.0f);
    const float fullDistance = s.floatPref ? s.floatPref("planes", "full_distance", 3.0f) : 3.0f;
    const float fullRange = camera.zoom * 1650 * fullDistance;
    const int maxFull = s.intPref ? s.intPref("planes", "max_full_count", 100) : 100;
    int total = 0, active = 0;
    XPLMPluginID controller = 0;
    XPLMCountAircraft(&total, &active, &controller);
    if (s.dumpArmed) {
        logText("Dumping one cycle map of planes.\n");
        for (int i = 1; i < total; ++i) {
            char file[256] = {}, path[512] = {};
            XPLMGetNthAircraftModel(i, file, path);
            logText(" [" + std::to_string(i) + "] - " + file + " - " + path + "\n");
        }
    }
    const double ownElevationFeet = (r.ownElevation ? XPLMGetDatad(r.ownElevation) : 0.0) / 0.3048;

    r.records.clear();
    for (int i = 0; i < n; ++i) {
        CslPlane* plane = cslGetNthPlane(i);
        PlanePosition position;
        const int got = cslGetPlaneData(plane, kPlaneDataPosition, &position);
        if (got == 0 || got == -1) continue;
        double lx = 0, ly = 0, lz = 0;
        XPLMWorldToLocal(position.latitude, position.longitude, position.elevation * 0.3048, &lx,
                         &ly, &lz);
        RenderRecord rec{};
        rec.x = float(lx);
        rec.y = float(ly);
        rec.z = float(lz);
        const float distance = std::sqrt(eyeDistanceSquared(r.cull, rec.x, rec.y, rec.z));
        if (!(distance <= kMaxDrawDistance)) continue;
        rec.culled = distance > visibility;
        rec.tcas = true;
        PlaneRadar radar;
        const int radarGot = cslGetPlaneData(plane, kPlaneDataRadar, &radar);
        if (radarGot != 0 && radarGot != -1 && radar.mode == 0) rec.tcas = false;
        if (std::fabs(position.elevation - ownElevationFeet) > 5000) rec.tcas = false;
        if (!rec.culled) rec.culled = !sphereInView(r.cull, rec.x, rec.y, rec.z, 50);
        rec.full = fullRange > distance;
        rec.pitch = position.pitch;
        rec.heading = position.heading;
        rec.roll = position.roll;
        rec.model = const_cast<CslModel*>(plane->model);
        rec.drawState.structSize = 44;
        PlaneSurfaces surfaces;
        const int surfacesGot = cslGetPlaneData(plane, kPlaneDataSurfaces, &surfaces);
        XPLMPlaneDrawState_t& d = rec.drawState;
        if (surfacesGot != 0 && surfacesGot != -1) {
            d.gearPosition = surfaces.gear;
            d.flapRatio = surfaces.flaps;
            d.spoilerRatio = surfaces.spoilers;
            d.speedBrakeRatio = surfaces.speedBrakes;
            d.slatRatio = surfaces.slats;
            d.wingSweep = surfaces.wingSweep;
            d.thrust = surfaces.thrust;
            d.yokePitch = surfaces.yokePitch;
            d.yokeHeading = surfaces.yokeHeading;
            d.yokeRoll = surfaces.yokeRoll;
            rec.lights = surfaces.lights;
        } else {
            d.gearPosition = d.flapRatio = position.elevation < 70 ? 1.0f : 0.0f;
            d.thrust = position.pitch > 30 ? 1.0f : 0.6f;
            d.yokePitch = position.pitch / 90;
            d.yokeHeading = position.heading / 180;
            d.yokeRoll = position.roll / 90;
            rec.lights = kLightBeacon | kLightNavigation;
        }
        if (rec.model && !rec.model->hasGear) d.gearPosition = 1;
        rec.distance = distance;
        std::copy(position.label, position.label + kPlaneLabelSize, rec.label);
        rec.label[kPlaneLabelSize - 1] = '\0';
        r.records.push_back(rec);
    }
    if (s.dumpArmed) logText("End of cycle dump.\n");

    r.order.clear();
    for (size_t i = 0; i < r.records.size(); ++i)
        r.order.push_back(i);
    // Equal distances keep list order. std::stable_sort would take a buffer
    // from the heap every frame.
    std::sort(r.order.begin(), r.order.end(), [&](size_t a, size_t b) {
        const float da = r.records[a].distance, db = r.records[b].distance;
        return da < db || (da == db && a < b);
    });

    r.slotGroup.clear();
    r.objectGroup.clear();
    r.lightList.clear();
    const size_t tcasSlots = std::min(r.slotX.size(), std::min(r.slotY.size(), r.slotZ.size()));
    size_t t = 0;
    int f = 0;
    for (size_t walk = 0; walk < r.order.size(); ++walk) {
        const size_t i = r.order[walk];
        RenderRecord& rec = r.records[i];
        if (!rec.culled) {
            if (f >= maxFull)
                rec.full = false;
            else if (rec.full)
                ++f;
            if (!rec.model) {
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                placeModel(rec.x, rec.y, rec.z, rec.pitch, rec.roll, rec.heading);
                if (total > 1)
                    XPLMDrawAircraft(1, rec.x, rec.y, rec.z, rec.pitch, rec.roll, rec.heading,
                                     rec.full, &rec.drawState);
                glPopMatrix();
            } else if (rec.model->kind == 0) {
                r.slotGroup.push_back({ensureModelLoaded(*rec.model), walk});
            } else if (rec.model->kind == 1) {
                // Drawn from the frame its file and textures have loaded;
                // until then the plane is not drawn (its label and TCAS
                // position are).
                const int key = ensureModelLoaded(*rec.model);
                if (!rec.model->loading()) {
                    r.objectGroup.push_back({key, walk});
                    r.lightList.push_back(i);
                }
            }
        }
        if (rec.tcas && t < tcasSlots) {
            setSlotPosition(r.slotX[t], rec.x);
            setSlotPosition(r.slotY[t], rec.y);
            setSlotPosition(r.slotZ[t], rec.z);
            ++t;
        }
    }
    // By key, then in walk order.
    std::sort(r.slotGroup.begin(), r.slotGroup.end());
    std::sort(r.objectGroup.begin(), r.objectGroup.end());
    for (const auto& entry : r.slotGroup) {
        const RenderRecord& rec = r.records[r.order[entry.second]];
        drawPlane(*rec.model, rec.distance, rec, 0);
    }
    for (const auto& entry : r.objectGroup) {
        const RenderRecord& rec = r.records[r.order[entry.second]];
        drawPlane(*rec.model, rec.distance, rec, 1);
    }
    if (!r.lightList.empty()) {
        prepareLightPass();
        for (size_t i : r.lightList) {
            const RenderRecord& rec = r.records[i];
            drawPlane(*rec.model, rec.distance, rec, 2);
        }
    }
    if (s.labelsEnabled) {
        float viewport[4] = {0, 0, 0, 0};
        glGetFloatv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, viewport[2], 0, viewport[3], -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        for (size_t i : r.order) {
            const RenderRecord& rec = r.records[i];
            if (!(rec.distance < labelRange) || rec.culled) continue;
            float sx = 0, sy = 0;
            if (!projectToScreen(r.cull, rec.x, rec.y, rec.z, viewport, sx, sy)) continue;
            const float w = (1 - rec.distance / labelRange) * 0.5f;
            float colour[4] = {0.5f + w, 0.5f + w, 0.5f - w, 1};
            char label[kPlaneLabelSize];
            std::copy(rec.label, rec.label + kPlaneLabelSize, label);
            XPLMDrawString(colour, int(sx), int(sy + 10), label, nullptr, xplmFont_Basic);
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    s.activeAircraftCount = std::min(int(t), total - 1) + 1;
    s.dumpArmed = false;
}

void resetRendererForTests() {
    Renderer& r = renderer();
    r.visibility = r.ownElevation = nullptr;
    r.slotX.clear();
    r.slotY.clear();
    r.slotZ.clear();
    resetLightPassForTests();
}

} // namespace xwemp
