// The sprite on its own: initial state, texture coordinates of whole,
// mirrored and rotated rects, trimmed-frame offsets, the content scale,
// colour and opacity in the quad, blending, frames shown and read back, the
// initialisers' refusals, and self-rendered drawing on the real GL context.
#include <cstring>
#include <string>

#include "VXTextureCache.h"
#include "spriteFixture.h"
#include "testCasesFixture.h"

namespace {

class SpriteTest : public SpriteFixture {};

// One row of the table further down. The rows are filled by position, so a new or moved field must
// be matched in each row.
struct TexCase {
    const char* name;
    uint32_t texW, texH;
    // The size is that of the upright picture even when the rect is rotated. The area covered in
    // the texture then has width and height exchanged, so {30, 40} takes 40 texels across and 30
    // down.
    CGRect rect;  // pixels
    bool rotated, flipX, flipY;
    // Expected coordinates in the order bottom-left, bottom-right, top-left, top-right. Here v
    // grows downwards in the picture, so the bottom corners of an unflipped, unrotated rect have
    // the larger v.
    vxTex2F bl, br, tl, tr;
};

VX_PRINT_CASE(TexCase)

class SpriteTexCoords : public SpriteTest, public ::testing::WithParamInterface<TexCase> {};

// Each outer corner is expected half a texel inside the rect. The near edge is (2 * origin + 1) /
// (2 * texture size) and the far edge adds (2 * extent - 2) / (2 * texture size). For x 8 and
// width 16 in a 64 wide texture that gives 17/128 and 17/128 + 30/128 = 47/128.
TEST_P(SpriteTexCoords, CornersLieOnTheCentresOfTheOuterTexels) {
    const TexCase& c = GetParam();
    VXRef<VXTexture2D> tex = blankTexture(c.texW, c.texH);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex);
    ASSERT_NE(sprite, nullptr);
    // The flips are set before the rect, so the coordinates computed for the new rect must already
    // take both flags into account.
    sprite->setFlipX(c.flipX);
    sprite->setFlipY(c.flipY);
    // The untrimmed size equals the rect's size, so there is no trimming offset and the quad
    // starts at (0, 0).
    sprite->setTextureRectInPixels(c.rect, c.rotated, c.rect.size);

    const vxV3F_C4B_T2F_Quad q = sprite->quad();
    // Corners are compared one by one because a flip or a rotation only exchanges values between
    // them; a check of the extremes alone would not notice a wrong exchange.
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, c.bl.u);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, c.bl.v);
    EXPECT_FLOAT_EQ(q.br.texCoords.u, c.br.u);
    EXPECT_FLOAT_EQ(q.br.texCoords.v, c.br.v);
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.tl.u);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, c.tl.v);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, c.tr.u);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, c.tr.v);

    // The quad stays upright with the rect's size, wherever the picture lies.
    EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, 0, 0));
    // Mirroring and rotation may change texture coordinates only. The rotated rows still expect 30
    // wide and 40 high here, although the picture lies 40 wide in the texture.
    EXPECT_TRUE(vxNear2(q.br.vertices.x, q.br.vertices.y, c.rect.size.width, 0));
    EXPECT_TRUE(vxNear2(q.tl.vertices.x, q.tl.vertices.y, 0, c.rect.size.height));
    EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, c.rect.size.width, c.rect.size.height));
}

// Half a texel of a 64, a 32 and a 256 texel side, so odd multiples are texel centres: 1 * k128 is
// the centre of column 0 and 127 * k128 that of column 63.
constexpr float k128 = 1.0f / 128, k64 = 1.0f / 64, k512 = 1.0f / 512;

