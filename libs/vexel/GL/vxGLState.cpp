// The engine's GL-call layer: the CPU's matrix stacks, the tracked state
// that decides whether a sprite's quad may be queued, the sprite queue and
// the wrappers of every core function (vxGLState.h).
#define VX_GL_DIRECT
#include "vxGLState.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "vxGL.h"
#include "vxTypes.h"
#include "vxWindow.h"

// The layer's own pieces have a name of their own (the benchmarks count the
// functions of anonymous namespaces as their own code).
namespace vxglstate {
namespace {

// Mesa's limits: 32 matrices a stack.
constexpr int kMaxDepth = 32;
// Quads of one draw: 16-bit indices reach 16,384 of them.
constexpr uint32_t kMaxQuads = 16384;

struct Matrix {
    float m[16];
};

const Matrix kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// product := a * b (column-major), in GL's own order of operations, so that
// the CPU's matrices are the ones GL would have made: each element the sum
// of its four products from the first on. With SSE a column of the product
// is made at once, each element in the same order.
void multiply(float* product, const float* a, const float* b) {
#if defined(__SSE__)
    const __m128 a0 = _mm_loadu_ps(a), a1 = _mm_loadu_ps(a + 4), a2 = _mm_loadu_ps(a + 8), a3 = _mm_loadu_ps(a + 12);
    __m128 columns[4];
    for (int j = 0; j < 4; j++) {
        const float* bj = b + j * 4;
        __m128 r = _mm_mul_ps(a0, _mm_set1_ps(bj[0]));
        r = _mm_add_ps(r, _mm_mul_ps(a1, _mm_set1_ps(bj[1])));
        r = _mm_add_ps(r, _mm_mul_ps(a2, _mm_set1_ps(bj[2])));
        columns[j] = _mm_add_ps(r, _mm_mul_ps(a3, _mm_set1_ps(bj[3])));
    }
    for (int j = 0; j < 4; j++) _mm_storeu_ps(product + j * 4, columns[j]);
#else
#define A(row, col) a[(col)*4 + (row)]
#define B(row, col) b[(col)*4 + (row)]
#define P(row, col) product[(col)*4 + (row)]
    for (int i = 0; i < 4; i++) {
        const float ai0 = A(i, 0), ai1 = A(i, 1), ai2 = A(i, 2), ai3 = A(i, 3);
        P(i, 0) = ai0 * B(0, 0) + ai1 * B(1, 0) + ai2 * B(2, 0) + ai3 * B(3, 0);
        P(i, 1) = ai0 * B(0, 1) + ai1 * B(1, 1) + ai2 * B(2, 1) + ai3 * B(3, 1);
        P(i, 2) = ai0 * B(0, 2) + ai1 * B(1, 2) + ai2 * B(2, 2) + ai3 * B(3, 2);
        P(i, 3) = ai0 * B(0, 3) + ai1 * B(1, 3) + ai2 * B(2, 3) + ai3 * B(3, 3);
    }
#undef A
#undef B
#undef P
#endif
}

// top := top * m.
void multiplyInto(Matrix& top, const float* m) {
    float product[16];
    multiply(product, top.m, m);
    std::memcpy(top.m, product, sizeof product);
}

void translate(Matrix& t, float x, float y, float z) {
    float* m = t.m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void scale(Matrix& t, float x, float y, float z) {
    float* m = t.m;
    m[0] *= x;
    m[4] *= y;
    m[8] *= z;
    m[1] *= x;
    m[5] *= y;
    m[9] *= z;
    m[2] *= x;
    m[6] *= y;
    m[10] *= z;
    m[3] *= x;
    m[7] *= y;
    m[11] *= z;
}

void rotate(Matrix& t, float angle, float x, float y, float z) {
    if (angle == 0.0f) return;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle) * M_PI / 180.0));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle) * M_PI / 180.0));
    Matrix r = kIdentity;
