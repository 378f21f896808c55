// The GL-call layer's matrices (vxGLState.h): the stacks kept on the CPU
// end where GL's own end for the same calls, errors included, and survive a
// change of context. Each case runs once on GL itself (the functions called
// by their parenthesised names, which the layer's macros do not reach) and
// once through the layer, and what GL then holds is compared.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "VXSprite.h"
#include "GL/vxGL.h"
#include "GL/vxGLMatrix.h"
#include "GL/vxGLState.h"
#include "glFixture.h"
#include "vxTypes.h"

namespace {

// The call made directly (`real`) or through the layer.
#define GLCALL(fn, ...) (real ? (fn)(__VA_ARGS__) : fn(__VA_ARGS__))

struct Snapshot {
    VXMatrix4 modelview{}, projection{}, texture{};
    GLint modelviewDepth = 0, projectionDepth = 0, mode = 0;
    GLenum error = GL_NO_ERROR;
};

Snapshot snapshot(bool real) {
    Snapshot s;
    GLint mode = 0;
    GLCALL(glGetIntegerv, GL_MATRIX_MODE, &mode);
    s.mode = mode;
    GLCALL(glGetIntegerv, GL_MODELVIEW_STACK_DEPTH, &s.modelviewDepth);
    GLCALL(glGetIntegerv, GL_PROJECTION_STACK_DEPTH, &s.projectionDepth);
    GLCALL(glGetFloatv, GL_MODELVIEW_MATRIX, s.modelview.data());
    GLCALL(glGetFloatv, GL_PROJECTION_MATRIX, s.projection.data());
    GLCALL(glGetFloatv, GL_TEXTURE_MATRIX, s.texture.data());
    s.error = real ? (glGetError)() : glGetError();
    return s;
}

// GL itself back to one identity matrix a stack, model-view mode, no error;
// the layer forgets what it kept.
void resetGL() {
    vxgl::forgetContext();
    for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
        (glMatrixMode)(mode);
        GLint depth = 1;
        (glGetIntegerv)(mode == GL_PROJECTION  ? GL_PROJECTION_STACK_DEPTH
                        : mode == GL_MODELVIEW ? GL_MODELVIEW_STACK_DEPTH
                                               : GL_TEXTURE_STACK_DEPTH,
                        &depth);
        for (; depth > 1; --depth) (glPopMatrix)();
        (glLoadIdentity)();
    }
    while ((glGetError)() != GL_NO_ERROR) {
    }
}

