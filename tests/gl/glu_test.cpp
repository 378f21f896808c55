// The perspective and look-at matrices left on the real GL matrix stacks,
// against matrices computed here independently (in double precision, from
// the textbook definitions), and what the director's 3D set-up shows.
#include <gtest/gtest.h>

#include <cmath>

#include "glFixture.h"
#include "GL/vxGLU.h"

namespace {

using GLUTest = GLFixture;

// glFrustum's matrix.
VXMatrix4 frustum(double l, double r, double b, double t, double n, double f) {
    VXMatrix4 m{};
    m[0] = static_cast<float>(2 * n / (r - l));
    m[5] = static_cast<float>(2 * n / (t - b));
    m[8] = static_cast<float>((r + l) / (r - l));
    m[9] = static_cast<float>((t + b) / (t - b));
    m[10] = static_cast<float>(-(f + n) / (f - n));
    m[11] = -1.0f;
    m[14] = static_cast<float>(-2 * f * n / (f - n));
    return m;
}

// The look-at of the utility library: forward f = normalize(center - eye),
// side s = normalize(f x up), u = s x f; rows s, u, -f, then a translation by
// -eye.
VXMatrix4 lookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz) {
    auto norm = [](double v[3]) {
        double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i) v[i] /= l;
    };
    double f[3] = {cx - ex, cy - ey, cz - ez};
    norm(f);
    double up[3] = {ux, uy, uz};
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    norm(s);
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    double rows[3][3] = {{s[0], s[1], s[2]}, {u[0], u[1], u[2]}, {-f[0], -f[1], -f[2]}};
    double eye[3] = {ex, ey, ez};
    VXMatrix4 m{};
    for (int r = 0; r < 3; ++r) {
        double t = 0;
        for (int c = 0; c < 3; ++c) {
            m[c * 4 + r] = static_cast<float>(rows[r][c]);
            t -= rows[r][c] * eye[c];
        }
        m[12 + r] = static_cast<float>(t);
    }
    m[15] = 1.0f;
    return m;
}

TEST_F(GLUTest, PerspectiveLeavesTheFrustumOfTheDirectorsProjection) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    vexel::gluPerspective(60.0f, 1.5f, 0.5f, 1500.0f);
    // At the near plane 0.5 the frustum spans +-0.4330127 by +-0.28867513.
    VXMatrix4 expected = frustum(-0.4330127, 0.4330127, -0.28867513, 0.28867513, 0.5, 1500.0);
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), expected, 2e-6f));
    EXPECT_NEAR(vxProjectionMatrix()[0], 1.1547005f, 1e-6f);
    EXPECT_NEAR(vxProjectionMatrix()[5], 1.7320508f, 1e-6f);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(GLUTest, PerspectiveMultipliesTheCurrentMatrix) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    const VXMatrix4 before = vxProjectionMatrix();
    vexel::gluPerspective(45.0f, 2.0f, 1.0f, 100.0f);
    const double ymax = std::tan(45.0 * M_PI / 360.0);
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(),
                             vxMultiplyMatrices(before, frustum(-2 * ymax, 2 * ymax, -ymax, ymax, 1.0, 100.0)), 1e-5f));
}

TEST_F(GLUTest, LookAtMatchesTheUtilityLibrarysDefinition) {
    struct Case {
        float e[3], c[3], u[3];
    } cases[] = {
        // the director's eye over the centre of a 480 x 320 window
        {{240.0f, 160.0f, 320.0f / 1.1566f}, {240.0f, 160.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{1.0f, 2.0f, 3.0f}, {4.0f, -1.0f, 0.5f}, {0.3f, 1.0f, 0.2f}},
        {{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}},
        // an up vector that is not of unit length nor perpendicular
        {{10.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 3.0f}},
    };
    glMatrixMode(GL_MODELVIEW);
    for (const auto& k : cases) {
        glLoadIdentity();
        vexel::gluLookAt(k.e[0], k.e[1], k.e[2], k.c[0], k.c[1], k.c[2], k.u[0], k.u[1], k.u[2]);
        VXMatrix4 expected = lookAt(k.e[0], k.e[1], k.e[2], k.c[0], k.c[1], k.c[2], k.u[0], k.u[1], k.u[2]);
        EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), expected, 5e-5f))
            << "eye " << k.e[0] << "," << k.e[1] << "," << k.e[2];
    }
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(GLUTest, LookAtWithTheEyeAtTheCentreCollapsesEverythingWithoutFailing) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    vexel::gluLookAt(3.0f, 4.0f, 5.0f, 3.0f, 4.0f, 5.0f, 0.0f, 1.0f, 0.0f);
    VXMatrix4 expected{};
    expected[15] = 1.0f;
    const VXMatrix4 m = vxModelviewMatrix();
    for (float v : m) EXPECT_FALSE(std::isnan(v));
    EXPECT_TRUE(vxMatrixNear(m, expected, 0.0f));
    EXPECT_TRUE(vxNoGLError());
}

// The director's 3D projection shows the plane z = 0 almost exactly as the
// 2D one does: a rectangle drawn in window pixels lands where it says.
TEST_F(GLUTest, TheDirectorsThreeDimensionalSetUpShowsThePlaneAtWindowScale) {
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    vexel::gluPerspective(60.0f, w / h, 0.5f, 1500.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    vexel::gluLookAt(w / 2, h / 2, h / 1.1566f, w / 2, h / 2, 0.0f, 0.0f, 1.0f, 0.0f);
    const GLfloat quad[] = {100, 100, 300, 100, 100, 200, 300, 200};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    const VXRGBA red{255, 0, 0, 255}, none{0, 0, 0, 0};
    EXPECT_TRUE(vxPixelNear(200, 150, red));
    EXPECT_TRUE(vxPixelNear(102, 102, red));
    EXPECT_TRUE(vxPixelNear(297, 197, red));
    EXPECT_TRUE(vxPixelNear(97, 150, none));
    EXPECT_TRUE(vxPixelNear(303, 150, none));
    EXPECT_TRUE(vxPixelNear(200, 203, none));
    // 200 x 100 pixels, give or take the edges
    const int n = vxCountPixels(0, 0, width(), height(), red);
    EXPECT_NEAR(n, 200 * 100, 700);
}

}  // namespace
