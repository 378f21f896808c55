// A call table with entries the build cannot read planted in it: one on its
// list's #define line, one with no space after a comma, one indented by a
// tab, and two on one line. Each would compile, and reach GL without the
// call layer.
#pragma once

#define VX_GL_ANSWERED(X) X(void, PushMatrix, 0, ())

#define VX_GL_TRACKED(X) \
    X(void, Enable, 1, (GLenum))

#define VX_GL_PASSED(X)                              \
    X(void,Clear, 1, (GLbitfield))                   \
	X(void, Flush, 0, ())                            \
    X(void, Finish, 0, ()) X(void, LineWidth, 1, (GLfloat)) \
    X(void, Viewport, 4, (GLint, GLint, GLsizei, GLsizei))

#define VX_GL_LOADED(X) \
    X(void, GenerateMipmapOES, 1, (GLenum), "GL_OES_framebuffer_object", void())