// resetGL, then the state self-drawn sprites are drawn in: a projection of
// `w` x `h` pixels, textures and the three client arrays on, no texture.
void resetGLForSprites(float w, float h) {
    resetGL();
    glMatrixMode(GL_PROJECTION);
    glOrthof(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
}

constexpr GLfixed fx(float v) { return GLfixed(v * 65536.0f); }

// A node's transform multiplied in: on GL as the matrix CGAffineToGL makes
// of it, through the layer as the node does it.
void multAffine(bool real, const CGAffineTransform& t) {
    if (real) {
        float m[16];
        CGAffineToGL(&t, m);
        (glMultMatrixf)(m);
    } else {
        ASSERT_TRUE(vxgl::multAffine(t));
    }
}

const CGAffineTransform kMoved = {1, 0, 0, 1, 120.5f, -33.25f};
const CGAffineTransform kTurned = {0.5f, -0.866f, 0.866f, 0.5f, 7.0f, 3.5f};

struct StateCase {
    const char* name;
    std::function<void(bool real)> calls;
};

const GLfloat kGeneral[16] = {0.9f, 0.1f,  -0.3f, 0.002f, -0.2f, 1.1f,   0.4f, 0.0f,
                              0.3f, -0.5f, 0.8f,  0.001f, 12.5f, -7.25f, 3.0f, 1.0f};

const std::vector<StateCase>& stateCases() {
    static const std::vector<StateCase> cases = {
        {"translate, scale and rotate about each axis and a slanted one",
         [](bool real) {
             GLCALL(glTranslatef, 10.5f, -3.25f, 2.0f);
             GLCALL(glRotatef, 30.0f, 0.0f, 0.0f, 1.0f);
             GLCALL(glRotatef, -47.0f, 0.0f, 0.0f, -1.0f);
             GLCALL(glRotatef, 12.0f, 1.0f, 0.0f, 0.0f);
             GLCALL(glRotatef, 81.0f, 0.0f, -1.0f, 0.0f);
             GLCALL(glScalef, 1.5f, 0.75f, -2.0f);
             GLCALL(glRotatef, 33.3f, 0.3f, -0.4f, 0.5f);
             GLCALL(glRotatef, 10.0f, 0.0f, 0.0f, 0.0f);  // no axis: nothing
         }},
        {"a projection: ortho, then a frustum with a look translated in",
         [](bool real) {
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glOrthof, 0.0f, 480.0f, 0.0f, 320.0f, -1024.0f, 1024.0f);
             GLCALL(glMatrixMode, GL_MODELVIEW);
             GLCALL(glTranslatef, 1.0f, 2.0f, 3.0f);
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glLoadIdentity);
             GLCALL(glFrustumf, -0.5f, 0.5f, -0.3f, 0.4f, 0.5f, 1500.0f);
             GLCALL(glTranslatef, -240.0f, -160.0f, -554.0f);
         }},
        {"load and multiply whole matrices",
         [](bool real) {
             GLCALL(glLoadMatrixf, kGeneral);
             GLCALL(glMultMatrixf, kGeneral);
             GLCALL(glTranslatef, 4.0f, 5.0f, 6.0f);
         }},
        {"the fixed-point forms",
         [](bool real) {
             const GLfixed m[16] = {fx(1), 0, 0, 0, 0, fx(2), 0, 0, 0, 0, fx(1), 0, fx(3.5f), fx(-1), 0, fx(1)};
             GLCALL(glLoadMatrixx, m);
             GLCALL(glMultMatrixx, m);
             GLCALL(glTranslatex, fx(1.25f), fx(-2), fx(0.5f));
             GLCALL(glRotatex, fx(45), 0, 0, fx(1));
             GLCALL(glScalex, fx(2), fx(0.5f), fx(1));
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glOrthox, fx(-10), fx(10), fx(-5), fx(5), fx(-1), fx(1));
             GLCALL(glFrustumx, fx(-1), fx(1), fx(-1), fx(1), fx(1), fx(100));
         }},
        {"pushes and pops keep the matrices beneath",
         [](bool real) {
             GLCALL(glTranslatef, 1.0f, 0.0f, 0.0f);
             GLCALL(glPushMatrix);
             GLCALL(glRotatef, 90.0f, 0.0f, 0.0f, 1.0f);
             GLCALL(glPushMatrix);
             GLCALL(glScalef, 3.0f, 3.0f, 3.0f);
             GLCALL(glPopMatrix);
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glPushMatrix);
             GLCALL(glOrthof, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f);
             GLCALL(glMatrixMode, GL_MODELVIEW);
         }},
        {"nodes' transforms on pushed tops, each call then finding the top it expects",
         [](bool real) {
             GLCALL(glTranslatef, 3.0f, 4.0f, 0.0f);
             GLCALL(glPushMatrix);
             multAffine(real, kMoved);
             GLCALL(glTranslatef, 0.0f, 0.0f, 2.0f);  // on the pushed top times the transform
             GLCALL(glPushMatrix);
             multAffine(real, kTurned);
             GLCALL(glPushMatrix);  // over a top still owed
             multAffine(real, kMoved);
             GLCALL(glPopMatrix);
             GLCALL(glScalef, 2.0f, 0.5f, 1.0f);
             GLCALL(glPopMatrix);
             GLCALL(glPushMatrix);
             multAffine(real, kTurned);
             multAffine(real, kMoved);  // a second transform on an owed one
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glPushMatrix);
             GLCALL(glOrthof, 0.0f, 480.0f, 0.0f, 320.0f, -1024.0f, 1024.0f);
             GLCALL(glMatrixMode, GL_MODELVIEW);
             GLCALL(glPushMatrix);
             multAffine(real, kTurned);
             GLCALL(glLoadIdentity);  // an owed top replaced whole
             GLCALL(glPopMatrix);
             GLCALL(glPushMatrix);
             multAffine(real, kMoved);
             GLCALL(glPopMatrix);
             GLCALL(glPushMatrix);  // left owed: the snapshot's queries make it
             multAffine(real, kTurned);
         }},
        {"the texture matrix stays GL's own",
         [](bool real) {
             GLCALL(glTranslatef, 5.0f, 0.0f, 0.0f);
             GLCALL(glMatrixMode, GL_TEXTURE);
             GLCALL(glTranslatef, 0.25f, 0.5f, 0.0f);
             GLCALL(glScalef, 2.0f, 2.0f, 1.0f);
         }},
        {"a 33rd model-view matrix overflows",
         [](bool real) {
             for (int i = 0; i < 33; ++i) {
                 GLCALL(glPushMatrix);
                 GLCALL(glTranslatef, 1.0f, 0.0f, 0.0f);
             }
         }},
        {"a 33rd projection matrix overflows",
         [](bool real) {
             GLCALL(glMatrixMode, GL_PROJECTION);
             for (int i = 0; i < 40; ++i) GLCALL(glPushMatrix);
         }},
        {"popping the last matrix underflows",
         [](bool real) {
             GLCALL(glTranslatef, 2.0f, 0.0f, 0.0f);
             GLCALL(glPopMatrix);
         }},
        {"empty and inverted volumes are refused",
         [](bool real) {
             GLCALL(glOrthof, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
             GLCALL(glTranslatef, 2.0f, 0.0f, 0.0f);
         }},
        {"a frustum from behind the eye is refused",
         [](bool real) { GLCALL(glFrustumf, -1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 10.0f); }},
        {"an unknown matrix mode is refused",
         [](bool real) {
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glMatrixMode, GL_BLEND);
             GLCALL(glTranslatef, 0.0f, 7.0f, 0.0f);
         }},
    };
    return cases;
}

