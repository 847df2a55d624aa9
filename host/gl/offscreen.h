#pragma once
// Real pixels for the stand-in: an OpenGL compatibility context on Mesa's
// surfaceless EGL platform, drawing into an offscreen framebuffer of the
// screen's size. While it runs, each frame clears the screen, the context is
// current for every draw callback, and the host's text and dark boxes are
// drawn as pixels besides being recorded.
#include <cstdint>
#include <string>

namespace xwemp::host {

// Creates the context (once per process) and the framebuffer of the current
// screen size. False, with the reason in *error, when the machine has no
// usable EGL; drawing is then only recorded.
bool startOffscreenDrawing(std::string* error = nullptr);
// Releases the framebuffer; the context stays for a later start.
void stopOffscreenDrawing();
// Destroys the context and the EGL display, which ends Mesa's rendering
// threads. Runs at exit by itself; a later start makes a new context.
void shutDownOffscreenDrawing();
bool offscreenDrawing();

struct Pixel {
    uint8_t r, g, b;
};
// A pixel of the last frame, screen coordinates with the origin bottom left;
// black outside the screen or without offscreen drawing.
Pixel readPixel(int x, int y);

// Writes the last frame as an RGB PNG. A relative path is taken from the
// output folder when one is set.
bool screenshot(const std::string& path, std::string* error = nullptr);
void setOutputFolder(const std::string& folder);

namespace gl {
// Hooks for the host's own drawing code; each does nothing without a context.
void beginFrame();
void endFrame();
// The 3-D phases: a perspective from the camera over the local frame, with a
// sun; the 2-D phases: the screen in pixels again.
void sceneProjection(float x, float y, float z, float pitch, float heading, float roll, float zoom,
                     float fieldOfView, float visibility);
void screenProjection();
// A small marker where the simulator would draw a slot aircraft.
void drawAircraftMarker(float x, float y, float z, float pitch, float roll, float heading);
void drawString(const float rgb[3], int x, int y, const char* text, const int* wrapWidth);
void drawDarkBox(int left, int top, int right, int bottom);
void setGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                      int depthTesting, int depthWriting);
void bindTexture(int texture, int unit);
// A real texture name while the context runs, else 0 (the caller numbers them).
int generateTexture();
} // namespace gl

} // namespace xwemp::host
