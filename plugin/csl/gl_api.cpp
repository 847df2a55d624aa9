// The extension entry points through the platform's lookup: wglGetProcAddress
// on Windows, glXGetProcAddressARB elsewhere (which also answers inside the
// stand-in's EGL context).
#include "plugin/csl/gl_api.h"
#include "plugin/csl/csl_state.h"

#ifndef _WIN32
#include <GL/glx.h>
#endif

namespace xwemp {

namespace {

CslGlEntryPoints g_gl;
bool g_fetched = false;

template <typename F> bool fetch(F& out, const char* name) {
#ifdef _WIN32
    out = reinterpret_cast<F>(reinterpret_cast<void*>(wglGetProcAddress(name)));
#else
    out = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
#endif
    return out != nullptr;
}

} // namespace

const CslGlEntryPoints& cslGl() {
    return g_gl;
}

bool fetchGlEntryPoints() {
    if (g_fetched)
        return g_gl.bindBuffer && g_gl.activeTexture && g_gl.clientActiveTexture &&
               g_gl.multiTexCoord2f && g_gl.multiTexCoord2fv;
    g_fetched = true;
    bool all = fetch(g_gl.bindBuffer, "glBindBufferARB");
    all = fetch(g_gl.activeTexture, "glActiveTextureARB") && all;
    all = fetch(g_gl.clientActiveTexture, "glClientActiveTextureARB") && all;
    all = fetch(g_gl.multiTexCoord2f, "glMultiTexCoord2fARB") && all;
    all = fetch(g_gl.multiTexCoord2fv, "glMultiTexCoord2fvARB") && all;
    return all;
}

} // namespace xwemp
