// The OpenGL ES view and its renderer with the phone director, on the real
// offscreen context: colour formats, layout (surface size, projection, one
// frame drawn at once), present (pixels readable, discards, the GL error
// line), multisampling refused by the implementation, touches, the GL
// objects deleted in the renderer's own context, high-resolution rendering,
// orientations and their conversions, and the projections.
#include <gtest/gtest.h>

#include <cmath>

#include "vxDevice.h"
#include "vxWindow.h"
#include "VXConfiguration.h"
#include "VXTexture2D.h"
#include "vxImage.h"
#include "VXTextureCache.h"
#include "Support/vxCoder.h"
#include "Platforms/Linux/VXTouchDispatcher.h"
#include "directorFixture.h"

namespace {

constexpr VXRGBA kRed{255, 0, 0, 255};
constexpr VXRGBA kBlack{0, 0, 0, 255};

// The helpers are static and keep no state of their own. The ones that read GL answer for whatever
// is bound or loaded at that moment, so a test has to bind the buffer or set the matrix first.
class ViewTest : public DirectorFixture {
protected:
    // A running scene holding `node`, drawn once.
    static void runScene(VXDirectorIOS* d, VXNode* node) {
        // A null node gives an empty scene; the tests that end the director use that just to have
        // something running before end().
        VXScene* scene = VXScene::node();
        if (node) scene->addChild(node);
        d->runWithScene(scene);
        d->drawScene();
    }
    // Reads the render buffer now bound to GL_RENDERBUFFER_OES, so callers bind the one they mean
    // first. GL writes nothing on a failed query, so -1 comes back, which matches no expected
    // size.
    static GLint renderbufferParameter(GLenum p) {
        GLint v = -1;
        glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, p, &v);
        return v;
    }
    // Maps an engine point through the current model-view matrix.
    static CGPoint throughModelview(CGPoint p) {
        // GL matrices are stored by columns: m[0] and m[4] weigh x and y for the new x, m[1] and
        // m[5] for the new y, and m[12] and m[13] are the translation. The point is taken at z = 0
        // and w is ignored, which holds for the rotations and translations tested here.
        VXMatrix4 m = vxModelviewMatrix();
        return CGPointMake(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
    }
};

// A view that says when it is gone.
class TrackedView : public EAGLView {
public:
    // The view comes back autoreleased, so a test that wants to see it go needs a pool of its own
    // around the call. The bool is written from the destructor and therefore has to outlive the
    // view.
    static TrackedView* make(CGSize size, bool* gone) {
        return vxNewAutoreleased<TrackedView>([&](TrackedView* v) {
            // Set before the initialiser runs, so that the destructor can report however the
            // initialiser comes out.
            v->gone = gone;
            return v->initWithFrame(CGRectMake(0, 0, size.width, size.height), kEAGLColorFormatRGBA8);
        });
    }
    bool* gone = nullptr;

protected:
    ~TrackedView() override {
        if (gone) *gone = true;
    }
};

// Records what reaches the view's touch delegate.
class RecordingTouchDelegate : public EAGLTouchDelegate {
public:
    void touchesBegan(const VXTouchSet& t, const VXTouchEvent*) override { note("began", t); }
    void touchesMoved(const VXTouchSet& t, const VXTouchEvent*) override { note("moved", t); }
    void touchesEnded(const VXTouchSet& t, const VXTouchEvent*) override { note("ended", t); }
    void touchesCancelled(const VXTouchSet& t, const VXTouchEvent*) override { note("cancelled", t); }
    // All four callbacks end here. A set without touches is still logged but leaves the last
    // location as it was, while the pool check is made afresh each time and so tells of the latest
    // callback.
    void note(const char* what, const VXTouchSet& t) {
        log.push_back(what);
        if (VXTouch* touch = t.anyObject()) last = touch->locationInView();
        // True when some pool other than the test's own is the current one during the callback,
        // which means the view opened one around the delivery.
        pooled = VXAutoreleasePool::currentPool() != outer;
    }
    VXDirectorLog log;
    vxp::Point last;
    // Must be set to the test's current pool before touches are delivered; left null, any pool at
    // all would count as a new one.
    VXAutoreleasePool* outer = nullptr;
    bool pooled = false;
};

// A multi-touch delegate of the dispatcher that converts its touches into
// a node's space.
class TouchLayerProbe : public VXObject, public VXStandardTouchDelegate {
public:
    // Asks for began touches alone, matching the one touch callback overridden here.
    VXTouchSelectorMask standardTouchSelectors() override { return VXTouchSelectorBeganBit; }
    void vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent*) override {
        // Without a node the probe merely counts; the test of ending the director uses it that
        // way, as a delegate to be removed.
        if (node && touches.anyObject()) {
            inNode = node->convertTouchToNodeSpace(touches.anyObject());
            inNodeAR = node->convertTouchToNodeSpaceAR(touches.anyObject());
        }
        ++began;
    }
    // A plain pointer that this class neither retains nor releases: the node has to live as long
    // as touches may arrive.
    VXNode* node = nullptr;
    CGPoint inNode, inNodeAR;
    int began = 0;
};

// A custom projection.
class ProjectionProbe : public VXObject, public VXProjectionProtocol {
public:
    // Counts and deliberately loads no matrix, so a test can tell that the director itself left
    // the matrices alone under a custom projection.
    void updateProjection() override { ++calls; }
    int calls = 0;
};


// ---------------------------------------------------------------------------
// Creation, formats

