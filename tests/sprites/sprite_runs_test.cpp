// Self-drawn sprites queued and drawn in runs (vxGLState.h) give the picture
// their own draws give. Every scene of the table is drawn by the real
// director twice, queued and direct, and the two frames compared pixel for
// pixel; where runs should form, the queue's draws are counted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "transitionFixture.h"
#include "VXGrid.h"
#include "VXLabelTTF.h"
#include "VXLayer.h"
#include "VXParticleSystemQuad.h"
#include "VXRenderTexture.h"
#include "VXSprite.h"
#include "VXTexture2D.h"
#include "GL/vxGL.h"
#include "vxImage.h"

namespace {

using transitiontest::TransitionFixture;

// A solid texture: straight alpha comes out premultiplied; `premultiplied`
// false keeps the bytes as they are (blended with the source alpha).
VXRef<VXTexture2D> solid(uint32_t w, uint32_t h, VXRGBA c, bool premultiplied = true) {
    std::vector<uint8_t> px = vxSolidPixels(w, h, c);
    VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    if (premultiplied) {
        // The Image carries the alpha handling: a colour with alpha 255 is declared to have none,
        // any other as straight, which is what makes the texture built from it premultiplied.
        std::unique_ptr<vxp::Image> img = vxp::Image::imageWithPixels(
            px.data(), w, h, 0, c.a == 255 ? vxp::ImageAlpha::None : vxp::ImageAlpha::Straight,
            vxp::ImageColorSpace::RGB, 8);
        EXPECT_TRUE(img && t->initWithImage(img.get()));
    } else {
        // The raw path skips the Image, so {255, 0, 255, 100} reaches the texture as those same
        // four bytes.
        EXPECT_TRUE(t->initWithData(px.data(), VXPixelFormatRGBA8888, w, h, CGSizeMake(float(w), float(h))));
    }
    // Nearest sampling keeps neighbouring texels from mixing, so a sprite's edge shows the plain
    // colour of a single texel.
    t->setAliasTexParameters();
    return t;
}

// Four colours in quadrants, to show flips and texture rectangles.
VXRef<VXTexture2D> quadrants() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            // The first 16 rows in memory hold red then green, the last 16 blue then yellow. No
            // two quadrants match, so a flip on either axis, or a wrong texture rectangle, changes
            // the picture.
            const VXRGBA c = y < 16 ? (x < 16 ? VXRGBA{255, 0, 0, 255} : VXRGBA{0, 255, 0, 255})
                                    : (x < 16 ? VXRGBA{0, 0, 255, 255} : VXRGBA{255, 255, 0, 255});
            // Four bytes a pixel, rows packed without padding: x 16, y 1 starts at byte (32 + 16)
            // * 4 = 192.
            uint8_t* p = &px[(size_t(y) * 32 + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::unique_ptr<vxp::Image> img =
        vxp::Image::imageWithPixels(px.data(), 32, 32, 0, vxp::ImageAlpha::None, vxp::ImageColorSpace::RGB, 8);
    VXRef<VXTexture2D> t = VXRef<VXTexture2D>::adopt(new VXTexture2D());
    EXPECT_TRUE(img && t->initWithImage(img.get()));
    t->setAliasTexParameters();
    return t;
}

VXSprite* sprite(VXTexture2D* t, float x, float y) {
    VXSprite* s = VXSprite::spriteWithTexture(t);
    s->setPosition(CGPointMake(x, y));
    return s;
}

// A sprite whose own draw adds GL of its own: a plain square beside it.
class OwnDrawSprite : public VXSprite {
public:
    static OwnDrawSprite* make(VXTexture2D* t) {
        return vxNewAutoreleased<OwnDrawSprite>([t](OwnDrawSprite* s) { return s->initWithTexture(t); });
    }
    void draw() override {
        // The base draw goes first, so this sprite may still be waiting in the queue when the
        // strip is drawn. The strip has to push it out, or the two would land in the wrong order.
        VXSprite::draw();
        // Corners in strip order, in the sprite's own space. With the 16-wide texture used below,
        // the square starts 4 points past the sprite's right edge.
        static const GLfloat square[] = {20, 0, 30, 0, 20, 10, 30, 10};
        vxDrawPlainStrip(square, VXRGBA{0, 128, 128, 255});
    }
};

// Draws its children into a render texture, then the texture's sprite.
class CaptureNode : public VXNode {
public:
    static CaptureNode* make() {
        return vxNewAutoreleased<CaptureNode>([](CaptureNode* n) {
            if (!n->init()) return false;
            n->target = VXRenderTexture::renderTextureWithWidth(200, 120);
            return n->target != nullptr;
        });
    }
    // Replaces the node's usual visit entirely: the nodes in `inside` and the target are not
    // children in the tree, so they are visited by hand here, and this node's own position or
    // rotation is not applied.
    void visit() override {
        target->beginWithClear(0.0f, 0.0f, 0.2f, 1.0f);
        // These sprites must reach the texture before end() switches the drawing target back. One
        // still queued after that would be drawn to the screen instead.
        for (VXNode* child : inside) child->visit();
        target->end();
        target->setPosition(CGPointMake(240, 160));
        target->visit();
    }
    VXRef<VXRenderTexture> target;
    // Held by reference because no parent node keeps them alive.
    std::vector<VXRef<VXNode>> inside;
};

// One scene of the table. `build` fills an empty scene. `draws` is an exact count where the
// grouping is predictable, and -1 where it is enough that the queue was used at all.
struct RunCase {
    const char* name;
    std::function<void(VXNode* root)> build;
    int64_t draws;  // queued draws in the frame; -1: some
    bool threeD = false;
};

// Many sprites of one texture in rows.
void rows(VXNode* root, VXTexture2D* t, int n, float step) {
    // Forty to a row: with step 11, sprite 41 sits at (19, 19), and 200 sprites make five rows
    // ending at x 437, inside the 480 by 320 frame.
    for (int i = 0; i < n; ++i) root->addChild(sprite(t, 8 + step * float(i % 40), 8 + step * float(i / 40)));
}

// The table is built once, on the first call, but the textures are made inside the lambdas, so
// nothing touches GL until a test runs a case's `build`.
const std::vector<RunCase>& runCases() {
    static const std::vector<RunCase> cases = {
        {"one texture: one draw",
         [](VXNode* root) {
             // The temporary texture reference is gone at the end of this statement, so the case
             // relies on the sprites keeping the texture themselves.
             rows(root, solid(8, 8, {255, 0, 0, 255}), 200, 11.0f);
         },
         1},
        {"two textures alternating: a draw a sprite",
         [](VXNode* root) {
             VXRef<VXTexture2D> a = solid(16, 16, {255, 0, 0, 255}), b = solid(16, 16, {0, 0, 255, 128});
             // Sprites 16 wide stand 9 apart, so neighbours overlap by 7 and b is half
             // transparent. Gathering them by texture would change the picture; keeping their
             // order means each change of texture ends a run, hence 30 draws.
             for (int i = 0; i < 30; ++i) root->addChild(sprite(i % 2 ? b : a, 20 + 9.0f * float(i), 100));
         },
         30},
        {"blend functions changing",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = solid(24, 24, {200, 100, 50, 160});
             // The blend cycles through the sprite's own, additive and multiplying. Neighbours
             // overlap by 10 points, so a sprite drawn with its neighbour's blend function shows
             // up in the comparison.
             for (int i = 0; i < 12; ++i) {
                 VXSprite* s = sprite(t, 40 + 14.0f * float(i), 150);
                 if (i % 3 == 1) s->setBlendFunc(vxBlendFunc{GL_SRC_ALPHA, GL_ONE});
                 if (i % 3 == 2) s->setBlendFunc(vxBlendFunc{GL_DST_COLOR, GL_ZERO});
                 root->addChild(s);
             }
         },
         -1},
        {"premultiplied and straight textures",
         [](VXNode* root) {
             VXRef<VXTexture2D> pre = solid(20, 20, {0, 255, 0, 100}),
                                straight = solid(20, 20, {255, 0, 255, 100}, false);
             for (int i = 0; i < 10; ++i) root->addChild(sprite(i % 2 ? straight : pre, 100 + 12.0f * float(i), 60));
         },
         -1},
        {"rotated, scaled and skewed parents",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = quadrants();
             VXNode* parent = VXNode::node();
             parent->setPosition(CGPointMake(240, 160));
             parent->setRotation(30.0f);
             parent->setScaleX(1.5f);
             parent->setScaleY(0.75f);
             VXNode* inner = VXNode::node();
             inner->setSkewX(12.0f);
             inner->setRotation(-17.5f);
             parent->addChild(inner);
             // Six sprites with six different transforms are still expected in one draw, so their
             // corners must be transformed before they are queued rather than by a matrix set per
             // draw. Sprite 5, for example, sits at (90, 20), turned 55 degrees and scaled by 0.8.
             for (int i = 0; i < 6; ++i) {
                 VXSprite* s = sprite(t, -90 + 36.0f * float(i), 10.0f * float(i % 3));
                 s->setRotation(11.0f * float(i));
                 s->setScale(0.6f + 0.2f * float(i % 4));
                 inner->addChild(s);
             }
             root->addChild(parent);
         },
         1},
        {"flipped, coloured and faded, with texture rectangles",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = quadrants();
             for (int i = 0; i < 8; ++i) {
                 VXSprite* s = sprite(t, 40 + 50.0f * float(i), 250);
                 // The bits of i choose the mix: bit 0 flips x, bit 1 flips y, bit 2 takes the
                 // smaller rectangle, so 7 has all three. None of this is GL state, which is why
                 // one draw is enough.
                 s->setFlipX(i & 1);
                 s->setFlipY(i & 2);
                 if (i & 4) s->setTextureRect(CGRectMake(8, 0, 24, 16));
                 // The cast wraps for the last sprite: 40 * 7 = 280 becomes 24. The opacity below
                 // stays in range, going from 255 down to 80.
                 s->setColor(vxc3(255, uint8_t(40 * i), 128));
                 s->setOpacity(uint8_t(255 - 25 * i));
                 if (i == 5) s->setOpacityModifyRGB(false);
                 root->addChild(s);
             }
             VXSprite* hidden = sprite(t, 200, 200);
             hidden->setVisible(false);
             root->addChild(hidden);
         },
         1},
        {"z order interleaved with a colour layer, a label and particles",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = solid(40, 40, {255, 255, 255, 200});
             // Sprites of one texture lie below and above nodes that draw in their own way.
             // Joining them all into one run would put the lower ones over the layer, or the upper
             // ones under it.
             root->addChild(sprite(t, 100, 100), -1);
             root->addChild(sprite(t, 115, 110), -1);
             root->addChild(VXLayerColor::layerWithColor(vxc4(0, 0, 255, 128), 200, 100), 0);
             root->addChild(sprite(t, 130, 120), 1);
             VXLabelTTF* label = VXLabelTTF::labelWithString("runs", "Marker Felt", 24.0f);
             label->setPosition(CGPointMake(140, 110));
             root->addChild(label, 2);
             VXParticleSystemQuad* particles = new VXParticleSystemQuad();
             EXPECT_TRUE(particles->initWithTotalParticles(4));
             particles->autorelease();
             particles->setTexture(t);
             particles->setStartSize(12);
             particles->setEndSize(VXParticleSizeUnchanged);
             particles->setLife(100);
             particles->setLifeVar(0);
             particles->setEmissionRate(4);
             particles->setDuration(VXParticleDurationInfinite);
             particles->setPositionType(VXPositionTypeGrouped);
             particles->setStartColor(vxColor4F{1.0f, 0.5f, 0.0f, 1.0f});
             particles->setEndColor(vxColor4F{1.0f, 0.5f, 0.0f, 1.0f});
             for (int i = 0; i < 4; ++i) {
                 // At four a second a particle is due every 0.25 s, so a step of 0.3 s is long
                 // enough for one. Moving the source before each step spreads them over x 150,
                 // 170, 190 and 210, and a life of 100 keeps them all alive.
                 particles->setSourcePosition(CGPointMake(150 + 20.0f * float(i), 100));
                 particles->update(0.3f);
             }
             root->addChild(particles, 3);
             root->addChild(sprite(t, 160, 125), 4);
         },
         -1},
        {"inside a grid's capture",
         [](VXNode* root) {
             VXNode* canvas = VXNode::node();
             canvas->setContentSize(CGSizeMake(480, 320));
             rows(canvas, solid(12, 12, {0, 255, 255, 255}), 60, 14.0f);
             // Fifteen by ten cells over 480 by 320 makes each 32 points square. The sprites are
             // drawn into the grid's capture, so their run has to be out before the capture ends.
             VXGrid3D* grid = VXGrid3D::gridWithSize(vxg(15, 10));
             canvas->setGrid(grid);
             grid->setActive(true);
             root->addChild(canvas);
         },
         1},
        {"inside a render texture's begin and end",
         [](VXNode* root) {
             CaptureNode* capture = CaptureNode::make();
             VXRef<VXTexture2D> t = solid(10, 10, {255, 128, 0, 255});
             for (int i = 0; i < 20; ++i)
                 capture->inside.emplace_back(sprite(t, 10 + 9.0f * float(i), 20 + 4.0f * float(i)));
             // The same texture is used before, inside and after the capture. A run must not carry
             // on across the change of target, even though nothing else about the sprites differs.
             root->addChild(sprite(t, 30, 300));
             root->addChild(capture);
             root->addChild(sprite(t, 450, 300));
         },
         -1},
        {"more quads than one draw takes",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = solid(1, 1, {255, 255, 255, 255});
             // The half-point offset centres each 1 by 1 sprite on a pixel, 400 to a row and 50
             // rows. Two draws for 20000 quads means one draw takes at least 10000 but not all of
             // them.
             for (int i = 0; i < 20000; ++i) root->addChild(sprite(t, 0.5f + float(i % 400), 0.5f + float(i / 400)));
         },
         2},
        {"a subclass with a draw of its own",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = solid(16, 16, {255, 0, 0, 255});
             for (int i = 0; i < 6; ++i) {
                 // Each odd sprite's extra square ends the run after it, so the sprites go out in
                 // pairs 0-1, 2-3 and 4-5: three draws.
                 VXSprite* s = i % 2 ? OwnDrawSprite::make(t) : VXSprite::spriteWithTexture(t);
                 s->setPosition(CGPointMake(60 + 40.0f * float(i), 200));
                 root->addChild(s);
             }
         },
         3},
        {"under the 3D projection, with vertex z",
         [](VXNode* root) {
             VXRef<VXTexture2D> t = quadrants();
             for (int i = 0; i < 10; ++i) {
                 VXSprite* s = sprite(t, 30 + 45.0f * float(i), 160 + 5.0f * float(i));
                 s->setRotation(9.0f * float(i));
                 // Depth runs from -20 to 16, so under perspective the sprites differ in size and
                 // place. They still share one draw, so the z has to travel with the queued
                 // corners.
                 s->setVertexZ(-20.0f + 4.0f * float(i));
                 root->addChild(s);
             }
         },
         1, true},
    };
    return cases;
}

