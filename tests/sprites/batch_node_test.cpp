// The sprite batch node: the atlas order of its descendants over a table of
// add, remove and reorder sequences, whole subtrees coming and going, atlas
// growth past 16-bit indices and what stops it (memory alone), refused
// inserts, removals that must leave the atlas alone, the batched transform
// (rotation, inherited parts, invisibility, dirty marking), blending, and
// batched drawing matching self-drawn sprites pixel for pixel on the real
// GL context.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nodeFixture.h"
#include "spriteFixture.h"
#include "testCasesFixture.h"

namespace {

class BatchNodeTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        if (HasFatalFailure()) return;
        tex_ = pixelTexture(64, 64, quadrants(), vxp::ImageAlpha::None);
    }
    void TearDown() override {
        named_.clear();
        names_.clear();
        tex_ = nullptr;
        SpriteFixture::TearDown();
    }

    VXSpriteBatchNode* makeBatch(uint32_t capacity = VXSpriteBatchNodeDefaultCapacity) {
        batch_ = VXSpriteBatchNode::batchNodeWithTexture(tex_, capacity);
        EXPECT_NE(batch_, nullptr);
        return batch_;
    }

    // A sprite known by its name, made on first use at a place of its own so
    // that every quad differs.
    VXSprite* sprite(const std::string& name) {
        auto it = named_.find(name);
        if (it != named_.end()) return it->second;
        VXSprite* s = VXSprite::spriteWithTexture(tex_, CGRectMake(0, 0, 8, 8));
        const float k = float(named_.size() + 1);
        s->setPosition(CGPointMake(10 * k, 5 * k));
        named_[name] = s;
        names_[s] = name;
        return s;
    }
    VXNode* node(const std::string& name) { return name == "B" ? static_cast<VXNode*>(batch_) : sprite(name); }

    // Runs "add NAME Z PARENT; remove NAME; reorder NAME Z; clear NAME".
    void run(const std::string& ops) {
        std::stringstream all(ops);
        std::string op;
        while (std::getline(all, op, ';')) {
            std::stringstream words(op);
            std::string verb, name, parent;
            int z = 0;
            words >> verb >> name;
            if (verb.empty()) continue;
            if (verb == "add") {
                words >> z >> parent;
                node(parent)->addChild(sprite(name), z);
            } else if (verb == "remove") {
                VXSprite* s = sprite(name);
                ASSERT_NE(s->parent(), nullptr) << op;
                s->parent()->removeChild(s, true);
            } else if (verb == "reorder") {
                words >> z;
                VXSprite* s = sprite(name);
                ASSERT_NE(s->parent(), nullptr) << op;
                s->parent()->reorderChild(s, z);
            } else if (verb == "clear") {
                node(name)->removeAllChildrenWithCleanup(true);
            } else {
                FAIL() << "unknown operation " << op;
            }
        }
    }

    // The names of the descendants, in atlas order.
    std::string order() const {
        std::string s;
        vxArray* d = batch_->descendants()->data;
        for (uint32_t i = 0; i < d->count; ++i) {
            auto it = names_.find(static_cast<VXSprite*>(d->items[i]));
            if (!s.empty()) s += ' ';
            s += it == names_.end() ? "?" : it->second;
        }
        return s;
    }

    // The tree's drawing order: negative-z children, the node, the others.
    static void treeOrder(VXNode* n, VXSpriteBatchNode* batch, std::vector<VXSprite*>* out) {
        VXArray* children = n->children();
        uint32_t count = children ? children->count() : 0;
        uint32_t i = 0;
        for (; i < count && static_cast<VXNode*>(children->objectAtIndex(i))->zOrder() < 0; ++i)
            treeOrder(static_cast<VXNode*>(children->objectAtIndex(i)), batch, out);
        if (n != batch) out->push_back(static_cast<VXSprite*>(n));
        for (; i < count; ++i) treeOrder(static_cast<VXNode*>(children->objectAtIndex(i)), batch, out);
    }

    // Every invariant of the batch node, checked after a draw brought the
    // quads up to date.
    void expectInvariants() {
        beginSceneDrawing();
        batch_->visit();
        endSceneDrawing();
        VXTextureAtlas* atlas = batch_->textureAtlas();
        vxArray* d = batch_->descendants()->data;
        EXPECT_EQ(atlas->totalQuads(), d->count);
        std::vector<VXSprite*> expected;
        treeOrder(batch_, batch_, &expected);
        ASSERT_EQ(expected.size(), size_t(d->count)) << "descendants are not the tree's sprites";
        for (uint32_t i = 0; i < d->count; ++i) {
            auto* s = static_cast<VXSprite*>(d->items[i]);
            EXPECT_EQ(s, expected[i]) << "atlas position " << i << " is not in drawing order";
            EXPECT_EQ(s->atlasIndex(), i);
            EXPECT_TRUE(s->usesBatchNode());
            EXPECT_EQ(s->batchNode(), batch_);
            EXPECT_EQ(s->textureAtlas(), atlas);
            EXPECT_FALSE(s->dirty());
            const vxV3F_C4B_T2F_Quad q = s->quad();
            EXPECT_EQ(std::memcmp(&atlas->quads()[i], &q, sizeof q), 0) << "quad " << i << " is not its sprite's";
        }
        // Sprites outside the atlas draw themselves again.
        for (const auto& entry : named_) {
            VXSprite* s = entry.second;
            if (vxArrayContainsObject(d, s)) continue;
            EXPECT_FALSE(s->usesBatchNode()) << entry.first;
            EXPECT_EQ(s->atlasIndex(), VXSpriteIndexNotInitialized) << entry.first;
            EXPECT_EQ(s->batchNode(), nullptr) << entry.first;
            EXPECT_EQ(s->textureAtlas(), nullptr) << entry.first;
        }
    }

    VXRef<VXTexture2D> tex_;
    VXSpriteBatchNode* batch_ = nullptr;
    std::map<std::string, VXRef<VXSprite>> named_;
    std::map<VXSprite*, std::string> names_;
};

struct OrderCase {
    const char* name;
    const char* ops;
    const char* order;
};

VX_PRINT_CASE(OrderCase)

class BatchNodeOrder : public BatchNodeTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(BatchNodeOrder, DescendantsStayInDrawingOrder) {
    const OrderCase& c = GetParam();
    makeBatch();
    run(c.ops);
    EXPECT_EQ(order(), c.order);
    expectInvariants();
}

#define EXAMPLE "add S1 0 B; add S2 0 B; add c1 -1 S1; add c2 1 S1"