TEST_F(ViewTest, TheColourFormatNameChoosesTheRenderBuffersFormat) {
    VXLogCapture quiet;
    // The last two fields are bits per channel as GL reports them: 565 has 5 bits of red and no
    // alpha. A name that is not known falls back to the 8-bit format instead of failing.
    struct Case {
        std::string name;
        GLenum internal;
        GLint red, alpha;
    } cases[] = {
        {kEAGLColorFormatRGB565, GL_RGB565_OES, 5, 0},
        {kEAGLColorFormatRGBA8, GL_RGBA8_OES, 8, 8},
        {"SomeOtherFormat", GL_RGBA8_OES, 8, 8},
    };
    for (const auto& c : cases) {
        // A pool for each case lets its autoreleased view go before the next case makes another
        // context.
        VXAutoreleasePool pool;
        EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 64, 32), c.name);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_EQ(view->pixelFormat(), c.name);
        EXPECT_EQ(view->convertPixelFormat(c.name), c.internal);
        EXPECT_EQ(static_cast<ES1Renderer*>(view->renderer())->pixelFormat(), c.internal);
        // The renderer's context is current after the set-up.
        EXPECT_TRUE(view->context()->isCurrent());
        // The size queries below read the bound render buffer, so the view's colour buffer is
        // bound by name first.
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, view->renderer()->colorRenderBuffer());
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_RED_SIZE_OES), c.red) << c.name;
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_ALPHA_SIZE_OES), c.alpha) << c.name;
        EXPECT_EQ(view->depthFormat(), 0u);
        EXPECT_FALSE(view->multiSampling());
        EXPECT_TRUE(vxNoGLError());
    }
    // The default is 16-bit.
    VXAutoreleasePool pool;
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 64, 32));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pixelFormat(), "EAGLColorFormat565");
    // The size is 0x0 although the frame is 64 x 32: for a view made from a frame the surface size
    // is recorded by the first layout, and none has run here.
    EXPECT_EQ(view->description(), vxFormat("<EAGLView = %08X | size = 0x0>", vxAddr(view)));
    EXPECT_EQ(static_cast<ES1Renderer*>(view->renderer())->description(),
              vxFormat("<ES1Renderer = %08X | size = 0x0>", vxAddr(static_cast<ES1Renderer*>(view->renderer()))));
}

// A view from an interface file: its frame from the coder, the defaults of
// the plain frame (16-bit colour, no depth, no retained backing, no
// multisampling), and the surface size its bounds' size from the start.
TEST_F(ViewTest, AViewFromACoderTakesItsFrameFromItAndTheDefaults) {
    VXLogCapture quiet;
    // Makes the object and runs initWithCoder on it, handing it back autoreleased into the pool
    // that is current at the call. The coder may be null.
    auto fromCoder = [](VXCoder* coder) {
        return vxNewAutoreleased<EAGLView>([coder](EAGLView* v) { return v->initWithCoder(coder); });
    };
    VXCoder coder;
    // The frame is the only value put into the coder, so the format, depth, backing and
    // multisampling checked below can come from nothing but the defaults.
    coder.encodeCGRect(CGRectMake(0, 0, 200, 100), EAGLView::kCoderFrameKey);
    EAGLView* view = fromCoder(&coder);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pixelFormat(), "EAGLColorFormat565");
    EXPECT_EQ(view->depthFormat(), 0u);
    EXPECT_FALSE(view->preserveBackbuffer());
    EXPECT_FALSE(view->multiSampling());
    EXPECT_TRUE(CGRectEqualToRect(view->frame(), CGRectMake(0, 0, 200, 100)));
    EXPECT_TRUE(CGRectEqualToRect(view->bounds(), CGRectMake(0, 0, 200, 100)));
    // Recorded before any layout, unlike a view made from a frame.
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(200, 100)));
    EXPECT_TRUE(view->context()->isCurrent());
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, view->renderer()->colorRenderBuffer());
    EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_RED_SIZE_OES), 5);

    // It draws like any view.
    auto* d = VXDirectorIOS::sharedDirector();
    // Attach, choose the projection, lay out, then draw: the layout gives the render buffer its
    // storage, so it has to come before a frame whose pixels are read back.
    d->setOpenGLView(view);
    d->setProjection(VXProjection2D);
    view->window()->layoutIfNeeded();
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(200, 100)));
    runScene(d, DirFillNode::fill(CGRectMake(8, 8, 16, 8), kRed));
    bindViewFramebuffer(view);
    // In 16-bit colour one step of red is 255 / 31, about 8, so the comparison allows a difference
    // of 8. The point lies inside the filled area, x 8 to 24 and y 8 to 16; the next one lies well
    // outside it.
    EXPECT_TRUE(vxPixelNear(16, 12, kRed, 8));
    EXPECT_TRUE(vxPixelNear(100, 60, kBlack, 8));

    // A coder without a frame, or none: the empty frame, which the window
    // takes as the screen's size.
    const vxp::Rect screen = vxp::screenBounds();
    VXCoder empty;
    // The cast gives both list entries the type VXCoder*. With a bare nullptr the braces would
    // hold two different types and the loop would not compile.
    for (VXCoder* c : {&empty, static_cast<VXCoder*>(nullptr)}) {
        VXAutoreleasePool pool;
        EAGLView* whole = fromCoder(c);
        ASSERT_NE(whole, nullptr);
        EXPECT_TRUE(CGSizeEqualToSize(whole->surfaceSize(), CGSizeMake(screen.size.width, screen.size.height)));
        EXPECT_EQ(whole->pixelFormat(), "EAGLColorFormat565");
    }
}

TEST_F(ViewTest, AMultisamplingRequestIsLoggedAndTheViewDrawsWithoutIt) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    // The last two arguments ask for multisampling with 4 samples. The request does not make
    // creation fail: the view is still returned, and the checks below show it in its plain form.
    EAGLView* view =
        EAGLView::viewWithFrame(CGRectMake(0, 0, 64, 32), kEAGLColorFormatRGBA8, 0, false, nullptr, true, 4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(logs.count("vexel: multisampling is not offered by this OpenGL ES implementation; drawing without it"),
              1u);
    EXPECT_FALSE(view->multiSampling());
    // Zero is GL's name for no object, so no multisampling frame buffer was made that present
    // would have to resolve from.
    EXPECT_EQ(view->renderer()->msaaFrameBuffer(), 0u);
    d->setOpenGLView(view);
    d->setProjection(VXProjection2D);
    view->window()->layoutIfNeeded();
    runScene(d, DirFillNode::fill(CGRectMake(8, 8, 16, 8), kRed));
    bindViewFramebuffer(view);
    EXPECT_TRUE(vxPixelNear(16, 12, kRed));
    EXPECT_FALSE(logs.contains("Failed to swap"));
}

