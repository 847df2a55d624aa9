#pragma once
// OpenGL 1.x and GLU for the model library, and the extension entry points
// it fetches at run time through the platform's function.
#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>

#ifndef GL_ARRAY_BUFFER_ARB
#define GL_ARRAY_BUFFER_ARB 0x8892
#define GL_ARRAY_BUFFER_BINDING_ARB 0x8894
#endif
#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#endif
#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace xwemp {

struct CslGlEntryPoints {
    void(APIENTRY* bindBuffer)(GLenum target, GLuint buffer) = nullptr;
    void(APIENTRY* activeTexture)(GLenum unit) = nullptr;
    void(APIENTRY* clientActiveTexture)(GLenum unit) = nullptr;
    void(APIENTRY* multiTexCoord2f)(GLenum unit, GLfloat s, GLfloat t) = nullptr;
    void(APIENTRY* multiTexCoord2fv)(GLenum unit, const GLfloat* st) = nullptr;
};

// Filled by fetchGlEntryPoints; a missing one stays null.
const CslGlEntryPoints& cslGl();

} // namespace xwemp