#define M(row, col) r.m[(col)*4 + (row)]
    bool axis = false;
    if (x == 0.0f) {
        if (y == 0.0f) {
            if (z != 0.0f) {
                axis = true;
                M(0, 0) = c;
                M(1, 1) = c;
                M(0, 1) = z < 0.0f ? s : -s;
                M(1, 0) = z < 0.0f ? -s : s;
            }
        } else if (z == 0.0f) {
            axis = true;
            M(0, 0) = c;
            M(2, 2) = c;
            M(0, 2) = y < 0.0f ? -s : s;
            M(2, 0) = y < 0.0f ? s : -s;
        }
    } else if (y == 0.0f && z == 0.0f) {
        axis = true;
        M(1, 1) = c;
        M(2, 2) = c;
        M(1, 2) = x < 0.0f ? s : -s;
        M(2, 1) = x < 0.0f ? -s : s;
    }
    if (!axis) {
        const float mag = std::sqrt(x * x + y * y + z * z);
        if (mag <= 1.0e-4f) return;
        x /= mag;
        y /= mag;
        z /= mag;
        const float xx = x * x, yy = y * y, zz = z * z;
        const float xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s;
        const float oneC = 1.0f - c;
        M(0, 0) = (oneC * xx) + c;
        M(0, 1) = (oneC * xy) - zs;
        M(0, 2) = (oneC * zx) + ys;
        M(1, 0) = (oneC * xy) + zs;
        M(1, 1) = (oneC * yy) + c;
        M(1, 2) = (oneC * yz) - xs;
        M(2, 0) = (oneC * zx) - ys;
        M(2, 1) = (oneC * yz) + xs;
        M(2, 2) = (oneC * zz) + c;
    }
#undef M
    multiplyInto(t, r.m);
}

void ortho(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval) {
    Matrix o = kIdentity;
#define M(row, col) o.m[(col)*4 + (row)]
    M(0, 0) = 2.0f / (right - left);
    M(0, 3) = -(right + left) / (right - left);
    M(1, 1) = 2.0f / (top - bottom);
    M(1, 3) = -(top + bottom) / (top - bottom);
    M(2, 2) = -2.0f / (farval - nearval);
    M(2, 3) = -(farval + nearval) / (farval - nearval);
#undef M
    multiplyInto(t, o.m);
}

void frustum(Matrix& t, float left, float right, float bottom, float top, float nearval, float farval) {
    const float x = (2.0f * nearval) / (right - left);
    const float y = (2.0f * nearval) / (top - bottom);
    const float a = (right + left) / (right - left);
    const float b = (top + bottom) / (top - bottom);
    const float c = -(farval + nearval) / (farval - nearval);
    const float d = -(2.0f * farval * nearval) / (farval - nearval);
    Matrix f = {{x, 0, 0, 0, 0, y, 0, 0, a, b, c, -1.0f, 0, 0, d, 0}};
    multiplyInto(t, f.m);
}

inline float fromFixed(GLfixed v) { return static_cast<float>(v) / 65536.0f; }

// One of the two stacks, with what GL holds of it: GL's stack is as deep as
// it was when it was read (`glDepth`) and its top is the CPU's top unless
// `glStale` (or the identity when `glIdentity`, while quads are drawn).
struct Stack {
    Matrix items[kMaxDepth];
    int depth = 1;
    int glDepth = 1;
    bool glStale = false;
    bool glIdentity = false;
    Matrix& top() { return items[depth - 1]; }
};

// The capabilities that decide whether a quad may be queued.
enum : uint32_t {
    kFog = 1u << 0,
    kLighting = 1u << 1,
    kClipPlanes = 0x3Fu << 2,  // GL_CLIP_PLANE0 to 5
    kVertexArray = 1u << 8,
    kColorArray = 1u << 9,
    kNormalArray = 1u << 10,
    kPointSizeArray = 1u << 11,
};
constexpr uint32_t kStanding = kVertexArray | kColorArray;
constexpr int kMaxUnits = 32;

// A queued vertex: the position in clip coordinates.
struct QueuedVertex {
    float x, y, z, w;
    vxColor4B color;
    float u, v;
};

struct State {
    bool known = false;  // the matrices and tracked state were read from the current context
    Stack modelview, projection;
    GLenum mode = GL_MODELVIEW;    // the CPU's matrix mode
    GLenum glMode = GL_MODELVIEW;  // GL's
    GLenum error = GL_NO_ERROR;    // the first stack error not yet reported

    uint32_t caps = 0;
    uint32_t texture2D = 0;       // a bit a texture unit
    uint32_t texCoordArrays = 0;  // a bit a texture unit
    int units = 1;
    GLenum activeTexture = GL_TEXTURE0;
    GLenum clientActiveTexture = GL_TEXTURE0;

    Matrix mvp;  // projection * model-view
    bool mvpValid = false;

    std::vector<QueuedVertex> vertices;
    uint32_t quads = 0;
    GLuint texture = 0;
    GLenum blendSrc = GL_ONE, blendDst = GL_ONE_MINUS_SRC_ALPHA;
};

std::atomic<bool> g_deferred{true};
std::atomic<uint64_t> g_queueDraws{0};