TEST_F(ViewTest, TheSamplesUsedAreTheSmallerOfTheLimitAndTheRequest) {
    // The limit is signed and the request unsigned, so a negative limit has to become 0 before the
    // two are compared. Read as unsigned, -1 would be 4294967295 and the request of 4 would win,
    // where the table expects 0. A request of 0 gives 0 however high the limit.
    struct Case {
        int32_t limit;
        uint32_t requested, used;
    } cases[] = {{4, 16, 4}, {4, 2, 2}, {0, 4, 0}, {-1, 4, 0}, {8, 0, 0}};
    for (const auto& c : cases) EXPECT_EQ(ES1Renderer::samplesFor(c.limit, c.requested), c.used) << c.limit;
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(ViewTest, TheFirstLayoutRecordsTheSizeOfThatLayoutAndDrawsOneFrame) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 480, 320), kEAGLColorFormatRGBA8);
    ASSERT_NE(view, nullptr);
    d->setOpenGLView(view);
    // Attaching the view does not lay it out: the surface size is still zero and the window still
    // waits for its layout. The director's own sizes do not wait for it.
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeZero));
    ASSERT_TRUE(view->window()->needsLayout());
    // Taken before the layout, so that the later checks count the frames drawn by layouts whatever
    // the counter stood at.
    uint32_t frames = d->totalFrames();

    view->window()->layoutIfNeeded();
    EXPECT_EQ(logs.count("vexel: surface size: 480x320"), 1u);
    // Read after the resize: this layout's size, not the previous one's.
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(480, 320)));
    EXPECT_TRUE(CGSizeEqualToSize(view->renderer()->backingSize(), CGSizeMake(480, 320)));
    EXPECT_EQ(d->totalFrames(), frames + 1);
    EXPECT_EQ(static_cast<ES1Renderer*>(view->renderer())->description(),
              vxFormat("<ES1Renderer = %08X | size = 480x320>", vxAddr(static_cast<ES1Renderer*>(view->renderer()))));

    // A new scale: the next layout resizes at once.
    view->setContentScaleFactor(2.0f);
    // Changing the scale only marks the window. The storage changes and the second frame is drawn
    // in layoutIfNeeded, so the old surface size would still be read between the two calls.
    ASSERT_TRUE(view->window()->needsLayout());
    view->window()->layoutIfNeeded();
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(960, 640)));
    EXPECT_EQ(d->totalFrames(), frames + 2);
    // Asks GL itself for the storage: 480 x 320 points at scale 2 must be 960 x 640 pixels, not
    // merely be recorded as such by the view.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, view->renderer()->colorRenderBuffer());
    EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_WIDTH_OES), 960);
    EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_HEIGHT_OES), 640);
    // The surface has 960 pixels for 480 points, so coordinates double: (10, 20) becomes (20, 40).
    // For a rectangle both the origin and the size are scaled.
    CGPoint p = view->convertPointFromViewToSurface(CGPointMake(10, 20));
    EXPECT_TRUE(CGPointEqualToPoint(p, CGPointMake(20, 40)));
    CGRect r = view->convertRectFromViewToSurface(CGRectMake(10, 20, 30, 40));
    EXPECT_TRUE(CGRectEqualToRect(r, CGRectMake(20, 40, 60, 80)));
}

TEST_F(ViewTest, TheRunLoopLaysTheViewOutBeforeItIsFirstShown) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 200, 100), kEAGLColorFormatRGBA8);
    ASSERT_NE(view, nullptr);
    d->setOpenGLView(view);
    // One turn of the loop has to do the pending layout by itself, as nothing here calls
    // layoutIfNeeded. No scene has been run, so the single frame counted below is the one the
    // layout draws.
    vxp::RunLoop::main().runOnce();
    EXPECT_FALSE(view->window()->needsLayout());
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(200, 100)));
    EXPECT_EQ(d->totalFrames(), 1u);
}

// ---------------------------------------------------------------------------
// The director and its view

TEST_F(ViewTest, AttachingTheViewSetsTheSizesTheGLDefaultsAndTheTouchDispatcher) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    // Switched off first, so that finding it on after the attachment shows that attaching the view
    // did it.
    VXTouchDispatcher::sharedDispatcher()->setDispatchEvents(false);
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 320, 480), kEAGLColorFormatRGBA8);
    ASSERT_NE(view, nullptr);
    // A red clear colour is loaded so that the check for black further down passes only if
    // attaching the view sets the colour again.
    glClearColor(1, 0, 0, 1);
    d->setOpenGLView(view);
    EXPECT_EQ(d->openGLView(), view);
    EXPECT_TRUE(CGSizeEqualToSize(d->winSize(), CGSizeMake(320, 480)));
    EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), CGSizeMake(320, 480)));
    // The cast picks the dispatcher's EAGLTouchDelegate base, so that two pointers of the same
    // type are compared.
    EXPECT_EQ(view->touchDelegate(), static_cast<EAGLTouchDelegate*>(VXTouchDispatcher::sharedDispatcher()));
    EXPECT_TRUE(VXTouchDispatcher::sharedDispatcher()->dispatchEvents());
    EXPECT_EQ(VXTextureCache::viewGLContext(), view->context());

    // GL defaults: premultiplied blending, depth test, black.
    GLint src = 0, dst = 0, func = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(func, GL_LEQUAL);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    // Both are turned off by hand to leave a mark: if attaching the same view ran the set-up
    // again, blending would come back on.
    d->setAlphaBlending(false);
    d->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    // The same view again changes nothing: the defaults are not set again.
    d->setOpenGLView(view);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Another view replaces it; a missing one is refused.
    EAGLView* other = EAGLView::viewWithFrame(CGRectMake(0, 0, 100, 50), kEAGLColorFormatRGBA8);
    d->setOpenGLView(other);
    EXPECT_EQ(d->openGLView(), other);
    EXPECT_TRUE(CGSizeEqualToSize(d->winSize(), CGSizeMake(100, 50)));
    // The refusal is an assertion raised before anything is changed, so the view attached earlier
    // stays in place, as the next check shows.
    EXPECT_VXASSERT(d->setOpenGLView(nullptr), "OpenGLView must be non-nil");
    EXPECT_EQ(d->openGLView(), other);
}