// In the rotated rows the rect at (10, 20) covers 40 columns and 30 rows: u runs from 21/512 to
// (21 + 78)/512 = 99/512, and v from 41/512 to (41 + 58)/512 = 99/512. Going right along the
// sprite moves down in the texture, and going up moves right. That is why flipX exchanges the v
// values there and flipY the u values, the reverse of the unrotated rows.
INSTANTIATE_TEST_SUITE_P(
    Table, SpriteTexCoords,
    ::testing::Values(
        TexCase{"whole", 64, 32, {{0, 0}, {64, 32}}, false, false, false,
                {1 * k128, 63 * k64}, {127 * k128, 63 * k64}, {1 * k128, 1 * k64}, {127 * k128, 1 * k64}},
        TexCase{"wholeFlipX", 64, 32, {{0, 0}, {64, 32}}, false, true, false,
                {127 * k128, 63 * k64}, {1 * k128, 63 * k64}, {127 * k128, 1 * k64}, {1 * k128, 1 * k64}},
        TexCase{"wholeFlipY", 64, 32, {{0, 0}, {64, 32}}, false, false, true,
                {1 * k128, 1 * k64}, {127 * k128, 1 * k64}, {1 * k128, 63 * k64}, {127 * k128, 63 * k64}},
        TexCase{"part", 64, 32, {{8, 4}, {16, 8}}, false, false, false,
                {17 * k128, 23 * k64}, {47 * k128, 23 * k64}, {17 * k128, 9 * k64}, {47 * k128, 9 * k64}},
        TexCase{"rotated", 256, 256, {{10, 20}, {30, 40}}, true, false, false,
                {21 * k512, 41 * k512}, {21 * k512, 99 * k512}, {99 * k512, 41 * k512}, {99 * k512, 99 * k512}},
        TexCase{"rotatedFlipX", 256, 256, {{10, 20}, {30, 40}}, true, true, false,
                {21 * k512, 99 * k512}, {21 * k512, 41 * k512}, {99 * k512, 99 * k512}, {99 * k512, 41 * k512}},
        TexCase{"rotatedFlipY", 256, 256, {{10, 20}, {30, 40}}, true, false, true,
                {99 * k512, 41 * k512}, {99 * k512, 99 * k512}, {21 * k512, 41 * k512}, {21 * k512, 99 * k512}}),
    VXCaseName());

// With no rect given, the sprite covers the whole texture. At scale one, points and pixels agree,
// so the 64 x 32 texture gives the same numbers in both.
TEST_F(SpriteTest, AWholeTextureSpriteAtScaleOne) {
    VXRef<VXTexture2D> tex = blankTexture(64, 32);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(vxRectIs(sprite->textureRect(), 0, 0, 64, 32));
    EXPECT_TRUE(vxNear2(sprite->contentSize().width, sprite->contentSize().height, 64, 32));
    EXPECT_TRUE(vxNear2(sprite->offsetPositionInPixels().x, sprite->offsetPositionInPixels().y, 0, 0));
    // The default anchor of (0.5, 0.5) times the content size of 64 x 32 gives (32, 16).
    EXPECT_TRUE(vxNear2(sprite->anchorPointInPixels().x, sprite->anchorPointInPixels().y, 32, 16));
    EXPECT_FALSE(sprite->textureRectRotated());
    EXPECT_EQ(sprite->texture(), tex.get());
}

