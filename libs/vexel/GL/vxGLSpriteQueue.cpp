// The call layer's queue of self-drawn sprites (vxGLState.h): each quad
// transformed to clip coordinates on the CPU as GL would transform it, and
// consecutive quads of one texture and blend function drawn together.
#define VX_GL_DIRECT
#include <algorithm>
#include <atomic>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "vxGL.h"
#include "vxGLMirror.h"
#include "vxGLState.h"
#include "Support/vxLimits.h"

namespace vxgl {

namespace {

// The quads one draw of the queue holds: as many as 16-bit indices reach.
constexpr uint32_t kQuadsPerDraw = kMaxIndexedQuads;

std::atomic<bool> g_deferred{true};
std::atomic<uint64_t> g_queueDraws{0};

// A quad's corners run top-left, bottom-left, top-right, bottom-right, as
// the sprite's own strip: its triangles (0, 1, 2) and (2, 1, 3) end on the
// strip's last vertex of each triangle, whose colour a flat-shaded triangle
// takes.
constexpr GLushort kStripTriangles[6] = {0, 1, 2, 2, 1, 3};

const GLushort* quadIndices() {
    static const std::vector<GLushort> indices = [] {
        std::vector<GLushort> v(size_t(kQuadsPerDraw) * 6);
        fillQuadIndices(v.data(), kQuadsPerDraw, kStripTriangles);
        return v;
    }();
    return indices.data();
}

bool setsBlend(GLenum src, GLenum dst) { return src != GL_ONE || dst != GL_ONE_MINUS_SRC_ALPHA; }

// s.mvp := the projection times the model-view matrix. Sprites drawn one
// after another under one parent each push, multiply their transform in and
// pop: their tops stay owed (vxGLMirror.h), and the product is made from
// the projection times the parent's matrix, made once for them all, and
// then each sprite's own transform. (In another order than GL's product of
// the projection and the sprite's whole matrix, and without the terms of
// the transform's zeros: the same values to the last bits of the floats,
// far below what decides a pixel.)
void projectModelview(State& s) {
    Stack& mv = s.modelview;
    const float* p = s.projection.top().m;
    if (mv.owed == Stack::Owed::None) {
        multiply(s.mvp.m, p, mv.top().m);
    } else {
        if (s.projectedDepth != mv.depth - 1) {
            multiply(s.projected.m, p, mv.below().m);
            s.projectedDepth = mv.depth - 1;
        }
        const float* k = mv.affine;
        if (mv.owed == Stack::Owed::Affine) {
            multiplyAffineTerms(s.mvp, s.projected, k[0], k[1], k[2], k[3], k[4], k[5]);
        } else {
            s.mvp = s.projected;
        }
    }
    s.mvpValid = true;
}

}  // namespace

// Draws the queued quads, with identity matrices: they are in clip
// coordinates.
void drawQueue(State& s) {
    SpriteQueue& q = s.queue;
    if (!q.quads) return;
    const uint32_t quads = q.quads;
    q.quads = 0;
    if (!s.projection.glIdentity) {
        setGLMode(s, GL_PROJECTION);
        matrixCall(::glLoadIdentity);
        s.projection.glIdentity = s.projection.glStale = true;
    }
    if (!s.modelview.glIdentity) {
        setGLMode(s, GL_MODELVIEW);
        matrixCall(::glLoadIdentity);
        s.modelview.glIdentity = s.modelview.glStale = true;
    }
    const bool blend = setsBlend(q.blendSrc, q.blendDst);
    if (blend) ::glBlendFunc(q.blendSrc, q.blendDst);
    ::glBindTexture(GL_TEXTURE_2D, q.texture);
    const QueuedVertex* v = q.vertices.data();
    constexpr GLsizei stride = sizeof(QueuedVertex);
    ::glVertexPointer(4, GL_FLOAT, stride, &v->x);
    ::glColorPointer(4, GL_UNSIGNED_BYTE, stride, &v->color);
    ::glTexCoordPointer(2, GL_FLOAT, stride, &v->u);
    ::glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, quadIndices());
    if (blend) ::glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g_queueDraws.fetch_add(1, std::memory_order_relaxed);
}

void setDeferredDrawing(bool on) {
    settle();
    g_deferred.store(on, std::memory_order_relaxed);
}

uint64_t spriteQueueDraws() { return g_queueDraws.load(std::memory_order_relaxed); }

bool queueSpriteQuad(GLuint texture, GLenum blendSrc, GLenum blendDst, const vxV3F_C4B_T2F_Quad& quad) {
    if (!g_deferred.load(std::memory_order_relaxed)) return false;
    State* s = ready();
    if (!s || !standing(*s)) return false;
    SpriteQueue& q = s->queue;
    if (!setsBlend(blendSrc, blendDst)) {
        blendSrc = GL_ONE;
        blendDst = GL_ONE_MINUS_SRC_ALPHA;
    }
    if (q.quads &&
        (q.texture != texture || q.blendSrc != blendSrc || q.blendDst != blendDst || q.quads == kQuadsPerDraw))
        drawQueue(*s);
    if (!q.quads) {
        q.texture = texture;
        q.blendSrc = blendSrc;
        q.blendDst = blendDst;
    }
    if (!s->mvpValid) projectModelview(*s);
    if (q.quads == q.room) {
        q.vertices.resize(std::max<size_t>(256, q.vertices.size() * 2));
        q.room = static_cast<uint32_t>(q.vertices.size() / 4);
    }
    const size_t first = size_t(q.quads) * 4;
    // Each corner to clip coordinates as GL transforms a vertex of three
    // coordinates: m[0] x + m[4] y + m[8] z + m[12], from the first term on.
    const float* m = s->mvp.m;
    const vxV3F_C4B_T2F* in = &quad.tl;  // top-left, bottom-left, top-right, bottom-right
    QueuedVertex* out = &q.vertices[first];
#if defined(__SSE__)
    const __m128 c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
#endif
#pragma GCC unroll 4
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
    q.quads++;
    t_unsettled = true;
    return true;
}

}  // namespace vxgl
