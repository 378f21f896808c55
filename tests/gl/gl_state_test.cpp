// The GL-call layer's matrices (vxGLState.h): the stacks kept on the CPU
// end where GL's own end for the same calls, errors included, and survive a
// change of context. Each case runs once on GL itself (the functions called
// by their parenthesised names, which the layer's macros do not reach) and
// once through the layer, and what GL then holds is compared.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "VXSprite.h"
#include "GL/vxGL.h"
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
    vxGLForgetContext();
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

constexpr GLfixed fx(float v) { return GLfixed(v * 65536.0f); }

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

class GLStateTest : public VXGLTest {};

TEST_F(GLStateTest, TheCPUsMatricesEndWhereGLsOwnEnd) {
    for (const StateCase& c : stateCases()) {
        SCOPED_TRACE(c.name);
        resetGL();
        c.calls(true);
        const Snapshot expected = snapshot(true);
        resetGL();
        c.calls(false);
        const Snapshot actual = snapshot(false);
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
    resetGL();
    glMatrixMode(GL_PROJECTION);
    glOrthof(0, float(width()), 0, float(height()), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);

    glPushMatrix();
    glTranslatef(100.0f, 50.0f, 0.0f);
    vxV3F_C4B_T2F_Quad quad;
    const vxColor4B blue = {0, 0, 255, 255};
    quad.tl.vertices = {0, 10, 0};
    quad.bl.vertices = {0, 0, 0};
    quad.tr.vertices = {10, 10, 0};
    quad.br.vertices = {10, 0, 0};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = blue;
    ASSERT_TRUE(vxGLQueueSpriteQuad(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, quad));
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

}  // namespace
