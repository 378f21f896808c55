// The quad and point renderers on the offscreen GL context: the same system
// drawn by both to the same pixels, rotation, texture coordinates, indices,
// the GL state they leave, and their refusals and limits.
#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "particleFixture.h"

namespace {

// fourSquares() builds a system through makeEmitter(), and drawn() renders it and returns the
// frame's pixels, checking vxStandingStateKept() before the scene ends. The pixel test runs both
// renderers through this path, so any difference comes from the renderer and not from the setup.
class ParticleRendererTest : public ParticleFixture {
protected:
    // Four particles of 16 points, one at each place, emitted one a step
    // (steps of 0.3 s at 4 a second), never moving.
    template <class T>
    T* fourSquares(VXTexture2D* texture) {
        T* p = makeEmitter<T>(4);
        // Longer than the 1.2 s of updates below, so no particle dies before the count is checked.
        p->setLife(100);
        p->setStartSize(16);
        p->setEndSize(VXParticleSizeUnchanged);
        p->setStartColor(vxColor4F{1.0f, 0.5f, 0.25f, 1.0f});
        p->setEndColor(vxColor4F{1.0f, 0.5f, 0.25f, 1.0f});
        p->setEmissionRate(4);
        p->setDuration(VXParticleDurationInfinite);
        p->setPositionType(VXPositionTypeGrouped);
        p->setTexture(texture);
        // The source moves before each update, so the particle emitted in that step starts at the
        // new place. At 4 a second, 1.2 particles fall due per 0.3 s step: the running totals 1.2,
        // 2.4, 3.6 and 4.8 pass one more whole number each time.
        for (CGPoint at : kPlaces) {
            p->setSourcePosition(at);
            p->update(0.3f);
        }
        // EXPECT and not ASSERT, because an ASSERT can only return from a void function.
        EXPECT_EQ(p->particleCount(), 4u);
        return p;
    }
    // The reference from new goes to the autorelease pool, so callers never release the emitter;
    // they call cleanup() on it when done.
    template <class T>
    static T* makeEmitter(uint32_t n) {
        T* p = new T();
        EXPECT_TRUE(p->initWithTotalParticles(n));
        p->autorelease();
        return p;
    }
    // Draws the node with the engine's standing state; the whole frame.
    std::vector<uint8_t> drawn(VXNode* node) {
        beginSceneDrawing();
        node->visit();
        // Read before the scene ends. The bytes are RGBA, four a pixel, which the comparison of
        // the two frames relies on for its stride and its alpha offset.
        std::vector<uint8_t> pixels = vxReadPixels(0, 0, width(), height());
        EXPECT_TRUE(vxStandingStateKept());
        endSceneDrawing();
        return pixels;
    }
    // What every draw must leave as it found it.
    static ::testing::AssertionResult vxStandingStateKept() {
        // The starting values are ones the checks below reject, so a query that writes nothing
        // can't pass for the expected state.
        GLint src = 0, dst = 0, buffer = -1;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        if (src != GL_ONE || dst != GL_ONE_MINUS_SRC_ALPHA) return ::testing::AssertionFailure() << "blend changed";
        if (buffer != 0) return ::testing::AssertionFailure() << "a buffer left bound";
        if (!glIsEnabled(GL_VERTEX_ARRAY) || !glIsEnabled(GL_COLOR_ARRAY) || !glIsEnabled(GL_TEXTURE_COORD_ARRAY))
            return ::testing::AssertionFailure() << "an array left disabled";
        // The point renderer needs these two only for its own draw; left on, they would carry over
        // into whatever is drawn next.
        if (glIsEnabled(GL_POINT_SIZE_ARRAY_OES) || glIsEnabled(GL_POINT_SPRITE_OES))
            return ::testing::AssertionFailure() << "point state left enabled";
        // Comes last, so that an error raised by the queries above is reported too.
        return vxNoGLError();
    }

    // Centres of the squares. They lie at least 100 apart in x or y, so squares of 16 never
    // overlap and the count of coloured pixels is exact.
    static constexpr CGPoint kPlaces[4] = {{100, 100}, {200, 100}, {300, 200}, {50, 250}};
};

}  // namespace