INSTANTIATE_TEST_SUITE_P(
    Table, BatchNodeOrder,
    ::testing::Values(
        OrderCase{"example", EXAMPLE, "c1 S1 c2 S2"},
        OrderCase{"removeWithSubtree", EXAMPLE "; remove S1", "S2"},
        OrderCase{"removeLeaf", EXAMPLE "; remove c1", "S1 c2 S2"},
        OrderCase{"reorderToSameZ", EXAMPLE "; reorder S1 0", "c1 S1 c2 S2"},
        OrderCase{"reorderWithSubtree", EXAMPLE "; reorder S1 1", "S2 c1 S1 c2"},
        OrderCase{"reorderBackAgain", EXAMPLE "; reorder S1 1; reorder S1 -1", "c1 S1 c2 S2"},
        OrderCase{"reorderInsideSprite", EXAMPLE "; reorder c1 2", "S1 c2 c1 S2"},
        OrderCase{"reorderAcrossParent", EXAMPLE "; reorder c2 -3", "c2 c1 S1 S2"},
        OrderCase{"subtreeAddedWhole", "add c1 -1 S1; add c2 1 S1; add S1 0 B; add S2 0 B", "c1 S1 c2 S2"},
        OrderCase{"lastChildNegative", "add S1 0 B; add c -1 S1; add S2 0 B", "c S1 S2"},
        OrderCase{"lastChildNegativeDeep", "add S1 0 B; add c -1 S1; add g -1 c; add S2 0 B; add S3 0 B",
                  "g c S1 S2 S3"},
        OrderCase{"deep", "add A 0 B; add a1 -1 A; add a1x -1 a1; add a1y 1 a1; add a2 2 A; add a2x -5 a2; add Z -1 B",
                  "Z a1x a1 a1y A a2x a2"},
        OrderCase{"removeMiddleThenAddFirst", "add A 0 B; add X 0 B; add C 0 B; remove X; add D -1 B", "D A C"},
        OrderCase{"equalZInInsertionOrder", "add A 1 B; add A2 1 B; add C -1 B; add D 1 B; add E 0 B",
                  "C E A A2 D"},
        OrderCase{"negativeSiblings", "add P 0 B; add n1 -2 P; add n2 -1 P; add p1 1 P; add n3 -1 P",
                  "n1 n2 n3 P p1"},
        OrderCase{"clearSprite", EXAMPLE "; clear S1", "S1 S2"},
        OrderCase{"clearBatch", EXAMPLE "; clear B", ""},
        OrderCase{"clearBatchThenRefill", EXAMPLE "; clear B; add S2 1 B; add S1 -1 B", "c1 S1 c2 S2"},
        OrderCase{"newFirstNegativeChild", EXAMPLE "; add c0 -2 S1; add cm -9 S1", "cm c0 c1 S1 c2 S2"},
        OrderCase{"newFirstNegativeChildWithSubtree",
                  "add S1 0 B; add c1 -1 S1; add g -1 c1; add h -2 c1; add c0 -2 S1", "c0 h g c1 S1"},
        OrderCase{"removedSubtreeComesBack", EXAMPLE "; remove S1; add S1 5 B", "S2 c1 S1 c2"},
        OrderCase{"grandchildRemoved", "add A 0 B; add b 1 A; add c 1 b; add d -1 b; remove b; add b 0 A",
                  "A d b c"}),
    VXCaseName());

TEST_F(BatchNodeTest, HighestAndLowestIndicesFollowTheSideOfTheChildren) {
    makeBatch();
    run("add S1 0 B; add c -1 S1; add S2 0 B; add p 1 S2; add S3 0 B; add n -1 S3; add q 1 S3");
    ASSERT_EQ(order(), "c S1 S2 p n S3 q");
    // Only negative children: the sprite itself is the highest.
    EXPECT_EQ(batch_->highestAtlasIndexInChild(sprite("S1")), 1u);
    EXPECT_EQ(batch_->lowestAtlasIndexInChild(sprite("S1")), 0u);
    // Only non-negative children: the sprite itself is the lowest.
    EXPECT_EQ(batch_->lowestAtlasIndexInChild(sprite("S2")), 2u);
    EXPECT_EQ(batch_->highestAtlasIndexInChild(sprite("S2")), 3u);
    EXPECT_EQ(batch_->lowestAtlasIndexInChild(sprite("S3")), 4u);
    EXPECT_EQ(batch_->highestAtlasIndexInChild(sprite("S3")), 6u);
    EXPECT_EQ(batch_->highestAtlasIndexInChild(sprite("c")), 0u);
}

// Reordering asserts a child that is the batch node's own, as a sprite's
// reordering does, and leaves everything as it was for the z the child has.
TEST_F(BatchNodeTest, ReorderingChecksTheChildAndSkipsItsOwnZ) {
    makeBatch();
    run("add S1 0 B; add S2 0 B; add c -1 S2");
    ASSERT_EQ(order(), "S1 c S2");
    EXPECT_VXASSERT(batch_->reorderChild(nullptr, 1), "Child must be non-nil");
    EXPECT_VXASSERT(batch_->reorderChild(sprite("c"), 1), "Child doesn't belong to Sprite");
    EXPECT_VXASSERT(batch_->reorderChild(VXSprite::spriteWithTexture(tex_), 1), "Child doesn't belong to Sprite");
    const VXSprite* before = static_cast<VXSprite*>(batch_->descendants()->objectAtIndex(0));
    batch_->reorderChild(sprite("S1"), 0);
    EXPECT_EQ(order(), "S1 c S2");
    EXPECT_EQ(batch_->descendants()->objectAtIndex(0), before);
    batch_->reorderChild(sprite("S1"), 1);
    EXPECT_EQ(order(), "c S2 S1");
}

TEST_F(BatchNodeTest, RebuildingIndicesGivesTheDrawingOrder) {
    makeBatch();
    run(EXAMPLE);
    for (uint32_t i = 0; i < 4; ++i) static_cast<VXSprite*>(batch_->descendants()->objectAtIndex(i))->setAtlasIndex(99);
    EXPECT_EQ(batch_->rebuildIndexInOrder(batch_, 0), 4u);
    EXPECT_EQ(sprite("c1")->atlasIndex(), 0u);
    EXPECT_EQ(sprite("S1")->atlasIndex(), 1u);
    EXPECT_EQ(sprite("c2")->atlasIndex(), 2u);
    EXPECT_EQ(sprite("S2")->atlasIndex(), 3u);
    EXPECT_EQ(batch_->rebuildIndexInOrder(sprite("S1"), 10), 13u);
    EXPECT_EQ(sprite("c1")->atlasIndex(), 10u);
    EXPECT_EQ(sprite("c2")->atlasIndex(), 12u);
}

