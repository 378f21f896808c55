// Colour and gradient layers drawn on a real OpenGL ES 1.1 context and read
// back: where they cover, their opacity, the blend function they use and the
// one they leave behind, the texture state they restore, the gradient's
// corner colours, and content scale 2.
#include <gtest/gtest.h>

#include "layerFixture.h"
#include "glFixture.h"

namespace {

const VXRGBA kClear{0, 0, 0, 0};

class LayerRender : public GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        if (HasFatalFailure()) return;
        vxLayerTestReset();
        // The state the director leaves for every frame.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, static_cast<float>(width()), 0, static_cast<float>(height()), -1024, 1024);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        pool_.drain();
        GLFixture::TearDown();
    }
    static void clearTo(float r, float g, float b, float a) {
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static std::pair<GLint, GLint> blendState() {
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        return {src, dst};
    }
    // The texture state every drawing code expects back.
    static ::testing::AssertionResult texturingRestored() {
        if (!glIsEnabled(GL_TEXTURE_2D)) return ::testing::AssertionFailure() << "2D texturing left off";
        if (!glIsEnabled(GL_TEXTURE_COORD_ARRAY))
            return ::testing::AssertionFailure() << "texture coordinates left off";
        return ::testing::AssertionSuccess();
    }
    VXAutoreleasePool pool_;
};

TEST_F(LayerRender, OpaqueColourLayerCoversItsRectangleAndLeavesTheBlendAlone) {
    VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(255, 0, 0, 255), 80, 40);
    l->setPosition(CGPointMake(100, 50));  // no relative anchor: the origin goes there
    glBlendFunc(GL_ONE, GL_ZERO);  // whatever was set stays set
    l->visit();
    EXPECT_TRUE(vxRegionIs(100, 50, 80, 40, VXRGBA{255, 0, 0, 255}, 0));
    EXPECT_TRUE(vxPixelNear(99, 60, kClear, 0));
    EXPECT_TRUE(vxPixelNear(180, 60, kClear, 0));
    EXPECT_TRUE(vxPixelNear(120, 49, kClear, 0));
    EXPECT_TRUE(vxPixelNear(120, 90, kClear, 0));
    EXPECT_EQ(blendState(), std::make_pair(GLint(GL_ONE), GLint(GL_ZERO)));
    EXPECT_TRUE(texturingRestored());
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(LayerRender, TranslucentColourLayerBlendsBySourceAlphaThenRestores) {
    clearTo(0, 0, 1, 1);
    VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(255, 0, 0, 128), 60, 60);
    glBlendFunc(GL_ONE, GL_ZERO);  // replaced for the draw, then the default comes back
    l->visit();
    // src * 128/255 + dst * 127/255; alpha likewise.
    EXPECT_TRUE(vxPixelNear(30, 30, VXRGBA{128, 0, 127, 191}, 2));
    EXPECT_TRUE(vxPixelNear(70, 30, VXRGBA{0, 0, 255, 255}, 0));
    EXPECT_EQ(blendState(), std::make_pair(GLint(GL_ONE), GLint(GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_TRUE(texturingRestored());

    l->setOpacity(0);  // fully transparent: nothing shows
    clearTo(0, 0, 1, 1);
    l->visit();
    EXPECT_TRUE(vxPixelNear(30, 30, VXRGBA{0, 0, 255, 255}, 0));
}

TEST_F(LayerRender, CustomBlendIsUsedWhateverTheOpacityThenTheDefaultReturns) {
    for (uint8_t opacity : {uint8_t(255), uint8_t(128)}) {
        clearTo(0, 0, 1, 1);
        VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(255, 0, 0, opacity), 60, 60);
        l->setBlendFunc(vxBlendFunc{GL_ONE, GL_ONE});  // additive, alpha ignored
        glBlendFunc(GL_ZERO, GL_ONE);
        l->visit();
        EXPECT_TRUE(vxPixelNear(30, 30, VXRGBA{255, 0, 255, 255}, 0)) << int(opacity);
        EXPECT_EQ(blendState(), std::make_pair(GLint(GL_ONE), GLint(GL_ONE_MINUS_SRC_ALPHA))) << int(opacity);
        EXPECT_TRUE(texturingRestored());
    }
}

TEST_F(LayerRender, ColourLayerAtContentScaleTwo) {
    VXScaleGuard scale(2.0f);
    VXLayerColor* l = VXLayerColor::layerWithColor(vxc4(0, 255, 0, 255), 100, 50);
    l->visit();
    EXPECT_TRUE(vxRegionIs(0, 0, 200, 100, VXRGBA{0, 255, 0, 255}, 0));
    EXPECT_TRUE(vxPixelNear(200, 50, kClear, 0));
    EXPECT_TRUE(vxPixelNear(100, 100, kClear, 0));
}

TEST_F(LayerRender, GradientCornersRunFromStartToEnd) {
    VXLayerGradient* g = VXLayerGradient::layerWithColor(vxc4(255, 0, 0, 255), vxc4(0, 0, 255, 255));
    g->setContentSize(CGSizeMake(static_cast<float>(width()), static_cast<float>(height())));
    g->visit();
    const int w = width(), h = height();
    // Start at the top, end at the bottom; the pure colours reach the edges.
    EXPECT_TRUE(vxPixelNear(0, h - 1, VXRGBA{254, 0, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(w - 1, h - 1, VXRGBA{254, 0, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(0, 0, VXRGBA{0, 0, 254, 255}, 3));
    EXPECT_TRUE(vxPixelNear(w - 1, 0, VXRGBA{0, 0, 254, 255}, 3));
    EXPECT_TRUE(vxPixelNear(w / 2, h / 2, VXRGBA{127, 0, 127, 255}, 3));
    // Rows are uniform: the colour changes along the vector only.
    EXPECT_TRUE(vxColorNear(vxPixelAt(10, h / 4), vxPixelAt(w - 10, h / 4), 1));

    g->setVector(CGPointMake(1, 1));
    g->visit();
    EXPECT_TRUE(vxPixelNear(0, 0, VXRGBA{254, 0, 0, 255}, 3));
    EXPECT_TRUE(vxPixelNear(w - 1, h - 1, VXRGBA{0, 0, 254, 255}, 3));
    EXPECT_TRUE(vxPixelNear(w - 1, 0, VXRGBA{127, 0, 127, 255}, 3));
    EXPECT_TRUE(vxPixelNear(0, h - 1, VXRGBA{127, 0, 127, 255}, 3));
    EXPECT_EQ(blendState(), std::make_pair(GLint(GL_ONE), GLint(GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_TRUE(texturingRestored());
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(LayerRender, TranslucentGradientFadesOut) {
    // White at the top fading to nothing at the bottom, layer opacity 128:
    // drawn by source alpha, so the top is half white and the bottom clear.
    VXLayerGradient* g = VXLayerGradient::layerWithColor(vxc4(255, 255, 255, 255), vxc4(0, 0, 0, 0));
    g->setContentSize(CGSizeMake(static_cast<float>(width()), static_cast<float>(height())));
    g->setOpacity(128);
    g->visit();
    const int h = height();
    VXRGBA top = vxPixelAt(5, h - 1);
    EXPECT_TRUE(vxColorNear(top, VXRGBA{127, 127, 127, 63}, 3)) << top;
    EXPECT_TRUE(vxPixelNear(5, 0, kClear, 1));
    EXPECT_EQ(blendState(), std::make_pair(GLint(GL_ONE), GLint(GL_ONE_MINUS_SRC_ALPHA)));
}

}  // namespace