TEST_F(SpriteTest, PlainInitIsAnEmptyWhiteSelfRenderedSprite) {
    // The reference takes over the one that new created, so the sprite is freed at the end of the
    // test without a pool.
    VXRef<VXSprite> sprite = VXRef<VXSprite>::adopt(new VXSprite());
    ASSERT_TRUE(sprite->init());
    EXPECT_EQ(sprite->texture(), nullptr);
    EXPECT_FALSE(sprite->usesBatchNode());
    // The marker for having no place in an atlas; the description below prints it as -1.
    EXPECT_EQ(sprite->atlasIndex(), VXSpriteIndexNotInitialized);
    EXPECT_EQ(sprite->batchNode(), nullptr);
    EXPECT_EQ(sprite->textureAtlas(), nullptr);
    EXPECT_EQ(sprite->honorParentTransform(), VXHonorParentTransformAll);
    EXPECT_FALSE(sprite->doesOpacityModifyRGB());
    // Without a texture the sprite blends as for straight alpha, which goes with opacity leaving
    // RGB alone. Both change together when a texture with premultiplied alpha is set.
    EXPECT_EQ(sprite->blendFunc().src, uint32_t(GL_SRC_ALPHA));
    EXPECT_EQ(sprite->blendFunc().dst, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(sprite->opacity(), 255);
    EXPECT_TRUE(sprite->color() == vxWHITE);
    EXPECT_TRUE(vxNear2(sprite->anchorPoint().x, sprite->anchorPoint().y, 0.5f, 0.5f));
    EXPECT_TRUE(vxNear2(sprite->contentSize().width, sprite->contentSize().height, 0, 0));
    const vxV3F_C4B_T2F_Quad q = sprite->quad();
    // White, opaque corners matter even with no texture, since the colour set here is what tints
    // whatever is shown later. Positions and coordinates stay zero until a rect is set.
    for (const vxV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        EXPECT_TRUE(v->colors == vxc4(255, 255, 255, 255));
        EXPECT_TRUE(vxNear2(v->vertices.x, v->vertices.y, 0, 0));
        EXPECT_TRUE(vxNear2(v->texCoords.u, v->texCoords.v, 0, 0));
    }
    EXPECT_EQ(sprite->description(),
              vxFormat("<VXSprite = %08X | Rect = (0.00,0.00,0.00,0.00) | tag = -1 | atlasIndex = -1>",
                       vxAddr(sprite.get())));
}

// The flips and the offset expected after them, in pixels from the lower left corner of the
// untrimmed box.
struct TrimCase {
    bool flipX, flipY;
    float offX, offY;
};

// The offset is (untrimmed - trimmed) / 2 plus the frame's own offset: (50 - 30) / 2 + 2 = 12 and
// (60 - 40) / 2 - 3 = 7. A flip negates the frame's own part on its axis, which gives 10 - 2 = 8
// for flipX and 10 + 3 = 13 for flipY.
TEST_F(SpriteTest, TrimmedFramesSitCentredInTheirUntrimmedBoxMovedByTheOffset) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    const TrimCase cases[] = {{false, false, 12, 7}, {true, false, 8, 7}, {false, true, 12, 13}, {true, true, 8, 13}};
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        VXSpriteFrame* frame = VXSpriteFrame::frameWithTexture(tex, CGRectMake(4, 6, 30, 40), false,
                                                               CGPointMake(2, -3), CGSizeMake(50, 60));
        VXSprite* sprite = VXSprite::spriteWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        EXPECT_TRUE(vxNear2(sprite->contentSizeInPixels().width, sprite->contentSizeInPixels().height, 50, 60));
        // Before any flip the offset is the same for every row; this fixes the starting point from
        // which the setters must move it.
        EXPECT_TRUE(vxNear2(sprite->offsetPositionInPixels().x, sprite->offsetPositionInPixels().y, 12, 7));
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_TRUE(vxNear2(sprite->offsetPositionInPixels().x, sprite->offsetPositionInPixels().y, c.offX, c.offY));
        // The self-rendered quad follows the offset with the trimmed size.
        const vxV3F_C4B_T2F_Quad q = sprite->quad();
        EXPECT_TRUE(vxNear2(q.bl.vertices.x, q.bl.vertices.y, c.offX, c.offY));
        EXPECT_TRUE(vxNear2(q.tr.vertices.x, q.tr.vertices.y, c.offX + 30, c.offY + 40));
        // Flipping moves the picture inside the box but never resizes the box, so the content size
        // stays untrimmed.
        EXPECT_TRUE(vxNear2(sprite->contentSizeInPixels().width, sprite->contentSizeInPixels().height, 50, 60));
    }
}

// The quad is first given coordinates that don't belong to the sprite's rect. If a setter called
// with the current value recomputed them, the bytes of the quad would change.
TEST_F(SpriteTest, FlippingToTheCurrentValueChangesNothing) {
    VXRef<VXTexture2D> tex = blankTexture(64, 32);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex);
    // Coordinates of another rect, which a recomputation would undo.
    sprite->updateTextureCoords(CGRectMake(8, 8, 8, 8));
    const vxV3F_C4B_T2F_Quad before = sprite->quad();
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    vxV3F_C4B_T2F_Quad after = sprite->quad();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // A real change does recompute, from the sprite's own 64 x 32 rect and not from the
    // coordinates put in above. Mirrored, the left edge takes the centre of the last column,
    // 127/128.
    sprite->setFlipX(true);
    after = sprite->quad();
    EXPECT_NE(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_FLOAT_EQ(after.bl.texCoords.u, 127.0f / 128);
    EXPECT_TRUE(sprite->flipX());
}