TEST_F(BatchNodeTest, RemovalsOfSpritesWithoutAQuadHereLeaveTheAtlasAlone) {
    makeBatch();
    run(EXAMPLE);
    expectInvariants();
    const std::string before = order();
    std::vector<vxV3F_C4B_T2F_Quad> quads(batch_->textureAtlas()->quads(), batch_->textureAtlas()->quads() + 4);

    VXSprite* stranger = sprite("stranger");
    EXPECT_VXASSERT(batch_->removeChild(stranger, true),
                    "VXSpriteBatchNode doesn't contain the sprite. Can't remove it");
    batch_->removeChild(nullptr, true);
    batch_->removeSpriteFromAtlas(stranger);
    // An atlas index of its own does not make it one of ours.
    stranger->setAtlasIndex(1);
    batch_->removeSpriteFromAtlas(stranger);
    stranger->setAtlasIndex(VXSpriteIndexNotInitialized);
    // A sprite's removal of a node that is not its child.
    sprite("S1")->removeChild(stranger, true);
    sprite("S1")->removeChild(sprite("S2"), true);
    // Nor a grandchild through the batch node.
    EXPECT_VXASSERT(batch_->removeChild(sprite("c1"), true),
                    "VXSpriteBatchNode doesn't contain the sprite. Can't remove it");

    // A sprite of another batch node stays there.
    VXSpriteBatchNode* other = VXSpriteBatchNode::batchNodeWithTexture(tex_);
    VXSprite* theirs = VXSprite::spriteWithTexture(tex_, CGRectMake(0, 0, 4, 4));
    other->addChild(theirs);
    batch_->removeSpriteFromAtlas(theirs);
    EXPECT_EQ(theirs->batchNode(), other);
    EXPECT_EQ(theirs->atlasIndex(), 0u);
    EXPECT_EQ(other->textureAtlas()->totalQuads(), 1u);

    EXPECT_EQ(order(), before);
    ASSERT_EQ(batch_->textureAtlas()->totalQuads(), 4u);
    EXPECT_EQ(std::memcmp(batch_->textureAtlas()->quads(), quads.data(), 4 * sizeof(vxV3F_C4B_T2F_Quad)), 0);
    expectInvariants();
}

TEST_F(BatchNodeTest, RemovingAllChildrenReturnsEveryDescendantToDrawingItself) {
    makeBatch();
    run("add A 0 B; add a1 -1 A; add a1x 1 a1; add Z 0 B");
    VXRef<VXSprite> grandchild = sprite("a1x");
    batch_->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch_->textureAtlas()->totalQuads(), 0u);
    EXPECT_EQ(batch_->descendants()->count(), 0u);
    for (const char* name : {"A", "a1", "a1x", "Z"}) {
        SCOPED_TRACE(name);
        VXSprite* s = sprite(name);
        EXPECT_FALSE(s->usesBatchNode());
        EXPECT_EQ(s->batchNode(), nullptr);
        EXPECT_EQ(s->textureAtlas(), nullptr);
        EXPECT_EQ(s->atlasIndex(), VXSpriteIndexNotInitialized);
    }
    // The grandchild is self-rendered: it draws and takes any texture.
    beginSceneDrawing();
    grandchild->visit();
    endSceneDrawing();
    grandchild->setTexture(blankTexture(4, 4));
    // An empty batch node draws nothing.
    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), VXRGBA{0, 0, 0, 0}, 0));
}

TEST_F(BatchNodeTest, DescendantsOutlivingTheBatchNodeDrawThemselves) {
    VXRef<VXSprite> kept;
    {
        VXAutoreleasePool inner;
        makeBatch();
        run("add A 0 B; add a 1 A");
        kept = sprite("a");
        named_.clear();
        names_.clear();
    }
    // The batch node is gone; the sprite keeps no link to it.
    EXPECT_EQ(kept->batchNode(), nullptr);
    EXPECT_EQ(kept->textureAtlas(), nullptr);
    EXPECT_FALSE(kept->usesBatchNode());
    EXPECT_EQ(kept->parent(), nullptr);
}

TEST_F(BatchNodeTest, AddingChecksTheWholeSubtreeFirst) {
    makeBatch();
    EXPECT_VXASSERT(batch_->addChild(nullptr, 0, 0), "Argument must be non-nil");
    EXPECT_VXASSERT(batch_->addChild(VXNode::node(), 0, 0), "VXSpriteBatchNode only supports VXSprites as children");
    VXSprite* foreign = VXSprite::spriteWithTexture(blankTexture(8, 8));
    EXPECT_VXASSERT(batch_->addChild(foreign, 0, 0), "VXSprite is not using the same texture id");

    // A self-rendered sprite with a plain node below it is refused whole.
    VXSprite* s = sprite("S");
    VXSprite* c = sprite("c");
    s->addChild(c, 1);
    c->addChild(VXNode::node(), 0);
    EXPECT_VXASSERT(batch_->addChild(s, 0, 0),
                    "VXSprite only supports VXSprites as children when using VXSpriteBatchNode");
    EXPECT_EQ(s->parent(), nullptr);
    EXPECT_FALSE(s->usesBatchNode());
    EXPECT_EQ(batch_->descendants()->count(), 0u);
    EXPECT_EQ(batch_->textureAtlas()->totalQuads(), 0u);

    // Children of batched sprites are checked as they come.
    run("add T 0 B");
    EXPECT_VXASSERT(sprite("T")->addChild(VXNode::node(), 0, 0),
                    "VXSprite only supports VXSprites as children when using VXSpriteBatchNode");
    EXPECT_VXASSERT(sprite("T")->addChild(VXSprite::spriteWithTexture(blankTexture(8, 8)), 0, 0),
                    "VXSprite is not using the same texture id");
    EXPECT_EQ(order(), "T");
    expectInvariants();
}

TEST_F(BatchNodeTest, BatchedSpritesRefuseSelfRenderedOperations) {
    makeBatch();
    run("add S 0 B");
    VXSprite* s = sprite("S");
    EXPECT_VXASSERT(s->setTexture(tex_),
                    "VXSprite: setTexture doesn't work when the sprite is rendered using a VXSpriteBatchNode");
    EXPECT_VXASSERT(s->updateBlendFunc(),
                    "VXSprite: updateBlendFunc doesn't work when the sprite is rendered using a VXSpriteBatchNode");
    EXPECT_VXASSERT(s->draw(),
                    "If VXSprite is being rendered by VXSpriteBatchNode, VXSprite#draw SHOULD NOT be called");
    EXPECT_VXASSERT(s->setIsRelativeAnchorPoint(false), "relativeTransformAnchor is invalid in VXSprite");
    // A frame of another texture can't be shown.
    VXRef<VXTexture2D> other = blankTexture(64, 64);
    EXPECT_VXASSERT(s->setDisplayFrame(VXSpriteFrame::frameWithTexture(other, CGRectMake(0, 0, 4, 4))),
                    "VXSprite: setTexture doesn't work when the sprite is rendered using a VXSpriteBatchNode");
    EXPECT_EQ(s->texture(), tex_.get());
    // One of its own texture can.
    s->setDisplayFrame(VXSpriteFrame::frameWithTexture(tex_, CGRectMake(32, 32, 16, 16)));
    EXPECT_TRUE(vxRectIs(s->textureRect(), 32, 32, 16, 16));
    EXPECT_TRUE(s->dirty());
    expectInvariants();
}