TEST_F(ViewTest, EndingReleasesTheViewAndRemovesEveryTouchDelegate) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    // Declared outside the pool's block, because the view's destructor writes to it as late as the
    // end of the director.
    bool gone = false;
    {
        // When this pool drains, the reference from the creation goes and the view lives on
        // through the director alone.
        VXAutoreleasePool pool;
        TrackedView* view = TrackedView::make(CGSizeMake(100, 50), &gone);
        ASSERT_NE(view, nullptr);
        d->setOpenGLView(view);
    }
    EXPECT_FALSE(gone);  // the director holds it
    auto* probe = new TouchLayerProbe();
    VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(probe, 0);
    // The test gives up its own reference here and does not use the probe again; after this it
    // reads nothing but the number of handlers.
    probe->release();
    EXPECT_EQ(VXTouchDispatcher::sharedDispatcher()->standardHandlers()->count(), 1u);
    runScene(d, nullptr);
    {
        // Objects that end() merely autoreleases are freed when this pool drains, so the flag is
        // read after the block and not inside it.
        VXAutoreleasePool pool;
        d->end();
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(d->openGLView(), nullptr);
    EXPECT_EQ(VXTouchDispatcher::sharedDispatcher()->standardHandlers()->count(), 0u);
    EXPECT_EQ(VXTextureCache::viewGLContext(), nullptr);
    // Ending empties the shared director but does not replace it: the same object is handed out
    // afterwards and can be given a new view.
    EXPECT_EQ(VXDirector::sharedDirector(), d);
}

TEST_F(ViewTest, PurgingDropsUnusedTexturesAndEndingEmptiesTheTextureCache) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(64, 64));
    ASSERT_NE(view, nullptr);
    // Four bytes for each of 4 x 4 pixels, 64 in all. Their content does not matter, since the
    // test looks only at who holds the textures.
    const uint8_t pixels[4 * 4 * 4] = {};
    auto image = vxp::Image::imageWithPixels(pixels, 4, 4, 0, vxp::ImageAlpha::Straight);
    ASSERT_NE(image, nullptr);
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    VXTexture2D* kept = cache->addCGImage(image.get(), "kept");
    ASSERT_NE(kept, nullptr);
    // This extra reference is what sets the two textures apart: purging keeps a texture that
    // somebody besides the cache still holds.
    kept->retain();
    ASSERT_NE(cache->addCGImage(image.get(), "unused"), nullptr);
    // References still waiting in the autorelease pool would make the unused texture look held, so
    // they have to go before the purge.
    drain();
    ASSERT_EQ(cache->count(), 2u);

    d->purgeCachedData();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_NE(cache->textureForKey("kept"), nullptr);

    runScene(d, nullptr);
    {
        VXAutoreleasePool pool;
        d->end();
    }
    // Purging spared the kept texture, but ending drops the whole cache, whether or not a texture
    // is in use elsewhere.
    EXPECT_EQ(VXTextureCache::sharedTextureCache()->count(), 0u);
    // The one reference left is the test's own, so the texture outlives the cache and is freed by
    // the release below.
    EXPECT_EQ(kept->retainCount(), 1u);  // the cache let it go
    kept->release();
}

// ---------------------------------------------------------------------------
// Present

TEST_F(ViewTest, PresentShowsTheFrameAndLeavesItsPixelsReadable) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(120, 80));
    ASSERT_NE(view, nullptr);
    view->window()->show();
    runScene(d, DirFillNode::fill(CGRectMake(10, 20, 30, 40), kRed));
    EXPECT_FALSE(logs.contains("Failed to swap"));
    // The presented frame is still in the render buffer.
    bindViewFramebuffer(view);
    EXPECT_TRUE(vxRegionIs(10, 20, 30, 40, kRed));
    EXPECT_TRUE(vxPixelNear(5, 5, kBlack));
    EXPECT_TRUE(vxPixelNear(45, 30, kBlack));
    // The region check covers the rectangle and this one the whole surface: exactly 1200 red
    // pixels in all means that none was drawn outside it.
    EXPECT_EQ(vxCountPixels(0, 0, 120, 80, kRed), 30 * 40);
    // Nothing to discard without depth and without multisampling.
    EXPECT_EQ(view->lastDiscardCount(), 0);
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(ViewTest, WithADepthBufferPresentDiscardsOnlyTheDepth) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(64, 64), kEAGLColorFormatRGBA8, GL_DEPTH_COMPONENT16_OES);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(static_cast<ES1Renderer*>(view->renderer())->depthBuffer(), 0u);
    runScene(d, DirFillNode::fill(CGRectMake(0, 0, 32, 32), kRed));
    // A precondition for the count below: without the discard extension there would be nothing to
    // count.
    ASSERT_TRUE(VXConfiguration::sharedConfiguration()->supportsDiscardFramebuffer());
    // One attachment, the depth. The colour buffer must not be among the discarded ones, because
    // its pixels are read back just after.
    EXPECT_EQ(view->lastDiscardCount(), 1);
    bindViewFramebuffer(view);
    EXPECT_TRUE(vxPixelNear(16, 16, kRed));
    // Discarding gives up the contents and not the attachments, so the frame buffer must still be
    // complete and ready for the next frame.
    EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
}

TEST_F(ViewTest, GLErrorsArePrintedAfterResizeAndPresent) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(64, 64));
    ASSERT_NE(view, nullptr);
    // GL holds an error until it is read. One left over from the set-up would be reported in place
    // of the one provoked below.
    ASSERT_TRUE(vxNoGLError());

    testing::internal::CaptureStdout();
    glEnable(0x7FFF);  // GL_INVALID_ENUM
    view->swapBuffers();
    std::string out = testing::internal::GetCapturedStdout();
    // The line names the place where the error was noticed and not the call that caused it: the
    // bad glEnable came before swapBuffers.
    EXPECT_EQ(out, "OpenGL error 0x0500 in -[EAGLView swapBuffers]\n");

    testing::internal::CaptureStdout();
    glEnable(0x7FFF);
    // The new scale marks the window for layout, but the renderer is called directly here, so no
    // frame is drawn and no present adds a line of its own.
    view->setContentScaleFactor(2.0f);
    view->renderer()->resizeFromLayer(view->window());
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "OpenGL error 0x0500 in -[ES1Renderer resizeFromLayer:]\n");

    // Without an error nothing is printed.
    testing::internal::CaptureStdout();
    // Reading an error also clears it, so the two provoked above do not turn up again in this
    // present.
    view->swapBuffers();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A resize that cannot finish is logged and answers NO; the layout goes on
// with what it has. A present that fails is logged.
TEST_F(ViewTest, FailedResizesAndPresentsAreLogged) {
    VXLogCapture log;
    auto* d = VXDirectorIOS::sharedDirector();

    // No width: the colour buffer gets no storage, the frame buffer is
    // incomplete, and the layout still records the size and draws.
    EAGLView* empty = attachView(d, CGSizeMake(0, 64));
    ASSERT_NE(empty, nullptr);
    // The text stops after three hex digits of the status, so it matches whichever incomplete
    // status the driver reports, all of them of the form 0x8CDx.
    EXPECT_TRUE(log.contains("Failed to make complete framebuffer object 8cd"));
    // typeid of the dereferenced pointer gives the object's actual class, so a class derived from
    // the layer class would not pass.
    EXPECT_TRUE(typeid(*empty->window()) == EAGLView::layerClass());
    EXPECT_FALSE(empty->renderer()->resizeFromLayer(empty->window()));
    EXPECT_EQ(empty->surfaceSize().width, 0.0f);

    // No layer to take the storage from: logged; the old storage stays and
    // the frame buffer is still complete.
    EAGLView* view = attachView(d, CGSizeMake(32, 16));
    ASSERT_NE(view, nullptr);
    // Earlier messages are dropped so that the count below belongs to the call with no layer.
    log.lines.clear();
    // The answer depends on whether the frame buffer is complete at the end, not on whether new
    // storage was obtained. A caller that needs to know about the latter finds it in the log
    // alone.
    EXPECT_TRUE(view->renderer()->resizeFromLayer(nullptr));
    EXPECT_EQ(log.count("failed to call context"), 1u);
    EXPECT_EQ(view->renderer()->backingSize().width, 32.0f);

    // A present with no context current fails.
    log.lines.clear();
    // The context itself is left intact and merely stops being current, which is why makeCurrent
    // is enough for the next present to succeed.
    vxp::GLContext::clearCurrent();
    view->swapBuffers();
    EXPECT_EQ(log.count("vexel: Failed to swap renderbuffer in -[EAGLView swapBuffers]"), 1u);
    view->context()->makeCurrent();
    log.lines.clear();
    view->swapBuffers();
    EXPECT_FALSE(log.contains("Failed to swap"));
}

// ---------------------------------------------------------------------------
// Touches

TEST_F(ViewTest, TouchesGoToTheDelegateInsideAPoolAndAreDroppedWithoutOne) {
    VXLogCapture quiet;
    // Serves two ends: it holds the autoreleased view until the test is over, and it is the pool
    // the delegate compares with to see whether the view opened another.
    VXAutoreleasePool outer;
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 200, 100), kEAGLColorFormatRGBA8);
    ASSERT_NE(view, nullptr);
    vxp::Window* w = view->window();
    // No delegate yet: dropped.
    vxp::deliverMouseEvent(w, vxp::MouseAction::Press, vxp::Point{10, 10}, vxp::MouseDelivery::Now);
    vxp::deliverMouseEvent(w, vxp::MouseAction::Release, vxp::Point{10, 10}, vxp::MouseDelivery::Now);

    RecordingTouchDelegate delegate;
    delegate.outer = &outer;
    view->setTouchDelegate(&delegate);
    EXPECT_EQ(view->touchDelegate(), &delegate);
    // Delivered at once and not queued, so the log can be read straight after the calls.
    vxp::deliverMouseEvent(w, vxp::MouseAction::Press, vxp::Point{30, 40}, vxp::MouseDelivery::Now);
    vxp::deliverMouseEvent(w, vxp::MouseAction::Release, vxp::Point{50, 60}, vxp::MouseDelivery::Now);
    // The release is 20 units away from the press in both directions, yet no moved callback comes
    // of it: a press gives began and a release gives ended.
    EXPECT_EQ(vxJoinLog(delegate.log), "began ended");
    // Window units to view points (equal here), in single precision.
    EXPECT_FLOAT_EQ(delegate.last.x, 50.0f);
    EXPECT_FLOAT_EQ(delegate.last.y, 60.0f);
    EXPECT_TRUE(delegate.pooled);
    // The delegate is a local declared after the pool, so it is destroyed before the pool lets the
    // view go. Detaching it keeps the view from holding a pointer to a dead object in between.
    view->setTouchDelegate(nullptr);
}

TEST_F(ViewTest, ATouchReachesTheDispatchersDelegatesAndConvertsIntoNodeSpace) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(200, 100));
    ASSERT_NE(view, nullptr);
    // The node has no parent, so its own position and anchor are the whole of its transform. With
    // the anchor in the middle of 20 x 10 and set at (50, 30), its lower left corner is at (40,
    // 25).
    VXNode* node = VXNode::node();
    node->setContentSize(CGSizeMake(20, 10));
    node->setAnchorPoint(CGPointMake(0.5f, 0.5f));
    node->setPosition(CGPointMake(50, 30));  // the anchor, in the parent
    auto* probe = new TouchLayerProbe();
    probe->node = node;
    VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(probe, 0);
    vxp::Window* w = view->window();
    // View (45, 75) is engine (45, 25): node space (45 - 40, 25 - 25).
    vxp::deliverMouseEvent(w, vxp::MouseAction::Press, vxp::Point{45, 75}, vxp::MouseDelivery::Now);
    EXPECT_EQ(probe->began, 1);
    EXPECT_NEAR(probe->inNode.x, 5.0f, 1e-4f);
    EXPECT_NEAR(probe->inNode.y, 0.0f, 1e-4f);
    // The AR form measures from the anchor and not from the corner. The anchor is at (10, 5)
    // within the node, so (5, 0) becomes (-5, -5).
    EXPECT_NEAR(probe->inNodeAR.x, -5.0f, 1e-4f);
    EXPECT_NEAR(probe->inNodeAR.y, -5.0f, 1e-4f);
    // And back into the window: engine (50, 30) is view (50, 70).
    CGPoint win = node->convertToWindowSpace(CGPointMake(10, 5));
    EXPECT_TRUE(CGPointEqualToPoint(win, CGPointMake(50, 70)));
    vxp::deliverMouseEvent(w, vxp::MouseAction::Release, vxp::Point{45, 75}, vxp::MouseDelivery::Now);
    // Removed before the last release: the dispatcher is shared, and a probe left in it would go
    // on receiving touches with a pointer to a node that may be gone.
    VXTouchDispatcher::sharedDispatcher()->removeDelegate(probe);
    probe->release();
}

// ---------------------------------------------------------------------------
// The renderer's GL objects

TEST_F(ViewTest, TheRendererDeletesItsObjectsInItsOwnContextAndGivesBackTheCurrentOne) {
    VXLogCapture quiet;
    bool gone = false;
    TrackedView* first = nullptr;
    {
        VXAutoreleasePool pool;
        first = TrackedView::make(CGSizeMake(64, 64), &gone);
        ASSERT_NE(first, nullptr);
        // Holds the view past the end of the pool, so that the test decides when it dies: at the
        // release below, while the other view's context is current.
        first->retain();
    }
    EAGLView* second = EAGLView::viewWithFrame(CGRectMake(0, 0, 64, 64), kEAGLColorFormatRGBA8);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->context()->isCurrent());
    // Equal names are what gives the test its force. If the first renderer deleted its objects
    // while the second context was current, the delete calls would hit the second view's objects
    // of the same names.
    GLuint secondFramebuffer = second->renderer()->defaultFrameBuffer();
    GLuint secondColor = second->renderer()->colorRenderBuffer();
    // Separate contexts: the names may well be equal.
    EXPECT_EQ(first->renderer()->defaultFrameBuffer(), secondFramebuffer);

    first->release();
    ASSERT_TRUE(gone);
    // The second context is current again and its objects are intact.
    EXPECT_EQ(vxp::GLContext::current(), second->context());
    // A deleted name, bound again, would be a new frame buffer without
    // attachments.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, secondFramebuffer);
    EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
    // Had the name been deleted, binding it would make a new render buffer without storage, and
    // the width would be 0 instead of 64.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, secondColor);
    EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_WIDTH_OES), 64);
    // Clears through plain GL calls, without the director, to show that the surviving frame buffer
    // can be drawn into as well as queried.
    glViewport(0, 0, 64, 64);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(vxPixelNear(32, 32, kRed));
    EXPECT_TRUE(vxNoGLError());
}

TEST_F(ViewTest, TheLastViewGoneLeavesNoContextCurrent) {
    VXLogCapture quiet;
    {
        VXAutoreleasePool pool;
        EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 64, 64), kEAGLColorFormatRGBA8);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->context()->isCurrent());
    }
    // Has to come after the block: the view is autoreleased and dies when the pool drains, and its
    // context, the current one until then, goes with it.
    EXPECT_EQ(vxp::GLContext::current(), nullptr);
}

// ---------------------------------------------------------------------------
// High-resolution rendering

TEST_F(ViewTest, HighResolutionRenderingDoublesThePixelSize) {
    VXLogCapture quiet;
    // The device is chosen before anything else because enabling high resolution depends on the
    // screen having two pixels to a point.
    ASSERT_TRUE(vxp::setCurrentDevice("phone-hd"));
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(120, 80));
    ASSERT_NE(view, nullptr);
    runScene(d, DirFillNode::fill(CGRectMake(10, 10, 20, 15), kRed));
    bindViewFramebuffer(view);
    EXPECT_EQ(vxCountPixels(0, 0, 120, 80, kRed), 20 * 15);

    // Changes the factor on the director, in the global and on the view at once, but not the
    // render buffer, which keeps its old storage until the layout below.
    ASSERT_TRUE(d->enableRetinaDisplay(true));
    EXPECT_EQ(d->contentScaleFactor(), 2.0f);
    EXPECT_EQ(__vxContentScaleFactor, 2.0f);
    EXPECT_TRUE(d->isContentScaleSupported());
    EXPECT_EQ(view->contentScaleFactor(), 2.0f);
    // Points stay, pixels double.
    EXPECT_TRUE(CGSizeEqualToSize(d->winSize(), CGSizeMake(120, 80)));
    EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), CGSizeMake(240, 160)));
    // Again: at once.
    EXPECT_TRUE(d->enableRetinaDisplay(true));

    // The next layout resizes the render buffer; the same node, made at the
    // new scale, covers twice the pixels each way.
    view->window()->layoutIfNeeded();
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(240, 160)));
    VXScene* scene = VXScene::node();
    scene->addChild(DirFillNode::fill(CGRectMake(10, 10, 20, 15), kRed));
    d->replaceScene(scene);
    d->drawScene();
    bindViewFramebuffer(view);
    EXPECT_EQ(vxCountPixels(0, 0, 240, 160, kRed), 40 * 30);
    EXPECT_TRUE(vxRegionIs(20, 20, 40, 30, kRed));
    // The fill covers x 20 to 59 and y 20 to 49, so this pixel and the next are the first ones
    // outside it at two opposite corners.
    EXPECT_TRUE(vxPixelNear(19, 19, kBlack));
    EXPECT_TRUE(vxPixelNear(60, 50, kBlack));

    // Back to one pixel per point.
    EXPECT_TRUE(d->enableRetinaDisplay(false));
    // The global has to follow the director back down, since nodes made from now on are meant to
    // be one pixel to a point again.
    EXPECT_EQ(__vxContentScaleFactor, 1.0f);
    EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), CGSizeMake(120, 80)));
}

