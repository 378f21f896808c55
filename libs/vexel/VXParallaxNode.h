// VXParallaxNode: a container whose children follow its movement each at
// its own rate, for layered scrolling (far layers slow, near layers fast).
//
// Each child is added with a ratio and an offset. Whenever the container's
// absolute position (its position plus its ancestors', rotation, scale and
// anchors ignored) changes, every child is placed so that its position in
// the world is the absolute position times its ratio plus its offset: ratio
// 1 moves with the container, 0 stays put, 0.5 moves at half the speed. A
// container at rest costs one comparison a frame.
//
//   VXParallaxNode* p = VXParallaxNode::node();
//   p->addChild(far, -1, CGPointMake(0.4f, 0.5f), CGPointZero);
//   p->addChild(near, 1, CGPointMake(2.2f, 1.0f), CGPointMake(0, -200));
//
// The plain addChild forms are refused: a child needs its ratio and offset.
#pragma once

#include <cstdint>

#include "Support/CGGeometry.h"
#include "VXNode.h"
#include "Support/vxArrayRecord.h"

// One parallax entry: a child's ratio and offset. The child is not owned
// (the container's child list holds it).
class CGPointObject : public VXObject {
public:
    CGPointObject() = default;

    static CGPointObject* pointWithCGPoint(CGPoint ratio, CGPoint offset);
    virtual bool initWithCGPoint(CGPoint ratio, CGPoint offset);

    CGPoint ratio() const { return ratio_; }
    void setRatio(CGPoint ratio) { ratio_ = ratio; }
    // Points: the child's position while the container is at the origin.
    CGPoint offset() const { return offset_; }
    void setOffset(CGPoint offset) { offset_ = offset; }
    VXNode* child() const { return child_; }
    void setChild(VXNode* child) { child_ = child; }

protected:
    ~CGPointObject() override = default;

    CGPoint ratio_;
    CGPoint offset_;
    VXNode* child_ = nullptr;
};

class VXParallaxNode : public VXNode {
public:
    VXParallaxNode() = default;

    static VXParallaxNode* node();
    // An empty entry array (capacity 5); the last position (-100, -100), so
    // the first visit places every child.
    bool init() override;

    // ---- Children.
    // The only way in: a nil child fails "Argument must be non-nil". The
    // child is first placed at the container's own position times the ratio
    // plus the offset, and added with the z and its own tag.
    void addChild(VXNode* child, int32_t z, CGPoint ratio, CGPoint offset);
    // Refused: "ParallaxNode: use addChild:z:parallaxRatio:positionOffset
    // instead"; the shorter forms end here too.
    using VXNode::addChild;
    void addChild(VXNode* child, int32_t z, int32_t tag) override;
    // The child's entry goes with it.
    void removeChild(VXNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The sum of the positions of the node and all its ancestors (points).
    CGPoint absolutePosition_();
    // Places the children when the absolute position changed, then draws.
    void visit() override;

    // ---- The entries, one per child in the order they were added. The
    // node frees the array it holds at its end. The setter puts the new
    // array in its place and neither frees nor keeps the old one: whoever
    // set or read it frees it (vxArrayFree). Null leaves the node without
    // entries, until a new child makes a new array.
    vxArray* parallaxArray() const { return parallaxArray_; }
    void setParallaxArray(vxArray* array);

protected:
    // Frees the entry array, then the node's own.
    ~VXParallaxNode() override;

    vxArray* parallaxArray_ = nullptr;
    // The absolute position at the last placing of the children.
    CGPoint lastPosition;
};
