// The offscreen OpenGL context and what the host draws with it: EGL on
// Mesa's surfaceless platform, or WGL on a hidden window on Windows.
#include "host/gl/offscreen.h"
#include "host/gl/font.h"
#include "host/state.h"

#ifdef _WIN32
#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#else
#include <EGL/egl.h>
#include <EGL/eglext.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

namespace xwemp::host {

namespace {

#ifdef _WIN32
// Past OpenGL 1.1, opengl32.dll exports nothing: the context gives these.
PFNGLACTIVETEXTUREPROC glActiveTexture = nullptr;
PFNGLWINDOWPOS2IPROC glWindowPos2i = nullptr;
PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
PFNGLDELETERENDERBUFFERSPROC glDeleteRenderbuffers = nullptr;
PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;

template <typename F> bool loadFunction(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
    return f != nullptr;
}

bool loadFunctions() {
    return loadFunction(glActiveTexture, "glActiveTexture") &&
           loadFunction(glWindowPos2i, "glWindowPos2i") &&
           loadFunction(glGenFramebuffers, "glGenFramebuffers") &&
           loadFunction(glDeleteFramebuffers, "glDeleteFramebuffers") &&
           loadFunction(glBindFramebuffer, "glBindFramebuffer") &&
           loadFunction(glFramebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           loadFunction(glCheckFramebufferStatus, "glCheckFramebufferStatus") &&
           loadFunction(glGenRenderbuffers, "glGenRenderbuffers") &&
           loadFunction(glDeleteRenderbuffers, "glDeleteRenderbuffers") &&
           loadFunction(glBindRenderbuffer, "glBindRenderbuffer") &&
           loadFunction(glRenderbufferStorage, "glRenderbufferStorage");
}
#endif

struct Offscreen {
#ifdef _WIN32
    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
#else
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
#endif
    bool contextTried = false;
    std::string contextError;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    bool running = false;
    std::string outputFolder;
    GLfloat sceneModelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

Offscreen& offscreen() {
    static Offscreen o;
    return o;
}

#ifdef _WIN32
// WGL needs a window with a pixel format; it is never shown, and drawing goes
// to a framebuffer object of the screen's size.
bool makeContext(Offscreen& o) {
    if (o.context) return true;
    if (o.contextTried) return false; // tried and failed before
    o.contextTried = true;
    WNDCLASSW windowClass = {};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"xwemp-host-gl";
    RegisterClassW(&windowClass);
    o.window = CreateWindowExW(0, windowClass.lpszClassName, L"xwemp-host", WS_POPUP, 0, 0, 16, 16,
                               nullptr, nullptr, windowClass.hInstance, nullptr);
    o.dc = o.window ? GetDC(o.window) : nullptr;
    if (!o.dc) {
        o.contextError = "no window for an OpenGL context (is there a display?)";
        return false;
    }
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 24;
    format.cStencilBits = 8;
    const int chosen = ChoosePixelFormat(o.dc, &format);
    if (chosen == 0 || !SetPixelFormat(o.dc, chosen, &format)) {
        o.contextError = "no OpenGL pixel format";
        return false;
    }
    o.context = wglCreateContext(o.dc);
    if (!o.context || !wglMakeCurrent(o.dc, o.context)) {
        o.contextError = "WGL cannot create an OpenGL context";
        if (o.context) wglDeleteContext(o.context);
        o.context = nullptr;
        return false;
    }
    if (!loadFunctions()) {
        o.contextError = "the OpenGL context lacks framebuffer objects";
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(o.context);
        o.context = nullptr;
        return false;
    }
    return true;
}

void makeCurrent(const Offscreen& o) {
    wglMakeCurrent(o.dc, o.context);
}

bool hasContext(const Offscreen& o) {
    return o.context != nullptr;
}

void destroyContext(Offscreen& o) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(o.context);
    o.context = nullptr;
}
#else
void shutDownAtExit() {
    shutDownOffscreenDrawing();
}

bool openDisplay(Offscreen& o) {
    if (o.display != EGL_NO_DISPLAY) return true;
    if (o.contextTried) return false; // tried and failed before
    o.contextTried = true;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        o.contextError = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    // Mesa's rasteriser draws in the calling thread, and no shader cache
    // thread writes to disk: no thread of Mesa's runs while the process
    // exits (unless the caller's environment asks for them).
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        o.contextError = "no surfaceless EGL display (is libegl-mesa0 installed?)";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        o.contextError = "EGL cannot bind desktop OpenGL";
        return false;
    }
    o.display = display;
    // Mesa's rasteriser runs threads of its own for each context; they must
    // be gone before the process's exit handlers (LeakSanitizer's among
    // them) run.
    std::atexit(shutDownAtExit);
    return true;
}

bool makeContext(Offscreen& o) {
    if (o.context != EGL_NO_CONTEXT) return true;
    if (!openDisplay(o)) return false;
    // Bound per thread, and eglReleaseThread unbinds it.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        o.contextError = "EGL cannot bind desktop OpenGL";
        return false;
    }
    const EGLint configAttributes[] = {EGL_RED_SIZE,  8, EGL_GREEN_SIZE,      8,
                                       EGL_BLUE_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(o.display, configAttributes, &config, 1, &count) || count < 1)
        config = nullptr; // EGL_KHR_no_config_context
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    o.context = eglCreateContext(o.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (o.context == EGL_NO_CONTEXT) {
        o.contextError = "EGL cannot create an OpenGL compatibility context";
        return false;
    }
    if (!eglMakeCurrent(o.display, EGL_NO_SURFACE, EGL_NO_SURFACE, o.context)) {
        o.contextError = "EGL cannot make a context current without a surface";
        eglDestroyContext(o.display, o.context);
        o.context = EGL_NO_CONTEXT;
        return false;
    }
    return true;
}

void makeCurrent(const Offscreen& o) {
    eglMakeCurrent(o.display, EGL_NO_SURFACE, EGL_NO_SURFACE, o.context);
}

bool hasContext(const Offscreen& o) {
    return o.display != EGL_NO_DISPLAY && o.context != EGL_NO_CONTEXT;
}

void destroyContext(Offscreen& o) {
    eglMakeCurrent(o.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(o.display, o.context);
    // Destroying the context ends the rasteriser threads Mesa made for it.
    // The display stays (terminating it unloads the driver, which then
    // shows as leaks); a later start makes a new context on it.
    eglReleaseThread();
    o.context = EGL_NO_CONTEXT;
}
#endif

void releaseFramebuffer(Offscreen& o) {
    if (o.framebuffer) glDeleteFramebuffers(1, &o.framebuffer);
    if (o.colour) glDeleteRenderbuffers(1, &o.colour);
    if (o.depth) glDeleteRenderbuffers(1, &o.depth);
    o.framebuffer = o.colour = o.depth = 0;
    o.width = o.height = 0;
}

bool makeFramebuffer(Offscreen& o, int width, int height, std::string* error) {
    releaseFramebuffer(o);
    glGenRenderbuffers(1, &o.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, o.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &o.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, o.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &o.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, o.colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              o.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen framebuffer is incomplete";
        releaseFramebuffer(o);
        return false;
    }
    o.width = width;
    o.height = height;
    return true;
}

// The screen as the window phase sees it: pixels, origin bottom left.
void screenProjection(const Offscreen& o) {
    glBindFramebuffer(GL_FRAMEBUFFER, o.framebuffer);
    glViewport(0, 0, o.width, o.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, o.width, 0, o.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// A dusk sky over dark ground: the plug-in's light text has to read on it.
void drawScenery(const Offscreen& o) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.16f, 0.22f, 0.34f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBegin(GL_QUADS);
    glColor3f(0.30f, 0.36f, 0.48f);
    glVertex2i(0, o.height / 3);
    glVertex2i(o.width, o.height / 3);
    glColor3f(0.12f, 0.17f, 0.30f);
    glVertex2i(o.width, o.height);
    glVertex2i(0, o.height);
    glColor3f(0.17f, 0.19f, 0.13f);
    glVertex2i(0, 0);
    glVertex2i(o.width, 0);
    glVertex2i(o.width, o.height / 3);
    glVertex2i(0, o.height / 3);
    glEnd();
}

// One glyph as glBitmap wants it: rows from the bottom, leftmost pixel in bit 7.
void drawGlyph(char c) {
    const gl::Glyph& g = gl::glyphFor(c);
    GLubyte bits[gl::kCellHeight] = {};
    const int bottom = gl::hasDescender(c) ? gl::kBaseline - 2 : gl::kBaseline;
    for (int r = 0; r < gl::kGlyphRows; ++r)
        bits[bottom + gl::kGlyphRows - 1 - r] = GLubyte(g.rows[r] << 3);
    // One pixel of space on the left of the cell.
    glBitmap(8, gl::kCellHeight, -1, 0, gl::kCellWidth, 0, bits);
}

void drawLine(int x, int y, const char* text, size_t length) {
    glWindowPos2i(x, y);
    for (size_t i = 0; i < length; ++i)
        drawGlyph(text[i]);
}

} // namespace

bool startOffscreenDrawing(std::string* error) {
    Offscreen& o = offscreen();
    if (!makeContext(o)) {
        if (error) *error = o.contextError;
        return false;
    }
    makeCurrent(o);
    const State& s = state();
    if (!makeFramebuffer(o, s.options.screenWidth, s.options.screenHeight, error)) return false;
    screenProjection(o);
    drawScenery(o);
    o.running = true;
    return true;
}

void stopOffscreenDrawing() {
    Offscreen& o = offscreen();
    if (!o.running) return;
    makeCurrent(o);
    releaseFramebuffer(o);
    o.running = false;
}

bool offscreenDrawing() {
    return offscreen().running;
}

void shutDownOffscreenDrawing() {
    Offscreen& o = offscreen();
    if (!hasContext(o)) return;
    makeCurrent(o);
    releaseFramebuffer(o);
    destroyContext(o);
    o.running = false;
}

Pixel readPixel(int x, int y) {
    Offscreen& o = offscreen();
    Pixel p{0, 0, 0};
    if (!o.running || x < 0 || y < 0 || x >= o.width || y >= o.height) return p;
    makeCurrent(o);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, o.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLubyte rgb[3] = {};
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

void setOutputFolder(const std::string& folder) {
    offscreen().outputFolder = folder;
}

namespace {

#ifdef _WIN32
using png_byte = unsigned char;
using png_bytep = png_byte*;

// A short write leaves the file's error flag set.
void writeToFile(void* file, void* data, int size) {
    std::fwrite(data, 1, size_t(size), static_cast<FILE*>(file));
}

bool writePng(FILE* file, int width, int height, png_bytep* rows, const char** failure) {
    // stb writes from one block of pixels, top row first.
    std::vector<png_byte> image;
    image.reserve(size_t(width) * 3 * size_t(height));
    for (int r = 0; r < height; ++r)
        image.insert(image.end(), rows[r], rows[r] + size_t(width) * 3);
    if (!stbi_write_png_to_func(writeToFile, file, width, height, 3, image.data(), width * 3) ||
        std::ferror(file)) {
        *failure = "cannot write the PNG";
        return false;
    }
    return true;
}
#else
// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool writePng(FILE* file, int width, int height, png_bytep* rows, const char** failure) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        *failure = "libpng cannot start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        *failure = "libpng failed to write";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
#endif

} // namespace

bool screenshot(const std::string& path, std::string* error) {
    Offscreen& o = offscreen();
    if (!o.running) {
        if (error) *error = "no offscreen drawing: " + o.contextError;
        return false;
    }
    std::string target = path;
#ifdef _WIN32
    const bool relative = !target.empty() && target[0] != '/' && target[0] != '\\' &&
                          !(target.size() > 1 && target[1] == ':');
#else
    const bool relative = !target.empty() && target[0] != '/';
#endif
    if (relative && !o.outputFolder.empty())
        target = o.outputFolder + (o.outputFolder.back() == '/' ? "" : "/") + target;

    makeCurrent(o);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, o.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const size_t stride = size_t(o.width) * 3;
    std::vector<png_byte> pixels(stride * size_t(o.height));
    glReadPixels(0, 0, o.width, o.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom one; a PNG starts at the top.
    std::vector<png_bytep> rows(size_t(o.height));
    for (int r = 0; r < o.height; ++r)
        rows[size_t(r)] = pixels.data() + stride * size_t(o.height - 1 - r);

    FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) {
        if (error) *error = "cannot write " + target + ": " + std::strerror(errno);
        return false;
    }
    const char* failure = nullptr;
    bool ok = writePng(file, o.width, o.height, rows.data(), &failure);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        failure = "cannot finish the file";
    }
    if (!ok && error) *error = std::string(failure) + ": " + target;
    return ok;
}

namespace gl {

void beginFrame() {
    Offscreen& o = offscreen();
    if (!o.running) return;
    makeCurrent(o);
    const State& s = state();
    if (s.options.screenWidth != o.width || s.options.screenHeight != o.height) {
        std::string error;
        if (!makeFramebuffer(o, s.options.screenWidth, s.options.screenHeight, &error)) {
            warn("offscreen drawing stops: " + error);
            o.running = false;
            return;
        }
    }
    screenProjection(o);
    drawScenery(o);
}

void endFrame() {
    if (offscreen().running) glFinish();
}

void drawString(const float rgb[3], int x, int y, const char* text, const int* wrapWidth) {
    if (!offscreen().running || !text) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glColor3f(rgb ? rgb[0] : 1.0f, rgb ? rgb[1] : 1.0f, rgb ? rgb[2] : 1.0f);
    const size_t length = std::strlen(text);
    const size_t perLine =
        wrapWidth && *wrapWidth >= gl::kCellWidth ? size_t(*wrapWidth / gl::kCellWidth) : length;
    // Word wrap: break at the last blank that fits, else hard.
    size_t start = 0;
    int lineY = y;
    while (start < length) {
        size_t end = length;
        size_t next = length;
        if (length - start > perLine) {
            end = start + perLine;
            next = end;
            for (size_t i = end; i > start; --i) {
                if (text[i] == ' ') {
                    end = i;
                    next = i + 1;
                    break;
                }
            }
        }
        drawLine(x, lineY, text + start, end - start);
        start = next;
        lineY -= gl::kCellHeight;
    }
    glPopClientAttrib();
    glPopAttrib();
}

void drawDarkBox(int left, int top, int right, int bottom) {
    if (!offscreen().running) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.04f, 0.05f, 0.08f, 0.7f);
    glRecti(left, bottom, right, top);
    glPopAttrib();
}

void setGraphicsState(int fog, int textureUnits, int lighting, int alphaTesting, int alphaBlending,
                      int depthTesting, int depthWriting) {
    if (!offscreen().running) return;
    auto enable = [](GLenum what, int on) { on ? glEnable(what) : glDisable(what); };
    enable(GL_FOG, fog);
    enable(GL_LIGHTING, lighting);
    enable(GL_ALPHA_TEST, alphaTesting);
    enable(GL_BLEND, alphaBlending);
    if (alphaBlending) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    enable(GL_DEPTH_TEST, depthTesting);
    glDepthMask(depthWriting ? GL_TRUE : GL_FALSE);
    for (int unit = 0; unit < 4; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        enable(GL_TEXTURE_2D, unit < textureUnits);
    }
    glActiveTexture(GL_TEXTURE0);
}

void bindTexture(int texture, int unit) {
    if (!offscreen().running || unit < 0 || unit > 7) return;
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GL_TEXTURE0);
}

void sceneProjection(float x, float y, float z, float pitch, float heading, float roll, float zoom,
                     float fieldOfView, float visibility) {
    Offscreen& o = offscreen();
    if (!o.running) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = o.height > 0 ? double(o.width) / o.height : 1.0;
    const double halfX =
        std::tan(fieldOfView * 0.5 * 3.14159265358979 / 180) / (zoom > 0 ? zoom : 1);
    const double nearPlane = 1.0, farPlane = 100000.0;
    glFrustum(-halfX * nearPlane, halfX * nearPlane, -halfX / aspect * nearPlane,
              halfX / aspect * nearPlane, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-roll, 0, 0, -1);
    glRotatef(-pitch, 1, 0, 0);
    glRotatef(-heading, 0, -1, 0);
    glTranslatef(-x, -y, -z);
    glGetFloatv(GL_MODELVIEW_MATRIX, o.sceneModelView);
    // A sun high in the south-west; directions are taken in the world frame.
    const GLfloat sun[4] = {-0.3f, 1.0f, 0.4f, 0.0f};
    const GLfloat ambient[4] = {0.45f, 0.45f, 0.45f, 1.0f};
    const GLfloat diffuse[4] = {0.7f, 0.7f, 0.68f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, sun);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    // The simulator's haze: plug-ins that turn fog on fade into the horizon
    // colour towards the visibility.
    const GLfloat haze[4] = {0.30f, 0.36f, 0.48f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, std::min(5000.0f, visibility * 0.5f));
    glFogf(GL_FOG_END, std::max(visibility, 1.0f));
    glFogfv(GL_FOG_COLOR, haze);
}

void screenProjection() {
    Offscreen& o = offscreen();
    if (!o.running) return;
    xwemp::host::screenProjection(o);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDepthMask(GL_TRUE);
}

void drawAircraftMarker(float x, float y, float z, float pitch, float roll, float heading) {
    Offscreen& o = offscreen();
    if (!o.running) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(o.sceneModelView);
    glTranslatef(x, y, z);
    glRotatef(heading, 0, -1, 0);
    glRotatef(pitch, 1, 0, 0);
    glRotatef(roll, 0, 0, -1);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    // An arrow 30 m long pointing along the aircraft's nose (-z).
    glColor3f(0.95f, 0.55f, 0.1f);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, -20);
    glVertex3f(-12, 0, 10);
    glVertex3f(12, 0, 10);
    glVertex3f(0, 0, -20);
    glVertex3f(0, 5, 10);
    glVertex3f(0, -1, 10);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

int generateTexture() {
    if (!offscreen().running) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    return int(name);
}

} // namespace gl

} // namespace xwemp::host