TEST_F(ViewTest, HighResolutionNeedsAScalingViewAndAScreenWithMorePixels) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    // No view yet.
    ASSERT_TRUE(vxp::setCurrentDevice("phone-hd"));
    // The screen would allow it, so the missing view is the only reason left for the refusal.
    EXPECT_FALSE(d->enableRetinaDisplay(true));
    // A screen of one pixel per point.
    ASSERT_TRUE(vxp::setCurrentDevice("phone"));
    EAGLView* view = attachView(d, CGSizeMake(64, 64));
    ASSERT_NE(view, nullptr);
    // Here the view is there and could scale, but the screen has nothing to gain. The global must
    // stay at 1, or new nodes would be made at the wrong size.
    EXPECT_FALSE(d->enableRetinaDisplay(true));
    EXPECT_EQ(__vxContentScaleFactor, 1.0f);
    // A view that cannot scale.
    ASSERT_TRUE(vxp::setCurrentDevice("phone-hd"));
    // Makes the view act as one without a scale factor, on a screen that has the pixels, so that
    // this condition alone is tested.
    view->setContentScaleFactorSupportedForTesting(false);
    EXPECT_FALSE(d->enableRetinaDisplay(true));
    EXPECT_EQ(__vxContentScaleFactor, 1.0f);
    // Set directly, the factor is kept but the view is not told.
    d->setContentScaleFactor(2.0f);
    EXPECT_EQ(logs.count("vexel: 'setContentScaleFactor:' is not supported on this device"), 1u);
    // The pixel size is worked out from the director's own factor, so it reads 64 x 2 = 128
    // although the view stays at 1.
    EXPECT_EQ(view->contentScaleFactor(), 1.0f);
    EXPECT_FALSE(d->isContentScaleSupported());
    EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), CGSizeMake(128, 128)));
}

TEST_F(ViewTest, AViewAttachedAtScaleTwoIsGivenTheFactor) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    // With no view to tell, the director just keeps the factor. It is handed on when the view is
    // attached, before the layout that sizes the surface: 50 x 40 points become 100 x 80 pixels.
    d->setContentScaleFactor(2.0f);
    EAGLView* view = EAGLView::viewWithFrame(CGRectMake(0, 0, 50, 40), kEAGLColorFormatRGBA8);
    ASSERT_NE(view, nullptr);
    d->setOpenGLView(view);
    EXPECT_EQ(view->contentScaleFactor(), 2.0f);
    EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), CGSizeMake(100, 80)));
    view->window()->layoutIfNeeded();
    EXPECT_TRUE(CGSizeEqualToSize(view->surfaceSize(), CGSizeMake(100, 80)));
}

// ---------------------------------------------------------------------------
// Orientation

TEST_F(ViewTest, TheOrientationConversionTable) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(320, 480));
    ASSERT_NE(view, nullptr);
    struct Case {
        int orientation;
        // From the 320 x 480 view, (10, 20) gives: upright (10, 480 - 20); upside down (320 - 10,
        // 20); the first landscape swaps the two values to (20, 10); the second swaps and mirrors
        // them to (480 - 20, 320 - 10). An unknown orientation answers zero.
        CGPoint gl;    // convertToGL of view point (10, 20)
        // The fractions show where a value is cut to a whole number: 480 - 20.25 = 459.75 gives
        // 459 in case 1, and 320 - 10.5 = 309.5 gives 309 in case 2. The landscape cases keep
        // theirs, as in 320 - 20.25 = 299.75.
        CGPoint ui;    // convertToUI of engine point (10.5, 20.25)
        // Width and height change places in the two landscape cases. The unknown value gives the
        // upright size, although the case before it was landscape, so nothing is carried over from
        // the previous orientation.
        CGSize size;   // winSize
    } cases[] = {
        {1, {10, 460}, {10.5f, 459}, {320, 480}},
        {2, {310, 20}, {309, 20.25f}, {320, 480}},
        {3, {20, 10}, {20.25f, 10.5f}, {480, 320}},
        {4, {460, 310}, {299.75f, 469.5f}, {480, 320}},
        {7, {0, 0}, {0, 0}, {320, 480}},
    };
    for (const auto& c : cases) {
        d->setDeviceOrientation(static_cast<VXDeviceOrientation>(c.orientation));
        // Even the unknown value is stored and given back as it is; it is not replaced by a
        // default.
        EXPECT_EQ(d->deviceOrientation(), c.orientation);
        CGPoint gl = d->convertToGL(CGPointMake(10, 20));
        CGPoint ui = d->convertToUI(CGPointMake(10.5f, 20.25f));
        EXPECT_TRUE(CGPointEqualToPoint(gl, c.gl)) << c.orientation << ": " << gl.x << ", " << gl.y;
        EXPECT_TRUE(CGPointEqualToPoint(ui, c.ui)) << c.orientation << ": " << ui.x << ", " << ui.y;
        EXPECT_TRUE(CGSizeEqualToSize(d->winSize(), c.size)) << c.orientation;
        EXPECT_TRUE(CGSizeEqualToSize(d->winSizeInPixels(), c.size)) << c.orientation;
        // The status bar uses the same numbers as the director for 1 to 4. The unknown value is
        // left out here, and the check after the loop covers it.
        if (c.orientation <= 4) {
            EXPECT_EQ(vxp::statusBarOrientation(), c.orientation);
        }
    }
    EXPECT_EQ(logs.count("Director: Unknown device orientation"), 1u);
    EXPECT_EQ(vxp::statusBarOrientation(), 4);  // unknown: not passed on

    // In portrait, the y value of convertToUI is cut toward zero.
    d->setDeviceOrientation(VXDeviceOrientationPortrait);
    // 480 - 100.75 is 379.25, which becomes 379; a fractional y does not survive the conversion in
    // this orientation.
    CGPoint ui = d->convertToUI(CGPointMake(5, 100.75f));
    EXPECT_TRUE(CGPointEqualToPoint(ui, CGPointMake(5, 379)));
}

