#include "plugin/ui/ui_color.h"
#include "plugin/xplane/dataref.h"

#include <GL/gl.h>

#include <limits>

namespace xwemp {

namespace {

struct Scheme {
    const char* dataref;
    float fallback[3];
};

const Scheme kSchemes[kUiColorCount] = {
    {"sim/graphics/colors/menu_dark_rgb", {33 / 256.0f, 41 / 256.0f, 44 / 256.0f}},
    {"sim/graphics/colors/menu_bkgnd_rgb", {53 / 256.0f, 64 / 256.0f, 68 / 256.0f}},
    {"sim/graphics/colors/menu_hilite_rgb", {65 / 256.0f, 83 / 256.0f, 89 / 256.0f}},
    {"sim/graphics/colors/menu_lite_rgb", {65 / 256.0f, 83 / 256.0f, 89 / 256.0f}},
    {"sim/graphics/colors/menu_text_rgb", {0.8f, 0.8f, 0.8f}},
    {"sim/graphics/colors/menu_text_disabled_rgb", {0.4f, 0.4f, 0.4f}},
    {"sim/graphics/colors/subtitle_text_rgb", {0, 0, 0}},
    {"sim/graphics/colors/tab_front_rgb", {0, 0, 0}},
    {"sim/graphics/colors/tab_back_rgb", {0, 0, 0}},
    {"sim/graphics/colors/caption_text_rgb", {0, 0, 0}},
    {"sim/graphics/colors/list_text_rgb", {0, 0, 0}},
    {"sim/graphics/colors/glass_text_rgb", {0, 0, 0}},
};

const char* const kLightLevels[3] = {"sim/graphics/misc/cockpit_light_level_r",
                                     "sim/graphics/misc/cockpit_light_level_g",
                                     "sim/graphics/misc/cockpit_light_level_b"};

struct Handles {
    bool colorsFound = false;
    ArrayDataRef<float> colors[kUiColorCount];
    bool lightsFound = false;
    DataRef<float> lights[3];
};

Handles handles;
float drawAlpha = 1.0f;

} // namespace

void setUiColor(int scheme, float* rgb) {
    float color[4] = {0, 0, 0, drawAlpha};
    if (scheme >= 0 && scheme < kUiColorCount) {
        if (!handles.colorsFound) {
            for (int n = 0; n < kUiColorCount; ++n)
                handles.colors[n].find(kSchemes[n].dataref);
            handles.colorsFound = true;
        }
        if (handles.colors[scheme]) {
            handles.colors[scheme].get(color, 0, 3);
        } else {
            if (!handles.lightsFound) {
                for (int n = 0; n < 3; ++n)
                    handles.lights[n].find(kLightLevels[n]);
                handles.lightsFound = true;
            }
            for (int n = 0; n < 3; ++n)
                color[n] = handles.lights[n].get() * kSchemes[scheme].fallback[n];
        }
    }
    if (rgb) {
        for (int n = 0; n < 3; ++n)
            rgb[n] = color[n];
        return;
    }
    glColor4fv(color);
}

void setUiColorAlpha(float alpha) {
    drawAlpha = alpha;
}

void forgetUiColorDatarefs() {
    handles = Handles{};
}

int roundHalfUp(double x) {
    // Held within int so that the conversion stays defined.
    if (!(x == x)) return 0;
    if (x >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (x <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    int whole = static_cast<int>(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

} // namespace xwemp