TEST_F(SpriteTest, PointRectsBecomePixelsAtContentScaleTwo) {
    // Declared first, so it is destroyed last: the scale stays at two while the sprite and texture
    // references of this test live, and then the old value returns.
    VXScaleGuard scale(2.0f);
    VXRef<VXTexture2D> tex = blankTexture(64, 64);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex, CGRectMake(0, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    // Rects without a pixel suffix are in points: 32 x 16 points times two is 64 x 32 pixels,
    // which still fits the 64 x 64 pixel texture.
    sprite->setTextureRect(CGRectMake(0, 0, 32, 16));
    EXPECT_TRUE(vxRectIs(sprite->textureRectInPixels(), 0, 0, 64, 32));
    EXPECT_TRUE(vxRectIs(sprite->textureRect(), 0, 0, 32, 16));
    EXPECT_TRUE(vxNear2(sprite->contentSizeInPixels().width, sprite->contentSizeInPixels().height, 64, 32));
    EXPECT_TRUE(vxNear2(sprite->contentSize().width, sprite->contentSize().height, 32, 16));
    // Vertices are in pixels, so the far corner is (64, 32) and not the content size in points.
    EXPECT_TRUE(vxNear2(sprite->quad().tr.vertices.x, sprite->quad().tr.vertices.y, 64, 32));
}

// The setter inputs and the colour expected at the four corners. When modify is set, RGB is
// multiplied by opacity / 255.
struct ColorCase {
    bool modify;
    vxColor3B color;
    uint8_t opacity;
    vxColor4B quad;
};

// The product is cut off, not rounded: 100 * 128 / 255 is 50.2 and gives 50, and 254 * 1 / 255 is
// 0.996 and gives 0, while 255 * 1 / 255 gives exactly 1. Opacity goes into alpha unchanged
// whether or not RGB is modified.
TEST_F(SpriteTest, ColourAndOpacityInTheQuad) {
    const ColorCase cases[] = {
        {true, {255, 100, 0}, 128, {128, 50, 0, 128}},
        {false, {255, 100, 0}, 128, {255, 100, 0, 128}},
        {true, {255, 255, 255}, 0, {0, 0, 0, 0}},
        {true, {10, 200, 255}, 255, {10, 200, 255, 255}},
        {true, {1, 254, 255}, 1, {0, 0, 1, 1}},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "modify " << c.modify << " opacity " << int(c.opacity));
        VXRef<VXSprite> sprite = VXRef<VXSprite>::adopt(new VXSprite());
        ASSERT_TRUE(sprite->init());
        sprite->setOpacityModifyRGB(c.modify);
        // Either order of the two setters gives the same quad.
        for (int order = 0; order < 2; ++order) {
            if (order == 0) {
                sprite->setColor(c.color);
                sprite->setOpacity(c.opacity);
            } else {
                sprite->setOpacity(c.opacity);
                sprite->setColor(c.color);
            }
            const vxV3F_C4B_T2F_Quad q = sprite->quad();
            for (const vxV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) EXPECT_TRUE(v->colors == c.quad);
            // The getter must return the colour as it was set, not the multiplied one. At opacity
            // 0 the quad is all zero, so the colour could not be recovered from it.
            EXPECT_TRUE(sprite->color() == c.color);
        }
    }
}

// The sprite must keep the unmultiplied colour beside the quad. Going back from 50 by 50 * 255 /
// 128 would give about 99.6, not the original 100, so each switch has to start from the stored
// colour.
TEST_F(SpriteTest, TurningOpacityModificationOffAndOnRestoresThePremultipliedQuad) {
    VXRef<VXSprite> sprite = VXRef<VXSprite>::adopt(new VXSprite());
    ASSERT_TRUE(sprite->init());
    sprite->setOpacityModifyRGB(true);
    sprite->setColor(vxc3(255, 100, 0));
    sprite->setOpacity(128);
    EXPECT_TRUE(sprite->quad().tl.colors == vxc4(128, 50, 0, 128));
    sprite->setOpacityModifyRGB(false);
    EXPECT_TRUE(sprite->quad().tl.colors == vxc4(255, 100, 0, 128));
    EXPECT_TRUE(sprite->color() == vxc3(255, 100, 0));
    sprite->setOpacityModifyRGB(true);
    EXPECT_TRUE(sprite->quad().br.colors == vxc4(128, 50, 0, 128));
    EXPECT_TRUE(sprite->color() == vxc3(255, 100, 0));
}