TEST_F(BatchNodeTest, ASpriteMadeForTheBatchNodeGetsItsQuadWhenAdded) {
    makeBatch();
    VXSprite* s = VXSprite::spriteWithBatchNode(batch_, CGRectMake(0, 0, 16, 16));
    ASSERT_NE(s, nullptr);
    named_["S"] = s;
    names_[s] = "S";
    EXPECT_TRUE(s->usesBatchNode());
    EXPECT_EQ(s->atlasIndex(), VXSpriteIndexNotInitialized);
    // A colour change before there is an index waits for the update.
    s->setDirty(false);
    s->setColor(vxc3(1, 2, 3));
    EXPECT_TRUE(s->dirty());
    // Children added before it has a quad come in with it.
    s->addChild(sprite("c"), 1);
    EXPECT_EQ(batch_->textureAtlas()->totalQuads(), 0u);
    batch_->addChild(s, 0);
    EXPECT_EQ(order(), "S c");
    expectInvariants();

    VXSprite* px = nullptr;
    {
        auto* raw = new VXSprite();
        ASSERT_TRUE(raw->initWithBatchNodeRectInPixels(batch_, CGRectMake(32, 0, 32, 32)));
        px = raw;
        named_["P"] = raw;
        names_[raw] = "P";
        raw->release();
    }
    EXPECT_TRUE(vxRectIs(px->textureRectInPixels(), 32, 0, 32, 32));
    EXPECT_TRUE(vxNear2(px->contentSizeInPixels().width, px->contentSizeInPixels().height, 32, 32));
    batch_->addChild(px, 1);
    EXPECT_EQ(order(), "S c P");
    expectInvariants();
}

TEST_F(BatchNodeTest, ANonSpriteBetweenABatchedSpriteAndItsBatchNodeIsRefused) {
    makeBatch();
    VXSprite* s = VXSprite::spriteWithBatchNode(batch_, CGRectMake(0, 0, 16, 16));
    VXNode* holder = VXNode::node();
    holder->addChild(s);
    s->setPosition(CGPointMake(1, 1));
    EXPECT_VXASSERT(s->updateTransform(),
                    "VXSprite should be a VXSprite subclass. Probably you initialized an sprite with a batchnode, but "
                    "you didn't add it to the batch node.");
}

// ---------------------------------------------------------------------------
// Growth

TEST_F(BatchNodeTest, TheAtlasGrowsByAboutAThird) {
    // The last two past the 16,384 quads 16-bit indices reach, as below
    // them (an atlas draws in runs).
    const uint32_t steps[][2] = {{29, 40}, {40, 54}, {54, 73},       {73, 98},      {0, 1},
                                 {1, 2},   {2, 4},   {13478, 17972}, {16384, 21846}};
    for (const auto& step : steps) {
        VXLogCapture log;
        VXSpriteBatchNode* b = VXSpriteBatchNode::batchNodeWithTexture(tex_, step[0]);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->increaseAtlasCapacity());
        EXPECT_EQ(b->textureAtlas()->capacity(), step[1]);
        EXPECT_EQ(log.count(vxFormat("vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [%u] to [%u].",
                                     step[0], step[1])),
                  1u);
    }
}

TEST_F(BatchNodeTest, TheThirtiethSpriteGrowsTheDefaultAtlasOnce) {
    makeBatch();
    EXPECT_EQ(batch_->textureAtlas()->capacity(), 29u);
    VXLogCapture log;
    for (int i = 0; i < 30; ++i) run("add s" + std::to_string(i) + " " + std::to_string(i % 3 - 1) + " B");
    EXPECT_EQ(batch_->textureAtlas()->capacity(), 40u);
    EXPECT_EQ(log.count("vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [29] to [40]."), 1u);
    EXPECT_EQ(log.lines.size(), 1u);
    expectInvariants();

    // A sprite bringing two children into a full atlas grows it once.
    VXSpriteBatchNode* small = VXSpriteBatchNode::batchNodeWithTexture(tex_, 2);
    small->addChild(VXSprite::spriteWithTexture(tex_));
    VXSprite* p = VXSprite::spriteWithTexture(tex_);
    p->addChild(VXSprite::spriteWithTexture(tex_), -1);
    p->addChild(VXSprite::spriteWithTexture(tex_), 1);
    log.lines.clear();
    small->addChild(p, 1);
    EXPECT_EQ(small->textureAtlas()->capacity(), 4u);
    EXPECT_EQ(small->textureAtlas()->totalQuads(), 4u);
    EXPECT_EQ(log.lines.size(), 1u);
}

// Sprites added one at a time grow the default atlas by its steps past the
// 16,384 quads 16-bit indices reach (from 13,478 to 17,972, and on to
// 42,605) with no assertion, and all 40,000 of them, in three runs of the
// atlas, are drawn where they stand: one pixel each, 400 to a row, coloured
// by their run.
TEST_F(BatchNodeTest, FortyThousandSpritesGrowTheAtlasAndAreAllDrawn) {
    constexpr uint32_t kSprites = 40000, kRow = 400;
    const VXRGBA colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    VXRef<VXTexture2D> white =
        pixelTexture(2, 2, vxSolidPixels(2, 2, VXRGBA{255, 255, 255, 255}), vxp::ImageAlpha::None);
    batch_ = VXSpriteBatchNode::batchNodeWithTexture(white.get());
    ASSERT_NE(batch_, nullptr);
    VXLogCapture log;
    for (uint32_t i = 0; i < kSprites; ++i) {
        VXSprite* s = VXSprite::spriteWithTexture(white.get(), CGRectMake(0, 0, 1, 1));
        s->setPosition(CGPointMake(float(i % kRow) + 0.5f, float(i / kRow) + 0.5f));
        const VXRGBA c = colours[i / 16384];
        s->setColor(vxc3(c.r, c.g, c.b));
        batch_->addChild(s, 0);
    }
    EXPECT_EQ(batch_->descendants()->count(), kSprites);
    EXPECT_EQ(batch_->textureAtlas()->capacity(), 42605u);
    EXPECT_EQ(log.count("vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [13478] to [17972]."), 1u);
    EXPECT_FALSE(log.contains("Not enough memory"));
    expectInvariants();  // drawn once

    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_TRUE(vxNoGLError());
    const std::vector<uint8_t> px = vxReadPixels(0, 0, width(), height());
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kSprites; ++i) {
        const uint8_t* p = &px[(size_t(i / kRow) * size_t(width()) + i % kRow) * 4];
        const VXRGBA c = colours[i / 16384];
        if (!(VXRGBA{p[0], p[1], p[2], p[3]} == c) && wrong++ < 5) ADD_FAILURE() << "sprite " << i;
    }
    EXPECT_EQ(wrong, 0u);
    // Beside them nothing.
    EXPECT_TRUE(vxRegionIs(0, int(kSprites / kRow), width(), height() - int(kSprites / kRow), VXRGBA{0, 0, 0, 0}, 0));
    EXPECT_TRUE(vxRegionIs(int(kRow), 0, width() - int(kRow), height(), VXRGBA{0, 0, 0, 0}, 0));
}

