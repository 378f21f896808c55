/*
 * Keeps a list of entries beside the node's own child list, each holding the ratio and offset of
 * one child. Adding a child writes both lists, and removing one clears its entry before the base
 * class lets the child go. On each visit the ancestors' positions are summed, and when the sum
 * differs from the one stored last time, the entries are walked and the children repositioned
 * before the base visit runs.
 */
#include "VXParallaxNode.h"

#include "VXIntervalAction.h"

namespace {

// The cast is unchecked: i must be below the array's count, and the array may hold nothing but
// CGPointObject.
CGPointObject* entryAt(vxArray* array, uint32_t i) { return static_cast<CGPointObject*>(array->items[i]); }

}  // namespace

// ---------------------------------------------------------------------------
// CGPointObject

CGPointObject* CGPointObject::pointWithCGPoint(CGPoint ratio, CGPoint offset) {
    return vxNewAutoreleased<CGPointObject>([&](CGPointObject* p) { return p->initWithCGPoint(ratio, offset); });
}

// Leaves the entry without a child; setChild must follow before the next placing, since visit uses
// the child without a null test.
bool CGPointObject::initWithCGPoint(CGPoint ratio, CGPoint offset) {
    ratio_ = ratio;
    offset_ = offset;
    child_ = nullptr;
    return true;
}

// ---------------------------------------------------------------------------
// VXParallaxNode

VXParallaxNode* VXParallaxNode::node() {
    return vxNewAutoreleased<VXParallaxNode>([](VXParallaxNode* p) { return p->init(); });
}

bool VXParallaxNode::init() {
    if (!VXNode::init()) return false;
    setParallaxArray(vxArrayNew(5));
    lastPosition = CGPointMake(-100.0f, -100.0f);
    return true;
}

VXParallaxNode::~VXParallaxNode() {
    vxArrayFree(parallaxArray_);
    parallaxArray_ = nullptr;
}

void VXParallaxNode::setParallaxArray(vxArray* array) {
    // The old array is left as it is, to whoever set or read it.
    parallaxArray_ = array;
}

void VXParallaxNode::addChild(VXNode* child, int32_t z, int32_t tag) {
    (void)child;
    (void)z;
    (void)tag;
    VXAssert(false, "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead");
}

void VXParallaxNode::addChild(VXNode* child, int32_t z, CGPoint ratio, CGPoint offset) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    // A child of another node is refused by the node's own add, before it
    // gets an entry or a place here.
    if (child->parent()) {
        VXNode::addChild(child, z, child->tag());
        return;
    }

    CGPointObject* entry = CGPointObject::pointWithCGPoint(ratio, offset);
    entry->setChild(child);
    if (!parallaxArray_) parallaxArray_ = vxArrayNew(5);
    vxArrayAppendObjectWithResize(parallaxArray_, entry);

    const CGPoint pos = position_;
    child->setPosition(CGPointMake(pos.x * ratio.x + offset.x, pos.y * ratio.y + offset.y));

    // Qualified on purpose: this class's own override of the signature with a tag only asserts.
    VXNode::addChild(child, z, child->tag());
}

void VXParallaxNode::removeChild(VXNode* child, bool cleanup) {
    if (parallaxArray_) {
        for (uint32_t i = 0; i < parallaxArray_->count; ++i) {
            // Matched by pointer; a node without an entry still goes on to the base call.
            if (entryAt(parallaxArray_, i)->child() == child) {
                vxArrayRemoveObjectAtIndex(parallaxArray_, i);
                break;
            }
        }
    }
    VXNode::removeChild(child, cleanup);
}

void VXParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Entries go first because their child pointers own nothing and must not outlast the children.
    if (parallaxArray_) vxArrayRemoveAllObjects(parallaxArray_);
    VXNode::removeAllChildrenWithCleanup(cleanup);
}

CGPoint VXParallaxNode::absolutePosition_() {
    CGPoint ret = position_;
    // With the node at (10, 0), its parent at (30, 5) and a grandparent at (0, 20), the result is
    // (40, 25).
    for (VXNode* cn = parent_; cn; cn = cn->parent()) {
        ret.x += cn->position().x;
        ret.y += cn->position().y;
    }
    return ret;
}

void VXParallaxNode::visit() {
    const CGPoint pos = absolutePosition_();
    // Changing an entry's ratio or offset does not trigger a placing by itself; it shows after the
    // next movement.
    if (pos.x != lastPosition.x || pos.y != lastPosition.y) {
        for (uint32_t i = 0; parallaxArray_ && i < parallaxArray_->count; ++i) {
            CGPointObject* point = entryAt(parallaxArray_, i);
            const CGPoint ratio = point->ratio(), offset = point->offset();
            // Subtracting pos cancels the movement the child inherits. At pos.x 100, ratio 0.5 and
            // offset 10, the child gets -100 + 50 + 10 = -40, which is 60 in the world, or 100 *
            // 0.5 + 10.
            point->child()->setPosition(
                CGPointMake(-pos.x + pos.x * ratio.x + offset.x, -pos.y + pos.y * ratio.y + offset.y));
        }
        lastPosition = pos;
    }
    VXNode::visit();
}
