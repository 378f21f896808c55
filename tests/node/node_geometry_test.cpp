// Node geometry without drawing: points and pixels, the transform caches,
// world transforms and point conversions checked against matrices built here
// independently (3x3, double precision), and the camera's stored values.
#include <gtest/gtest.h>

#include <cmath>

#include "nodeFixture.h"
#include "Support/vxMacros.h"

namespace {

// ---------------------------------------------------------------------------
// Independent 3x3 matrices acting on column vectors (x, y, 1).
struct Mat3 {
    // Row first, then column: m[0][2] and m[1][2] hold the translation, and the bottom row stays
    // 0, 0, 1 for the matrices built below.
    double m[3][3];
};
Mat3 identity3() { return Mat3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
// With column vectors the right operand acts first, so x * y applies y and then x. Swapping the
// factors changes the result whenever rotation, skew or uneven scale is involved.
Mat3 operator*(const Mat3& x, const Mat3& y) {
    // The value initialisation zeroes the sums that the loops add into.
    Mat3 r{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++) r.m[i][j] += x.m[i][k] * y.m[k][j];
    return r;
}
Mat3 translation3(double x, double y) { return Mat3{{{1, 0, x}, {0, 1, y}, {0, 0, 1}}}; }
// Clockwise on a y-up screen.
Mat3 clockwise3(double degrees) {
    // Degrees become radians here. At 90 the matrix sends (1, 0) to (cos, -sin) = (0, -1), so a
    // point on the right moves to the bottom.
    double r = degrees * M_PI / 180.0;
    return Mat3{{{std::cos(r), std::sin(r), 0}, {-std::sin(r), std::cos(r), 0}, {0, 0, 1}}};
}
Mat3 skew3(double skewXDeg, double skewYDeg) {
    // Each tangent sits off the diagonal: x gains y * tan(skewXDeg) and y gains x * tan(skewYDeg).
    // With skewXDeg = 45, the point (0, 1) goes to (1, 1).
    return Mat3{{{1, std::tan(skewXDeg * M_PI / 180.0), 0}, {std::tan(skewYDeg * M_PI / 180.0), 1, 0}, {0, 0, 1}}};
}
Mat3 scale3(double sx, double sy) { return Mat3{{{sx, 0, 0}, {0, sy, 0}, {0, 0, 1}}}; }

// Input for expectedNodeToParent. Position and anchor must already be in pixels, so a test at
// content scale 2 doubles its point values before filling them in. Rotation and skews are in
// degrees.
struct Geometry {
    double px, py;        // position, pixels
    double ax, ay;        // anchor, pixels
    bool relative;
    double rotation, skewX, skewY, sx, sy;
};
// The node-to-parent matrix as the node's documentation describes it.
Mat3 expectedNodeToParent(const Geometry& g) {
    Mat3 t = identity3();
    // With a non-relative anchor the anchor offset is added back at the end. Without rotation,
    // skew or scale it cancels the final shift by minus the anchor, which puts the node's lower
    // left corner at the position.
    if (!g.relative) t = t * translation3(g.ax, g.ay);
    // Read from right to left: the anchor moves to the origin, then scale, skew and rotation act
    // around it, then the position is added. An anchor of (20, 10) with position (50, 40)
    // therefore maps the node point (20, 10) to (0, 0) and on to (50, 40), whatever the rotation.
    return t * translation3(g.px, g.py) * clockwise3(g.rotation) * skew3(g.skewX, g.skewY) * scale3(g.sx, g.sy) *
           translation3(-g.ax, -g.ay);
}
// Inverts the 2x2 part by its determinant and sets the translation to minus that inverse times
// (tx, ty). It requires a bottom row of 0, 0, 1 and a nonzero determinant; the singular cases
// further down do not use it.
Mat3 inverse3(const Mat3& x) {
    double a = x.m[0][0], c = x.m[0][1], tx = x.m[0][2], b = x.m[1][0], d = x.m[1][1], ty = x.m[1][2];
    double det = a * d - b * c;
    return Mat3{
        {{d / det, -c / det, (c * ty - d * tx) / det}, {-b / det, a / det, (b * tx - a * ty) / det}, {0, 0, 1}}};
}
// The arithmetic stays in double and is rounded to float once at the end, so the expected points
// carry little error of their own.
CGPoint apply3(const Mat3& x, double px, double py) {
    return CGPointMake(static_cast<float>(x.m[0][0] * px + x.m[0][1] * py + x.m[0][2]),
                       static_cast<float>(x.m[1][0] * px + x.m[1][1] * py + x.m[1][2]));
}

::testing::AssertionResult affineNear(CGAffineTransform t, const Mat3& e, double tol = 1e-4) {
    double got[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    // CGAffineTransform computes x' = a*x + c*y + tx, so b is the entry in row 1, column 0 and c
    // the one in row 0, column 1. The list is reordered to match a, b, c, d, tx, ty.
    double want[6] = {e.m[0][0], e.m[1][0], e.m[0][1], e.m[1][1], e.m[0][2], e.m[1][2]};
    for (int i = 0; i < 6; i++) {
        // The tolerance is absolute up to a magnitude of 1 and relative above it: with the
        // default, 0.5 may be off by 0.0001 and 200 by 0.02.
        if (std::fabs(got[i] - want[i]) > tol * std::max(1.0, std::fabs(want[i])))
            return ::testing::AssertionFailure() << "component " << i << ": got " << got[i] << ", want " << want[i];
    }
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult pointNear(CGPoint p, CGPoint e, float tol = 1e-3f) {
    // A NaN coordinate makes these comparisons false and so ends in the failure below.
    if (std::fabs(p.x - e.x) <= tol && std::fabs(p.y - e.y) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") instead of (" << e.x << ", " << e.y << ")";
}
::testing::AssertionResult rectNear(CGRect r, CGRect e, float tol = 1e-3f) {
    if (pointNear(r.origin, e.origin, tol) && std::fabs(r.size.width - e.size.width) <= tol &&
        std::fabs(r.size.height - e.size.height) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", "
                                         << r.size.height << ") instead of (" << e.origin.x << ", " << e.origin.y
                                         << ", " << e.size.width << ", " << e.size.height << ")";
}

// Exposes the caches' dirty bits and the stored depth.
class PeekNode : public VXNode {
public:
    // The autorelease gives up the reference that came from new, so a test uses the pointer
    // without releasing it.
    static PeekNode* make() {
        auto* n = new PeekNode;
        n->init();
        n->autorelease();
        return n;
    }
    bool transformDirty() const { return isTransformDirty_; }
    bool inverseDirty() const { return isInverseDirty_; }
    bool glDirty() const { return isTransformGLDirty_; }
    // Not the opposite of noneDirty: when just some of the bits are set, both return false. The
    // setter table checks both for that reason.
    bool allDirty() const { return transformDirty() && inverseDirty() && glDirty(); }
    bool noneDirty() const { return !transformDirty() && !inverseDirty() && !glDirty(); }
    float storedVertexZ() const { return vertexZ_; }
    void clean() {
        parentToNodeTransform();  // rebuilds the transform too
        // Asking for the transforms leaves this bit set, and nothing is drawn here that could
        // clear it, so it is reset by hand.
        isTransformGLDirty_ = false;
    }
};

class NodeGeometryTest : public NodeFixture {};

TEST_F(NodeGeometryTest, BoundingBoxWithAndWithoutRelativeAnchor) {
    VXNode* n = VXNode::node();
    n->setPosition(CGPointMake(100, 50));
    n->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    n->setContentSize(CGSizeMake(40, 20));
    // The anchor lies at (20, 10) inside the node, so the corner is at (100 - 20, 50 - 10) = (80,
    // 40). Once the anchor is no longer relative, the corner is the position itself.
    EXPECT_TRUE(CGRectEqualToRect(n->boundingBox(), CGRectMake(80, 40, 40, 20)));
    n->setIsRelativeAnchorPoint(false);
    EXPECT_TRUE(CGRectEqualToRect(n->boundingBox(), CGRectMake(100, 50, 40, 20)));
    EXPECT_TRUE(CGRectEqualToRect(n->boundingBoxInPixels(), CGRectMake(100, 50, 40, 20)));
}

TEST_F(NodeGeometryTest, PositiveRotationIsClockwise) {
    VXNode* n = VXNode::node();
    n->setRotation(90);
    // The node has no parent, so world space is its parent space and both routes must give the
    // same point.
    EXPECT_TRUE(pointNear(n->convertToWorldSpace(CGPointMake(1, 0)), CGPointMake(0, -1), 1e-5f));
    EXPECT_TRUE(pointNear(CGPointApplyAffineTransform(CGPointMake(1, 0), n->nodeToParentTransform()),
                          CGPointMake(0, -1), 1e-5f));
}

TEST_F(NodeGeometryTest, RotatedScaledSkewedChainMatchesIndependentMatrices) {
    // parent: translated, rotated and scaled, anchor not relative;
    // child: everything at once, around an anchor in its middle.
    VXNode* root = VXNode::node();
    root->setPosition(CGPointMake(30, -12));
    root->setRotation(-20);
    root->setScaleX(1.5f);
    root->setScaleY(0.75f);
    root->setContentSize(CGSizeMake(200, 100));
    root->setAnchorPoint(CGPointMake(0.25f, 0.5f));
    root->setIsRelativeAnchorPoint(false);

    VXNode* child = VXNode::node();
    child->setPosition(CGPointMake(50, 40));
    child->setContentSize(CGSizeMake(40, 20));
    child->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    child->setRotation(35);
    child->setSkewX(15);
    child->setSkewY(-10);
    child->setScaleX(2);
    child->setScaleY(-1.25f);
    root->addChild(child);

    // Anchor in pixels: 0.25 * 200 = 50 and 0.5 * 100 = 50.
    Mat3 rootM = expectedNodeToParent({30, -12, 50, 50, false, -20, 0, 0, 1.5, 0.75});
    // Anchor in pixels: 0.5 * 40 = 20 and 0.5 * 20 = 10. The negative y scale also covers a
    // mirrored node.
    Mat3 childM = expectedNodeToParent({50, 40, 20, 10, true, 35, 15, -10, 2, -1.25});
    // A point passes through the child's matrix first and then through the root's, so the root
    // stands on the left.
    Mat3 world = rootM * childM;

    EXPECT_TRUE(affineNear(root->nodeToParentTransform(), rootM));
    EXPECT_TRUE(affineNear(child->nodeToParentTransform(), childM));
    EXPECT_TRUE(affineNear(child->nodeToWorldTransform(), world));
    EXPECT_TRUE(affineNear(child->worldToNodeTransform(), inverse3(world)));
    EXPECT_TRUE(affineNear(child->parentToNodeTransform(), inverse3(childM)));

    // The bounding box: the smallest rectangle around the four corners.
    CGPoint corners[4] = {apply3(childM, 0, 0), apply3(childM, 40, 0), apply3(childM, 0, 20), apply3(childM, 40, 20)};
    // Rotation, skew and the negative scale leave no fixed corner as the lowest or leftmost, so
    // the extremes are searched over all four.
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (CGPoint p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    EXPECT_TRUE(rectNear(child->boundingBox(), CGRectMake(minX, minY, maxX - minX, maxY - minY)));

    // Conversions both ways, plain and relative to the anchor point.
    EXPECT_TRUE(pointNear(child->convertToWorldSpace(CGPointMake(3, 7)), apply3(world, 3, 7)));
    EXPECT_TRUE(pointNear(child->convertToNodeSpace(CGPointMake(-40, 90)), apply3(inverse3(world), -40, 90)));
    // The input is measured from the anchor, so (3, 7) is the node point (3 + 20, 7 + 10) = (23,
    // 17).
    EXPECT_TRUE(pointNear(child->convertToWorldSpaceAR(CGPointMake(3, 7)), apply3(world, 23, 17)));
    CGPoint ar = child->convertToNodeSpaceAR(CGPointMake(-40, 90));
    CGPoint plain = apply3(inverse3(world), -40, 90);
    // The other direction subtracts the anchor after the inverse, in unscaled node coordinates.
    EXPECT_TRUE(pointNear(ar, CGPointMake(plain.x - 20, plain.y - 10)));
    // The anchor point of the child sits at its position in the parent.
    EXPECT_TRUE(pointNear(child->convertToWorldSpaceAR(CGPointZero), root->convertToWorldSpace(CGPointMake(50, 40))));

    // Round trips through an invertible chain.
    for (CGPoint p : {CGPointMake(0, 0), CGPointMake(123.5f, -7.25f), CGPointMake(-300, 410)}) {
        EXPECT_TRUE(pointNear(child->convertToWorldSpace(child->convertToNodeSpace(p)), p));
        EXPECT_TRUE(pointNear(child->convertToNodeSpace(child->convertToWorldSpace(p)), p));
        EXPECT_TRUE(pointNear(child->convertToWorldSpaceAR(child->convertToNodeSpaceAR(p)), p));
    }
}

TEST_F(NodeGeometryTest, AnchorRelativeConversionOfThePositionIsTheOrigin) {
    VXNode* n = VXNode::node();
    n->setPosition(CGPointMake(64, 32));
    n->setContentSize(CGSizeMake(30, 10));
    n->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    n->setRotation(45);
    n->setScale(3);
    // position() is in parent space and can serve as a world point because this node has no
    // parent. Rotation and scale leave the anchor in place, so the plain conversion gives the
    // anchor itself: (0.5 * 30, 0.5 * 10) = (15, 5).
    EXPECT_TRUE(pointNear(n->convertToNodeSpaceAR(n->position()), CGPointZero));
    EXPECT_TRUE(pointNear(n->convertToNodeSpace(n->position()), CGPointMake(15, 5)));
}

TEST_F(NodeGeometryTest, PointsAndPixelsAtContentScaleTwo) {
    // The factor is 2 for this scope, so 1 point is 2 pixels; position (10, 20) reads as (20, 40)
    // in pixels.
    VXScaleGuard scale(2.0f);
    PeekNode* n = PeekNode::make();
    n->setPosition(CGPointMake(10, 20));
    EXPECT_TRUE(CGPointEqualToPoint(n->positionInPixels(), CGPointMake(20, 40)));
    n->setPositionInPixels(CGPointMake(3, 5));
    EXPECT_TRUE(CGPointEqualToPoint(n->position(), CGPointMake(1.5f, 2.5f)));

    n->setContentSize(CGSizeMake(40, 20));
    EXPECT_TRUE(CGSizeEqualToSize(n->contentSizeInPixels(), CGSizeMake(80, 40)));
    n->setAnchorPoint(CGPointMake(0.5f, 0.25f));
    // The anchor in pixels comes from the size in pixels: 0.5 * 80 = 40 and 0.25 * 40 = 10. It
    // must be recomputed when the size changes, as the pixel size of 60 by 30 below gives (30,
    // 7.5).
    EXPECT_TRUE(CGPointEqualToPoint(n->anchorPointInPixels(), CGPointMake(40, 10)));
    n->setContentSizeInPixels(CGSizeMake(60, 30));
    EXPECT_TRUE(CGSizeEqualToSize(n->contentSize(), CGSizeMake(30, 15)));
    EXPECT_TRUE(CGPointEqualToPoint(n->anchorPointInPixels(), CGPointMake(30, 7.5f)));

    n->setVertexZ(5);
    // The depth is stored in pixels, 5 * 2 = 10, and the getter divides it back.
    EXPECT_EQ(n->storedVertexZ(), 10.0f);
    EXPECT_EQ(n->vertexZ(), 5.0f);

    // The bounding box in pixels, and in points.
    n->setPosition(CGPointMake(100, 50));
    n->setContentSize(CGSizeMake(40, 20));
    n->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    // Position (200, 100) less the anchor (40, 20) gives the corner (160, 80), twice the corner in
    // points.
    EXPECT_TRUE(CGRectEqualToRect(n->boundingBoxInPixels(), CGRectMake(160, 80, 80, 40)));
    EXPECT_TRUE(CGRectEqualToRect(n->boundingBox(), CGRectMake(80, 40, 40, 20)));

    // Conversions take and give points whatever the factor.
    n->setRotation(30);
    n->setScale(1.5f);
    // These results are taken while the factor is still 2. The inner scope then builds a node from
    // the same point values at factor 1 and compares against them.
    CGPoint w2 = n->convertToWorldSpace(CGPointMake(5, 6));
    CGPoint back2 = n->convertToNodeSpace(CGPointMake(90, 70));
    CGPoint ar2 = n->convertToNodeSpaceAR(CGPointMake(90, 70));
    {
        VXScaleGuard one(1.0f);
        VXNode* m = VXNode::node();
        m->setPosition(CGPointMake(100, 50));
        m->setContentSize(CGSizeMake(40, 20));
        m->setAnchorPoint(CGPointMake(0.5f, 0.5f));
        m->setRotation(30);
        m->setScale(1.5f);
        EXPECT_TRUE(pointNear(w2, m->convertToWorldSpace(CGPointMake(5, 6))));
        EXPECT_TRUE(pointNear(back2, m->convertToNodeSpace(CGPointMake(90, 70))));
        EXPECT_TRUE(pointNear(ar2, m->convertToNodeSpaceAR(CGPointMake(90, 70))));
    }
    // The transform itself is in pixels.
    Mat3 px = expectedNodeToParent({200, 100, 40, 20, true, 30, 0, 0, 1.5, 1.5});
    EXPECT_TRUE(affineNear(n->nodeToParentTransform(), px));
}

TEST_F(NodeGeometryTest, SettersMarkTheCachesAndEachCacheClearsItsOwnBit) {
    PeekNode* n = PeekNode::make();
    EXPECT_TRUE(n->allDirty());
    // Clears the transform's own bit and leaves the inverse stale; the inverse is rebuilt when it
    // is asked for.
    n->nodeToParentTransform();
    EXPECT_FALSE(n->transformDirty());
    EXPECT_TRUE(n->inverseDirty());
    n->parentToNodeTransform();
    EXPECT_FALSE(n->inverseDirty());
    EXPECT_TRUE(n->glDirty());

    struct SetterCase {
        const char* name;
        std::function<void(PeekNode*)> set;
        bool marks;
    };
    // The cases run in order on one node, and the "same" entries depend on the entry before them
    // having set that very value. Reordering or inserting cases can turn an unchanged value into a
    // change. The depth does not mark the caches, as it has no part in the 2D transform.
    const std::vector<SetterCase> cases = {
        {"rotation", [](PeekNode* x) { x->setRotation(10); }, true},
        {"scaleX", [](PeekNode* x) { x->setScaleX(2); }, true},
        {"scaleY", [](PeekNode* x) { x->setScaleY(2); }, true},
        {"scale", [](PeekNode* x) { x->setScale(3); }, true},
        {"skewX", [](PeekNode* x) { x->setSkewX(3); }, true},
        {"skewY", [](PeekNode* x) { x->setSkewY(3); }, true},
        {"position", [](PeekNode* x) { x->setPosition(CGPointMake(1, 2)); }, true},
        {"positionInPixels", [](PeekNode* x) { x->setPositionInPixels(CGPointMake(1, 2)); }, true},
        {"relative anchor", [](PeekNode* x) { x->setIsRelativeAnchorPoint(false); }, true},
        {"anchor", [](PeekNode* x) { x->setAnchorPoint(CGPointMake(0.5f, 0.5f)); }, true},
        {"same anchor", [](PeekNode* x) { x->setAnchorPoint(CGPointMake(0.5f, 0.5f)); }, false},
        {"size", [](PeekNode* x) { x->setContentSize(CGSizeMake(8, 4)); }, true},
        {"same size", [](PeekNode* x) { x->setContentSize(CGSizeMake(8, 4)); }, false},
        {"size in pixels", [](PeekNode* x) { x->setContentSizeInPixels(CGSizeMake(6, 4)); }, true},
        {"same size in pixels", [](PeekNode* x) { x->setContentSizeInPixels(CGSizeMake(6, 4)); }, false},
        {"depth", [](PeekNode* x) { x->setVertexZ(4); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n->clean();
        // A fatal check, since a bit left over from an earlier case would make the two
        // expectations below meaningless.
        ASSERT_TRUE(n->noneDirty());
        c.set(n);
        EXPECT_EQ(n->allDirty(), c.marks);
        EXPECT_EQ(n->noneDirty(), !c.marks);
    }
}

TEST_F(NodeGeometryTest, AnchorInPixelsFollowsTheContentSize) {
    VXNode* n = VXNode::node();
    n->setAnchorPoint(CGPointMake(0.5f, 1.0f));
    // The size is still zero, so the anchor in pixels is zero too. Setting the size afterwards
    // must update it to (0.5 * 10, 1 * 30) = (5, 30) while the fraction stays unchanged.
    EXPECT_TRUE(CGPointEqualToPoint(n->anchorPointInPixels(), CGPointZero));
    n->setContentSize(CGSizeMake(10, 30));
    EXPECT_TRUE(CGPointEqualToPoint(n->anchorPointInPixels(), CGPointMake(5, 30)));
    EXPECT_TRUE(CGPointEqualToPoint(n->anchorPoint(), CGPointMake(0.5f, 1.0f)));
}

TEST_F(NodeGeometryTest, ScaleAssertsWhenTheTwoScalesDiffer) {
    VXNode* n = VXNode::node();
    n->setScaleX(2);
    // The y scale still has its starting value, which differs from 2, so there is no single scale
    // to return. setScale makes both equal and the getter works again.
    EXPECT_VXASSERT(n->scale(), "VXNode#scale. ScaleX != ScaleY. Don't know which one to return");
    n->setScale(2);
    EXPECT_EQ(n->scale(), 2.0f);
    EXPECT_EQ(n->scaleY(), 2.0f);
}

TEST_F(NodeGeometryTest, SingularTransformsGiveNoNaN) {
    VXNode* parent = VXNode::node();
    VXNode* n = VXNode::node();
    parent->addChild(n);
    n->setPosition(CGPointMake(10, 20));
    // A zero x scale makes the determinant zero, so no inverse exists.
    n->setScaleX(0);
    CGAffineTransform fwd = n->nodeToParentTransform();
    // Returned uninverted.
    EXPECT_TRUE(CGAffineTransformEqualToTransform(n->parentToNodeTransform(), fwd));
    EXPECT_TRUE(CGAffineTransformEqualToTransform(n->worldToNodeTransform(), n->nodeToWorldTransform()));
    CGPoint p = n->convertToNodeSpace(CGPointMake(5, 5));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // That transform is what is applied.
    EXPECT_TRUE(pointNear(p, CGPointApplyAffineTransform(CGPointMake(5, 5), fwd)));
    CGPoint ar = n->convertToNodeSpaceAR(CGPointMake(5, 5));
    EXPECT_TRUE(std::isfinite(ar.x) && std::isfinite(ar.y));

    // A singular ancestor, at content scale 2 as well.
    VXScaleGuard scale(2.0f);
    parent->setScale(0);
    // The node itself is invertible again, so the singularity now comes from the parent alone.
    n->setScaleX(1);
    CGPoint q = n->convertToNodeSpace(CGPointMake(7, 9));
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
    CGRect bb = parent->boundingBox();
    EXPECT_TRUE(std::isfinite(bb.origin.x) && std::isfinite(bb.size.width));
}

TEST_F(NodeGeometryTest, AffineToGLLayout) {
    float m[16];
    // The filler makes an entry that CGAffineToGL leaves unwritten show up, above all among the
    // expected zeros.
    for (float& v : m) v = 99.0f;
    CGAffineTransform t = CGAffineTransformMake(1, 2, 3, 4, 5, 6);
    CGAffineToGL(&t, m);
    // Column by column, as OpenGL expects: (a, b) start the first column, (c, d) the second, and
    // the translation sits in elements 12 and 13. The third column passes z through unchanged.
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; i++) EXPECT_EQ(m[i], expected[i]) << i;
}

// ---------------------------------------------------------------------------
// The camera's stored values (its effect on GL is in the rendering tests).

TEST_F(NodeGeometryTest, CameraIsMadeOnFirstRequestAndStartsRestored) {
    VXNode* n = VXNode::node();
    VXCamera* cam = n->camera();
    ASSERT_NE(cam, nullptr);
    // A second request returns the same object rather than making another.
    EXPECT_EQ(n->camera(), cam);
    EXPECT_EQ(cam->retainCount(), 1u);  // owned by the node only
    EXPECT_FALSE(cam->dirty());
    EXPECT_EQ(VXCamera::getZEye(), 1.1920929e-07f);
    // Two to the power of -23, the float epsilon; the decimal literal above is the same value.
    EXPECT_EQ(VXCamera::getZEye(), std::ldexp(1.0f, -23));
    float x, y, z;
    cam->eyeX(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    // The eye starts a tiny distance off the plane instead of at zero, so it does not coincide
    // with the centre at the origin.
    EXPECT_EQ(z, VXCamera::getZEye());
    cam->upX(&x, &y, &z);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(cam->description(), vxFormat("<VXCamera = %08X | center = (0.00,0.00,0.00)>", vxAddr(cam)));
}

TEST_F(NodeGeometryTest, CameraKeepsPixelsAndReadsBackPoints) {
    VXScaleGuard scale(2.0f);
    // adopt takes over the reference that new created, so the camera is released when cam goes out
    // of scope.
    VXRef<VXCamera> cam = VXRef<VXCamera>::adopt(new VXCamera);
    cam->init();
    cam->setEyeX(0, 0, 100);
    EXPECT_TRUE(cam->dirty());
    float x, y, z;
    cam->eyeX(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 100.0f);
    cam->setCenterX(1.5f, 2, 3);
    // The description prints the stored pixels, 1.5 * 2 = 3, 2 * 2 = 4 and 3 * 2 = 6, whereas
    // centerX gives back the points that were set.
    EXPECT_EQ(cam->description(), vxFormat("<VXCamera = %08X | center = (3.00,4.00,6.00)>", vxAddr(cam.get())));
    cam->centerX(&x, &y, &z);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(z, 3.0f);
    cam->setUpX(0.5f, 0.25f, 2);
    cam->upX(&x, &y, &z);  // unscaled
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.25f);
    EXPECT_EQ(z, 2.0f);
    cam->setDirty(false);
    EXPECT_FALSE(cam->dirty());
    // The flag is raised first so that the check after restore shows that restore itself clears
    // it.
    cam->setDirty(true);
    cam->restore();
    EXPECT_FALSE(cam->dirty());
    cam->centerX(&x, &y, &z);
    EXPECT_EQ(x + y + z, 0.0f);
    cam->eyeX(nullptr, nullptr, nullptr);  // absent out-arguments are skipped
}

}  // namespace