// Only memory stops growth: a resize that can't have it logs both lines and
// fails the assertion, and the atlas then holds nothing. The address space
// is capped for the resize alone, a few MiB past what the process maps (the
// sanitizers' own mappings need far more, so they skip it). It runs in a
// process of its own: free memory that earlier tests left in the heap
// could serve the resize within the cap.
TEST_F(BatchNodeTest, GrowthThatRunsOutOfMemoryLogsAndAsserts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map far more than the cap leaves";
#else
    const auto growInACappedAddressSpace = [this]() -> std::string {
        makeBatch(200000);
        run("add small 0 B");
        long mappedKB = -1;
        {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("VmSize:", 0) == 0) mappedKB = std::atol(line.c_str() + 7);
        }
        if (mappedKB <= 0) return "no VmSize";
        rlimit saved{};
        if (getrlimit(RLIMIT_AS, &saved) != 0) return "no address-space limit";
        rlimit capped = saved;
        // The step to 266,668 quads needs 6 MiB more at the least.
        capped.rlim_cur = rlim_t(mappedKB) * 1024 + (rlim_t(2) << 20);
        VXLogCapture log;
        std::string asserted;
        if (setrlimit(RLIMIT_AS, &capped) != 0) return "the limit can't be set";
        try {
            batch_->increaseAtlasCapacity();
        } catch (const VXAssertionFailure& e) {
            asserted = e.what();
        }
        setrlimit(RLIMIT_AS, &saved);
        std::string wrong;
        if (asserted != "XXX: VXSpriteBatchNode#increaseAtlasCapacity SHALL handle this assert")
            wrong += "asserted \"" + asserted + "\"; ";
        if (log.lines != std::vector<std::string>{
                             "vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [200000] to [266668].",
                             "vexel: VXTextureAtlas: not enough memory",
                             "vexel: WARNING: Not enough memory to resize the atlas"})
            wrong += "logged " + ::testing::PrintToString(log.lines) + "; ";
        if (batch_->textureAtlas()->capacity() != 0u || batch_->textureAtlas()->totalQuads() != 0u)
            wrong += "the atlas still holds quads; ";
        batch_->visit();  // draws nothing
        return wrong;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string wrong = growInACappedAddressSpace();
            std::fprintf(stderr, "%s\n", wrong.c_str());
            std::fflush(stderr);
            std::_Exit(wrong.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// Inserts the atlas has no place for are refused and leave everything as it
// was: a place past the end, a sprite already there, a subtree with a node
// that is not a sprite.
TEST_F(BatchNodeTest, InsertsWithoutAPlaceAreRefused) {
    makeBatch();
    run("add small 0 B");

    EXPECT_FALSE(batch_->insertChild(sprite("small"), 0));
    EXPECT_FALSE(batch_->insertChild(sprite("x"), 2));
    EXPECT_EQ(sprite("x")->atlasIndex(), VXSpriteIndexNotInitialized);
    EXPECT_EQ(order(), "small");
    EXPECT_EQ(batch_->descendants()->count(), 1u);
    EXPECT_EQ(batch_->textureAtlas()->totalQuads(), 1u);

    // A subtree with a node that is not a sprite, however deep.
    VXSprite* mixed = sprite("mixed");
    VXSprite* inner = VXSprite::spriteWithTexture(tex_);
    mixed->addChild(inner, 0);
    inner->addChild(VXNode::node(), 0);
    EXPECT_VXASSERT(batch_->insertChild(mixed, 1),
                    "VXSprite only supports VXSprites as children when using VXSpriteBatchNode");
    EXPECT_FALSE(mixed->usesBatchNode());
    EXPECT_FALSE(inner->usesBatchNode());
    EXPECT_EQ(order(), "small");
    expectInvariants();
}

TEST_F(BatchNodeTest, RemovalByIndexAndAnotherAtlas) {
    makeBatch();
    run("add A 0 B; add C 0 A; add D 1 B");
    batch_->removeChildAtIndex(5, true);  // past the children: nothing
    EXPECT_EQ(order(), "A C D");
    batch_->removeChildAtIndex(0, true);  // A and its child go
    EXPECT_EQ(order(), "D");
    EXPECT_FALSE(sprite("C")->usesBatchNode());
    expectInvariants();

    // Another atlas: held, and the descendants write into it; none keeps
    // the old one.
    VXRef<VXTextureAtlas> old(batch_->textureAtlas());
    VXTextureAtlas* other = VXTextureAtlas::textureAtlasWithTexture(tex_, 8);
    batch_->setTextureAtlas(other);
    EXPECT_EQ(batch_->textureAtlas(), other);
    EXPECT_EQ(sprite("D")->textureAtlas(), other);

    // None is taken too: the atlas is let go, the node draws nothing and
    // takes no sprite in, and its sprites can still leave.
    VXRef<VXTextureAtlas> keep(other);
    const uint32_t held = other->retainCount();
    batch_->setTextureAtlas(nullptr);
    EXPECT_EQ(batch_->textureAtlas(), nullptr);
    EXPECT_EQ(other->retainCount(), held - 1);
    EXPECT_EQ(sprite("D")->textureAtlas(), nullptr);
    EXPECT_EQ(batch_->texture(), nullptr);
    batch_->visit();
    EXPECT_VXASSERT(batch_->addChild(sprite("F"), 0), "VXSprite is not using the same texture id");
    EXPECT_EQ(batch_->descendants()->count(), 1u);
    EXPECT_FALSE(sprite("F")->usesBatchNode());
    batch_->removeChildAtIndex(0, true);
    EXPECT_FALSE(sprite("D")->usesBatchNode());
    EXPECT_EQ(batch_->descendants()->count(), 0u);
    batch_->removeAllChildrenWithCleanup(true);
    // Given an atlas again, it takes sprites in.
    batch_->setTextureAtlas(other);
    run("add E 0 B");
    EXPECT_EQ(order(), "E");
    EXPECT_EQ(other->totalQuads(), 1u);
    expectInvariants();
}

// ---------------------------------------------------------------------------
// Where a batched sprite's quad is kept

TEST_F(BatchNodeTest, TheAtlasSlotIsTheQuadOfASpriteTheNodeHolds) {
    makeBatch();
    run(EXAMPLE);
    expectInvariants();
    VXTextureAtlas* atlas = batch_->textureAtlas();
    VXSprite* s2 = sprite("S2");
    EXPECT_TRUE(s2->quadInAtlas());
    // Edits go straight into the slot.
    s2->setColor(vxc3(1, 2, 3));
    EXPECT_TRUE(atlas->quads()[s2->atlasIndex()].bl.colors == vxc4(1, 2, 3, 255));
    s2->setFlipX(true);
    const vxV3F_C4B_T2F_Quad flipped = s2->quad();
    EXPECT_EQ(std::memcmp(&atlas->quads()[s2->atlasIndex()], &flipped, sizeof flipped), 0);
    EXPECT_TRUE(atlas->isDirty());

    // A sprite that leaves takes its quad with it, as it was in the atlas
    // (drawing itself, its positions are its own again); the slots of the
    // sprites after it move down with their indices.
    const vxV3F_C4B_T2F_Quad kept = s2->quad();
    run("remove S2");
    EXPECT_FALSE(s2->quadInAtlas());
    const vxV3F_C4B_T2F_Quad left = s2->quad();
    EXPECT_TRUE(left.bl.colors == kept.bl.colors);
    EXPECT_EQ(left.tr.texCoords.u, kept.tr.texCoords.u);
    EXPECT_EQ(left.bl.texCoords.v, kept.bl.texCoords.v);
    EXPECT_TRUE(vxNear2(left.tr.vertices.x, left.tr.vertices.y, 8, 8));
    expectInvariants();

    // An index, atlas or mode set by hand leaves the quad with the sprite:
    // what the atlas holds at the new place is not taken for it.
    VXSprite* c1 = sprite("c1");
    const vxV3F_C4B_T2F_Quad own = c1->quad();
    c1->setAtlasIndex(2);
    EXPECT_FALSE(c1->quadInAtlas());
    const vxV3F_C4B_T2F_Quad moved = c1->quad();
    EXPECT_EQ(std::memcmp(&moved, &own, sizeof own), 0);
    c1->setAtlasIndex(0);
    EXPECT_FALSE(c1->quadInAtlas());  // kept its own until it is added again

    // Another atlas: the sprites keep their quads and write them there at
    // their next update.
    VXSprite* s1 = sprite("S1");
    const vxV3F_C4B_T2F_Quad s1Quad = s1->quad();
    VXTextureAtlas* other = VXTextureAtlas::textureAtlasWithTexture(tex_, 8);
    batch_->setTextureAtlas(other);
    EXPECT_FALSE(s1->quadInAtlas());
    const vxV3F_C4B_T2F_Quad s1Own = s1->quad();
    EXPECT_EQ(std::memcmp(&s1Own, &s1Quad, sizeof s1Quad), 0);
    s1->setDirty(true);
    s1->updateTransform();
    EXPECT_EQ(std::memcmp(&other->quads()[s1->atlasIndex()], &s1Quad, sizeof s1Quad), 0);
}

// The batch node and the mode are plain properties, the node not held; set
// by hand to another node, or to drawing itself, a sprite keeps its quad as
// an index or an atlas set by hand does, and what is written to its old
// slot afterwards is not taken for it.
TEST_F(BatchNodeTest, ABatchNodeOrModeSetByHandLeavesTheQuadWithTheSprite) {
    makeBatch();
    run(EXAMPLE);
    VXTextureAtlas* atlas = batch_->textureAtlas();
    const vxV3F_C4B_T2F_Quad blank{};

    VXSprite* s1 = sprite("S1");
    ASSERT_TRUE(s1->quadInAtlas());
    const vxV3F_C4B_T2F_Quad q1 = s1->quad();
    s1->setBatchNode(batch_);  // the node it has: nothing moves
    EXPECT_TRUE(s1->quadInAtlas());
    VXSpriteBatchNode* other = VXSpriteBatchNode::batchNodeWithTexture(tex_, 4);
    const uint32_t otherCount = other->retainCount();
    s1->setBatchNode(other);
    EXPECT_EQ(s1->batchNode(), other);
    EXPECT_EQ(other->retainCount(), otherCount);
    EXPECT_FALSE(s1->quadInAtlas());
    atlas->updateQuad(&blank, s1->atlasIndex());
    const vxV3F_C4B_T2F_Quad own1 = s1->quad();
    EXPECT_EQ(std::memcmp(&own1, &q1, sizeof q1), 0);
    s1->setBatchNode(batch_);

    VXSprite* s2 = sprite("S2");
    ASSERT_TRUE(s2->quadInAtlas());
    const vxV3F_C4B_T2F_Quad q2 = s2->quad();
    s2->setUsesBatchNode(true);  // the mode it has: nothing moves
    EXPECT_TRUE(s2->quadInAtlas());
    s2->setUsesBatchNode(false);
    EXPECT_FALSE(s2->usesBatchNode());
    EXPECT_FALSE(s2->quadInAtlas());
    atlas->updateQuad(&blank, s2->atlasIndex());
    const vxV3F_C4B_T2F_Quad own2 = s2->quad();
    EXPECT_EQ(std::memcmp(&own2, &q2, sizeof q2), 0);
    s2->setUsesBatchNode(true);
}

TEST_F(BatchNodeTest, ASpriteGivenASlotByHandWritesItsWholeQuadThere) {
    // As a tile map puts a sprite's quad into the atlas without the sprite
    // joining the node.
    makeBatch();
    run("add A 0 B");
    VXSprite* s = sprite("tile");
    s->useBatchNode(batch_);
    s->setAtlasIndex(1);
    const vxV3F_C4B_T2F_Quad q = s->quad();
    batch_->textureAtlas()->insertQuad(&q, 1);
    s->setPositionInPixels(CGPointMake(40, 30));
    s->updateTransform();
    EXPECT_FALSE(s->quadInAtlas());
    const vxV3F_C4B_T2F_Quad written = batch_->textureAtlas()->quads()[1];
    const vxV3F_C4B_T2F_Quad own = s->quad();
    EXPECT_EQ(std::memcmp(&written, &own, sizeof written), 0);
    EXPECT_TRUE(vxNear2(written.bl.vertices.x, written.bl.vertices.y, 36, 26));
    EXPECT_TRUE(sprite("A")->quadInAtlas());
}

// ---------------------------------------------------------------------------
// The batched transform

TEST_F(BatchNodeTest, AnUnturnedSpriteIsScaledAndMovedAboutItsAnchor) {
    makeBatch();
    VXSprite* s = sprite("S");
    s->setTextureRect(CGRectMake(0, 0, 32, 32));
    s->setPositionInPixels(CGPointMake(100, 50));
    s->setScaleX(2.0f);
    s->setScaleY(0.5f);
    s->setVertexZ(3.0f);
    batch_->addChild(s);
    s->updateTransform();
    const vxV3F_C4B_T2F_Quad q = batch_->textureAtlas()->quads()[0];
    // The anchor (16, 16) scaled stays on the position.
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 68, 42));
    EXPECT_TRUE(vxNear2(q.br.vertices.x, q.br.vertices.y, 132, 42));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 132, 58));
    EXPECT_TRUE(vxNear2(q.tl.vertices.x, q.tl.vertices.y, 68, 58));
    EXPECT_FLOAT_EQ(q.tl.vertices.z, 3.0f * __vxContentScaleFactor);
    EXPECT_FALSE(s->dirty());

    // The same as the turned path gives a turn away from it: a full turn.
    VXSprite* t = sprite("T");
    t->setTextureRect(CGRectMake(0, 0, 32, 32));
    t->setPositionInPixels(CGPointMake(100, 50));
    t->setScaleX(2.0f);
    t->setScaleY(0.5f);
    t->setRotation(360.0f);
    t->setVertexZ(3.0f);
    batch_->addChild(t);
    t->updateTransform();
    const vxV3F_C4B_T2F_Quad r = batch_->textureAtlas()->quads()[1];
    EXPECT_TRUE(vxNear2(r.bl.vertices.x, r.bl.vertices.y, q.bl.vertices.x, q.bl.vertices.y, 1e-3f));
    EXPECT_TRUE(vxNear2(r.tr.vertices.x, r.tr.vertices.y, q.tr.vertices.x, q.tr.vertices.y, 1e-3f));
}