TEST_F(ParticleRendererTest, QuadsAndPointsDrawTheSameSystemToTheSamePixels) {
    // White, so that the pixels show the particles' own colour unchanged.
    VXRef<VXTexture2D> white = solidTexture(16, 16);
    VXParticleSystemQuad* quads = fourSquares<VXParticleSystemQuad>(white);
    VXParticleSystemPoint* points = fourSquares<VXParticleSystemPoint>(white);

    // The colour 1, 0.5, 0.25 becomes the bytes 255, 127, 63.
    const vxColor4B expected = {255, 127, 63, 255};
    // The conversion truncates: 0.5 x 255 = 127.5 gives 127 and 0.25 x 255 = 63.75 gives 63, where
    // rounding would give 128 and 64.
    EXPECT_EQ(quads->quads()[0].tr.colors, expected);
    EXPECT_EQ(points->vertices()[3].color, expected);
    EXPECT_EQ(points->vertices()[3].size, 16.0f);

    const std::vector<uint8_t> fromQuads = drawn(quads);
    const std::vector<uint8_t> fromPoints = drawn(points);
    size_t different = 0, coloured = 0;
    for (size_t i = 0; i < fromQuads.size(); i += 4) {
        bool same = true;
        // The two renderers may differ by up to 2 in a channel, which leaves room for rounding but
        // not for a shifted edge.
        for (int c = 0; c < 4; ++c) same = same && std::abs(int(fromQuads[i + c]) - int(fromPoints[i + c])) <= 2;
        if (!same) ++different;
        // Any alpha counts as drawn, so this needs a background of alpha 0. Counting the quads'
        // frame is enough, since the points' frame must match it.
        if (fromQuads[i + 3] != 0) ++coloured;
    }
    EXPECT_EQ(different, 0u);
    EXPECT_EQ(coloured, 4u * 16 * 16);  // four whole squares of 16 x 16 pixels
    beginSceneDrawing();
    quads->visit();
    for (CGPoint at : kPlaces) {
        // A square centred at x = 100 covers pixels 92 to 107, so the next check, at 91, is the
        // first pixel outside it and must be untouched.
        EXPECT_TRUE(vxRegionIs(int(at.x) - 8, int(at.y) - 8, 16, 16, VXRGBA{255, 127, 63, 255}));
        EXPECT_TRUE(vxPixelNear(int(at.x) - 9, int(at.y), VXRGBA{0, 0, 0, 0}, 0));
    }
    endSceneDrawing();
    quads->cleanup();
    points->cleanup();
}

TEST_F(ParticleRendererTest, ARotatedQuadTurnsClockwiseWithTheImageUpright) {
    VXRef<VXTexture2D> texture = pixelTexture(64, 64, quadrants(), vxp::ImageAlpha::None);
    for (float spin : {0.0f, 90.0f}) {
        SCOPED_TRACE(spin);
        VXScriptedRandom random;
        auto* p = makeEmitter<VXParticleSystemQuad>(1);
        p->setTexture(texture);
        p->setLife(10);
        p->setStartSize(64);
        p->setEndSize(VXParticleSizeUnchanged);
        p->setStartColor(vxColor4F{1, 1, 1, 1});
        p->setEndColor(vxColor4F{1, 1, 1, 1});
        // Equal start and end spins keep the angle fixed, whatever the particle's age.
        p->setStartSpin(spin);
        p->setEndSpin(spin);
        p->setPosition(CGPointMake(240, 160));
        // Ten particles fall due in the 0.01 s step, but the pool holds one, so exactly one is
        // alive.
        p->setEmissionRate(1000);
        p->setDuration(0.0001f);
        p->update(0.01f);
        ASSERT_EQ(p->particleCount(), 1u);
        beginSceneDrawing();
        p->visit();
        // The image's top-left quadrant (red) lies top left, or top right
        // once turned a quarter clockwise.
        const VXRGBA red = {255, 0, 0, 255}, green = {0, 255, 0, 255};
        // The quad spans 64 pixels around (240, 160), so 16 from the centre is the middle of a
        // quadrant, far from its edges. Up is +y: red goes from (224, 176) to (256, 176).
        EXPECT_TRUE(vxPixelNear(240 + (spin == 0 ? -16 : 16), 160 + 16, red));
        // Green starts top right and turns to bottom right, from (256, 176) to (256, 144), so its
        // x stays the same.
        EXPECT_TRUE(vxPixelNear(240 + (spin == 0 ? 16 : 16), 160 + (spin == 0 ? 16 : -16), green));
        endSceneDrawing();
        p->cleanup();
    }
}

