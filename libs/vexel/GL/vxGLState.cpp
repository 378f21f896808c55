// The call layer's wrappers of the linked calls (vxGLState.h), the table's
// lists in turn: the matrix calls it answers on the CPU's stacks, with the
// errors and queries of them; the calls it passes and tracks; and the calls
// it passes, settling first.
#define VX_GL_DIRECT
#include "vxGLState.h"

#include <cstring>

#include "Support/CGGeometry.h"
#include "Support/vxMacros.h"
#include "vxGLMirror.h"

namespace vxgl {

namespace {

// The state and the stack a matrix function acts on. Where there is no
// stack of the CPU's (no known matrices, or a matrix mode the layer leaves
// to GL) the stack is null, and the layer has settled and made GL's own
// call `glCall` with `args` instead.
struct OnCPU {
    State* s;
    Stack* st;
};
template <class... P, class... A>
inline OnCPU stackOrGL(void (*glCall)(P...), A... args) {
    State* s = ready();
    Stack* st = current(s);
    if (!st) {
        settle();
        matrixCall(glCall, args...);
    }
    return {s, st};
}

}  // namespace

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
    auto [s, st] = stackOrGL(::glPushMatrix);
    if (!st) return;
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
    auto [s, st] = stackOrGL(::glPopMatrix);
    if (!st) return;
    if (st->depth <= 1) {
        recordError(*s, GL_STACK_UNDERFLOW);
        return;
    }
    changed(*s, *st);  // (at the depth of the top that goes)
    st->depth--;
    st->owed = Stack::Owed::None;
}

void LoadIdentity() {
    auto [s, st] = stackOrGL(::glLoadIdentity);
    if (!st) return;
    st->topToReplace() = kIdentity;
    changed(*s, *st);
}

void LoadMatrixf(const GLfloat* m) {
    auto [s, st] = stackOrGL(::glLoadMatrixf, m);
    if (!st || !m) return;
    std::memcpy(st->topToReplace().m, m, sizeof(float) * 16);
    changed(*s, *st);
}

void LoadMatrixx(const GLfixed* m) {
    auto [s, st] = stackOrGL(::glLoadMatrixx, m);
    if (!st || !m) return;
    Matrix& top = st->topToReplace();
    for (int i = 0; i < 16; i++) top.m[i] = fromFixed(m[i]);
    changed(*s, *st);
}

void MultMatrixf(const GLfloat* m) {
    auto [s, st] = stackOrGL(::glMultMatrixf, m);
    if (!st || !m || isIdentity(m)) return;  // (as GL, which leaves the matrix as it was)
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
    auto [s, st] = stackOrGL(::glMultMatrixx, m);
    if (!st || !m) return;
    float f[16];
    for (int i = 0; i < 16; i++) f[i] = fromFixed(m[i]);
    if (isIdentity(f)) return;
    multiplyInto(st->top(), f);
    changed(*s, *st);
}

void Translatef(GLfloat x, GLfloat y, GLfloat z) {
    auto [s, st] = stackOrGL(::glTranslatef, x, y, z);
    if (!st) return;
    translate(st->top(), x, y, z);
    changed(*s, *st);
}

void Translatex(GLfixed x, GLfixed y, GLfixed z) {
    if (!stackOrGL(::glTranslatex, x, y, z).st) return;
    Translatef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    auto [s, st] = stackOrGL(::glRotatef, angle, x, y, z);
    if (!st) return;
    if (angle == 0.0f) return;
    rotate(st->top(), angle, x, y, z);
    changed(*s, *st);
}

void Rotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z) {
    if (!stackOrGL(::glRotatex, angle, x, y, z).st) return;
    Rotatef(fromFixed(angle), fromFixed(x), fromFixed(y), fromFixed(z));
}

void Scalef(GLfloat x, GLfloat y, GLfloat z) {
    auto [s, st] = stackOrGL(::glScalef, x, y, z);
    if (!st) return;
    scale(st->top(), x, y, z);
    changed(*s, *st);
}

void Scalex(GLfixed x, GLfixed y, GLfixed z) {
    if (!stackOrGL(::glScalex, x, y, z).st) return;
    Scalef(fromFixed(x), fromFixed(y), fromFixed(z));
}

void Orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    auto [s, st] = stackOrGL(::glOrthof, l, r, b, t, n, f);
    if (!st) return;
    if (l == r || b == t || n == f) {
        recordError(*s, GL_INVALID_VALUE);
        return;
    }
    ortho(st->top(), l, r, b, t, n, f);
    changed(*s, *st);
}

void Orthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) {
    if (!stackOrGL(::glOrthox, l, r, b, t, n, f).st) return;
    Orthof(fromFixed(l), fromFixed(r), fromFixed(b), fromFixed(t), fromFixed(n), fromFixed(f));
}

void Frustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) {
    auto [s, st] = stackOrGL(::glFrustumf, l, r, b, t, n, f);
    if (!st) return;
    if (n <= 0.0f || f <= 0.0f || n == f || l == r || t == b) {
        recordError(*s, GL_INVALID_VALUE);
        return;
    }
    frustum(st->top(), l, r, b, t, n, f);
    changed(*s, *st);
}

void Frustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) {
    if (!stackOrGL(::glFrustumx, l, r, b, t, n, f).st) return;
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
// The calls passed and tracked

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
// The calls passed: settle, then GL.

#define VX_GL_PASS(ret, name, n, types)  \
    ret name VX_GL_PARAMS(n, types) {    \
        settle();                        \
        return ::gl##name VX_GL_ARGS(n); \
    }
VX_GL_PASSED(VX_GL_PASS)
#undef VX_GL_PASS

}  // namespace vxgl
