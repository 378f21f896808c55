// The call layer's wrappers (vxGLState.h): the matrix functions on the
// CPU's stacks, the errors and queries they answer, the tracked state, and
// every other core function settling first.
#define VX_GL_DIRECT
#include "vxGLState.h"

#include <cstring>

#include "Support/CGGeometry.h"
#include "Support/vxMacros.h"
#include "vxGLMirror.h"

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
    matrixCall(::glMatrixMode, mode);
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
        matrixCall(::glPushMatrix);
        return;
    }
    if (st->depth >= st->limit()) {
        recordError(*s, GL_STACK_OVERFLOW);
        return;
    }
    // The new top is owed: a copy of the one below, made when it is needed.
    if (st->owed != Stack::Owed::None) st->makeTop();
    st->depth++;
    st->owed = Stack::Owed::Copy;
}

void PopMatrix() {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glPopMatrix);
        return;
    }
    if (st->depth <= 1) {
        recordError(*s, GL_STACK_UNDERFLOW);
        return;
    }
    changed(*s, *st);  // (at the depth of the top that goes)
    st->depth--;
    st->owed = Stack::Owed::None;
}

void LoadIdentity() {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glLoadIdentity);
        return;
    }
    st->topToReplace() = kIdentity;
    changed(*s, *st);
}

void LoadMatrixf(const GLfloat* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glLoadMatrixf, m);
        return;
    }
    if (!m) return;
    std::memcpy(st->topToReplace().m, m, sizeof(float) * 16);
    changed(*s, *st);
}

void LoadMatrixx(const GLfixed* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glLoadMatrixx, m);
        return;
    }
    if (!m) return;
    Matrix& top = st->topToReplace();
    for (int i = 0; i < 16; i++) top.m[i] = fromFixed(m[i]);
    changed(*s, *st);
}

void MultMatrixf(const GLfloat* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glMultMatrixf, m);
        return;
    }
    if (!m || isIdentity(m)) return;  // as GL, which leaves the matrix as it was
    multiplyInto(st->top(), m);
    changed(*s, *st);
}

bool multAffine(const CGAffineTransform& t) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) return false;
    // The identity leaves the matrix as it was, as in MultMatrixf.
    if (vxAllZero(t.tx, t.ty, t.b) && vxBothOne(t.a, t.d) && t.c == 0) return true;
    if (st->owed == Stack::Owed::Copy) {
        // Kept, with the copy still owed: a sprite's draw may need neither.
        float* k = st->affine;
        k[0] = t.a;
        k[1] = t.b;
        k[2] = t.c;
        k[3] = t.d;
        k[4] = t.tx;
        k[5] = t.ty;
        st->owed = Stack::Owed::Affine;
    } else {
        multiplyAffine(st->top(), t.a, t.b, t.c, t.d, t.tx, t.ty);
    }
    changed(*s, *st);
    return true;
}

void MultMatrixx(const GLfixed* m) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glMultMatrixx, m);
        return;
    }
    if (!m) return;
    float f[16];
    for (int i = 0; i < 16; i++) f[i] = fromFixed(m[i]);
    if (isIdentity(f)) return;
    multiplyInto(st->top(), f);
    changed(*s, *st);
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glTranslatef, x, y, z);
        return;
    }
    translate(st->top(), x, y, z);
    changed(*s, *st);
}

void Translatex(GLfixed x, GLfixed y, GLfixed z) {
    State* s = ready();
    if (!current(s)) {
        settle();
        matrixCall(::glTranslatex, x, y, z);
        return;
    }
    Translatef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glRotatef, angle, x, y, z);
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
        matrixCall(::glRotatex, angle, x, y, z);
        return;
    }
    Rotatef(fromFixed(angle), fromFixed(x), fromFixed(y), fromFixed(z));
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glScalef, x, y, z);
        return;
    }
    scale(st->top(), x, y, z);
    changed(*s, *st);
}

void Scalex(GLfixed x, GLfixed y, GLfixed z) {
    State* s = ready();
    if (!current(s)) {
        settle();
        matrixCall(::glScalex, x, y, z);
        return;
    }
    Scalef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glOrthof, l, r, b, t, n, f);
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
        matrixCall(::glOrthox, l, r, b, t, n, f);
        return;
    }
    Orthof(fromFixed(l), fromFixed(r), fromFixed(b), fromFixed(t), fromFixed(n), fromFixed(f));
}

void Frustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(::glFrustumf, l, r, b, t, n, f);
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
        matrixCall(::glFrustumx, l, r, b, t, n, f);
        return;
    }
    Frustumf(fromFixed(l), fromFixed(r), fromFixed(b), fromFixed(t), fromFixed(n), fromFixed(f));
}

// ---------------------------------------------------------------------------
// Errors and queries

GLenum GetError() {
    settle();
    // The context's error may wait in the layer since it was forgotten.
    if (State* s = ready(); s && s->error != GL_NO_ERROR) {
        const GLenum e = s->error;
        s->error = GL_NO_ERROR;
        (void)::glGetError();  // GL's own, raised after: GL would have kept the first only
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

#define VX_GL_PASS(ret, name, n, types)  \
    ret name VX_GL_PARAMS(n, types) {    \
        settle();                        \
        return ::gl##name VX_GL_ARGS(n); \
    }
VX_GL_PASSED(VX_GL_PASS)
#undef VX_GL_PASS

}  // namespace vxgl