TEST_F(ParticleRendererTest, TextureCoordinatesComeWithTheTextureAndIndicesOnce) {
    auto* p = makeEmitter<VXParticleSystemQuad>(3);
    // No texture yet: no coordinates either.
    EXPECT_EQ(p->quads()[2].tr.texCoords.u, 0.0f);
    EXPECT_EQ(p->quads()[2].tr.texCoords.v, 0.0f);
    // Two triangles a quad over its four vertices, the second starting from the fourth vertex;
    // each quad adds 4 to the one before.
    const uint16_t pattern[12] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p->indices()[i], pattern[i]);
    // The last index of the third quad: 4 x 2 + 1.
    EXPECT_EQ(p->indices()[17], 9);

    // A 64 x 32 image on a 64 x 32 texture: half a texel in on each side,
    // the image's first row (v small) at the top.
    VXRef<VXTexture2D> texture = solidTexture(64, 32);
    p->setTexture(texture);
    // Every quad in the pool gets its coordinates, although no particle has been emitted. Across,
    // 0.5/64 = 1/128 and 63.5/64 = 127/128; down, 0.5/32 = 1/64 and 31.5/32 = 63/64.
    for (uint32_t i = 0; i < 3; ++i) {
        const vxV2F_C4B_T2F_Quad& q = p->quads()[i];
        EXPECT_FLOAT_EQ(q.bl.texCoords.u, 1.0f / 128);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, 63.0f / 64);
        EXPECT_FLOAT_EQ(q.tr.texCoords.u, 127.0f / 128);
        EXPECT_FLOAT_EQ(q.tr.texCoords.v, 1.0f / 64);
    }
    // The same texture again keeps the blend and sets the coordinates of
    // the rectangle (points).
    p->setBlendAdditive(true);
    p->setTexture(texture, CGRectMake(32, 0, 32, 16));
    EXPECT_TRUE(p->blendAdditive());
    // The rectangle starts at texel 32, so its left is 32.5/64 = 65/128; it is 16 high, so its
    // bottom is 15.5/32 = 31/64.
    EXPECT_FLOAT_EQ(p->quads()[1].bl.texCoords.u, 65.0f / 128);
    EXPECT_FLOAT_EQ(p->quads()[1].bl.texCoords.v, 31.0f / 64);

    // At content scale 2 the rectangle is taken in pixels twice as large.
    {
        VXScaleGuard scale(2.0f);
        p->initTexCoordsWithRect(CGRectMake(0, 0, 16, 8));
        // 16 points become 32 pixels, so the right edge is 31.5/64 = 63/128.
        EXPECT_FLOAT_EQ(p->quads()[0].tr.texCoords.u, 1.0f / 128 + 62.0f / 128);
    }

    // A frame with an offset is refused; one without gives its texture.
    VXRef<VXTexture2D> other = solidTexture(8, 8);
    VXSpriteFrame* shifted =
        VXSpriteFrame::frameWithTexture(other, CGRectMake(0, 0, 8, 8), false, CGPointMake(1, 0), CGSizeMake(8, 8));
    EXPECT_VXASSERT(p->setDisplayFrame(shifted), "QuadParticle only supports SpriteFrames with no offsets");
    p->setDisplayFrame(VXSpriteFrame::frameWithTexture(other, CGRectMake(0, 0, 4, 4)));
    EXPECT_EQ(p->texture(), other.get());
    // 7.5/8, the right edge of the whole texture; the frame's own width of 4 would give 3.5/8 =
    // 7/16.
    EXPECT_FLOAT_EQ(p->quads()[0].tr.texCoords.u, 15.0f / 16);
    p->cleanup();
}

TEST_F(ParticleRendererTest, EmptySystemsDrawNothingAndAddingOutsideTheStepIsCaught) {
    VXRef<VXTexture2D> white = solidTexture(8, 8);
    auto* quads = makeEmitter<VXParticleSystemQuad>(2);
    auto* points = makeEmitter<VXParticleSystemPoint>(2);
    quads->setTexture(white);
    points->setTexture(white);
    for (VXParticleSystem* p : {static_cast<VXParticleSystem*>(quads), static_cast<VXParticleSystem*>(points)}) {
        beginSceneDrawing();
        // Unbound first, so that the binding read after the visit shows whether the draw bound a
        // texture.
        glBindTexture(GL_TEXTURE_2D, 0);
        p->visit();
        EXPECT_TRUE(vxStandingStateKept());
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // The point renderer returns before touching GL at all.
        if (p == points) {
            EXPECT_EQ(bound, 0);
        }
        EXPECT_TRUE(vxRegionIs(0, 0, width(), height(), VXRGBA{0, 0, 0, 0}, 0));
        endSceneDrawing();
    }

    quads->setLife(10);
    quads->update(0.1f);
    // Added after the update, so no step has written this particle's quad, and draw() must assert.
    ASSERT_TRUE(quads->addParticle());
    beginSceneDrawing();
    EXPECT_VXASSERT(quads->draw(), "Abnormal error in particle quad");
    endSceneDrawing();
    quads->cleanup();
    points->cleanup();
}

TEST_F(ParticleRendererTest, PoolsBeyondSixteenBitIndicesAreRefused) {
    auto* big = new VXParticleSystemQuad();
    VXLogCapture log;
    // 16384 quads of 4 vertices use indices 0 to 65535, the whole 16-bit range, so one more can't
    // be addressed.
    EXPECT_FALSE(big->initWithTotalParticles(kMaxIndexedQuads + 1));
    EXPECT_TRUE(log.contains("16385 particles are more than the 16384 that 16-bit indices can draw"));
    EXPECT_EQ(big->retainCount(), 1u);  // nothing scheduled
    big->release();

    auto* largest = makeEmitter<VXParticleSystemQuad>(kMaxIndexedQuads);
    // The fourth index of the last quad: 4 x 16383 + 3.
    EXPECT_EQ(largest->indices()[6 * 16383 + 3], 65535);
    largest->cleanup();

    // The point renderer has no such limit.
    auto* points = makeEmitter<VXParticleSystemPoint>(kMaxIndexedQuads + 1);
    EXPECT_EQ(points->capacity(), kMaxIndexedQuads + 1);
    points->cleanup();
}

TEST_F(ParticleRendererTest, PointsNeedTheirExtensionsAndLimitSpinAndSize) {
    EXPECT_TRUE(VXConfiguration::sharedConfiguration()->supportsPointSprites());
    EXPECT_TRUE(VXConfiguration::sharedConfiguration()->supportsPointSizeArray());

    auto* p = makeEmitter<VXParticleSystemPoint>(1);
    EXPECT_VXASSERT(p->setStartSpin(1), "PointParticleSystem doesn't support spinning");
    EXPECT_VXASSERT(p->setStartSpinVar(-1), "PointParticleSystem doesn't support spinning");
    EXPECT_VXASSERT(p->setEndSpin(0.5f), "PointParticleSystem doesn't support spinning");
    EXPECT_VXASSERT(p->setEndSpinVar(3), "PointParticleSystem doesn't support spinning");
    // Zero spin is accepted; only other values assert.
    p->setStartSpin(0);
    EXPECT_VXASSERT(p->setStartSize(64.5f), "PointParticleSystem only supports 0 <= size <= 64");
    EXPECT_VXASSERT(p->setStartSize(-1), "PointParticleSystem only supports 0 <= size <= 64");
    EXPECT_VXASSERT(p->setEndSize(-0.5f), "PointParticleSystem only supports 0 <= size <= 64");
    // Both ends of the range are allowed, 64 here and 0 below, and so is the unchanged marker as
    // an end size.
    p->setStartSize(64);
    p->setEndSize(VXParticleSizeUnchanged);
    p->setEndSize(0);
    EXPECT_EQ(p->endSize(), 0.0f);
    p->cleanup();

    // Neither extension is enough without the other.
    for (const char* extensions : {"GL_OES_point_sprite", "GL_OES_point_size_array", ""}) {
        SCOPED_TRACE(extensions);
        VXConfiguration::setInjectedExtensions(std::string(extensions));
        // Reset after the list is injected and before the system is made, so that its check sees
        // the new list.
        VXConfiguration::resetSharedConfigurationForTesting();
        auto* refused = new VXParticleSystemPoint();
        VXLogCapture log;
        EXPECT_FALSE(refused->initWithTotalParticles(4));
        EXPECT_TRUE(log.contains("vexel: VXParticleSystemPoint: this GL has no point sprites"));
        EXPECT_EQ(refused->retainCount(), 1u);
        refused->release();
    }
}
