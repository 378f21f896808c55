// The call layer's mirror of GL's state and stacks (vxGLMirror.h): read
// from the context, written back, forgotten before a change of context.
#define VX_GL_DIRECT
#include "vxGLMirror.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "vxGLState.h"
#include "vxWindow.h"

namespace vxgl {

namespace {

// Keeps a CPU copy, one a thread, of the current context's matrix stacks, tracked switches and
// first error. readyAfterAll makes the copy and fills it through readContext; after that, track
// and the setters here keep it in step. settle brings GL up to date for the calls that need it,
// drawing the queue and then loading the stale tops. forgetContext must run while the old context
// is still current: it draws the queue, writes the whole stacks back, sets the error aside and
// marks the copy unknown, so that the next use reads GL afresh.
thread_local bool t_ended = false;  // the thread's state is gone (the thread is ending)
// Frees the state as the thread ends. The pointer is cleared and t_ended set so that a GL call
// made later in the thread's ending finds no state and makes no new one.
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

// Reads GL's whole stack, of at most `limit` matrices: the entries below
// the top are reached by popping and put back by pushing.
void readStack(State& s, Stack& st, GLenum which, GLint limit) {
    // Pops and pushes act on the stack of the current matrix mode, so the mode is set first.
    setGLMode(s, which);
    st.items.resize(size_t(limit < 1 ? 1 : limit));
    GLint depth = 1;
    ::glGetIntegerv(depthPname(which), &depth);
    // The depth is held between 1 and the stack's limit, whatever the query gave.
    if (depth < 1) depth = 1;
    if (depth > st.limit()) depth = st.limit();
    // From the top down: at depth 3, items[2] is read, then items[1] and items[0] after a pop
    // each. The bottom matrix is never popped, which GL would refuse.
    for (int i = depth - 1; i >= 0; i--) {
        ::glGetFloatv(matrixPname(which), st.items[size_t(i)].m);
        if (i > 0) matrixCall(::glPopMatrix);
    }
    // The bottom matrix is still in GL, so the rebuilding starts at 1. A push only copies the top,
    // hence the load after it.
    for (int i = 1; i < depth; i++) {
        matrixCall(::glPushMatrix);
        matrixCall(::glLoadMatrixf, static_cast<const GLfloat*>(st.items[size_t(i)].m));
    }
    st.depth = st.glDepth = depth;
    st.owed = Stack::Owed::None;
    st.glStale = st.glIdentity = false;
}

// Loads the CPU's top into GL's.
void loadTop(State& s, Stack& st, GLenum which) {
    setGLMode(s, which);
    matrixCall(::glLoadMatrixf, static_cast<const GLfloat*>(st.top().m));
    st.glStale = st.glIdentity = false;
}

// Writes the CPU's whole stack into GL.
void writeStack(State& s, Stack& st, GLenum which) {
    // With one matrix on both sides there is nothing to pop or push, and a top that is not stale
    // costs no call.
    if (st.depth == 1 && st.glDepth == 1) {
        if (st.glStale) loadTop(s, st, which);
        return;
    }
    setGLMode(s, which);
    // The loop below reads the items directly, so an owed top has to be made before it.
    st.top();  // made, if it is owed
    // GL's stack is taken down to its bottom and built up again. With glDepth 1 and depth 3 that
    // is no pop, three loads and two pushes.
    for (int i = 1; i < st.glDepth; i++) matrixCall(::glPopMatrix);
    for (int i = 0; i < st.depth; i++) {
        if (i > 0) matrixCall(::glPushMatrix);
        matrixCall(::glLoadMatrixf, static_cast<const GLfloat*>(st.items[size_t(i)].m));
    }
    st.glDepth = st.depth;
    st.glStale = st.glIdentity = false;
}

// The pending errors of the contexts forgotten meanwhile: GL keeps one a
// context, and so does the layer.
std::mutex g_errorsLock;
// Shared by all threads and used only under g_errorsLock, since a context may be forgotten on one
// thread and read on another.
std::vector<std::pair<const vxp::GLContext*, GLenum>> g_errors;

void keepError(GLenum e) {
    const vxp::GLContext* c = vxp::GLContext::current();
    std::lock_guard<std::mutex> lock(g_errorsLock);
    // Entries of contexts that are gone are dropped here, so the list does not grow with them.
    g_errors.erase(std::remove_if(g_errors.begin(), g_errors.end(),
                                  [](const auto& kept) { return !vxp::GLContext::isLive(kept.first); }),
                   g_errors.end());
    if (c && vxp::GLContext::isLive(c)) g_errors.emplace_back(c, e);
}

GLenum takeError() {
    std::lock_guard<std::mutex> lock(g_errorsLock);
    if (g_errors.empty()) return GL_NO_ERROR;
    const vxp::GLContext* c = vxp::GLContext::current();
    for (auto it = g_errors.begin(); it != g_errors.end(); ++it) {
        if (it->first != c) continue;
        const GLenum e = it->second;
        // Taken out as it is handed over, so that the error is reported once.
        g_errors.erase(it);
        return e;
    }
    return GL_NO_ERROR;
}

bool readContext(State& s) {
    // Zero is no matrix mode, so it still stands after the query only if GL wrote nothing.
    GLint mode = 0;
    ::glGetIntegerv(GL_MATRIX_MODE, &mode);
    if (mode == 0) return false;  // no context is current
    s.glMode = static_cast<GLenum>(mode);
    GLint modelviewLimit = 16, projectionLimit = 2;  // the least GL allows
    ::glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &modelviewLimit);
    ::glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &projectionLimit);
    readStack(s, s.modelview, GL_MODELVIEW, modelviewLimit);
    readStack(s, s.projection, GL_PROJECTION, projectionLimit);
    // readStack leaves GL in projection mode; the mode found at the start is put back, whichever
    // it was.
    setGLMode(s, static_cast<GLenum>(mode));
    s.mode = s.glMode;
    s.mvpValid = false;
    s.projectedDepth = 0;
    s.error = takeError();