class SpriteRunsTest : public TransitionFixture {
protected:
    void TearDown() override {
        // The mode is global and outlives a test. The second test expects sprites to wait in the
        // queue without switching it on, so it must be left on here.
        vxgl::setDeferredDrawing(true);
        TransitionFixture::TearDown();
    }

    // One frame in the mode; its pixels and the queue's draws.
    std::vector<uint8_t> drawFrame(bool deferred, int64_t* draws) {
        vxgl::setDeferredDrawing(deferred);
        // The counter is a running total, so the frame's share is the difference. It is taken
        // before the pixels are read, as a read can itself push waiting sprites out.
        const uint64_t before = vxgl::spriteQueueDraws();
        frame();
        *draws = int64_t(vxgl::spriteQueueDraws() - before);
        readBack();
        return vxReadPixels(0, 0, 480, 320);
    }
};

TEST_F(SpriteRunsTest, QueuedSpritesDrawWhatTheirOwnDrawsDraw) {
    for (const RunCase& c : runCases()) {
        SCOPED_TRACE(c.name);
        director->setProjection(c.threeD ? VXProjection3D : VXProjection2D);
        DirScene* scene = DirScene::scene(c.name, nullptr);
        c.build(scene);
        // The first case finds no running scene and has to start one; later cases replace the
        // scene of the case before.
        if (director->runningScene()) {
            director->replaceScene(scene);
        } else {
            director->runWithScene(scene);
        }
        // An extra frame, neither compared nor counted, lets the new scene take over before the
        // two measured ones.
        frame();
        director->pause();  // nothing moves between the two frames

        int64_t queuedDraws = 0, directDraws = 0;
        const std::vector<uint8_t> queued = drawFrame(true, &queuedDraws);
        const std::vector<uint8_t> direct = drawFrame(false, &directDraws);
        EXPECT_TRUE(vxNoGLError());
        director->resume();

        size_t different = 0, drawn = 0;
        // Starts past any pixel index and is replaced by the first mismatch, counted in pixels
        // rather than bytes.
        size_t first = queued.size();
        for (size_t i = 0; i < queued.size(); i += 4) {
            bool same = true;
            // Each channel may differ by up to 2, which leaves room for rounding when corners are
            // computed in a different place.
            for (int k = 0; k < 4; ++k) same = same && std::abs(int(queued[i + k]) - int(direct[i + k])) <= 2;
            // The count goes up for each differing pixel, but the test of its old value holds just
            // once, so `first` keeps the earliest one.
            if (!same && !different++) first = i / 4;
            // Counts pixels that are not black in the direct frame, alpha ignored. Without it two
            // empty frames would agree and the case would pass.
            if (direct[i] || direct[i + 1] || direct[i + 2]) ++drawn;
        }
        EXPECT_EQ(different, 0u) << "first at (" << first % 480 << ", " << first / 480 << ")";
        EXPECT_GT(drawn, 0u) << "the scene shows nothing";
        EXPECT_EQ(directDraws, 0);
        if (c.draws >= 0) {
            EXPECT_EQ(queuedDraws, c.draws);
        } else {
            EXPECT_GT(queuedDraws, 0);
        }
    }
}