// The case run on GL itself, then through the layer: what GL holds after
// each.
std::pair<Snapshot, Snapshot> runOnGLAndThroughTheLayer(const StateCase& c) {
    resetGL();
    c.calls(true);
    const Snapshot onGL = snapshot(true);
    resetGL();
    c.calls(false);
    return {onGL, snapshot(false)};
}

class GLStateTest : public GLFixture {};

TEST_F(GLStateTest, TheCPUsMatricesEndWhereGLsOwnEnd) {
    for (const StateCase& c : stateCases()) {
        SCOPED_TRACE(c.name);
        const auto [expected, actual] = runOnGLAndThroughTheLayer(c);
        EXPECT_TRUE(vxMatrixNear(actual.modelview, expected.modelview));
        EXPECT_TRUE(vxMatrixNear(actual.projection, expected.projection));
        EXPECT_TRUE(vxMatrixNear(actual.texture, expected.texture));
        EXPECT_EQ(actual.modelviewDepth, expected.modelviewDepth);
        EXPECT_EQ(actual.projectionDepth, expected.projectionDepth);
        EXPECT_EQ(actual.mode, expected.mode);
        EXPECT_EQ(actual.error, expected.error);
        // The error is reported once.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    resetGL();
}

// Another context made current takes the kept stacks into GL, queued quads
// drawn first into the context they were queued for; on coming back the
// stacks are read again, whole.
TEST_F(GLStateTest, AChangeOfContextSettlesAndTheStacksComeBackWhole) {
    resetGLForSprites(float(width()), float(height()));

    glPushMatrix();
    glTranslatef(100.0f, 50.0f, 0.0f);
    vxV3F_C4B_T2F_Quad quad;
    const vxColor4B blue = {0, 0, 255, 255};
    quad.tl.vertices = {0, 10, 0};
    quad.bl.vertices = {0, 0, 0};
    quad.tr.vertices = {10, 10, 0};
    quad.br.vertices = {10, 0, 0};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = blue;
    ASSERT_TRUE(vxgl::queueSpriteQuad(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, quad));
    glPushMatrix();
    glScalef(2.0f, 2.0f, 1.0f);
    const VXMatrix4 scaled = vxModelviewMatrix();

    std::unique_ptr<vxp::GLContext> other = vxp::GLContext::createShared(context());
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->makeCurrent());
    // The other context has its own matrices, read afresh.
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glTranslatef(9.0f, 9.0f, 9.0f);
    other.reset();

    ASSERT_TRUE(context()->makeCurrent());
    bindFramebuffer();
    EXPECT_TRUE(vxPixelNear(105, 55, VXRGBA{0, 0, 255, 255}));
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 3);
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), scaled));
    glPopMatrix();
    glPopMatrix();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));
    EXPECT_TRUE(vxNoGLError());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    resetGL();
}

// The errors that three reads of glGetError give after the calls.
std::vector<GLenum> errorsAfter(const StateCase& c, bool real) {
    resetGL();
    c.calls(real);
    std::vector<GLenum> errors;
    for (int i = 0; i < 3; ++i) errors.push_back(real ? (glGetError)() : glGetError());
    return errors;
}