    GLint units = 1, planes = 0, active = GL_TEXTURE0, clientActive = GL_TEXTURE0;
    ::glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    ::glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    ::glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    ::glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActive);
    // Each unit takes one bit in the masks below, so the count is held between 1 and
    // kMirroredTextureUnits.
    s.units = units < 1 ? 1 : units > kMirroredTextureUnits ? kMirroredTextureUnits : units;
    s.activeTexture = static_cast<GLenum>(active);
    s.clientActiveTexture = static_cast<GLenum>(clientActive);

    uint32_t caps = 0;
    if (::glIsEnabled(GL_FOG)) caps |= kFog;
    if (::glIsEnabled(GL_LIGHTING)) caps |= kLighting;
    // The clip planes take bits 2 to 7: plane 3 is 1 << 5, or 32. track uses the same places.
    for (GLint i = 0; i < planes && i < 6; i++)
        if (::glIsEnabled(static_cast<GLenum>(GL_CLIP_PLANE0 + i))) caps |= 1u << (2 + i);
    if (::glIsEnabled(GL_VERTEX_ARRAY)) caps |= kVertexArray;
    if (::glIsEnabled(GL_COLOR_ARRAY)) caps |= kColorArray;
    if (::glIsEnabled(GL_NORMAL_ARRAY)) caps |= kNormalArray;
    if (::glIsEnabled(GL_POINT_SIZE_ARRAY_OES)) caps |= kPointSizeArray;
    s.caps = caps;
    s.texture2D = s.texCoordArrays = 0;
    // GL answers GL_TEXTURE_2D for the active unit and GL_TEXTURE_COORD_ARRAY for the client's
    // active unit, so both are stepped through the units and put back afterwards.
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

}  // namespace

// The layer starts on a thread with its first state; from then on the
// platform tells it before a context changes.
__attribute__((noinline)) State* readyAfterAll() {
    State* s = t_state;
    if (!s) {
        // Null is returned here, and also below when no context is current. In that case the state
        // is kept and the reading is tried again on the next call.
        if (t_ended) return nullptr;
        vxp::setBeforeContextChange(&forgetContext);
        vxp::setBeforePresent(&settle);
        s = t_owner.state = t_state = new State();
    }
    if (!s->known && !readContext(*s)) return nullptr;
    return s;
}

// s.glMode is the mode GL is in and s.mode the one the caller chose; they may differ until
// syncMatrices or forgetContext brings them together.
void setGLMode(State& s, GLenum which) {
    if (s.glMode != which) {
        matrixCall(::glMatrixMode, which);
        s.glMode = which;
    }
}

// As in GL, the first error stays until it is read, and later ones are dropped.
void recordError(State& s, GLenum e) {
    if (s.error != GL_NO_ERROR) return;
    // An error GL raised before is the first.
    const GLenum earlier = ::glGetError();
    // glGetError has cleared GL's own flag, so an earlier error must be kept here or it would be
    // lost.
    s.error = earlier != GL_NO_ERROR ? earlier : e;
}

// While the layer knows GL's state, GL needs only the tops of its stacks.
void syncMatrices(State& s) {
    if (s.modelview.glStale) loadTop(s, s.modelview, GL_MODELVIEW);
    if (s.projection.glStale) loadTop(s, s.projection, GL_PROJECTION);
    // loadTop may have changed the mode, so the caller's is set last.
    setGLMode(s, s.mode);
}

// False means that the mirror has no answer, and *depth is then left alone.
bool stackDepth(GLenum pname, GLint* depth) {
    if (pname != GL_MODELVIEW_STACK_DEPTH && pname != GL_PROJECTION_STACK_DEPTH) return false;
    State* s = known();
    if (!s) return false;
    *depth = pname == GL_MODELVIEW_STACK_DEPTH ? s->modelview.depth : s->projection.depth;
    return true;
}

void track(GLenum cap, bool on) {
    State* s = known();
    // Nothing is lost without a known state: readContext asks GL for these switches when it next
    // fills one.
    if (!s) return;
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
            // One bit a unit: with GL_TEXTURE1 active it is 1 << 1. Texture coordinate arrays go
            // by the client's active unit instead, which is set separately.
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

void settle() {
    if (!t_unsettled) return;
    // Cleared before the work, so that a settle reached from within it returns at once.
    t_unsettled = false;
    State* s = known();
    if (!s) return;
    drawQueue(*s);
    syncMatrices(*s);
}

void forgetContext() {
    State* s = t_state;
    t_unsettled = false;
    if (!s || !s->known) return;
    drawQueue(*s);
    // The whole stack is written, not just the top, because the next readContext pops its way
    // through all of GL's.
    writeStack(*s, s->modelview, GL_MODELVIEW);
    writeStack(*s, s->projection, GL_PROJECTION);
    setGLMode(*s, s->mode);
    // keepError files the error under the current context, which is still the old one here.
    if (s->error != GL_NO_ERROR) keepError(s->error);
    s->error = GL_NO_ERROR;
    s->known = false;
}

uint64_t matrixCallsToGL() { return t_matrixCalls; }

}  // namespace vxgl
