// Node drawing on a real OpenGL ES 1.1 context: the matrices that transform,
// visit and the camera leave on the GL stack, read back and checked against
// matrices built here independently; the drawing order of negative-z
// children, the node and the rest; the grid hooks; and pixels at content
// scale 1 and 2.
#include <gtest/gtest.h>

#include <cmath>

#include "nodeFixture.h"
#include "glFixture.h"
#include "Support/vxMacros.h"

namespace {

// Column-major 4x4 helpers, in double, independent of the engine.
VXMatrix4 translate4(float x, float y, float z) {
    VXMatrix4 m = vxIdentityMatrix();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}
// The 2D affine part of a node: a, b, c, d, tx, ty from first principles.
VXMatrix4 affine4(double a, double b, double c, double d, double tx, double ty) {
    VXMatrix4 m = vxIdentityMatrix();
    m[0] = static_cast<float>(a);
    m[1] = static_cast<float>(b);
    m[4] = static_cast<float>(c);
    m[5] = static_cast<float>(d);
    m[12] = static_cast<float>(tx);
    m[13] = static_cast<float>(ty);
    return m;
}
// T(pos) * Rclockwise * Skew * Scale * T(-anchor), relative anchor point.
VXMatrix4 nodeMatrix(double px, double py, double ax, double ay, double rotDeg, double skewXDeg, double skewYDeg,
                     double sx, double sy) {
    double r = rotDeg * M_PI / 180.0, kx = std::tan(skewXDeg * M_PI / 180.0), ky = std::tan(skewYDeg * M_PI / 180.0);
    // R * K * S as a 2x2 matrix [[m00 m01][m10 m11]].
    double cr = std::cos(r), sr = std::sin(r);
    double rk00 = cr + sr * ky, rk01 = cr * kx + sr, rk10 = -sr + cr * ky, rk11 = -sr * kx + cr;
    double m00 = rk00 * sx, m01 = rk01 * sy, m10 = rk10 * sx, m11 = rk11 * sy;
    return affine4(m00, m10, m01, m11, px - (m00 * ax + m01 * ay), py - (m10 * ax + m11 * ay));
}
// The look-at matrix as the desktop library defines it (forward, side, up).
VXMatrix4 lookAt4(double ex, double ey, double ez, double cx, double cy, double cz, double ux, double uy, double uz) {
    double f[3] = {cx - ex, cy - ey, cz - ez};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f) v /= fl;
    double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
    double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s) v /= sl;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    VXMatrix4 m = vxIdentityMatrix();
    for (int i = 0; i < 3; i++) {
        m[i * 4 + 0] = static_cast<float>(s[i]);
        m[i * 4 + 1] = static_cast<float>(u[i]);
        m[i * 4 + 2] = static_cast<float>(-f[i]);
    }
    return vxMultiplyMatrices(m, translate4(static_cast<float>(-ex), static_cast<float>(-ey), static_cast<float>(-ez)));
}

const VXRGBA kClear{0, 0, 0, 0};
const VXRGBA kRed{255, 0, 0, 255};
const VXRGBA kGreen{0, 255, 0, 255};
const VXRGBA kBlue{0, 0, 255, 255};
const VXRGBA kYellow{255, 255, 0, 255};

