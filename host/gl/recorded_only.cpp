// Drawing without an OpenGL context (the Windows build): every call is
// recorded by the host as usual, and no pixel is drawn.
#include "host/gl/offscreen.h"

namespace xwemp::host {

namespace {
std::string& outputFolder() {
    static std::string folder;
    return folder;
}
} // namespace

bool startOffscreenDrawing(std::string* error) {
    if (error) *error = "this build of the host has no offscreen OpenGL context";
    return false;
}
void stopOffscreenDrawing() {}
void shutDownOffscreenDrawing() {}
bool offscreenDrawing() {
    return false;
}

Pixel readPixel(int, int) {
    return {0, 0, 0};
}

bool screenshot(const std::string&, std::string* error) {
    if (error) *error = "no screenshots without an offscreen OpenGL context";
    return false;
}
void setOutputFolder(const std::string& folder) {
    outputFolder() = folder;
}

namespace gl {
void beginFrame() {}
void endFrame() {}
void sceneProjection(float, float, float, float, float, float, float, float, float) {}
void screenProjection() {}
void drawAircraftMarker(float, float, float, float, float, float) {}
void drawString(const float*, int, int, const char*, const int*) {}
void drawDarkBox(int, int, int, int) {}
void setGraphicsState(int, int, int, int, int, int, int) {}
void bindTexture(int, int) {}
int generateTexture() {
    return 0;
}
} // namespace gl

} // namespace xwemp::host
