// The call layer's mirror of GL (vxGLState.h): for the thread's current
// context, the model-view and projection stacks kept on the CPU, what GL
// holds of them, and the few pieces of GL's state that decide whether a
// self-drawn sprite may be queued. Read from the context on first use,
// written back when anything else reaches GL (settle) and whole when the
// context is forgotten.
#pragma once

#include <cstdint>
#include <vector>

#include "vxGLMatrix.h"
#include "vxTypes.h"

namespace vxgl {

// The texture units the mirror keeps the state of, a bit a unit in its
// 32-bit masks (texture2D, texCoordArrays): GL's own count, if it gives
// more, is taken as this many.
constexpr int kMirroredTextureUnits = 32;

// One of the two stacks, with what GL holds of it: as many matrices as GL's
// own stack holds (`items`), of which the first `depth`. GL's stack stays as
// deep as it was when it was read (`glDepth`) until the context is
// forgotten; its top is the CPU's top unless `glStale` (or the identity when
// `glIdentity`, while quads are drawn).
//
// The top may be owed: a push only says that the top is the matrix below
// (`Owed::Copy`), and a 2D affine transform multiplied into such a top is
// only kept (`Owed::Affine`, the six values in `affine`), for a self-drawn
// sprite's visit to transform its quad with and pop again without either
// being made. top() makes the owed top first, the very floats the push and
// the product make.
struct Stack {
    enum class Owed : uint8_t { None, Copy, Affine };

    std::vector<Matrix> items = std::vector<Matrix>(1, kIdentity);
    int depth = 1;
    int glDepth = 1;
    bool glStale = false;
    bool glIdentity = false;
    Owed owed = Owed::None;
    float affine[6] = {};  // a, b, c, d, tx, ty

    Matrix& top() {
        if (owed != Owed::None) makeTop();
        return items[size_t(depth - 1)];
    }
    // The top to be replaced whole: what is owed of it is dropped.
    Matrix& topToReplace() {
        owed = Owed::None;
        return items[size_t(depth - 1)];
    }
    // The matrix below an owed top.
    const Matrix& below() const { return items[size_t(depth - 2)]; }
    void makeTop() {
        Matrix& t = items[size_t(depth - 1)];
        t = items[size_t(depth - 2)];
        if (owed == Owed::Affine) multiplyAffine(t, affine[0], affine[1], affine[2], affine[3], affine[4], affine[5]);
        owed = Owed::None;
    }
    int limit() const { return static_cast<int>(items.size()); }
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

// A queued vertex: the position in clip coordinates.
struct QueuedVertex {
    float x, y, z, w;
    vxColor4B color;
    float u, v;
};

// The quads waiting to be drawn together: one texture, one blend function.
struct SpriteQueue {
    std::vector<QueuedVertex> vertices;
    uint32_t quads = 0;
    uint32_t room = 0;  // the quads `vertices` holds
    GLuint texture = 0;
    GLenum blendSrc = GL_ONE, blendDst = GL_ONE_MINUS_SRC_ALPHA;
};

struct State {
    bool known = false;  // the matrices and tracked state were read from the current context
    Stack modelview, projection;
    GLenum mode = GL_MODELVIEW;    // the CPU's matrix mode
    GLenum glMode = GL_MODELVIEW;  // GL's
    // The context's first error not yet reported, when the layer has it:
    // one of its own, or GL's, taken from GL when the layer's came after.
    GLenum error = GL_NO_ERROR;

    uint32_t caps = 0;
    uint32_t texture2D = 0;       // a bit a texture unit
    uint32_t texCoordArrays = 0;  // a bit a texture unit
    int units = 1;
    GLenum activeTexture = GL_TEXTURE0;
    GLenum clientActiveTexture = GL_TEXTURE0;

    Matrix mvp;  // projection * model-view, the model-view's top as owed
    bool mvpValid = false;
    // projection * the model-view matrix at depth `projectedDepth` (from 1),
    // below the top, for the sprites drawn under one parent; none at 0.
    Matrix projected;
    int projectedDepth = 0;

    SpriteQueue queue;
};

// How many matrix functions of GL's own the layer called on this thread.
inline thread_local uint64_t t_matrixCalls = 0;

// A matrix function of GL's own, counted.
template <class... P, class... A>
inline void matrixCall(void (*f)(P...), A... args) {
    ++t_matrixCalls;
    f(args...);
}

// True when queued quads or matrices are waiting for GL.
inline thread_local bool t_unsettled = false;
// The thread's state; null before its first use and once the thread ends.
inline thread_local State* t_state = nullptr;

// The thread's state, read from the current context when it is not known;
// null when there is none to be had.
State* readyAfterAll();
inline State* ready() {
    State* s = t_state;
    return s && s->known ? s : readyAfterAll();
}

// The thread's state when it is known, else null (nothing is read).
inline State* known() {
    State* s = t_state;
    return s && s->known ? s : nullptr;
}

// The stack the matrix functions act on; null when they go to GL.
inline Stack* current(State* s) {
    if (!s) return nullptr;
    if (s->mode == GL_MODELVIEW) return &s->modelview;
    if (s->mode == GL_PROJECTION) return &s->projection;
    return nullptr;
}

// The top of `st` changed (or the stack lost its top).
inline void changed(State& s, Stack& st) {
    st.glStale = true;
    s.mvpValid = false;
    t_unsettled = true;
    if (&st == &s.projection || st.depth <= s.projectedDepth) s.projectedDepth = 0;
}

// An error of the layer's own: the context's pending error unless one
// is pending already.
void recordError(State& s, GLenum e);

// GL's matrix mode made `which`.
void setGLMode(State& s, GLenum which);

// The CPU's matrices written into GL where GL's are behind.
void syncMatrices(State& s);

// Where the stack depths are asked for: the CPU's answer.
bool stackDepth(GLenum pname, GLint* depth);

// A capability or client array of the ones tracked turned on or off.
void track(GLenum cap, bool on);

bool validUnit(const State& s, GLenum unit);

// Whether the sprite's own draw and a queued one draw the same: the frame's
// standing state, none of what works in eye coordinates.
inline bool standing(const State& s) {
    return s.caps == kStanding && (s.texture2D & 1u) && s.texCoordArrays == 1u && s.activeTexture == GL_TEXTURE0 &&
           s.clientActiveTexture == GL_TEXTURE0;
}

// Draws the queued quads (vxGLSpriteQueue.cpp).
void drawQueue(State& s);

}  // namespace vxgl
