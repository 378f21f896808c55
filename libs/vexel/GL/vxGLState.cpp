// The call layer's wrappers (vxGLState.h): the matrix functions on the
// CPU's stacks, the errors and queries they answer, the tracked state, and
// every other core function settling first.
#define VX_GL_DIRECT
#include "vxGLState.h"

#include <cstring>

#include "vxGLMirror.h"

void vxGLSettle() { vxgl::settle(); }

void vxGLForgetContext() { vxgl::forgetContext(); }

namespace vxgl {

// ---------------------------------------------------------------------------
// The matrix functions

void MatrixMode(GLenum mode) {
    State* s = ready();
    if (s && (mode == GL_MODELVIEW || mode == GL_PROJECTION)) {
        s->mode = mode;
        if (s->glMode != mode) t_unsettled = true;
        return;
    }
    settle();
    ::glMatrixMode(mode);
    if (s) {
        GLint now = GL_MODELVIEW;
        ::glGetIntegerv(GL_MATRIX_MODE, &now);
        s->mode = s->glMode = static_cast<GLenum>(now);
    }
}

void PushMatrix() {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glPushMatrix();
        return;
    }
    if (st->depth >= kMaxDepth) {
        recordError(*s, GL_STACK_OVERFLOW);
        return;
    }
    st->items[st->depth] = st->items[st->depth - 1];
    st->depth++;
}

void PopMatrix() {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glPopMatrix();
        return;
    }
    if (st->depth <= 1) {
        recordError(*s, GL_STACK_UNDERFLOW);
        return;
    }
    st->depth--;
    changed(*s, *st);
}

void LoadIdentity() {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glLoadIdentity();
        return;
    }
    st->top() = kIdentity;
    changed(*s, *st);
}

void LoadMatrixf(const GLfloat* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glLoadMatrixf(m);
        return;
    }
    if (!m) return;
    std::memcpy(st->top().m, m, sizeof(float) * 16);
    changed(*s, *st);
}

void LoadMatrixx(const GLfixed* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glLoadMatrixx(m);
        return;
    }
    if (!m) return;
    for (int i = 0; i < 16; i++) st->top().m[i] = fromFixed(m[i]);
    changed(*s, *st);
}

void MultMatrixf(const GLfloat* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glMultMatrixf(m);
        return;
    }
    if (!m) return;
    multiplyInto(st->top(), m);
    changed(*s, *st);
}

void MultMatrixx(const GLfixed* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glMultMatrixx(m);
        return;
    }
    if (!m) return;
    float f[16];
    for (int i = 0; i < 16; i++) f[i] = fromFixed(m[i]);
    multiplyInto(st->top(), f);
    changed(*s, *st);
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glTranslatef(x, y, z);
        return;
    }
    translate(st->top(), x, y, z);
    changed(*s, *st);
}

void Translatex(GLfixed x, GLfixed y, GLfixed z) {
    State* s = ready();
    if (!current(s)) {
        settle();
        ::glTranslatex(x, y, z);
        return;
    }
    Translatef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glRotatef(angle, x, y, z);
        return;
    }
    if (angle == 0.0f) return;
    rotate(st->top(), angle, x, y, z);
    changed(*s, *st);
}

void Rotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) {
    State* s = ready();
    if (!current(s)) {
        settle();
        ::glRotatex(angle, x, y, z);
        return;
    }
    Rotatef(fromFixed(angle), fromFixed(x), fromFixed(y), fromFixed(z));
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glScalef(x, y, z);
        return;
    }
    scale(st->top(), x, y, z);
    changed(*s, *st);
}

void Scalex(GLfixed x, GLfixed y, GLfixed z) {
    State* s = ready();
    if (!current(s)) {
        settle();
        ::glScalex(x, y, z);
        return;
    }
    Scalef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glOrthof(l, r, b, t, n, f);
        return;
    }
    if (l == r || b == t || n == f) {
        recordError(*s, GL_INVALID_VALUE);
        return;
    }
    ortho(st->top(), l, r, b, t, n, f);
    changed(*s, *st);
}

void Orthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) {
    State* s = ready();
    if (!current(s)) {
        settle();
        ::glOrthox(l, r, b, t, n, f);
        return;
    }
    Orthof(fromFixed(l), fromFixed(r), fromFixed(b), fromFixed(t), fromFixed(n), fromFixed(f));
}

void Frustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        ::glFrustumf(l, r, b, t, n, f);
        return;
    }
    if (n <= 0.0f || f <= 0.0f || n == f || l == r || t == b) {
        recordError(*s, GL_INVALID_VALUE);
        return;
    }
    frustum(st->top(), l, r, b, t, n, f);
    changed(*s, *st);
}

void Frustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) {
    State* s = ready();
    if (!current(s)) {
        settle();
        ::glFrustumx(l, r, b, t, n, f);
        return;
    }
    Frustumf(fromFixed(l), fromFixed(r), fromFixed(b), fromFixed(t), fromFixed(n), fromFixed(f));
}

// ---------------------------------------------------------------------------
// Errors and queries

GLenum GetError() {
    settle();
    if (State* s = t_state; s && s->error != GL_NO_ERROR) {
        const GLenum e = s->error;
        s->error = GL_NO_ERROR;
        return e;
    }
    return ::glGetError();
}

void GetIntegerv(GLenum pname, GLint* data) {
    GLint depth;
    if (data && stackDepth(pname, &depth)) {
        data[0] = depth;
        return;
    }
    settle();
    ::glGetIntegerv(pname, data);
}

void GetFloatv(GLenum pname, GLfloat* data) {
    GLint depth;
    if (data && stackDepth(pname, &depth)) {
        data[0] = static_cast<GLfloat>(depth);
        return;
    }
    settle();
    ::glGetFloatv(pname, data);
}

void GetFixedv(GLenum pname, GLfixed* params) {
    GLint depth;
    if (params && stackDepth(pname, &depth)) {
        params[0] = static_cast<GLfixed>(depth) << 16;
        return;
    }
    settle();
    ::glGetFixedv(pname, params);
}

void GetBooleanv(GLenum pname, GLboolean* data) {
    GLint depth;
    if (data && stackDepth(pname, &depth)) {
        data[0] = depth ? GL_TRUE : GL_FALSE;
        return;
    }
    settle();
    ::glGetBooleanv(pname, data);
}

// ---------------------------------------------------------------------------
// The tracked state

void Enable(GLenum cap) {
    settle();
    ::glEnable(cap);
    track(cap, true);
}

void Disable(GLenum cap) {
    settle();
    ::glDisable(cap);
    track(cap, false);
}

void EnableClientState(GLenum array) {
    settle();
    ::glEnableClientState(array);
    track(array, true);
}

void DisableClientState(GLenum array) {
    settle();
    ::glDisableClientState(array);
    track(array, false);
}

void ActiveTexture(GLenum texture) {
    settle();
    ::glActiveTexture(texture);
    if (State* s = known(); s && validUnit(*s, texture)) s->activeTexture = texture;
}

void ClientActiveTexture(GLenum texture) {
    settle();
    ::glClientActiveTexture(texture);
    if (State* s = known(); s && validUnit(*s, texture)) s->clientActiveTexture = texture;
}

// ---------------------------------------------------------------------------
// Everything else: settle, then GL.