TEST_F(BatchNodeTest, ARotatedSpriteTurnsClockwiseAboutItsPosition) {
    makeBatch();
    VXSprite* s = sprite("S");
    s->setTextureRect(CGRectMake(0, 0, 32, 32));
    s->setPositionInPixels(CGPointMake(100, 50));
    s->setRotation(90);
    batch_->addChild(s);
    ASSERT_TRUE(vxNear2(s->anchorPointInPixels().x, s->anchorPointInPixels().y, 16, 16));
    s->updateTransform();
    const vxV3F_C4B_T2F_Quad q = batch_->textureAtlas()->quads()[0];
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 84, 66));
    EXPECT_TRUE(vxNear2(q.br.vertices.x, q.br.vertices.y, 84, 34));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, 116, 34));
    EXPECT_TRUE(vxNear2(q.tl.vertices.x, q.tl.vertices.y, 116, 66));
    EXPECT_FALSE(s->dirty());
}

TEST_F(BatchNodeTest, ChildrenInheritOnlyThePartsTheirBitsAllow) {
    makeBatch();
    VXSprite* parent = sprite("P");
    parent->setTextureRect(CGRectMake(0, 0, 32, 32));
    parent->setPosition(CGPointMake(100, 100));
    parent->setRotation(90);
    parent->setScale(2);
    VXSprite* child = sprite("c");
    child->setPosition(CGPointMake(10, 10));
    parent->addChild(child, 1);
    batch_->addChild(parent);

    struct Case {
        int32_t honor;
        CGPoint bl, tr;
    } cases[] = {
        // Position only (less the parent's anchor): neither turned nor grown.
        {VXHonorParentTransformTranslate, {90, 90}, {98, 98}},
        // Everything: the child's square doubled and turned a quarter
        // clockwise about the parent's anchor (its lower left corner goes to
        // the upper left).
        {VXHonorParentTransformAll, {80, 120}, {96, 104}},
        // Translate and scale, no rotation.
        {VXHonorParentTransformTranslate | VXHonorParentTransformScale, {80, 80}, {96, 96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.honor);
        child->setHonorParentTransform(c.honor);
        child->setDirty(true);
        child->updateTransform();
        const vxV3F_C4B_T2F_Quad q = batch_->textureAtlas()->quads()[child->atlasIndex()];
        EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, c.bl.x, c.bl.y));
        EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, c.tr.x, c.tr.y));
    }
}