// What a sprite's draw leaves to the next node is what its own draw left:
// the texture bound, the blend function put back, no error; and a GL query
// made between sprites sees them drawn.
TEST_F(SpriteRunsTest, TheNextCallToGLFindsTheSpritesDrawnAndTheirState) {
    VXRef<VXTexture2D> a = solid(8, 8, {255, 0, 0, 255}), b = solid(8, 8, {0, 255, 0, 255});
    readBack();
    glViewport(0, 0, 480, 320);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel here, so a sprite placed at (10, 10) can be checked at pixel (10, 10).
    // The state is set by hand because no director frame runs in this test.
    glOrthof(0, 480, 0, 320, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    const uint64_t before = vxgl::spriteQueueDraws();
    VXSprite* first = sprite(a, 10, 10);
    VXSprite* second = sprite(b, 30, 10);
    second->setBlendFunc(vxBlendFunc{GL_SRC_ALPHA, GL_ONE});
    first->visit();
    EXPECT_EQ(vxgl::spriteQueueDraws(), before);  // waiting
    // Reading the pixel is what forces the waiting sprite out, so the count may rise only after
    // this line. Swapping the two checks would break the test.
    EXPECT_TRUE(vxPixelNear(10, 10, VXRGBA{255, 0, 0, 255}));
    EXPECT_EQ(vxgl::spriteQueueDraws(), before + 1);
    second->visit();
    GLint bound = 0, src = 0, dst = 0;
    // The second sprite is still queued at this point. The query has to draw it first, or it would
    // report a binding from before that sprite.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GLuint(bound), b->name());
    // The sprite drew with GL_SRC_ALPHA and GL_ONE, so finding the premultiplied pair here shows
    // that its own blend function was not left behind.
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(vxPixelNear(30, 10, VXRGBA{0, 255, 0, 255}));
    // The matrices the sprites drew under are GL's again.
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));
    EXPECT_TRUE(vxNoGLError());

    // Under a state the CPU can't stand in for, the sprite draws itself.
    glEnable(GL_FOG);
    const uint64_t fogged = vxgl::spriteQueueDraws();
    // The visit must draw at once, while fog is on, and leave the queue's counter where it was.
    sprite(a, 50, 10)->visit();
    glDisable(GL_FOG);
    EXPECT_EQ(vxgl::spriteQueueDraws(), fogged);
    // Undoes the enables made at the top, so that later tests in the same context don't inherit
    // them.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace
