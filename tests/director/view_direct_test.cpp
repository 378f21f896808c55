// The view drawn straight into its window's surface, as it is on screen:
// frame buffer 0 of the view's context stands for the colour render buffer,
// binding the view's frame buffer binds it, and presenting swaps. The
// offscreen driver's surface stands in for the window's (the test seam
// vxp::setDirectDrawingForTesting); a window with retained backing and a
// frame drawn into the view's own frame-buffer object still go through the
// copy.
#include <gtest/gtest.h>

#include <cstring>

#include "VXConfiguration.h"
#include "directorFixture.h"
#include "GL/vxFrameBuffer.h"

namespace {

constexpr VXRGBA kRed{255, 0, 0, 255};
constexpr VXRGBA kBlue{0, 0, 255, 255};
constexpr VXRGBA kBlack{0, 0, 0, 255};

class ViewDirectTest : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        vxp::setDirectDrawingForTesting(true);
    }
    void TearDown() override {
        vxp::setDirectDrawingForTesting(false);
        DirectorFixture::TearDown();
    }
    static void runScene(VXDirectorIOS* d, VXNode* node) {
        VXScene* scene = VXScene::node();
        if (node) scene->addChild(node);
        d->runWithScene(scene);
        d->drawScene();
    }
    static GLint bound() {
        GLint fb = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
        return fb;
    }
    static std::string lastPath() { return vxp::lastPresentSteps().path; }
};

TEST_F(ViewDirectTest, TheFrameIsDrawnIntoTheWindowAndReadThroughTheViewsFrameBuffer) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(120, 80));
    ASSERT_NE(view, nullptr);
    auto* renderer = static_cast<ES1Renderer*>(view->renderer());
    ASSERT_TRUE(renderer->drawsIntoWindow());
    EXPECT_EQ(view->context()->windowFramebuffer(), renderer->defaultFrameBuffer());
    // The view's frame and render buffers are there as ever; the window's
    // surface is what is bound.
    EXPECT_NE(renderer->defaultFrameBuffer(), 0u);
    EXPECT_EQ(view->surfaceSize().width, 120.0f);
    EXPECT_EQ(bound(), 0);

    runScene(d, DirFillNode::fill(CGRectMake(10, 20, 30, 40), kRed));
    EXPECT_EQ(lastPath(), "direct");
    EXPECT_FALSE(logs.contains("Failed to swap"));

    bindViewFramebuffer(view);
    EXPECT_EQ(bound(), 0);
    // Asked for, the window's frame buffer goes by the view's name.
    EXPECT_EQ(vxBoundFrameBuffer(), static_cast<GLint>(renderer->defaultFrameBuffer()));
    EXPECT_TRUE(vxRegionIs(10, 20, 30, 40, kRed));
    EXPECT_TRUE(vxPixelNear(5, 5, kBlack));
    EXPECT_EQ(vxCountPixels(0, 0, 120, 80, kRed), 30 * 40);

    // Drawing into a texture and back returns to the window.
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    {
        vxTextureFrameBuffer fb;
        ASSERT_TRUE(fb.attach(tex));
        fb.begin();
        EXPECT_EQ(bound(), static_cast<GLint>(fb.name()));
        fb.end();
        EXPECT_EQ(bound(), 0);
    }
    glDeleteTextures(1, &tex);
    d->drawScene();
    EXPECT_EQ(lastPath(), "direct");
    EXPECT_TRUE(vxRegionIs(10, 20, 30, 40, kRed));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(ViewDirectTest, ResizingKeepsDrawingIntoTheWindowAndTheDepthBufferIsTheWindows) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(64, 64), kEAGLColorFormatRGBA8, GL_DEPTH_COMPONENT16_OES);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->window()->depthBits(), 16);
    auto* renderer = static_cast<ES1Renderer*>(view->renderer());
    ASSERT_TRUE(renderer->drawsIntoWindow());
    // Drawing into the window, the renderer's resize still makes and
    // attaches a depth render buffer of its own.
    EXPECT_NE(renderer->depthBuffer(), 0u);
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 16);

    runScene(d, DirFillNode::fill(CGRectMake(0, 0, 32, 32), kBlue));
    ASSERT_TRUE(VXConfiguration::sharedConfiguration()->supportsDiscardFramebuffer());
    EXPECT_EQ(view->lastDiscardCount(), 1);
    EXPECT_TRUE(vxNoGLError());  // the window's depth buffer goes by its own name
    EXPECT_TRUE(vxPixelNear(16, 16, kBlue));

    // A new layout goes through the view's frame buffer and comes back to
    // the window.
    EXPECT_TRUE(renderer->resizeFromLayer(view->window()));
    EXPECT_EQ(bound(), 0);
    d->drawScene();
    EXPECT_EQ(lastPath(), "direct");
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(ViewDirectTest, RetainedBackingAndAFrameInTheViewsOwnFrameBufferAreCopied) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();

    // Retained backing: the render buffer keeps the frame, the copy shows it.
    EAGLView* kept = EAGLView::viewWithFrame(CGRectMake(0, 0, 48, 32), kEAGLColorFormatRGBA8, 0, true, nullptr,
                                             false, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->window()->drawsIntoSurface());
    d->setOpenGLView(kept);
    d->setProjection(VXProjection2D);
    kept->window()->layoutIfNeeded();
    EXPECT_FALSE(static_cast<ES1Renderer*>(kept->renderer())->drawsIntoWindow());
    EXPECT_EQ(bound(), static_cast<GLint>(kept->renderer()->defaultFrameBuffer()));
    runScene(d, DirFillNode::fill(CGRectMake(0, 0, 10, 10), kRed));
    EXPECT_EQ(lastPath(), "in place");
    bindViewFramebuffer(kept);
    EXPECT_TRUE(vxPixelNear(5, 5, kRed));

    // A window drawn into directly, but the frame drawn into the view's own
    // frame-buffer object: presenting copies it over the window.
    resetShared();
    d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(48, 32));
    ASSERT_NE(view, nullptr);
    view->context()->setWindowFramebuffer(0);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
    EXPECT_NE(bound(), 0);
    runScene(d, DirFillNode::fill(CGRectMake(0, 0, 10, 10), kBlue));
    EXPECT_EQ(lastPath(), "in place");
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    EXPECT_TRUE(vxPixelNear(5, 5, kBlue));
    EXPECT_TRUE(vxPixelNear(30, 20, kBlack));
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