// GL keeps one error a context until it is read, the first one raised:
// the layer's own errors (of the stacks it keeps) and GL's take turns as
// GL's alone would.
TEST_F(GLStateTest, OneErrorIsPendingTheFirstOneWhicheverSideRaisedIt) {
    const std::vector<StateCase> cases = {
        {"an unknown matrix mode, then an overflow",
         [](bool real) {
             GLCALL(glMatrixMode, GL_BLEND);
             for (int i = 0; i < 40; ++i) GLCALL(glPushMatrix);
         }},
        {"an overflow, then an unknown matrix mode",
         [](bool real) {
             for (int i = 0; i < 40; ++i) GLCALL(glPushMatrix);
             GLCALL(glMatrixMode, GL_BLEND);
         }},
        {"an unknown capability, then an empty volume",
         [](bool real) {
             GLCALL(glEnable, GL_MODELVIEW);
             GLCALL(glOrthof, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
         }},
        {"an underflow, then an empty volume",
         [](bool real) {
             GLCALL(glPopMatrix);
             GLCALL(glOrthof, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
         }},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<GLenum> expected = errorsAfter(c, true);
        EXPECT_EQ(errorsAfter(c, false), expected);
    }
    resetGL();
}

// An error belongs to the context it was raised in: another context made
// current has none of it, and it is still there on coming back.
TEST_F(GLStateTest, AnErrorStaysWithItsContext) {
    std::vector<GLenum> seen[2];
    for (bool real : {true, false}) {
        resetGL();
        for (int i = 0; i < 40; ++i) GLCALL(glPushMatrix);
        std::unique_ptr<vxp::GLContext> other = vxp::GLContext::createShared(context());
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->makeCurrent());
        seen[real].push_back(real ? (glGetError)() : glGetError());
        other.reset();
        ASSERT_TRUE(context()->makeCurrent());
        bindFramebuffer();
        seen[real].push_back(real ? (glGetError)() : glGetError());
        seen[real].push_back(real ? (glGetError)() : glGetError());
    }
    EXPECT_EQ(seen[false], seen[true]);
    EXPECT_EQ(seen[true], (std::vector<GLenum>{GL_NO_ERROR, GL_STACK_OVERFLOW, GL_NO_ERROR}));
    resetGL();
}

// Whether two matrices hold the same floats: NaN where the other has NaN,
// a zero of the same sign.
::testing::AssertionResult sameFloats(const VXMatrix4& actual, const VXMatrix4& expected) {
    for (size_t i = 0; i < 16; ++i) {
        if (std::isnan(actual[i]) && std::isnan(expected[i])) continue;
        if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << " (sign " << std::signbit(actual[i]) << "), not "
                   << expected[i] << " (sign " << std::signbit(expected[i]) << ")";
    }
    return ::testing::AssertionSuccess();
}

// Infinities and signed zeros come out of the matrix functions as GL's own
// arithmetic leaves them.
TEST_F(GLStateTest, InfinitiesAndNegativeZerosAreKeptAsGLKeepsThem) {
    static const GLfloat kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static const GLfloat kNegativeZeros[16] = {1, -0.0f, 0, 0, -0.0f, 2, 0, -0.0f, 0, 0, 1, 0, 3, -0.0f, 0, 1};
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<StateCase> cases = {
        {"an infinite scale times the identity",
         [inf](bool real) {
             GLCALL(glScalef, inf, 1.0f, 1.0f);
             GLCALL(glMultMatrixf, kIdentity);
         }},
        {"an infinite scale times the fixed-point identity",
         [inf](bool real) {
             const GLfixed one = fx(1);
             const GLfixed identity[16] = {one, 0, 0, 0, 0, one, 0, 0, 0, 0, one, 0, 0, 0, 0, one};
             GLCALL(glMatrixMode, GL_PROJECTION);
             GLCALL(glScalef, 1.0f, -inf, 1.0f);
             GLCALL(glMultMatrixx, identity);
         }},
        {"negative zeros times the identity",
         [](bool real) {
             GLCALL(glLoadMatrixf, kNegativeZeros);
             GLCALL(glMultMatrixf, kIdentity);
         }},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [expected, actual] = runOnGLAndThroughTheLayer(c);
        EXPECT_TRUE(sameFloats(actual.modelview, expected.modelview));
        EXPECT_TRUE(sameFloats(actual.projection, expected.projection));
        EXPECT_EQ(actual.error, expected.error);
    }
    resetGL();
}

// A node's transform multiplied in from its six values gives the floats
// the product with its whole matrix gives, zeros' signs and infinities'
// NaNs included.
TEST(GLMatrixArithmetic, TheAffineProductIsTheProductWithTheWholeMatrix) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<VXMatrix4> tops = {
        {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
        {0.9f, 0.1f, -0.3f, 0.002f, -0.2f, 1.1f, 0.4f, 0.0f, 0.3f, -0.5f, 0.8f, 0.001f, 12.5f, -7.25f, 3.0f, 1.0f},
        {-0.0f, -0.0f, 0, -0.0f, -0.0f, 2, -0.0f, 0, 0, -0.0f, -1, -0.0f, 3, -0.0f, -0.0f, 1},
        {inf, 0, 0, 0, 0, -inf, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1},
    };
    const std::vector<CGAffineTransform> transforms = {
        {1, 0, 0, 1, 120.5f, -33.25f},
        {0.5f, -0.866f, 0.866f, 0.5f, -0.0f, 7},
        {-0.0f, -0.0f, -0.0f, -0.0f, -0.0f, -0.0f},
        {2, 0, 0, -3, inf, 1},
    };
    for (const VXMatrix4& top : tops) {
        for (const CGAffineTransform& t : transforms) {
            vxgl::Matrix whole, affine;
            std::memcpy(whole.m, top.data(), sizeof whole.m);
            affine = whole;
            float m[16];
            CGAffineToGL(&t, m);
            vxgl::multiplyInto(whole, m);
            vxgl::multiplyAffine(affine, t.a, t.b, t.c, t.d, t.tx, t.ty);
            VXMatrix4 expected, actual;
            std::memcpy(expected.data(), whole.m, sizeof whole.m);
            std::memcpy(actual.data(), affine.m, sizeof affine.m);
            EXPECT_TRUE(sameFloats(actual, expected));
        }
    }
}

// The sprite's quad as its own strip draws it (top-left, bottom-left,
// top-right, bottom-right) or queued.
void drawQuad(const vxV3F_C4B_T2F_Quad& quad, bool queued) {
    if (queued) {
        ASSERT_TRUE(vxgl::queueSpriteQuad(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, quad));
        glFlush();
        return;
    }
    const char* base = reinterpret_cast<const char*>(&quad);
    constexpr GLsizei stride = sizeof(vxV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(vxV3F_C4B_T2F, vertices));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(vxV3F_C4B_T2F, colors));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(vxV3F_C4B_T2F, texCoords));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Under flat shading each triangle takes the colour of its last vertex: a
