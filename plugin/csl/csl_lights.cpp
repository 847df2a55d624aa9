// Aircraft lights: sprites facing the viewer, flashing by pattern.
#include "plugin/csl/csl_renderer.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/gl_api.h"
#include "plugin/csl/obj7.h"

#include "XPLMCamera.h"
#include "XPLMDataAccess.h"
#include "XPLMGraphics.h"
#include "XPLMProcessing.h"

#include <cmath>

namespace xwemp {

namespace {

XPLMDataRef g_fieldOfViewRef = nullptr;
float g_fieldOfView = 60;

int pattern(uint32_t lights) {
    return int((lights & kLightPatternMask) >> kLightPatternShift);
}

} // namespace

void initLightPass() {
    g_fieldOfViewRef = XPLMFindDataRef("sim/graphics/view/field_of_view_deg");
}

void resetLightPassForTests() {
    g_fieldOfViewRef = nullptr;
    g_fieldOfView = 60;
}

bool beaconOn(uint32_t lights, int t) {
    if (!(lights & kLightBeacon)) return false;
    switch (pattern(lights)) {
    case 1: {
        const int m = t % 1200;
        return m < 120 || (m >= 241 && m <= 359);
    }
    case 2:
        return t % 2100 < 900;
    default:
        return t % 1200 < 120;
    }
}

bool strobeOn(uint32_t lights, int t) {
    if (!(lights & kLightStrobe)) return false;
    switch (pattern(lights)) {
    case 1: {
        const int m = t % 1700;
        return m < 80 || (m >= 261 && m <= 339);
    }
    case 2:
        return t % 1900 < 100;
    default:
        return t % 1700 < 80;
    }
}

void lightScale(float distance, float fieldOfView, float zoom, float& c, float& d) {
    c = distance * 0.000539956803f * (fieldOfView / 60) / zoom;
    d = c <= 3.6f ? 10 * c + 1 : 6.7f * c + 12;
}

LightSprite lightSprite(int r, int g, int b, uint32_t lights, bool beacon, bool strobe, float c,
                        float d) {
    LightSprite s;
    const bool navigation = (lights & kLightNavigation) != 0;
    const auto set = [&s](bool on, float red, float green, float blue, float alpha, float half,
                          bool flare) {
        s.on = on;
        s.rgba[0] = red;
        s.rgba[1] = green;
        s.rgba[2] = blue;
        s.rgba[3] = alpha;
        s.halfSize = half;
        s.flare = flare;
    };
    if (r == g && g == b && r == 11)
        set(navigation, 1.0f, 0.0f, 0.2f, 0.5f, d * 0.5f, false);
    else if (r == g && g == b && r == 22)
        set(navigation, 0.0f, 1.0f, 0.3f, 0.5f, d * 0.5f, false);
    else if (r == g && g == b && r == 33)
        set(beacon, 1.0f, 0.0f, 0.2f, 0.5f, d * 0.5f, false);
    else if (r == g && g == b && r == 44)
        set(strobe, 1.0f, 1.0f, 1.0f, 0.7f, d / 1.5f, true);
    else if (r == g && g == b && r == 55)
        set((lights & kLightLanding) != 0, 1.0f, 1.0f, 0.7f,
            float((1.1764 - 0.05882 * double(c)) * double(0.6f)), d * 0.5f, true);
    else
        set(navigation, r * 0.1f, g * 0.1f, b * 0.1f, 1.0f, d * 0.5f, false);
    return s;
}

void prepareLightPass() {
    if (g_fieldOfViewRef) g_fieldOfView = XPLMGetDataf(g_fieldOfViewRef);
    XPLMSetGraphicsState(1, 1, 0, 1, 1, 1, 0);
    XPLMBindTexture2d(lightTextureId(), 0);
}

void drawModelLights(int objIndex, float distance, float x, float y, float z, float pitch,
                     float roll, float heading, uint32_t lights) {
    const int t = int(float(XPLMGetElapsedTime()) * 1000.0f + float(lights & 0xFFFF));
    const bool beacon = beaconOn(lights, t);
    const bool strobe = strobeOn(lights, t);
    const ObjLod* lod = objLodFor(objIndex, distance);
    if (!lod) return;
    XPLMCameraPosition_t camera{};
    XPLMReadCameraPosition(&camera);
    const float dx = camera.x - x, dy = camera.y - y, dz = camera.z - z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    float c = 0, size = 0;
    lightScale(d, g_fieldOfView, camera.zoom, c, size);
    for (const ObjLight& light : lod->lights) {
        const LightSprite s =
            lightSprite(light.r, light.g, light.b, lights, beacon, strobe, c, size);
        if (!s.on) continue;
        glPushMatrix();
        glTranslatef(light.x, light.y, light.z);
        glRotatef(-roll, 0, 0, -1);
        glRotatef(-pitch, 1, 0, 0);
        glRotatef(-heading, 0, -1, 0);
        glRotatef(camera.heading, 0, -1, 0);
        glRotatef(camera.pitch, 1, 0, 0);
        glRotatef(camera.roll, 0, 0, -1);
        const float h = s.halfSize;
        const float s0 = s.flare ? 0.25f : 0.0f, s1 = s.flare ? 0.5f : 0.25f;
        const float t0 = s.flare ? 0.0f : 0.5f, t1 = s.flare ? 0.5f : 1.0f;
        glColor4fv(s.rgba);
        glBegin(GL_QUADS);
        glTexCoord2f(s0, t0);
        glVertex3f(-h, -h, 0);
        glTexCoord2f(s0, t1);
        glVertex3f(-h, h, 0);
        glTexCoord2f(s1, t1);
        glVertex3f(h, h, 0);
        glTexCoord2f(s1, t0);
        glVertex3f(h, -h, 0);
        glEnd();
        glPopMatrix();
    }
}

} // namespace xwemp
