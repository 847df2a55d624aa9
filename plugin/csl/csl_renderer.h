#pragma once
// The built-in renderer's pieces that tests and the light pass use.
#include "plugin/csl/csl_state.h"

#include <cstdint>

namespace xwemp {

constexpr float kMaxDrawDistance = 74127.36f; // 40 nm in metres

struct CullState {
    float modelView[16];
    float projection[16];
    float planes[6][4];
};

void buildCullState(CullState& cull);
float eyeDistanceSquared(const CullState& cull, float x, float y, float z);
bool sphereInView(const CullState& cull, float x, float y, float z, float radius);
// Screen position of a point; false when it lies behind the viewer (w <= 0).
bool projectToScreen(const CullState& cull, float x, float y, float z, const float viewport[4],
                     float& screenX, float& screenY);

// The sort key of a model: its slot, or the texture an OBJ7 model binds.
int ensureModelLoaded(CslModel& model);

// Forget the datarefs found, as unloading the plug-in does.
void resetRendererForTests();
void initLightPass();
void resetLightPassForTests();

// The light pass: once per frame before the first plane's lights.
void prepareLightPass();
void drawModelLights(int objIndex, float distance, float x, float y, float z, float pitch,
                     float roll, float heading, uint32_t lights);
// Whether a light of that colour code is on, its colour and half size:
// what drawModelLights draws for it. C is the distance scale of the sprite.
struct LightSprite {
    bool on = false;
    float rgba[4] = {0, 0, 0, 0};
    float halfSize = 0;
    bool flare = false; // the strobe and landing region of the texture
};
LightSprite lightSprite(int r, int g, int b, uint32_t lights, bool beaconOn, bool strobeOn, float c,
                        float d);
bool beaconOn(uint32_t lights, int t);
bool strobeOn(uint32_t lights, int t);
// The sprite scale C and size D for a distance in metres.
void lightScale(float distance, float fieldOfView, float zoom, float& c, float& d);

} // namespace xwemp