TEST_F(BatchNodeTest, InvisibleSpritesAndSpritesUnderInvisibleOnesCollapse) {
    makeBatch();
    run("add P 0 B; add c 1 P");
    expectInvariants();
    const vxV3F_C4B_T2F_Quad visibleChild = sprite("c")->quad();
    auto collapsed = [](const vxV3F_C4B_T2F_Quad& q) {
        for (const vxV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br})
            if (v->vertices.x != 0 || v->vertices.y != 0 || v->vertices.z != 0) return false;
        return true;
    };

    sprite("c")->setVisible(false);
    expectInvariants();
    EXPECT_TRUE(collapsed(batch_->textureAtlas()->quads()[1]));
    EXPECT_FALSE(collapsed(batch_->textureAtlas()->quads()[0]));
    sprite("c")->setVisible(true);
    expectInvariants();
    EXPECT_EQ(std::memcmp(&batch_->textureAtlas()->quads()[1], &visibleChild, sizeof visibleChild), 0);

    // An invisible parent takes its subtree with it.
    sprite("P")->setVisible(false);
    expectInvariants();
    EXPECT_TRUE(collapsed(batch_->textureAtlas()->quads()[0]));
    EXPECT_TRUE(collapsed(batch_->textureAtlas()->quads()[1]));
    sprite("P")->setVisible(true);
    expectInvariants();
    EXPECT_EQ(std::memcmp(&batch_->textureAtlas()->quads()[1], &visibleChild, sizeof visibleChild), 0);
}

TEST_F(BatchNodeTest, SettersOnlyMarkAndStopAtARecursivelyDirtySprite) {
    makeBatch();
    run("add P 0 B; add c 1 P");
    expectInvariants();
    VXSprite* p = sprite("P");
    VXSprite* c = sprite("c");
    EXPECT_FALSE(p->recursiveDirty());

    p->setPosition(CGPointMake(40, 40));
    EXPECT_TRUE(p->dirty());
    EXPECT_TRUE(p->recursiveDirty());
    EXPECT_TRUE(c->dirty());
    // A second setter changes the value and marks nothing more.
    c->setDirty(false);
    p->setRotation(30);
    EXPECT_EQ(p->rotation(), 30);
    EXPECT_FALSE(c->dirty());
    c->setDirty(true);

    // Every setter of the list marks (even with the current value).
    struct Setter {
        const char* name;
        std::function<void(VXSprite*)> set;
    } setters[] = {
        {"position", [](VXSprite* s) { s->setPosition(s->position()); }},
        {"positionInPixels", [](VXSprite* s) { s->setPositionInPixels(s->positionInPixels()); }},
        {"rotation", [](VXSprite* s) { s->setRotation(s->rotation()); }},
        {"skewX", [](VXSprite* s) { s->setSkewX(0); }},
        {"skewY", [](VXSprite* s) { s->setSkewY(0); }},
        {"scaleX", [](VXSprite* s) { s->setScaleX(1); }},
        {"scaleY", [](VXSprite* s) { s->setScaleY(1); }},
        {"scale", [](VXSprite* s) { s->setScale(1); }},
        {"vertexZ", [](VXSprite* s) { s->setVertexZ(0); }},
        {"anchorPoint", [](VXSprite* s) { s->setAnchorPoint(s->anchorPoint()); }},
        {"visible", [](VXSprite* s) { s->setVisible(true); }},
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        expectInvariants();
        ASSERT_FALSE(p->dirty());
        ASSERT_FALSE(c->recursiveDirty());
        setter.set(p);
        EXPECT_TRUE(p->dirty());
        EXPECT_TRUE(p->recursiveDirty());
        EXPECT_TRUE(c->dirty());
        EXPECT_TRUE(c->recursiveDirty());
    }
    expectInvariants();
    EXPECT_FALSE(p->recursiveDirty());
    EXPECT_FALSE(c->recursiveDirty());
}

TEST_F(BatchNodeTest, AColourChangeWritesTheQuadAtOnce) {
    makeBatch();
    run("add S 0 B");
    expectInvariants();
    sprite("S")->setColor(vxc3(10, 20, 30));
    EXPECT_FALSE(sprite("S")->dirty());
    EXPECT_TRUE(batch_->textureAtlas()->quads()[0].tl.colors == vxc4(10, 20, 30, 255));
}