// A texture brings its blend source and its opacity mode with it. The two must change together:
// multiplied vertex colours belong with GL_ONE, unmultiplied ones with GL_SRC_ALPHA, otherwise
// alpha would be applied twice or not at all.
TEST_F(SpriteTest, TheTextureDecidesBlendingAndPremultiplication) {
    VXRef<VXSprite> sprite = VXRef<VXSprite>::adopt(new VXSprite());
    ASSERT_TRUE(sprite->init());
    VXRef<VXTexture2D> premultiplied = pixelTexture(2, 2, fill(2, 2, VXRGBA{255, 0, 0, 128}));
    ASSERT_TRUE(premultiplied->hasPremultipliedAlpha());
    sprite->setTexture(premultiplied);
    EXPECT_EQ(sprite->blendFunc().src, uint32_t(GL_ONE));
    EXPECT_EQ(sprite->blendFunc().dst, uint32_t(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(sprite->doesOpacityModifyRGB());
    // White at opacity 51 becomes 255 * 51 / 255 = 51 in each channel.
    sprite->setOpacity(51);
    EXPECT_TRUE(sprite->quad().tl.colors == vxc4(51, 51, 51, 51));

    VXRef<VXTexture2D> straight = blankTexture(2, 2);
    ASSERT_FALSE(straight->hasPremultipliedAlpha());
    sprite->setTexture(straight);
    EXPECT_EQ(sprite->blendFunc().src, uint32_t(GL_SRC_ALPHA));
    EXPECT_FALSE(sprite->doesOpacityModifyRGB());
    // Changing the texture also rewrites the quad's colours: RGB returns to the full 255 while the
    // opacity of 51 set earlier is kept.
    EXPECT_TRUE(sprite->quad().tl.colors == vxc4(255, 255, 255, 51));

    // Setting the blend function by hand leaves the colour alone.
    sprite->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE});
    EXPECT_FALSE(sprite->doesOpacityModifyRGB());
    // The sprite holds its texture.
    const uint32_t held = premultiplied->retainCount();
    // The sprite gave up this texture when the straight one was set, so showing it again adds one
    // reference.
    sprite->setTexture(premultiplied);
    EXPECT_EQ(premultiplied->retainCount(), held + 1);
    // Setting the same texture again must leave the count balanced, with neither a second
    // reference nor a lost one.
    sprite->setTexture(premultiplied);
    EXPECT_EQ(premultiplied->retainCount(), held + 1);
}

// Showing a frame replaces the texture, rect, rotation, offset and untrimmed size together.
// Reading it back builds a frame from these, so each value has to survive the trip through the
// sprite.
TEST_F(SpriteTest, ShowingFramesAndReadingTheDisplayedOneBack) {
    VXRef<VXTexture2D> tex = blankTexture(128, 128);
    VXRef<VXTexture2D> other = blankTexture(128, 128);
    VXSpriteFrame* frame =
        VXSpriteFrame::frameWithTexture(tex, CGRectMake(10, 20, 30, 40), true, CGPointMake(1, -2), CGSizeMake(34, 44));
    VXSprite* sprite = VXSprite::spriteWithTexture(other, CGRectMake(0, 0, 8, 8));
    sprite->setDisplayFrame(frame);
    EXPECT_EQ(sprite->texture(), tex.get());
    EXPECT_TRUE(sprite->textureRectRotated());
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    VXSpriteFrame* shown = sprite->displayedFrame();
    // The frame returned is a new object, so callers must compare its contents and not its
    // address.
    ASSERT_NE(shown, frame);
    EXPECT_EQ(shown->texture(), tex.get());
    EXPECT_TRUE(vxRectIs(shown->rectInPixels(), 10, 20, 30, 40));
    EXPECT_TRUE(shown->rotated());
    // This is the frame's own offset, not the sprite's position offset, which also contains the
    // centring part (34 - 30) / 2 = 2.
    EXPECT_TRUE(vxNear2(shown->offsetInPixels().x, shown->offsetInPixels().y, 1, -2));
    EXPECT_TRUE(vxNear2(shown->originalSizeInPixels().width, shown->originalSizeInPixels().height, 34, 44));

    // Same rect, another texture: not the frame shown.
    VXSpriteFrame* lookalike = VXSpriteFrame::frameWithTexture(other, CGRectMake(10, 20, 30, 40), true,
                                                               CGPointMake(1, -2), CGSizeMake(34, 44));
    EXPECT_FALSE(sprite->isFrameDisplayed(lookalike));
    // Asking about no frame at all is allowed and answers false, without an assertion.
    EXPECT_FALSE(sprite->isFrameDisplayed(nullptr));
    // Sprites do not hold the frames they show.
    EXPECT_EQ(frame->retainCount(), 1u);
}