// A node that fills its content rectangle (in pixels) with one colour and
// records the model-view matrix it was drawn with.
class QuadNode : public RecNode {
public:
    static QuadNode* make(const std::string& name, VXEventLog* log, VXRGBA color, CGPoint pos, CGSize size) {
        auto* n = new QuadNode;
        n->init();
        n->name = name;
        n->log = log;
        n->color = color;
        n->setPosition(pos);
        n->setContentSize(size);
        n->autorelease();
        return n;
    }
    void draw() override {
        RecNode::draw();
        drawnWith = vxModelviewMatrix();
        ++draws;
        CGSize s = contentSizeInPixels();
        GLfloat v[8] = {0, 0, s.width, 0, 0, s.height, s.width, s.height};
        glEnableClientState(GL_VERTEX_ARRAY);
        glColor4ub(color.r, color.g, color.b, color.a);
        glVertexPointer(2, GL_FLOAT, 0, v);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    VXRGBA color;
    VXMatrix4 drawnWith{};
    int draws = 0;
};

class NodeRenderTest : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        if (HasFatalFailure()) return;
        purge();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, static_cast<float>(width()), 0, static_cast<float>(height()), -1024, 1024);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    void TearDown() override {
        pool_.drain();
        purge();
        GLFixture::TearDown();
    }
    static void purge() {
        VXLogCapture quiet;
        VXActionManager::purgeSharedManager();
        VXScheduler::purgeSharedScheduler();
    }
    QuadNode* quad(const std::string& name, VXRGBA color, CGPoint pos, CGSize size) {
        return QuadNode::make(name, &log, color, pos, size);
    }
    VXAutoreleasePool pool_;
    VXEventLog log;
};

TEST_F(NodeRenderTest, NegativeZChildrenThenTheNodeThenTheRest) {
    QuadNode* parent = quad("green", kGreen, CGPointMake(50, 50), CGSizeMake(100, 100));
    // Overlapping squares: each later one hides part of the earlier ones.
    parent->addChild(quad("blue", kBlue, CGPointMake(25, 25), CGSizeMake(50, 50)), 1);
    parent->addChild(quad("red", kRed, CGPointMake(-20, -20), CGSizeMake(140, 140)), -1);
    parent->addChild(quad("yellow", kYellow, CGPointMake(-40, -40), CGSizeMake(180, 180)), -2);
    parent->visit();
    EXPECT_EQ(vxJoin(log), "yellow:draw red:draw green:draw blue:draw");
    EXPECT_TRUE(vxPixelNear(100, 100, kBlue));    // everything overlaps: the last drawn
    EXPECT_TRUE(vxPixelNear(60, 60, kGreen));     // the node over its negative children
    EXPECT_TRUE(vxPixelNear(40, 40, kRed));       // z -1 over z -2
    EXPECT_TRUE(vxPixelNear(20, 20, kYellow));
    EXPECT_TRUE(vxPixelNear(5, 5, kClear));
    EXPECT_TRUE(vxPixelNear(195, 195, kClear));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(NodeRenderTest, VisitRestoresTheMatrixAndChildrenDrawInTheParentsSpace) {
    QuadNode* parent = quad("p", kGreen, CGPointMake(40, 30), CGSizeMake(10, 10));
    parent->setRotation(30);
    parent->setScaleX(2);
    parent->setScaleY(1.5f);
    parent->setVertexZ(3);
    QuadNode* child = quad("c", kRed, CGPointMake(5, 6), CGSizeMake(10, 10));
    child->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    child->setSkewX(20);
    child->setSkewY(-5);
    child->setRotation(-45);
    child->setScale(0.5f);
    parent->addChild(child);

    VXMatrix4 base = translate4(7, 9, 0);
    glLoadMatrixf(base.data());
    parent->visit();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), base));

    VXMatrix4 p = vxMultiplyMatrices(nodeMatrix(40, 30, 0, 0, 30, 0, 0, 2, 1.5), translate4(0, 0, 3));
    VXMatrix4 c = nodeMatrix(5, 6, 5, 5, -45, 20, -5, 0.5, 0.5);
    EXPECT_TRUE(vxMatrixNear(parent->drawnWith, vxMultiplyMatrices(base, p), 1e-4f));
    EXPECT_TRUE(vxMatrixNear(child->drawnWith, vxMultiplyMatrices(vxMultiplyMatrices(base, p), c), 1e-4f));

    // transform() alone multiplies by the node's own matrix and depth.
    glLoadIdentity();
    parent->transform();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), p, 1e-4f));
    // transformAncestors() applies every ancestor from the root down.
    glLoadIdentity();
    QuadNode* grandchild = quad("g", kBlue, CGPointMake(1, 1), CGSizeMake(1, 1));
    child->addChild(grandchild);
    grandchild->transformAncestors();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxMultiplyMatrices(p, c), 1e-4f));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(NodeRenderTest, RotatedScaledSkewedNodeCoversItsPointsAndStaysInsideItsBoundingBox) {
    QuadNode* n = quad("n", kGreen, CGPointMake(240, 160), CGSizeMake(80, 40));
    n->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    n->setRotation(25);
    n->setSkewX(12);
    n->setScaleX(1.5f);
    n->setScaleY(0.8f);
    n->visit();

    // The modelview it drew with is the independently built one.
    EXPECT_TRUE(vxMatrixNear(n->drawnWith, nodeMatrix(240, 160, 40, 20, 25, 12, 0, 1.5, 0.8), 1e-4f));

    // Points just inside the content corners land on drawn pixels.
    for (CGPoint p :
         {CGPointMake(3, 3), CGPointMake(77, 3), CGPointMake(3, 37), CGPointMake(77, 37), CGPointMake(40, 20)}) {
        CGPoint w = n->convertToWorldSpace(p);
        EXPECT_TRUE(vxPixelNear(static_cast<int>(w.x), static_cast<int>(w.y), kGreen)) << p.x << "," << p.y;
    }
    // Nothing is drawn beyond the bounding box; its edges are touched.
    CGRect bb = n->boundingBox();
    int x0 = static_cast<int>(std::floor(CGRectGetMinX(bb))), x1 = static_cast<int>(std::ceil(CGRectGetMaxX(bb)));
    int y0 = static_cast<int>(std::floor(CGRectGetMinY(bb))), y1 = static_cast<int>(std::ceil(CGRectGetMaxY(bb)));
    int inside = vxCountPixels(x0, y0, x1 - x0, y1 - y0, kGreen, 0);
    int all = vxCountPixels(0, 0, width(), height(), kGreen, 0);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(inside, all);
    EXPECT_GT(vxCountPixels(x0, y0, 3, y1 - y0, kGreen, 0), 0);      // left edge
    EXPECT_GT(vxCountPixels(x1 - 3, y0, 3, y1 - y0, kGreen, 0), 0);  // right edge
    EXPECT_GT(vxCountPixels(x0, y0, x1 - x0, 3, kGreen, 0), 0);      // bottom edge
    EXPECT_GT(vxCountPixels(x0, y1 - 3, x1 - x0, 3, kGreen, 0), 0);  // top edge
}

TEST_F(NodeRenderTest, PointsBecomePixelsAtContentScaleTwo) {
    VXScaleGuard scale(2.0f);
    QuadNode* n = quad("n", kRed, CGPointMake(10, 10), CGSizeMake(20, 20));
    n->visit();
    // 10..30 points are 20..60 pixels.
    EXPECT_TRUE(vxRegionIs(21, 21, 38, 38, kRed));
    EXPECT_TRUE(vxPixelNear(18, 40, kClear));
    EXPECT_TRUE(vxPixelNear(40, 62, kClear));
    EXPECT_TRUE(vxPixelNear(62, 40, kClear));
    EXPECT_EQ(vxCountPixels(0, 0, 100, 100, kRed, 0), 40 * 40);
    // Conversions stay in points.
    CGPoint w = n->convertToWorldSpace(CGPointMake(20, 20));
    EXPECT_FLOAT_EQ(w.x, 30);
    EXPECT_FLOAT_EQ(w.y, 30);
    EXPECT_TRUE(vxMatrixNear(n->drawnWith, translate4(20, 20, 0)));
}

TEST_F(NodeRenderTest, InvisibleNodeHidesItsVisibleChildren) {
    QuadNode* parent = quad("p", kGreen, CGPointMake(10, 10), CGSizeMake(50, 50));
    QuadNode* child = quad("c", kRed, CGPointMake(0, 0), CGSizeMake(20, 20));
    parent->addChild(child);
    parent->setVisible(false);
    parent->visit();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(vxCountPixels(0, 0, 100, 100, kClear, 0), 100 * 100);
    parent->setVisible(true);
    child->setVisible(false);
    parent->visit();
    EXPECT_EQ(vxJoin(log), "p:draw");
}