void AlphaFunc(GLenum func, GLfloat ref) {
    settle();
    ::glAlphaFunc(func, ref);
}
void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    settle();
    ::glClearColor(red, green, blue, alpha);
}
void ClearDepthf(GLfloat d) {
    settle();
    ::glClearDepthf(d);
}
void ClipPlanef(GLenum p, const GLfloat* eqn) {
    settle();
    ::glClipPlanef(p, eqn);
}
void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    settle();
    ::glColor4f(red, green, blue, alpha);
}
void DepthRangef(GLfloat n, GLfloat f) {
    settle();
    ::glDepthRangef(n, f);
}
void Fogf(GLenum pname, GLfloat param) {
    settle();
    ::glFogf(pname, param);
}
void Fogfv(GLenum pname, const GLfloat* params) {
    settle();
    ::glFogfv(pname, params);
}
void GetClipPlanef(GLenum plane, GLfloat* equation) {
    settle();
    ::glGetClipPlanef(plane, equation);
}
void GetLightfv(GLenum light, GLenum pname, GLfloat* params) {
    settle();
    ::glGetLightfv(light, pname, params);
}
void GetMaterialfv(GLenum face, GLenum pname, GLfloat* params) {
    settle();
    ::glGetMaterialfv(face, pname, params);
}
void GetTexEnvfv(GLenum target, GLenum pname, GLfloat* params) {
    settle();
    ::glGetTexEnvfv(target, pname, params);
}
void GetTexParameterfv(GLenum target, GLenum pname, GLfloat* params) {
    settle();
    ::glGetTexParameterfv(target, pname, params);
}
void LightModelf(GLenum pname, GLfloat param) {
    settle();
    ::glLightModelf(pname, param);
}
void LightModelfv(GLenum pname, const GLfloat* params) {
    settle();
    ::glLightModelfv(pname, params);
}
void Lightf(GLenum light, GLenum pname, GLfloat param) {
    settle();
    ::glLightf(light, pname, param);
}
void Lightfv(GLenum light, GLenum pname, const GLfloat* params) {
    settle();
    ::glLightfv(light, pname, params);
}
void LineWidth(GLfloat width) {
    settle();
    ::glLineWidth(width);
}
void Materialf(GLenum face, GLenum pname, GLfloat param) {
    settle();
    ::glMaterialf(face, pname, param);
}
void Materialfv(GLenum face, GLenum pname, const GLfloat* params) {
    settle();
    ::glMaterialfv(face, pname, params);
}
void MultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q) {
    settle();
    ::glMultiTexCoord4f(target, s, t, r, q);
}
void Normal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    settle();
    ::glNormal3f(nx, ny, nz);
}
void PointParameterf(GLenum pname, GLfloat param) {
    settle();
    ::glPointParameterf(pname, param);
}
void PointParameterfv(GLenum pname, const GLfloat* params) {
    settle();
    ::glPointParameterfv(pname, params);
}
void PointSize(GLfloat size) {
    settle();
    ::glPointSize(size);
}
void PolygonOffset(GLfloat factor, GLfloat units) {
    settle();
    ::glPolygonOffset(factor, units);
}
void TexEnvf(GLenum target, GLenum pname, GLfloat param) {
    settle();
    ::glTexEnvf(target, pname, param);
}
void TexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
    settle();
    ::glTexEnvfv(target, pname, params);
}
void TexParameterf(GLenum target, GLenum pname, GLfloat param) {
    settle();
    ::glTexParameterf(target, pname, param);
}
void TexParameterfv(GLenum target, GLenum pname, const GLfloat* params) {
    settle();
    ::glTexParameterfv(target, pname, params);
}
void AlphaFuncx(GLenum func, GLfixed ref) {
    settle();
    ::glAlphaFuncx(func, ref);
}
void BindBuffer(GLenum target, GLuint buffer) {
    settle();
    ::glBindBuffer(target, buffer);
}
void BindTexture(GLenum target, GLuint texture) {
    settle();
    ::glBindTexture(target, texture);
}
void BlendFunc(GLenum sfactor, GLenum dfactor) {
    settle();
    ::glBlendFunc(sfactor, dfactor);
}
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    settle();
    ::glBufferData(target, size, data, usage);
}
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    settle();
    ::glBufferSubData(target, offset, size, data);
}
void Clear(GLbitfield mask) {
    settle();
    ::glClear(mask);
}
void ClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
    settle();
    ::glClearColorx(red, green, blue, alpha);
}
void ClearDepthx(GLfixed depth) {
    settle();
    ::glClearDepthx(depth);
}
void ClearStencil(GLint s) {
    settle();
    ::glClearStencil(s);
}
void ClipPlanex(GLenum plane, const GLfixed* equation) {
    settle();
    ::glClipPlanex(plane, equation);
}
void Color4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) {
    settle();
    ::glColor4ub(red, green, blue, alpha);
}
void Color4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha) {
    settle();
    ::glColor4x(red, green, blue, alpha);
}
void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
    settle();
    ::glColorMask(red, green, blue, alpha);
}
void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    settle();
    ::glColorPointer(size, type, stride, pointer);
}
void CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const void* data) {
    settle();
    ::glCompressedTexImage2D(target, level, internalformat, width, height, border, imageSize, data);
}
void CompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                             GLenum format, GLsizei imageSize, const void* data) {
    settle();
    ::glCompressedTexSubImage2D(target, level, xoffset, yoffset, width, height, format, imageSize, data);
}
void CopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border) {
    settle();
    ::glCopyTexImage2D(target, level, internalformat, x, y, width, height, border);
}
void CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                       GLsizei height) {
    settle();
    ::glCopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
}
void CullFace(GLenum mode) {
    settle();
    ::glCullFace(mode);
}
void DeleteBuffers(GLsizei n, const GLuint* buffers) {
    settle();
    ::glDeleteBuffers(n, buffers);
}
void DeleteTextures(GLsizei n, const GLuint* textures) {
    settle();
    ::glDeleteTextures(n, textures);
}
void DepthFunc(GLenum func) {
    settle();
    ::glDepthFunc(func);
}
void DepthMask(GLboolean flag) {
    settle();
    ::glDepthMask(flag);
}
void DepthRangex(GLfixed n, GLfixed f) {
    settle();
    ::glDepthRangex(n, f);
}
void DrawArrays(GLenum mode, GLint first, GLsizei count) {
    settle();
    ::glDrawArrays(mode, first, count);
}
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    settle();
    ::glDrawElements(mode, count, type, indices);
}
void Finish() {
    settle();
    ::glFinish();
}
void Flush() {
    settle();
    ::glFlush();
}
void Fogx(GLenum pname, GLfixed param) {
    settle();
    ::glFogx(pname, param);
}
void Fogxv(GLenum pname, const GLfixed* param) {
    settle();
    ::glFogxv(pname, param);
}
void FrontFace(GLenum mode) {
    settle();
    ::glFrontFace(mode);
}
void GetBufferParameteriv(GLenum target, GLenum pname, GLint* params) {
    settle();
    ::glGetBufferParameteriv(target, pname, params);
}
void GetClipPlanex(GLenum plane, GLfixed* equation) {
    settle();
    ::glGetClipPlanex(plane, equation);
}
void GenBuffers(GLsizei n, GLuint* buffers) {
    settle();
    ::glGenBuffers(n, buffers);
}
void GenTextures(GLsizei n, GLuint* textures) {
    settle();
    ::glGenTextures(n, textures);
}
void GetLightxv(GLenum light, GLenum pname, GLfixed* params) {
    settle();
    ::glGetLightxv(light, pname, params);
}
void GetMaterialxv(GLenum face, GLenum pname, GLfixed* params) {
    settle();
    ::glGetMaterialxv(face, pname, params);
}
void GetPointerv(GLenum pname, void** params) {
    settle();
    ::glGetPointerv(pname, params);
}
void GetTexEnviv(GLenum target, GLenum pname, GLint* params) {
    settle();
    ::glGetTexEnviv(target, pname, params);
}
void GetTexEnvxv(GLenum target, GLenum pname, GLfixed* params) {
    settle();
    ::glGetTexEnvxv(target, pname, params);
}
void GetTexParameteriv(GLenum target, GLenum pname, GLint* params) {
    settle();
    ::glGetTexParameteriv(target, pname, params);
}
void GetTexParameterxv(GLenum target, GLenum pname, GLfixed* params) {
    settle();
    ::glGetTexParameterxv(target, pname, params);
}
void Hint(GLenum target, GLenum mode) {
    settle();
    ::glHint(target, mode);
}
GLboolean IsBuffer(GLuint buffer) {
    settle();
    return ::glIsBuffer(buffer);
}
GLboolean IsEnabled(GLenum cap) {
    settle();
    return ::glIsEnabled(cap);
}
GLboolean IsTexture(GLuint texture) {
    settle();
    return ::glIsTexture(texture);
}
void LightModelx(GLenum pname, GLfixed param) {
    settle();
    ::glLightModelx(pname, param);
}
void LightModelxv(GLenum pname, const GLfixed* param) {
    settle();
    ::glLightModelxv(pname, param);
}
void Lightx(GLenum light, GLenum pname, GLfixed param) {
    settle();
    ::glLightx(light, pname, param);
}
void Lightxv(GLenum light, GLenum pname, const GLfixed* params) {
    settle();
    ::glLightxv(light, pname, params);
}
void LineWidthx(GLfixed width) {
    settle();
    ::glLineWidthx(width);
}
void LogicOp(GLenum opcode) {
    settle();
    ::glLogicOp(opcode);
}
void Materialx(GLenum face, GLenum pname, GLfixed param) {
    settle();
    ::glMaterialx(face, pname, param);
}
void Materialxv(GLenum face, GLenum pname, const GLfixed* param) {
    settle();
    ::glMaterialxv(face, pname, param);
}
void MultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q) {
    settle();
    ::glMultiTexCoord4x(texture, s, t, r, q);
}
void Normal3x(GLfixed nx, GLfixed ny, GLfixed nz) {
    settle();
    ::glNormal3x(nx, ny, nz);
}
void NormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    settle();
    ::glNormalPointer(type, stride, pointer);
}
void PixelStorei(GLenum pname, GLint param) {
    settle();
    ::glPixelStorei(pname, param);
}
void PointParameterx(GLenum pname, GLfixed param) {
    settle();
    ::glPointParameterx(pname, param);
}
void PointParameterxv(GLenum pname, const GLfixed* params) {
    settle();
    ::glPointParameterxv(pname, params);
}
void PointSizex(GLfixed size) {
    settle();
    ::glPointSizex(size);
}
void PolygonOffsetx(GLfixed factor, GLfixed units) {
    settle();
    ::glPolygonOffsetx(factor, units);
}
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
    settle();
    ::glReadPixels(x, y, width, height, format, type, pixels);
}
void SampleCoverage(GLfloat value, GLboolean invert) {
    settle();
    ::glSampleCoverage(value, invert);
}
void SampleCoveragex(GLclampx value, GLboolean invert) {
    settle();
    ::glSampleCoveragex(value, invert);
}
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    settle();
    ::glScissor(x, y, width, height);
}
void ShadeModel(GLenum mode) {
    settle();
    ::glShadeModel(mode);
}
void StencilFunc(GLenum func, GLint ref, GLuint mask) {
    settle();
    ::glStencilFunc(func, ref, mask);
}
void StencilMask(GLuint mask) {
    settle();
    ::glStencilMask(mask);
}
void StencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
    settle();
    ::glStencilOp(fail, zfail, zpass);
}
void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    settle();
    ::glTexCoordPointer(size, type, stride, pointer);
}
void TexEnvi(GLenum target, GLenum pname, GLint param) {
    settle();
    ::glTexEnvi(target, pname, param);
}
void TexEnvx(GLenum target, GLenum pname, GLfixed param) {
    settle();
    ::glTexEnvx(target, pname, param);
}
void TexEnviv(GLenum target, GLenum pname, const GLint* params) {
    settle();
    ::glTexEnviv(target, pname, params);
}
void TexEnvxv(GLenum target, GLenum pname, const GLfixed* params) {
    settle();
    ::glTexEnvxv(target, pname, params);
}
void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
    settle();
    ::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}
void TexParameteri(GLenum target, GLenum pname, GLint param) {
    settle();
    ::glTexParameteri(target, pname, param);
}
void TexParameterx(GLenum target, GLenum pname, GLfixed param) {
    settle();
    ::glTexParameterx(target, pname, param);
}
void TexParameteriv(GLenum target, GLenum pname, const GLint* params) {
    settle();
    ::glTexParameteriv(target, pname, params);
}
void TexParameterxv(GLenum target, GLenum pname, const GLfixed* params) {
    settle();
    ::glTexParameterxv(target, pname, params);
}
void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels) {
    settle();
    ::glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
}
void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    settle();
    ::glVertexPointer(size, type, stride, pointer);
}
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    settle();
    ::glViewport(x, y, width, height);
}
void PointSizePointerOES(GLenum type, GLsizei stride, const void* pointer) {
    settle();
    ::glPointSizePointerOES(type, stride, pointer);
}
const GLubyte* GetString(GLenum name) {
    settle();
    return ::glGetString(name);
}

}  // namespace vxgl