// Misuse by the caller, such as a null object or an empty name, fails an assertion that the macro
// catches and compares by its exact message. A file that can't be loaded is an ordinary failure
// and returns null.
TEST_F(SpriteTest, InitialisersRefuseWhatTheyCannotShow) {
    EXPECT_VXASSERT(VXSprite::spriteWithTexture(nullptr), "Invalid texture for sprite");
    EXPECT_VXASSERT(VXSprite::spriteWithFile(""), "Invalid filename for sprite");
    EXPECT_VXASSERT(VXSprite::spriteWithSpriteFrame(nullptr), "Invalid spriteFrame for sprite");
    EXPECT_VXASSERT(VXSprite::spriteWithCGImage(nullptr, "k"), "Invalid CGImageRef for sprite");
    VXRef<VXSprite> s = VXRef<VXSprite>::adopt(new VXSprite());
    EXPECT_VXASSERT(s->initWithSpriteFrameName(""), "Invalid spriteFrameName for sprite");
    {
        // The capture sits in a block of its own because log lines go to a single sink, which a
        // capture's destructor clears. Ending it here lets the later capture install itself
        // without being cut off.
        VXLogCapture log;
        EXPECT_VXASSERT(VXSprite::spriteWithSpriteFrameName("nope.png"), "Invalid spriteFrameName: nope.png");
        EXPECT_TRUE(log.contains("vexel: VXSpriteFrameCache: Frame 'nope.png' not found"));
        // Asking again fails in the same way, so the first miss leaves nothing behind that a
        // second lookup would find.
        EXPECT_VXASSERT(VXSprite::spriteWithSpriteFrameName("nope.png"), "Invalid spriteFrameName: nope.png");
    }
    // A file the texture cache can't load gives no sprite.
    VXConfiguration::sharedConfiguration();
    VXLogCapture log;
    // Both forms, with and without a rect, have to pass the null on; no assertion is expected
    // here, and one would fail the test.
    EXPECT_EQ(VXSprite::spriteWithFile("missing.png"), nullptr);
    EXPECT_EQ(VXSprite::spriteWithFile("missing.png", CGRectMake(0, 0, 1, 1)), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
}

TEST_F(SpriteTest, SpritesFromFilesImagesAndFrameNames) {
    writePNG("hero.png", 20, 10, VXRGBA{255, 0, 0, 255});
    VXSprite* fromFile = VXSprite::spriteWithFile("hero.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(vxRectIs(fromFile->textureRect(), 0, 0, 20, 10));
    VXSprite* part = VXSprite::spriteWithFile("hero.png", CGRectMake(2, 2, 4, 4));
    ASSERT_NE(part, nullptr);
    // The same file name gives the same texture object, so two sprites of one file share it and
    // differ only in their rects.
    EXPECT_EQ(part->texture(), fromFile->texture());
    EXPECT_TRUE(vxRectIs(part->textureRect(), 2, 2, 4, 4));

    std::unique_ptr<vxp::Image> img = image(6, 3, fill(6, 3, VXRGBA{0, 0, 255, 255}));
    VXSprite* fromImage = VXSprite::spriteWithCGImage(img.get(), "blue");
    ASSERT_NE(fromImage, nullptr);
    EXPECT_TRUE(vxRectIs(fromImage->textureRect(), 0, 0, 6, 3));
    // The key given with the image is the name under which the texture cache holds it, and the
    // sprite uses that very texture.
    EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey("blue"), fromImage->texture());

    // The frame must be in the shared cache before the sprite is made, because the name is looked
    // up during initialisation.
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        VXSpriteFrame::frameWithTexture(fromFile->texture(), CGRectMake(1, 1, 5, 5)), "hero-part");
    VXSprite* named = VXSprite::spriteWithSpriteFrameName("hero-part");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(vxRectIs(named->textureRect(), 1, 1, 5, 5));
}