TEST_F(ViewTest, TheOrientationsTransformPutsEveryConvertedTouchUnderTheFinger) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(320, 480));
    ASSERT_NE(view, nullptr);
    const CGPoint touches[] = {{10, 20}, {300, 5}, {160, 470}};
    for (int o = 1; o <= 4; ++o) {
        d->setDeviceOrientation(static_cast<VXDeviceOrientation>(o));
        // applyOrientation multiplies onto the current matrix, so the model-view matrix is
        // selected and reset on each pass. Otherwise the turn of the previous orientation would
        // still be in it.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        d->applyOrientation();
        for (CGPoint t : touches) {
            // The engine point of a touch, drawn, lands on the touched pixel
            // (GL rows run bottom-up).
            CGPoint px = throughModelview(d->convertToGL(t));
            // For orientation 3, the touch at (10, 20) is engine point (20, 10), and the transform
            // has to bring that to pixel (10, 460), which is 20 rows below the top of the 480-row
            // view.
            EXPECT_NEAR(px.x, t.x, 1e-3f) << o;
            EXPECT_NEAR(px.y, 480 - t.y, 1e-3f) << o;
        }
    }
    // Unknown: drawn unrotated.
    d->setDeviceOrientation(static_cast<VXDeviceOrientation>(9));
    // Relies on the model-view matrix still being the selected one from the loop above.
    glLoadIdentity();
    d->applyOrientation();
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));
}

TEST_F(ViewTest, InLandscapeLeftTheSceneIsDrawnTurned) {
    VXLogCapture quiet;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(320, 480));
    ASSERT_NE(view, nullptr);
    // Set before the scene is drawn, since the turn is applied while the frame is drawn and not to
    // a finished one.
    d->setDeviceOrientation(VXDeviceOrientationLandscapeLeft);
    // Engine x 10..40, y 20..60 of the 480 x 320 landscape screen.
    runScene(d, DirFillNode::fill(CGRectMake(10, 20, 30, 40), kRed));
    // Engine x 10 to 40 becomes pixel y 480 - 40 = 440 to 470, and engine y 20 to 60 becomes pixel
    // x 20 to 60. The 30 x 40 rectangle therefore shows up 40 wide and 30 high.
    bindViewFramebuffer(view);
    // Pixel (x, y) shows engine (480 - y, x).
    EXPECT_TRUE(vxRegionIs(20, 440, 40, 30, kRed));
    EXPECT_EQ(vxCountPixels(0, 0, 320, 480, kRed), 30 * 40);
}

// ---------------------------------------------------------------------------
// Projections

TEST_F(ViewTest, TheProjections) {
    VXLogCapture logs;
    auto* d = VXDirectorIOS::sharedDirector();
    EAGLView* view = attachView(d, CGSizeMake(200, 100));
    ASSERT_NE(view, nullptr);

    // 2D: one unit per pixel, depth +-1024 times the content scale.
    d->setProjection(VXProjection2D);
    EXPECT_EQ(d->projection(), VXProjection2D);
    // Maps x from 0..200 and y from 0..100 to -1..1: the scale is 2 divided by the extent, and the
    // -1 at 12 and 13 shifts the origin to the lower left corner. For x = 200 that is 200 * 0.01 -
    // 1 = 1. The depth spans 2048 at scale 1, with its sign turned.
    VXMatrix4 ortho = vxIdentityMatrix();
    ortho[0] = 2.0f / 200;
    ortho[5] = 2.0f / 100;
    ortho[10] = -2.0f / 2048;
    ortho[12] = -1;
    ortho[13] = -1;
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), ortho));
    EXPECT_TRUE(vxMatrixNear(vxModelviewMatrix(), vxIdentityMatrix()));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 200);
    EXPECT_EQ(viewport[3], 100);

    // 3D: the eye at h / 1.1566 above the centre; the plane z = 0 looks
    // almost as under 2D.
    d->setProjection(VXProjection3D);
    EXPECT_EQ(d->projection(), VXProjection3D);
    EXPECT_FLOAT_EQ(d->getZEye(), 100 / 1.1566f);
    // The eye looks straight down at the centre, so the model-view matrix holds no rotation, just
    // the shift by minus the eye's position: the centre (100, 50) and a height of about 86.46.
    VXMatrix4 mv = vxModelviewMatrix();
    EXPECT_NEAR(mv[12], -100.0f, 1e-3f);
    EXPECT_NEAR(mv[13], -50.0f, 1e-3f);
    EXPECT_NEAR(mv[14], -d->getZEye(), 1e-3f);
    runScene(d, DirFillNode::fill(CGRectMake(20, 10, 40, 30), kRed));
    bindViewFramebuffer(view);
    // Under perspective the edge pixels may fall either way, so the region is drawn in by one
    // pixel on each side, from 40 x 30 to 38 x 28. The count allows 80 around 1200, less than the
    // 136 pixels of that whole border.
    EXPECT_TRUE(vxRegionIs(21, 11, 38, 28, kRed));
    EXPECT_NEAR(vxCountPixels(0, 0, 200, 100, kRed), 40 * 30, 80);

    // Custom: the delegate loads what it wants; nothing else is touched.
    auto* custom = new ProjectionProbe();
    // The director holds a reference of its own, hence the count of 2 beside the one from new.
    d->setProjectionDelegate(custom);
    EXPECT_EQ(custom->retainCount(), 2u);
    // The 3D matrix is replaced by the identity, so that anything the director loaded for the
    // custom projection would show up in the comparison below.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    d->setProjection(VXProjectionCustom);
    EXPECT_EQ(custom->calls, 1);
    EXPECT_EQ(d->projection(), VXProjectionCustom);
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), vxIdentityMatrix()));

    // Unknown: logged and kept; the matrices stay.
    d->setProjection(static_cast<VXProjection>(7));
    EXPECT_EQ(logs.count("vexel: Director: unrecognized projecgtion"), 1u);
    EXPECT_EQ(d->projection(), 7);
    EXPECT_TRUE(vxMatrixNear(vxProjectionMatrix(), vxIdentityMatrix()));
    // The delegate is still set but is asked for the custom projection alone; an unknown value
    // does not fall through to it.
    EXPECT_EQ(custom->calls, 1);

    // Clearing the delegate gives the director's reference back, which leaves the test's own to be
    // released last.
    d->setProjectionDelegate(nullptr);
    EXPECT_EQ(custom->retainCount(), 1u);
    custom->release();
}

}  // namespace