TEST_F(BatchNodeTest, BlendingFollowsTheTextureOnlyTowardsStraightAlpha) {
    makeBatch();
    EXPECT_EQ(batch_->blendFunc().src, uint32_t(GL_SRC_ALPHA));
    EXPECT_EQ(batch_->blendFunc().dst, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    VXRef<VXTexture2D> premultiplied = pixelTexture(4, 4, fill(4, 4, VXRGBA{255, 255, 255, 128}));
    batch_->setTexture(premultiplied);
    EXPECT_EQ(batch_->texture(), premultiplied.get());
    EXPECT_EQ(batch_->blendFunc().src, uint32_t(GL_SRC_ALPHA));

    VXSpriteBatchNode* pm = VXSpriteBatchNode::batchNodeWithTexture(premultiplied);
    EXPECT_EQ(pm->blendFunc().src, uint32_t(GL_ONE));
    EXPECT_EQ(pm->blendFunc().dst, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(pm->description(), vxFormat("<VXSpriteBatchNode = %08X | Tag = -1>", vxAddr(pm)));

    // A file that can't be loaded gives a batch node around no texture.
    VXConfiguration::sharedConfiguration();
    VXLogCapture log;
    VXSpriteBatchNode* none = VXSpriteBatchNode::batchNodeWithFile("missing.png");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->texture(), nullptr);
    writePNG("tiles.png", 16, 16, VXRGBA{1, 2, 3, 255});
    VXSpriteBatchNode* tiles = VXSpriteBatchNode::batchNodeWithFile("tiles.png", 5);
    ASSERT_NE(tiles, nullptr);
    EXPECT_NE(tiles->texture(), nullptr);
    EXPECT_EQ(tiles->textureAtlas()->capacity(), 5u);
}

TEST_F(BatchNodeTest, AnInvisibleBatchNodeDrawsAndUpdatesNothing) {
    makeBatch();
    run("add S 0 B");
    sprite("S")->setPosition(CGPointMake(50, 50));
    batch_->setVisible(false);
    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_TRUE(sprite("S")->dirty());
    EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), VXRGBA{0, 0, 0, 0}, 0));
    batch_->setVisible(true);
    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_FALSE(sprite("S")->dirty());
    EXPECT_TRUE(vxPixelNear(50, 50, VXRGBA{255, 0, 0, 255}));
}

TEST_F(BatchNodeTest, AnActiveGridCapturesTheBatchWithItsAncestorsTransforms) {
    VXNode* parent = VXNode::node();
    parent->setPosition(CGPointMake(100, 0));
    makeBatch();
    parent->addChild(batch_);
    run("add S 0 B");
    sprite("S")->setPosition(CGPointMake(50, 50));

    VXEventLog log;
    RecordingGrid* grid = RecordingGrid::make(&log, false);
    batch_->setGrid(grid);
    // Inactive: asked, not used; the batch node alone draws in its own space.
    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->activeQueries, 2);
    EXPECT_TRUE(vxPixelNear(50, 50, VXRGBA{255, 0, 0, 255}));

    // Active: around the drawing, under the ancestors' transforms.
    grid->setActive(true);
    grid->onBeforeDraw = [&] { log.push_back(sprite("S")->dirty() ? "dirty" : "clean"); };
    sprite("S")->setPosition(CGPointMake(60, 50));
    beginSceneDrawing();
    batch_->visit();
    endSceneDrawing();
    EXPECT_EQ(vxJoin(log), "grid:beforeDraw dirty grid:afterDraw");
    EXPECT_EQ(grid->afterTarget, batch_);
    EXPECT_TRUE(vxPixelNear(160, 50, VXRGBA{255, 0, 0, 255}));
    EXPECT_TRUE(vxPixelNear(60, 50, VXRGBA{0, 0, 0, 0}));
}

// ---------------------------------------------------------------------------
// Drawing: one batch, the same pixels as the sprites drawing themselves

// The same scene in either parent: a rotated, scaled sprite with a mirrored
// child above it and a small one below, a skewed, tinted, faded sprite, and a
// mirrored whole-texture sprite with a trimmed frame.
void buildScene(VXNode* root, VXTexture2D* tex) {
    VXSprite* a = VXSprite::spriteWithTexture(tex, CGRectMake(0, 0, 32, 32));
    a->setPosition(CGPointMake(120, 100));
    a->setRotation(90);
    a->setScale(1.5f);
    root->addChild(a, 0, 1);
    VXSprite* a1 = VXSprite::spriteWithTexture(tex, CGRectMake(32, 0, 32, 32));
    a1->setPosition(CGPointMake(48, 16));
    a1->setFlipX(true);
    a->addChild(a1, 1, 2);
    VXSprite* a2 = VXSprite::spriteWithTexture(tex, CGRectMake(0, 32, 32, 32));
    a2->setScale(0.5f);
    a->addChild(a2, -1);

    VXSprite* b = VXSprite::spriteWithTexture(tex, CGRectMake(32, 32, 32, 32));
    b->setPosition(CGPointMake(300, 200));
    b->setSkewX(20);
    b->setColor(vxc3(255, 128, 128));
    b->setOpacity(200);
    root->addChild(b, 2);

    VXSpriteFrame* frame = VXSpriteFrame::frameWithTexture(tex, CGRectMake(0, 0, 64, 64), false, CGPointMake(6, -4),
                                                           CGSizeMake(80, 72));
    VXSprite* c = VXSprite::spriteWithSpriteFrame(frame);
    c->setPosition(CGPointMake(400, 80));
    c->setFlipY(true);
    c->setRotation(-45);
    root->addChild(c, -1);
}

// Changes after the first frame: moves, turns, a colour.
void changeScene(VXNode* root) {
    VXNode* a = root->getChildByTag(1);
    a->setPosition(CGPointMake(200, 160));
    a->setRotation(180);
    auto* a1 = static_cast<VXSprite*>(a->getChildByTag(2));
    a1->setColor(vxc3(0, 128, 255));
    a1->setScaleY(2);
}

// Pixels of the two drawings that differ by more than 2 in a channel, and
// pixels drawn at all.
void comparePixels(const std::vector<uint8_t>& one, const std::vector<uint8_t>& two, int* drawn, int* differing) {
    *drawn = *differing = 0;
    for (size_t i = 0; i < one.size(); i += 4) {
        bool any = false, differs = false;
        for (size_t k = 0; k < 4; ++k) {
            any = any || one[i + k] != 0;
            differs = differs || std::abs(int(one[i + k]) - int(two[i + k])) > 2;
        }
        *drawn += any;
        *differing += differs;
    }
}

TEST_F(BatchNodeTest, BatchedAndSelfDrawnSpritesGiveTheSamePixels) {
    VXNode* plain = VXNode::node();
    buildScene(plain, tex_);
    makeBatch();
    buildScene(batch_, tex_);
    EXPECT_EQ(batch_->descendants()->count(), 5u);

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "after changes");
        if (frame == 1) {
            changeScene(plain);
            changeScene(batch_);
        }
        beginSceneDrawing();
        plain->visit();
        endSceneDrawing();
        std::vector<uint8_t> selfDrawn = vxReadPixels(0, 0, width(), height());

        beginSceneDrawing();
        batch_->visit();
        endSceneDrawing();
        EXPECT_TRUE(vxNoGLError());
        std::vector<uint8_t> batched = vxReadPixels(0, 0, width(), height());

        int drawn = 0, differing = 0;
        comparePixels(selfDrawn, batched, &drawn, &differing);
        EXPECT_GT(drawn, 8000);
        // Slanted edges could fall either way by a pixel where the float
        // sums differ in their last bits.
        EXPECT_LE(differing, 4) << "of " << drawn << " drawn pixels";

        // What a viewer sees: the turned red square, and the tinted yellow
        // square blended at opacity 200 (alpha too goes through the blend).
        EXPECT_TRUE(vxPixelNear(frame == 0 ? 120 : 200, frame == 0 ? 100 : 160, VXRGBA{255, 0, 0, 255}));
        EXPECT_TRUE(vxPixelNear(300, 200, VXRGBA{200, 100, 0, 157}, 3));
    }
    // The batch node drew everything in one call from its atlas.
    EXPECT_EQ(batch_->textureAtlas()->totalQuads(), 5u);
}

}  // namespace