// Despite the null and unknown arguments, each refused call leaves the sprite usable: the same
// object goes on to take a child and lose it again.
TEST_F(SpriteTest, BatchedOnlyOperationsAreRefusedWhenSelfRendered) {
    VXRef<VXTexture2D> tex = blankTexture(16, 16);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex);
    EXPECT_VXASSERT(sprite->updateTransform(),
                    "updateTransform is only valid when VXSprite is being renderd using an VXSpriteBatchNode");
    // An empty name is refused with a message of its own, before the lookup that reports an
    // unknown animation such as the next one.
    EXPECT_VXASSERT(sprite->setDisplayFrameWithAnimationName("", 0),
                    "VXSprite#setDisplayFrameWithAnimationName. animationName must not be nil");
    EXPECT_VXASSERT(sprite->setDisplayFrameWithAnimationName("walk", 0),
                    "VXSprite#setDisplayFrameWithAnimationName: Frame not found");
    EXPECT_VXASSERT(sprite->reorderChild(nullptr, 1), "Child must be non-nil");
    // A node that was never added is told apart from null by the message.
    EXPECT_VXASSERT(sprite->reorderChild(VXNode::node(), 1), "Child doesn't belong to Sprite");
    EXPECT_VXASSERT(sprite->addChild(nullptr, 0, 0), "Argument must be non-nil");
    // Self-rendered sprites take any node as a child.
    sprite->addChild(VXNode::node(), 1, 5);
    EXPECT_TRUE(sprite->hasChildren());
    // A self-rendered sprite accepts a non-relative anchor point and keeps it.
    sprite->setIsRelativeAnchorPoint(false);
    EXPECT_FALSE(sprite->isRelativeAnchorPoint());
    sprite->removeAllChildrenWithCleanup(true);
    // The flag has to fall back to false once the children are gone, not just rise when one is
    // added.
    EXPECT_FALSE(sprite->hasChildren());
}

// The index counts from 0 in the order the frames were added, so index 1 is the rect at x 16 and,
// with two frames, 2 is the first one out of range.
TEST_F(SpriteTest, FramesByAnimationName) {
    VXRef<VXTexture2D> tex = blankTexture(64, 64);
    VXAnimation* walk = VXAnimation::animation();
    walk->addFrameWithTexture(tex, CGRectMake(0, 0, 16, 16));
    walk->addFrameWithTexture(tex, CGRectMake(16, 0, 16, 16));
    VXAnimationCache::sharedAnimationCache()->addAnimation(walk, "walk");
    VXSprite* sprite = VXSprite::spriteWithTexture(tex);
    sprite->setDisplayFrameWithAnimationName("walk", 1);
    EXPECT_TRUE(vxRectIs(sprite->textureRect(), 16, 0, 16, 16));
    EXPECT_VXASSERT(sprite->setDisplayFrameWithAnimationName("walk", 2), "VXSprite#setDisplayFrame. Invalid frame");
    // Negative indices are refused with the same message as those past the end.
    EXPECT_VXASSERT(sprite->setDisplayFrameWithAnimationName("walk", -1), "VXSprite#setDisplayFrame. Invalid frame");
    // The two refused calls must not have touched the sprite: it still shows frame 1.
    EXPECT_TRUE(vxRectIs(sprite->textureRect(), 16, 0, 16, 16));
}

// ---------------------------------------------------------------------------
// Drawing on the real context