// True when queued quads or matrices are waiting for GL.
thread_local bool t_unsettled = false;
thread_local State* t_state = nullptr;
thread_local bool t_ended = false;  // the thread's state is gone (the thread is ending)
struct StateOwner {
    State* state = nullptr;
    ~StateOwner() {
        delete state;
        t_state = nullptr;
        t_unsettled = false;
        t_ended = true;
    }
};
thread_local StateOwner t_owner;

GLenum matrixPname(GLenum which) { return which == GL_MODELVIEW ? GL_MODELVIEW_MATRIX : GL_PROJECTION_MATRIX; }
GLenum depthPname(GLenum which) { return which == GL_MODELVIEW ? GL_MODELVIEW_STACK_DEPTH : GL_PROJECTION_STACK_DEPTH; }

void setGLMode(State& s, GLenum which) {
    if (s.glMode != which) {
        ::glMatrixMode(which);
        s.glMode = which;
    }
}

// Reads GL's whole stack: the entries below the top are reached by popping
// and put back by pushing.
void readStack(State& s, Stack& st, GLenum which) {
    setGLMode(s, which);
    GLint depth = 1;
    ::glGetIntegerv(depthPname(which), &depth);
    if (depth < 1) depth = 1;
    if (depth > kMaxDepth) depth = kMaxDepth;
    for (int i = depth - 1; i >= 0; i--) {
        ::glGetFloatv(matrixPname(which), st.items[i].m);
        if (i > 0) ::glPopMatrix();
    }
    for (int i = 1; i < depth; i++) {
        ::glPushMatrix();
        ::glLoadMatrixf(st.items[i].m);
    }
    st.depth = st.glDepth = depth;
    st.glStale = st.glIdentity = false;
}

// Writes the CPU's whole stack into GL.
void writeStack(State& s, Stack& st, GLenum which) {
    if (st.depth == 1 && st.glDepth == 1) {
        if (st.glStale) {
            setGLMode(s, which);
            ::glLoadMatrixf(st.top().m);
        }
    } else {
        setGLMode(s, which);
        for (int i = 1; i < st.glDepth; i++) ::glPopMatrix();
        for (int i = 0; i < st.depth; i++) {
            if (i > 0) ::glPushMatrix();
            ::glLoadMatrixf(st.items[i].m);
        }
        st.glDepth = st.depth;
    }
    st.glStale = st.glIdentity = false;
}

bool readContext(State& s) {
    GLint mode = 0;
    ::glGetIntegerv(GL_MATRIX_MODE, &mode);
    if (mode == 0) return false;  // no context is current
    s.glMode = static_cast<GLenum>(mode);
    readStack(s, s.modelview, GL_MODELVIEW);
    readStack(s, s.projection, GL_PROJECTION);
    setGLMode(s, static_cast<GLenum>(mode));
    s.mode = s.glMode;
    s.mvpValid = false;
    s.error = GL_NO_ERROR;

    GLint units = 1, planes = 0, active = GL_TEXTURE0, clientActive = GL_TEXTURE0;
    ::glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    ::glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    ::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    ::glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    s.units = units < 1 ? 1 : units > kMaxUnits ? kMaxUnits : units;
    s.activeTexture = static_cast<GLenum>(active);
    s.clientActiveTexture = static_cast<GLenum>(clientActive);

    uint32_t caps = 0;
    if (::glIsEnabled(GL_FOG)) caps |= kFog;
    if (::glIsEnabled(GL_LIGHTING)) caps |= kLighting;
    for (GLint i = 0; i < planes && i < 6; i++)
        if (::glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i))) caps |= 1u << (2 + i);
    if (::glIsEnabled(GL_VERTEX_ARRAY)) caps |= kVertexArray;
    if (::glIsEnabled(GL_COLOR_ARRAY)) caps |= kColorArray;
    if (::glIsEnabled(GL_NORMAL_ARRAY)) caps |= kNormalArray;
    if (::glIsEnabled(GL_POINT_SIZE_ARRAY_OES)) caps |= kPointSizeArray;
    s.caps = caps;
    s.texture2D = s.texCoordArrays = 0;
    for (int u = 0; u < s.units; u++) {
        ::glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        ::glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        if (::glIsEnabled(GL_TEXTURE_2D)) s.texture2D |= 1u << u;
        if (::glIsEnabled(GL_TEXTURE_COORD_ARRAY)) s.texCoordArrays |= 1u << u;
    }
    ::glActiveTexture(s.activeTexture);
    ::glClientActiveTexture(s.clientActiveTexture);
    s.known = true;
    return true;
}