TEST_F(NodeRenderTest, DirtyCameraIsLocatedAroundTheAnchorPoint) {
    VXScaleGuard scale(2.0f);
    QuadNode* n = quad("n", kGreen, CGPointMake(60, 40), CGSizeMake(50, 30));
    n->setAnchorPoint(CGPointMake(0.5f, 0.5f));  // (50, 30) pixels
    VXCamera* cam = n->camera();

    // A clean camera changes nothing.
    glLoadIdentity();
    n->transform();
    VXMatrix4 own = nodeMatrix(120, 80, 50, 30, 0, 0, 0, 1, 1);
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), own, 1e-4f));

    // The eye set in points is located in pixels.
    cam->setEyeX(0, 0, 100);
    float ex, ey, ez;
    cam->eyeX(&ex, &ey, &ez);
    EXPECT_EQ(ez, 100.0f);
    glLoadIdentity();
    cam->locate();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), translate4(0, 0, -200)));
    EXPECT_TRUE(cam->dirty());  // locating does not clean it

    cam->setEyeX(15, -20, 100);
    cam->setCenterX(2.5f, 5, 0);
    cam->setUpX(0.1f, 1, 0);
    glLoadIdentity();
    n->transform();
    VXMatrix4 look = lookAt4(30, -40, 200, 5, 10, 0, 0.1, 1, 0);
    VXMatrix4 expected = vxMultiplyMatrices(vxMultiplyMatrices(vxMultiplyMatrices(own, translate4(50, 30, 0)), look),
                                            translate4(-50, -30, 0));
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), expected, 1e-3f));

    // Restored, it is clean again.
    cam->restore();
    glLoadIdentity();
    n->transform();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), own, 1e-4f));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(NodeRenderTest, ActiveGridCapturesTheSubtreeAndTakesOverTheCamera) {
    QuadNode* root = quad("root", kGreen, CGPointMake(10, 20), CGSizeMake(5, 5));
    QuadNode* n = quad("n", kRed, CGPointMake(30, 0), CGSizeMake(40, 40));
    QuadNode* below = quad("below", kBlue, CGPointMake(0, 0), CGSizeMake(1, 1));
    QuadNode* above = quad("above", kBlue, CGPointMake(2, 2), CGSizeMake(1, 1));
    root->addChild(n);
    n->addChild(below, -1);
    n->addChild(above, 1);
    n->camera()->setEyeX(0, 0, 50);
    RecordingGrid* grid = RecordingGrid::make(&log, true);
    n->setGrid(grid);

    root->visit();
    EXPECT_EQ(vxJoin(log), "root:draw grid:beforeDraw below:draw n:draw above:draw grid:afterDraw");
    EXPECT_EQ(grid->afterTarget, n);
    // After beforeDraw the ancestors are applied again (a real grid resets
    // the matrices there), and the camera is left to the grid.
    VXMatrix4 r = translate4(10, 20, 0);
    VXMatrix4 own = translate4(30, 0, 0);
    EXPECT_TRUE(vxMatrixNear(n->drawnWith, vxMultiplyMatrices(vxMultiplyMatrices(r, r), own)));
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));

    // Inactive: no capture, and the node applies its own camera.
    grid->setActive(false);
    log.clear();
    root->visit();
    EXPECT_EQ(vxJoin(log), "root:draw below:draw n:draw above:draw");
    VXMatrix4 withCamera = vxMultiplyMatrices(vxMultiplyMatrices(r, own), translate4(0, 0, -50));
    EXPECT_TRUE(vxMatrixNear(n->drawnWith, withCamera, 1e-4f));

    // A grid replaced while the subtree is drawn: the node asks its current
    // grid afterwards.
    grid->setActive(true);
    RecordingGrid* other = RecordingGrid::make(&log, true);
    n->onDraw = [other](RecNode* self) { self->setGrid(other); };
    grid->afterTarget = nullptr;
    log.clear();
    root->visit();
    EXPECT_EQ(other->afterTarget, n);
    EXPECT_EQ(grid->afterTarget, nullptr);
    EXPECT_EQ(n->grid(), other);
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