TEST_F(SpriteTest, ASelfRenderedSpriteDrawsItsRectWhereTheNodeIs) {
    VXRef<VXTexture2D> tex = pixelTexture(64, 64, quadrants(), vxp::ImageAlpha::None);
    VXSprite* sprite = VXSprite::spriteWithTexture(tex, CGRectMake(32, 0, 32, 32));  // the green quadrant
    // The anchor in the middle makes the 32 x 32 picture cover x from 84 to 116 and y from 44 to
    // 76.
    sprite->setPosition(CGPointMake(100, 60));
    beginSceneDrawing();
    sprite->visit();
    endSceneDrawing();
    EXPECT_TRUE(vxNoGLError());
    // Anchor in the middle: the 32 x 32 square around (100, 60).
    EXPECT_TRUE(vxRegionIs(85, 45, 30, 30, VXRGBA{0, 255, 0, 255}));
    // These two points lie two pixels outside the left and right edges, at 84 and 116. Together
    // with the region check, which stays one pixel inside, they pin down the size without
    // depending on edge pixels.
    EXPECT_TRUE(vxPixelNear(82, 60, VXRGBA{0, 0, 0, 0}));
    EXPECT_TRUE(vxPixelNear(118, 60, VXRGBA{0, 0, 0, 0}));

    // Mirrored, a rect across two quadrants shows them swapped.
    sprite->setTextureRect(CGRectMake(0, 0, 64, 32));  // red | green
    // The wider rect is centred again on x 100 and covers 68 to 132, with the halves meeting at
    // 100. The samples at 80 and 120 therefore fall one in each half, and mirroring puts green on
    // the left.
    sprite->setFlipX(true);
    beginSceneDrawing();
    sprite->visit();
    endSceneDrawing();
    EXPECT_TRUE(vxPixelNear(80, 60, VXRGBA{0, 255, 0, 255}));
    EXPECT_TRUE(vxPixelNear(120, 60, VXRGBA{255, 0, 0, 255}));
}

// The default is (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), and a sprite using it relies on that state
// being in place already. A sprite with another function must put the default back, or the nodes
// drawn after it would blend wrongly.
TEST_F(SpriteTest, DrawingSetsOnlyABlendFunctionOtherThanTheDefaultAndRestoresIt) {
    VXRef<VXTexture2D> premultiplied = pixelTexture(4, 4, fill(4, 4, VXRGBA{255, 255, 255, 255}));
    VXSprite* sprite = VXSprite::spriteWithTexture(premultiplied);
    sprite->setPosition(CGPointMake(10, 10));
    // The first half of the test only means something if the sprite has the default function,
    // which it gets from its premultiplied texture.
    ASSERT_EQ(sprite->blendFunc().src, uint32_t(GL_ONE));

    beginSceneDrawing();
    // A default blend function makes no call: the state set here stays.
    glBlendFunc(GL_ZERO, GL_ONE);
    sprite->visit();
    GLint src = 0, dst = 0;
    // The state is read after the visit and must still be the unusual pair set by hand, which
    // shows that drawing made no blend call.
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ZERO);
    EXPECT_EQ(dst, GL_ONE);
    // (GL_ZERO, GL_ONE) keeps the cleared frame buffer.
    EXPECT_TRUE(vxPixelNear(10, 10, VXRGBA{0, 0, 0, 0}));

    // Another function is set for the draw and the default put back.
    sprite->setBlendFunc(vxBlendFunc{GL_ONE, GL_ZERO});
    // The tint makes the white texels red, and (GL_ONE, GL_ZERO) overwrites what is there, so an
    // exact red proves that the sprite's own function was active during the draw.
    sprite->setColor(vxc3(255, 0, 0));
    sprite->visit();
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    // What comes back is the fixed default, not the (GL_ZERO, GL_ONE) pair that was in force
    // before the visit.
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(vxPixelNear(10, 10, VXRGBA{255, 0, 0, 255}));
    endSceneDrawing();
}

// Without a texture, drawing has to bind name zero explicitly; otherwise the sprite would show
// whatever texture was bound last.
TEST_F(SpriteTest, ASpriteWithoutTextureDrawsWithTextureNameZero) {
    VXRef<VXSprite> sprite = VXRef<VXSprite>::adopt(new VXSprite());
    ASSERT_TRUE(sprite->init());
    // A rect may be set without a texture: it gives the quad a size, so there is something to
    // draw.
    sprite->setTextureRect(CGRectMake(0, 0, 10, 10));
    sprite->setColor(vxc3(0, 0, 255));
    sprite->setPosition(CGPointMake(20, 20));
    beginSceneDrawing();
    sprite->visit();
    // Starts at -1, so a query that wrote nothing can't be taken for a bound name of zero.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    endSceneDrawing();
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