// The thread's state, read from the current context when it is not known;
// null when there is none to be had.
__attribute__((noinline)) State* readyAfterAll() {
    State* s = t_state;
    if (!s) {
        if (t_ended) return nullptr;
        s = t_owner.state = t_state = new State();
    }
    if (!s->known && !readContext(*s)) return nullptr;
    return s;
}
inline State* ready() {
    State* s = t_state;
    return s && s->known ? s : readyAfterAll();
}

// The stack the matrix functions act on; null when they go to GL.
Stack* current(State* s) {
    if (!s) return nullptr;
    if (s->mode == GL_MODELVIEW) return &s->modelview;
    if (s->mode == GL_PROJECTION) return &s->projection;
    return nullptr;
}

void changed(State& s, Stack& st) {
    st.glStale = true;
    s.mvpValid = false;
    t_unsettled = true;
}

void recordError(State& s, GLenum e) {
    if (s.error == GL_NO_ERROR) s.error = e;
}

const GLushort* quadIndices() {
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(size_t(kMaxQuads) * 6);
        vexel::fillQuadIndices(v.data(), kMaxQuads);
        return v;
    }();
    return indices.data();
}

bool setsBlend(GLenum src, GLenum dst) { return src != GL_ONE || dst != GL_ONE_MINUS_SRC_ALPHA; }

// Draws the queued quads, with identity matrices: they are in clip
// coordinates.
void drawQueue(State& s) {
    if (!s.quads) return;
    const uint32_t quads = s.quads;
    s.quads = 0;
    if (!s.projection.glIdentity) {
        setGLMode(s, GL_PROJECTION);
        ::glLoadIdentity();
        s.projection.glIdentity = s.projection.glStale = true;
    }
    if (!s.modelview.glIdentity) {
        setGLMode(s, GL_MODELVIEW);
        ::glLoadIdentity();
        s.modelview.glIdentity = s.modelview.glStale = true;
    }
    const bool blend = setsBlend(s.blendSrc, s.blendDst);
    if (blend) ::glBlendFunc(s.blendSrc, s.blendDst);
    ::glBindTexture(GL_TEXTURE_2D, s.texture);
    const QueuedVertex* v = s.vertices.data();
    constexpr GLsizei stride = sizeof(QueuedVertex);
    ::glVertexPointer(4, GL_FLOAT, stride, &v->x);
    ::glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v->color);
    ::glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
    ::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, quadIndices());
    if (blend) ::glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g_queueDraws.fetch_add(1, std::memory_order_relaxed);
}

void syncMatrices(State& s) {
    if (s.modelview.glStale) writeStack(s, s.modelview, GL_MODELVIEW);
    if (s.projection.glStale) writeStack(s, s.projection, GL_PROJECTION);
    setGLMode(s, s.mode);
}

// Where the stack depths are asked for: the CPU's answer.
bool stackDepth(GLenum pname, GLint* depth) {
    if (pname != GL_MODELVIEW_STACK_DEPTH && pname != GL_PROJECTION_STACK_DEPTH) return false;
    State* s = t_state;
    if (!s || !s->known) return false;
    *depth = pname == GL_MODELVIEW_STACK_DEPTH ? s->modelview.depth : s->projection.depth;
    return true;
}

void track(GLenum cap, bool on) {
    State* s = t_state;
    if (!s || !s->known) return;
    uint32_t bit = 0;
    uint32_t* set = &s->caps;
    switch (cap) {
        case GL_FOG:
            bit = kFog;
            break;
        case GL_LIGHTING:
            bit = kLighting;
            break;
        case GL_CLIP_PLANE0:
        case GL_CLIP_PLANE1:
        case GL_CLIP_PLANE2:
        case GL_CLIP_PLANE3:
        case GL_CLIP_PLANE4:
        case GL_CLIP_PLANE5:
            bit = 1u << (2 + (cap - GL_CLIP_PLANE0));
            break;
        case GL_VERTEX_ARRAY:
            bit = kVertexArray;
            break;
        case GL_COLOR_ARRAY:
            bit = kColorArray;
            break;
        case GL_NORMAL_ARRAY:
            bit = kNormalArray;
            break;
        case GL_POINT_SIZE_ARRAY_OES:
            bit = kPointSizeArray;
            break;
        case GL_TEXTURE_2D:
            set = &s->texture2D;
            bit = 1u << (s->activeTexture - GL_TEXTURE0);
            break;
        case GL_TEXTURE_COORD_ARRAY:
            set = &s->texCoordArrays;
            bit = 1u << (s->clientActiveTexture - GL_TEXTURE0);
            break;
        default:
            return;
    }
    if (on) {
        *set |= bit;
    } else {
        *set &= ~bit;
    }
}

