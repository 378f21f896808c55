// The parallax node: children placed at their ratios and offsets as the
// container (and its ancestors) move, read back from the frame and from the
// children's positions; the refused additions; the entries following the
// children out; the entry array's ownership.
#include <gtest/gtest.h>

#include "VXParallaxNode.h"
#include "effectsFixture.h"

using namespace effectstest;

namespace {

using ParallaxNodeTest = EffectsFixture;

::testing::AssertionResult at(VXNode* n, float x, float y) {
    if (n->position().x == x && n->position().y == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << n->position().x << ", " << n->position().y << ") is not (" << x
                                         << ", " << y << ")";
}

TEST_F(ParallaxNodeTest, ChildrenMoveAtTheirRatiosAsTheContainerMoves) {
    VXParallaxNode* p = VXParallaxNode::node();
    scene_->addChild(p);
    // Three bands, 40 x 20 points: red stays put, green follows at half
    // speed, blue moves with the container.
    VXNode* red = DirFillNode::fill(CGRectMake(0, 0, 40, 20), kRed);
    VXNode* green = DirFillNode::fill(CGRectMake(0, 0, 40, 20), kGreen);
    VXNode* blue = DirFillNode::fill(CGRectMake(0, 0, 40, 20), kBlue);
    p->addChild(red, 0, CGPointMake(0, 0), CGPointMake(100, 200));
    p->addChild(green, 1, CGPointMake(0.5f, 0.5f), CGPointMake(100, 140));
    p->addChild(blue, 2, CGPointMake(1, 1), CGPointMake(100, 80));
    ASSERT_EQ(p->parallaxArray()->count, 3u);

    frame();
    EXPECT_TRUE(vxRGBNear(120, 210, kRed));
    EXPECT_TRUE(vxRGBNear(120, 150, kGreen));
    EXPECT_TRUE(vxRGBNear(120, 90, kBlue));

    // 200 points to the right and 20 up: red at its place, green 100 and
    // 10 along, blue all the way.
    p->setPosition(CGPointMake(200, 20));
    frame();
    EXPECT_TRUE(vxRGBNear(120, 210, kRed));
    EXPECT_TRUE(vxRGBNear(220, 160, kGreen));
    EXPECT_TRUE(vxRGBNear(120, 150, kBlack));
    EXPECT_TRUE(vxRGBNear(320, 110, kBlue));
    EXPECT_TRUE(vxRGBNear(120, 90, kBlack));

    // The ancestors' movement counts as the container's.
    VXNode* holder = VXNode::node();
    scene_->addChild(holder);
    p->retain();
    scene_->removeChild(p, false);
    holder->addChild(p);
    p->release();
    holder->setPosition(CGPointMake(-100, 0));
    frame();
    EXPECT_TRUE(vxRGBNear(120, 210, kRed));
    EXPECT_TRUE(vxRGBNear(170, 160, kGreen));
    EXPECT_TRUE(vxRGBNear(220, 110, kBlue));
}

TEST_F(ParallaxNodeTest, PlacementWhenAddedAndAtTheFirstVisit) {
    struct Case {
        CGPoint container;  // at the addition and the visit
        CGPoint ratio, offset;
        CGPoint added;  // the child's position right after the addition
        CGPoint visited;
    };
    const Case cases[] = {
        // At the origin: the offset, kept by the first visit.
        {{0, 0}, {0.5f, 1}, {10, 20}, {10, 20}, {10, 20}},
        // At (100, 0): placed at half of it, then at minus the other half.
        {{100, 0}, {0.5f, 1}, {0, 0}, {50, 0}, {-50, 0}},
        // Ratio 0: the world position stays the offset.
        {{100, 50}, {0, 0}, {5, 5}, {5, 5}, {-95, -45}},
        // Ratio 1: the position in the container stays the offset.
        {{100, 50}, {1, 1}, {5, 5}, {105, 55}, {5, 5}},
        // At exactly (-100, -100) the first visit changes nothing.
        {{-100, -100}, {0.5f, 0.5f}, {0, 0}, {-50, -50}, {-50, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "container (" << c.container.x << ", " << c.container.y << ")");
        VXParallaxNode* p = VXParallaxNode::node();
        p->setPosition(c.container);
        VXNode* child = VXNode::node();
        p->addChild(child, 0, c.ratio, c.offset);
        EXPECT_TRUE(at(child, c.added.x, c.added.y));
        p->visit();
        EXPECT_TRUE(at(child, c.visited.x, c.visited.y));
    }
}

TEST_F(ParallaxNodeTest, EntryChangesShowAtTheNextMovement) {
    VXParallaxNode* p = VXParallaxNode::node();
    VXNode* child = VXNode::node();
    p->addChild(child, 0, CGPointMake(1, 1), CGPointZero);
    p->visit();
    auto* entry = static_cast<CGPointObject*>(p->parallaxArray()->items[0]);
    EXPECT_EQ(entry->child(), child);
    entry->setOffset(CGPointMake(7, 0));
    entry->setRatio(CGPointMake(0, 0));
    p->visit();
    EXPECT_TRUE(at(child, 0, 0));
    p->setPosition(CGPointMake(10, 0));
    p->visit();
    EXPECT_TRUE(at(child, -3, 0));
}

TEST_F(ParallaxNodeTest, PlainAdditionsAreRefused) {
    VXParallaxNode* p = VXParallaxNode::node();
    VXNode* child = VXNode::node();
    const char* refusal = "ParallaxNode: use addChild:z:parallaxRatio:positionOffset instead";
    EXPECT_VXASSERT(p->addChild(child), refusal);
    EXPECT_VXASSERT(p->addChild(child, 3), refusal);
    EXPECT_VXASSERT(p->addChild(child, 3, 9), refusal);
    EXPECT_EQ(p->children(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_VXASSERT(p->addChild(nullptr, 0, CGPointZero, CGPointZero), "Argument must be non-nil");
    EXPECT_EQ(p->parallaxArray()->count, 0u);

    // A child of another node gets no entry and keeps its place.
    VXNode* other = VXNode::node();
    child->setPosition(CGPointMake(4, 4));
    other->addChild(child);
    EXPECT_VXASSERT(p->addChild(child, 0, CGPointMake(2, 2), CGPointMake(1, 1)),
                    "child already added. It can't be added again");
    EXPECT_EQ(p->parallaxArray()->count, 0u);
    EXPECT_TRUE(at(child, 4, 4));
}

TEST_F(ParallaxNodeTest, EntriesLeaveWithTheirChildren) {
    VXParallaxNode* p = VXParallaxNode::node();
    scene_->addChild(p);
    VXNode* a = VXNode::node();
    VXNode* b = VXNode::node();
    VXNode* c = VXNode::node();
    b->setTag(7);
    p->addChild(a, 0, CGPointMake(1, 1), CGPointZero);
    p->addChild(b, 0, CGPointMake(2, 2), CGPointZero);
    p->addChild(c, 0, CGPointMake(3, 3), CGPointZero);
    EXPECT_EQ(b->tag(), 7);
    // Six entries outgrow the capacity of five.
    for (int i = 0; i < 3; ++i) p->addChild(VXNode::node(), 0, CGPointZero, CGPointZero);
    EXPECT_EQ(p->parallaxArray()->count, 6u);
    EXPECT_GE(p->parallaxArray()->capacity, 6u);

    p->removeChildByTag(7, true);
    ASSERT_EQ(p->parallaxArray()->count, 5u);
    EXPECT_EQ(static_cast<CGPointObject*>(p->parallaxArray()->items[1])->child(), c);
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(static_cast<CGPointObject*>(p->parallaxArray()->items[0])->child(), c);
    // A stranger is no child and has no entry.
    p->removeChild(VXNode::node(), true);
    EXPECT_EQ(p->parallaxArray()->count, 4u);

    p->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(p->parallaxArray()->count, 0u);
    EXPECT_EQ(p->children()->count(), 0u);
    // Moving with no children left is fine.
    p->setPosition(CGPointMake(5, 5));
    frame();
}

TEST_F(ParallaxNodeTest, TheArraySetterNeitherFreesNorTakesTheOldArray) {
    VXParallaxNode* p = VXParallaxNode::node();
    p->addChild(VXNode::node(), 0, CGPointZero, CGPointZero);
    VXNode* child = VXNode::node();
    p->addChild(child, 0, CGPointMake(1, 0), CGPointZero);
    vxArray* old = p->parallaxArray();
    VXRef<VXObject> entry(old->items[1]);
    const uint32_t held = entry->retainCount();
    // The new array belongs to the node from now on; the old one, with its
    // entries, stays as it was, ours to free.
    vxArray* replacement = vxArrayNew(2);
    vxArrayAppendObjectWithResize(replacement, old->items[1]);
    p->setParallaxArray(replacement);
    EXPECT_EQ(p->parallaxArray(), replacement);
    // (Checked first: the old array is read only while it is there.)
    ASSERT_EQ(entry->retainCount(), held + 1);
    ASSERT_EQ(old->count, 2u);
    EXPECT_EQ(old->items[1], entry.get());
    p->setParallaxArray(replacement);  // the same array: kept
    EXPECT_EQ(replacement->count, 1u);
    p->setPosition(CGPointMake(9, 9));
    p->visit();
    EXPECT_TRUE(at(child, 0, -9));
    vxArrayFree(old);
    EXPECT_EQ(entry->retainCount(), held);
    // Without an array the node has no entries, and a new child makes one;
    // the array set before is still ours (the node freed nothing).
    p->setParallaxArray(nullptr);
    p->visit();
    EXPECT_EQ(replacement->count, 1u);
    vxArrayFree(replacement);
    p->addChild(VXNode::node(), 0, CGPointZero, CGPointZero);
    ASSERT_NE(p->parallaxArray(), nullptr);
    EXPECT_EQ(p->parallaxArray()->count, 1u);
}

}  // namespace