// queued sprite's triangles end where its strip's do.
TEST_F(GLStateTest, AQueuedSpriteIsFlatShadedAsItsOwnStrip) {
    resetGLForSprites(float(width()), float(height()));
    glShadeModel(GL_FLAT);

    vxV3F_C4B_T2F_Quad quad{};
    quad.tl.vertices = {10, 50, 0};
    quad.bl.vertices = {10, 10, 0};
    quad.tr.vertices = {50, 50, 0};
    quad.br.vertices = {50, 10, 0};
    quad.tl.colors = {255, 0, 0, 255};
    quad.bl.colors = {0, 255, 0, 255};
    quad.tr.colors = {0, 0, 255, 255};
    quad.br.colors = {255, 255, 0, 255};
    std::vector<uint8_t> pixels[2];
    for (bool queued : {false, true}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        drawQuad(quad, queued);
        pixels[queued] = vxReadPixels(0, 0, 60, 60);
    }
    EXPECT_TRUE(pixels[true] == pixels[false]);
    EXPECT_TRUE(vxPixelNear(45, 15, VXRGBA{255, 255, 0, 255}));  // the lower right: its strip's last corner

    glShadeModel(GL_SMOOTH);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    resetGL();
}

// While the layer knows GL's state, bringing GL up to date loads the top of
// the stack alone, however deep it is; forgetting the context writes the
// whole stack.
TEST_F(GLStateTest, ASettleLoadsOnlyTheTopOfEachStack) {
    resetGL();
    std::vector<VXMatrix4> tops;
    for (int depth = 2; depth <= 6; ++depth) {
        SCOPED_TRACE(depth);
        glPushMatrix();
        glTranslatef(1.0f, 2.0f, float(depth));
        const uint64_t before = vxgl::matrixCallsToGL();
        glFlush();  // anything else reaching GL settles
        EXPECT_EQ(vxgl::matrixCallsToGL() - before, 1u);
        VXMatrix4 gl{};
        (glGetFloatv)(GL_MODELVIEW_MATRIX, gl.data());
        EXPECT_TRUE(vxMatrixNear(gl, vxModelviewMatrix()));
        tops.push_back(gl);
    }
    vxgl::forgetContext();
    GLint depth = 0;
    (glGetIntegerv)(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 6);
    for (size_t i = tops.size(); i-- > 0;) {
        VXMatrix4 gl{};
        (glGetFloatv)(GL_MODELVIEW_MATRIX, gl.data());
        EXPECT_TRUE(vxMatrixNear(gl, tops[i]));
        (glPopMatrix)();
    }
    EXPECT_TRUE(vxNoGLError());
    resetGL();
}

}  // namespace