bool validUnit(const State& s, GLenum unit) { return unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + GLenum(s.units); }

// Whether the sprite's own draw and a queued one draw the same: the frame's
// standing state, none of what works in eye coordinates.
bool standing(const State& s) {
    return s.caps == kStanding && (s.texture2D & 1u) && s.texCoordArrays == 1u && s.activeTexture == GL_TEXTURE0 &&
           s.clientActiveTexture == GL_TEXTURE0;
}

void forgetContext() { vxGLForgetContext(); }
const bool g_hooked = (vxp::setBeforeContextChange(&forgetContext), true);

}  // namespace
}  // namespace vxglstate

using namespace vxglstate;

namespace vxgl {

void settle() {
    if (!t_unsettled) return;
    t_unsettled = false;
    State* s = t_state;
    if (!s || !s->known) return;
    drawQueue(*s);
    syncMatrices(*s);
}

}  // namespace vxgl

void vxGLSettle() { vxgl::settle(); }

void vxGLForgetContext() {
    (void)g_hooked;
    State* s = t_state;
    t_unsettled = false;
    if (!s || !s->known) return;
    drawQueue(*s);
    syncMatrices(*s);
    writeStack(*s, s->modelview, GL_MODELVIEW);
    writeStack(*s, s->projection, GL_PROJECTION);
    setGLMode(*s, s->mode);
    s->known = false;
}

void vxGLSetDeferredDrawing(bool on) {
    vxgl::settle();
    g_deferred.store(on, std::memory_order_relaxed);
}
bool vxGLDeferredDrawing() { return g_deferred.load(std::memory_order_relaxed); }

uint64_t vxGLSpriteQueueDraws() { return g_queueDraws.load(std::memory_order_relaxed); }

bool vxGLQueueSpriteQuad(GLuint texture, GLenum blendSrc, GLenum blendDst, const vxV3F_C4B_T2F_Quad& quad) {
    if (!g_deferred.load(std::memory_order_relaxed)) return false;
    State* s = ready();
    if (!s || !standing(*s)) return false;
    if (!setsBlend(blendSrc, blendDst)) {
        blendSrc = GL_ONE;
        blendDst = GL_ONE_MINUS_SRC_ALPHA;
    }
    if (s->quads &&
        (s->texture != texture || s->blendSrc != blendSrc || s->blendDst != blendDst || s->quads == kMaxQuads))
        drawQueue(*s);
    if (!s->quads) {
        s->texture = texture;
        s->blendSrc = blendSrc;
        s->blendDst = blendDst;
    }
    if (!s->mvpValid) {
        multiply(s->mvp.m, s->projection.top().m, s->modelview.top().m);
        s->mvpValid = true;
    }
    const size_t first = size_t(s->quads) * 4;
    if (s->vertices.size() < first + 4) s->vertices.resize(std::max<size_t>(256, s->vertices.size() * 2));
    // Each corner to clip coordinates as GL transforms a vertex of three
    // coordinates: m[0] x + m[4] y + m[8] z + m[12], from the first term on.
    const float* m = s->mvp.m;
    const vxV3F_C4B_T2F* in = &quad.tl;  // top-left, bottom-left, top-right, bottom-right
    QueuedVertex* out = &s->vertices[first];
#if defined(__SSE__)
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
#endif
    for (int i = 0; i < 4; i++) {
        const float x = in[i].vertices.x, y = in[i].vertices.y, z = in[i].vertices.z;
#if defined(__SSE__)
        __m128 r = _mm_mul_ps(c0, _mm_set1_ps(x));
        r = _mm_add_ps(r, _mm_mul_ps(c1, _mm_set1_ps(y)));
        r = _mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(z)));
        _mm_storeu_ps(&out[i].x, _mm_add_ps(r, c3));
#else
        out[i].x = m[0] * x + m[4] * y + m[8] * z + m[12];
        out[i].y = m[1] * x + m[5] * y + m[9] * z + m[13];
        out[i].z = m[2] * x + m[6] * y + m[10] * z + m[14];
        out[i].w = m[3] * x + m[7] * y + m[11] * z + m[15];
#endif
        out[i].color = in[i].colors;
        out[i].u = in[i].texCoords.u;
        out[i].v = in[i].texCoords.v;
    }
    s->quads++;
    t_unsettled = true;
    return true;
}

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
    if (State* s = t_state; s && s->known && validUnit(*s, texture)) s->activeTexture = texture;
}

void ClientActiveTexture(GLenum texture) {
    settle();
    ::glClientActiveTexture(texture);
    if (State* s = t_state; s && s->known && validUnit(*s, texture)) s->clientActiveTexture = texture;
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
