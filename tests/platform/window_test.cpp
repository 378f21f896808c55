// Windows and contexts of the platform: colour formats and depth of the
// render buffer storage, content scale, size and layout, present, and a second
// context sharing objects with the first from a worker thread.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "glFixture.h"
#include "vxPlatform.h"
#include "vxTypes.h"

namespace {

// Fixture for tests that each build their own windows and contexts. A test's local windows and
// contexts are destroyed at the end of its body, before TearDown runs, so TearDown only has to
// clear what outlives them: the thread's current context and the state of the main run loop.
class WindowTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can take a started
    // platform for granted.
    void SetUp() override { ASSERT_TRUE(vxGLTestStartPlatform()); }
    void TearDown() override {
        vxp::GLContext::clearCurrent();
        vxp::RunLoop::main().reset();
    }

    // Members are destroyed in reverse order, so the context goes before the window it was made
    // from. Keep window declared first.
    struct Surface {
        std::unique_ptr<vxp::Window> window;
        std::unique_ptr<vxp::GLContext> context;
        GLuint framebuffer = 0, colorbuffer = 0;
    };
    // A window and context with a frame buffer whose colour render buffer
    // has its storage from the window, as the view sets it up.
    static Surface surface(vxp::ColorFormat format, float scale = 1.0f, vxp::Size size = {64, 32}) {
        // Each early return hands back what was built so far. A null context means the window or
        // context could not be made; a failure in makeCurrent or renderbufferStorage still returns
        // a context, with the buffer names or the attachment left out.
        Surface s;
        vxp::WindowOptions o;
        o.size = size;
        o.contentScale = scale;
        o.colorFormat = format;
        s.window = vxp::Window::create(o);
        if (!s.window) return s;
        s.context = vxp::GLContext::create(s.window.get());
        if (!s.context || !s.context->makeCurrent()) return s;
        glGenFramebuffersOES(1, &s.framebuffer);
        glGenRenderbuffersOES(1, &s.colorbuffer);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, s.colorbuffer);
        // The storage goes to the render buffer bound at this moment, so the bind above has to
        // come first. No size or format is passed: both come from the window, which is what the
        // format test measures.
        if (!s.context->renderbufferStorage(GL_RENDERBUFFER_OES, s.window.get())) return s;
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, s.colorbuffer);
        return s;
    }
    // How often a window laid its view out, and the drawable size it had then.
    struct Layouts {
        // Starts at zero, so a test can tell the first layout from later ones by the exact count.
        int count = 0;
        vxp::Size seen;
    };
    // The handler keeps the raw window pointer and a reference to layouts, so both must be alive
    // whenever a layout can run. The drawable size is read inside the handler, so seen holds the
    // size the view would have met at that layout and not a later one.
    static void watchLayouts(vxp::Window* w, Layouts& layouts) {
        w->setLayoutHandler([w, &layouts] {
            ++layouts.count;
            layouts.seen = w->drawableSize();
        });
    }
    // The window's size as the window system has it.
    static vxp::Size systemSize(vxp::Window* w) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w->sdlWindow(), &ww, &wh);
        return vxp::Size{float(ww), float(wh)};
    }
    static GLint renderbufferParameter(GLenum p) {
        // A query that fails leaves v untouched. Starting at -1 keeps such a failure from passing
        // as a real 0, for example the alpha size expected of RGB565.
        GLint v = -1;
        glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, p, &v);
        return v;
    }
};

TEST_F(WindowTest, TheRenderBufferTakesTheWindowsFormatAndPixelSize) {
    // Width and height are in pixels: the default 64 x 32 points times the scale, so scale 2
    // expects 128 x 64. RGB565 has no alpha bits, hence the 0.
    struct Case {
        vxp::ColorFormat format;
        float scale;
        GLint width, height, red, green, blue, alpha;
        GLenum internal;
    } cases[] = {
        {vxp::ColorFormat::RGB565, 1.0f, 64, 32, 5, 6, 5, 0, GL_RGB565_OES},
        {vxp::ColorFormat::RGBA8888, 1.0f, 64, 32, 8, 8, 8, 8, GL_RGBA8_OES},
        {vxp::ColorFormat::RGB565, 2.0f, 128, 64, 5, 6, 5, 0, GL_RGB565_OES},
    };
    for (const auto& c : cases) {
        Surface s = surface(c.format, c.scale);
        ASSERT_NE(s.context, nullptr);
        ASSERT_TRUE(s.context->isCurrent());
        EXPECT_EQ(s.window->glColorFormat(), c.internal);
        EXPECT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_WIDTH_OES), c.width);
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_HEIGHT_OES), c.height);
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_RED_SIZE_OES), c.red);
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_GREEN_SIZE_OES), c.green);
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_BLUE_SIZE_OES), c.blue);
        EXPECT_EQ(renderbufferParameter(GL_RENDERBUFFER_ALPHA_SIZE_OES), c.alpha);
        EXPECT_TRUE(vxNoGLError());
        // Lets go of the context before s is destroyed at the end of this pass, so the next case
        // starts with none current.
        vxp::GLContext::clearCurrent();
    }
}

TEST_F(WindowTest, ContextsAreCurrentPerThreadAndCreationLeavesTheCurrentOneAlone) {
    Surface a = surface(vxp::ColorFormat::RGBA8888);
    ASSERT_NE(a.context, nullptr);
    EXPECT_EQ(vxp::GLContext::current(), a.context.get());
    // The second argument names the context to share with, which puts b in a's share group; the
    // call near the end of the test leaves it out and gets a group of its own.
    auto b = vxp::GLContext::create(a.window.get(), a.context.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->shareGroup(), a.context->shareGroup());
    EXPECT_EQ(vxp::GLContext::current(), a.context.get());
    // The main thread has a.context current at this point, so a null here shows that the current
    // context is kept per thread and not per process.
    std::thread other([] { EXPECT_EQ(vxp::GLContext::current(), nullptr); });
    other.join();
    ASSERT_TRUE(b->makeCurrent());
    EXPECT_EQ(vxp::GLContext::current(), b.get());
    EXPECT_FALSE(a.context->isCurrent());
    b.reset();  // destroying the current context leaves none current
    EXPECT_EQ(vxp::GLContext::current(), nullptr);
    auto unshared = vxp::GLContext::create(a.window.get());
    ASSERT_NE(unshared, nullptr);
    EXPECT_NE(unshared->shareGroup(), a.context->shareGroup());
}

TEST_F(WindowTest, AWindowWithADepthBufferGivesAContext) {
    vxp::WindowOptions o;
    o.size = {32, 32};
    // The window must report the 24 bits asked for, while the check on GL's own depth below
    // accepts 16 or more, so a driver that grants less than 24 still passes.
    o.depthBits = 24;
    auto w = vxp::Window::create(o);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->depthBits(), 24);
    auto c = vxp::GLContext::create(w.get());
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->makeCurrent());
    GLint depth = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_GE(depth, 16);
}

TEST_F(WindowTest, ScaleChangesReachTheViewThroughALayout) {
    vxp::WindowOptions o;
    o.size = {0, 0};  // the device's screen
    auto w = vxp::Window::create(o);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->bounds(), vxp::screenBounds().size);
    Layouts layouts;
    // Installed before show(), because the first layout happens inside that call and would
    // otherwise go uncounted.
    watchLayouts(w.get(), layouts);
    // The first layout comes before the window is first shown.
    w->show();
    EXPECT_EQ(layouts.count, 1);
    EXPECT_EQ(layouts.seen, (vxp::Size{480, 320}));
    w->show();
    EXPECT_EQ(layouts.count, 1);
    // The points stay 480 x 320 and the pixels double to 960 x 640. Only the layout waits for the
    // run loop, which lets the count be checked on both sides of runOnce.
    w->setContentScaleFactor(2.0f);
    EXPECT_EQ(layouts.count, 1);  // at the next pass of the run loop
    vxp::RunLoop::main().runOnce();
    EXPECT_EQ(layouts.count, 2);
    EXPECT_EQ(layouts.seen, (vxp::Size{960, 640}));
    EXPECT_EQ(w->bounds(), (vxp::Size{480, 320}));
    EXPECT_EQ(systemSize(w.get()), (vxp::Size{960, 640}));
    w->setContentScaleFactor(2.0f);  // no change, no layout
    w->setContentScaleFactor(0.0f);  // refused
    vxp::RunLoop::main().runOnce();
    EXPECT_EQ(layouts.count, 2);
    EXPECT_EQ(w->contentScaleFactor(), 2.0f);
}

TEST_F(WindowTest, SizeChangesReachTheViewThroughALayout) {
    vxp::WindowOptions o;
    o.size = {480, 320};
    o.contentScale = 2.0f;
    auto w = vxp::Window::create(o);
    ASSERT_NE(w, nullptr);
    Layouts layouts;
    watchLayouts(w.get(), layouts);
    w->show();
    EXPECT_EQ(layouts.count, 1);
    // bounds() answers with the new size at once, while the layout is put off to the next pass. At
    // scale 2, 320 x 480 points become 640 x 960 pixels.
    w->setBounds(vxp::Size{320, 480});
    EXPECT_EQ(w->bounds(), (vxp::Size{320, 480}));
    EXPECT_EQ(layouts.count, 1);  // at the next pass of the run loop
    vxp::RunLoop::main().runOnce();
    EXPECT_EQ(layouts.count, 2);
    EXPECT_EQ(layouts.seen, (vxp::Size{640, 960}));
    EXPECT_EQ(systemSize(w.get()), (vxp::Size{640, 960}));
    w->setBounds(vxp::Size{320, 480});  // no change, no layout
    vxp::RunLoop::main().runOnce();
    EXPECT_EQ(layouts.count, 2);
    // Below zero, or NaN: no size.
    w->setBounds(vxp::Size{-5, NAN});
    // Both sides come out as 0, the negative one and the NaN. That still differs from 320 x 480,
    // so it counts as a change and brings the third layout.
    EXPECT_EQ(w->bounds(), (vxp::Size{0, 0}));
    EXPECT_EQ(w->pixelWidth(), 0);
    vxp::RunLoop::main().runOnce();
    EXPECT_EQ(layouts.count, 3);
}

TEST_F(WindowTest, AZeroSizedWindowHasNoPixelsAndNoFailures) {
    vxp::WindowOptions o;
    // One zero side is kept as given, unlike 0 x 0, which stands for the device's screen in the
    // scale test.
    o.size = {0, 10};
    o.colorFormat = vxp::ColorFormat::RGBA8888;
    // Declared before the window so that it outlives the window's handler, which writes to it by
    // reference.
    std::vector<vxp::Point> at;
    auto w = vxp::Window::create(o);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pixelWidth(), 0);
    EXPECT_EQ(w->drawableSize(), (vxp::Size{0, 10}));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 0;
    e.button.y = 5;
    w->setTouchHandler([&](vxp::TouchPhase, const std::vector<vxp::TouchPtr>& t, const vxp::TouchEvent&) {
        at.push_back(t[0]->locationInView());
    });
    // Handed straight to the window, past the SDL queue and the run loop, so the touch is recorded
    // before the call returns.
    w->handleEvent(e);
    ASSERT_EQ(at.size(), 1u);
    // Scaling x from a window 0 wide to a view 0 wide is 0/0 if done plainly, which gives NaN. NaN
    // equals nothing, so this comparison would catch it.
    EXPECT_EQ(at[0].x, 0.0f);  // not NaN
}

TEST_F(WindowTest, PresentShowsTheFrameAndKeepsItReadable) {
    Surface s = surface(vxp::ColorFormat::RGBA8888, 1.0f, {64, 32});
    ASSERT_NE(s.context, nullptr);
    glViewport(0, 0, 64, 32);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    // Nothing is drawn with this texture. It is bound so that the check after the present has a
    // binding other than 0 to find again.
    glBindTexture(GL_TEXTURE_2D, tex);
    ASSERT_TRUE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    EXPECT_TRUE(s.context->isCurrent());
    // The bindings the frame left are the ones after it.
    GLint fb = 0, rb = 0, boundTex = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTex);
    EXPECT_EQ(static_cast<GLuint>(fb), s.framebuffer);
    EXPECT_EQ(static_cast<GLuint>(rb), s.colorbuffer);
    EXPECT_EQ(static_cast<GLuint>(boundTex), tex);
    // The frame's own frame buffer is bound here, so this reads the render buffer and shows that
    // presenting did not use up its contents.
    EXPECT_TRUE(vxRegionIs(0, 0, 64, 32, VXRGBA{0, 255, 0, 255}));
    EXPECT_TRUE(vxNoGLError());
    // The window's own surface shows the frame.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    EXPECT_TRUE(vxPixelNear(32, 16, VXRGBA{0, 255, 0, 255}, 2));
    // Back to the frame's buffer, or the red clear would go to the window's surface directly and
    // the second present would prove nothing.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
    // The next frame replaces it.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    EXPECT_TRUE(vxPixelNear(32, 16, VXRGBA{255, 0, 0, 255}, 2));
    glDeleteTextures(1, &tex);
}

// A sprite queued just before the frame is presented is in the frame: the
// present draws what the GL layer holds back first.
TEST_F(WindowTest, ASpriteQueuedJustBeforeThePresentIsInTheFrame) {
    Surface s = surface(vxp::ColorFormat::RGBA8888, 1.0f, {64, 32});
    ASSERT_NE(s.context, nullptr);
    glViewport(0, 0, 64, 32);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Texture 0 has no image here, so texturing has no effect and the quad shows its vertex
    // colours.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The whole view, in clip coordinates (the matrices are the identity).
    vxV3F_C4B_T2F_Quad quad{};
    quad.tl.vertices = {-1, 1, 0};
    quad.bl.vertices = {-1, -1, 0};
    quad.tr.vertices = {1, 1, 0};
    quad.br.vertices = {1, -1, 0};
    quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = {0, 0, 255, 255};
    // True means the quad was taken into the queue; without that the test would not exercise the
    // present. With alpha 255 the blend is source x 1 + target x 0, so the black clear gives way
    // to pure blue.
    ASSERT_TRUE(vxgl::queueSpriteQuad(0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, quad));
    ASSERT_TRUE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    // The window's surface, read with GL itself (nothing held back drawn now).
    vxgl::BindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    // Zeros, so a read that fails shows black and not the expected blue. The parentheses around
    // glReadPixels keep a function-like macro of that name from expanding, so the call reaches GL
    // itself.
    uint8_t shown[4] = {};
    (glReadPixels)(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
    EXPECT_TRUE(vxColorNear(VXRGBA{shown[0], shown[1], shown[2], shown[3]}, VXRGBA{0, 0, 255, 255}));
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

// Presenting draws with the frame's own context: whatever GL state the frame
// left neither changes what the window shows nor is changed by presenting.
TEST_F(WindowTest, PresentLeavesTheFramesStateAndIgnoresIt) {
    Surface s = surface(vxp::ColorFormat::RGBA8888, 1.0f, {64, 32});
    ASSERT_NE(s.context, nullptr);
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // Every capability here is checked after each present, so one that presenting switched on is
    // caught as well as one it switched off.
    const GLenum caps[] = {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_FOG, GL_COLOR_LOGIC_OP,
                           GL_TEXTURE_2D, GL_CULL_FACE};
    struct Case {
        const char* name;
        std::vector<GLenum> enabled;
        GLint envMode;
        bool maskOff;    // colour writes off
        bool unitOne;    // 2D texturing on unit 1, unit 1 active
    } cases[] = {
        {"plain", {}, GL_MODULATE, false, false},
        {"the engine's usual state", {GL_BLEND, GL_TEXTURE_2D}, GL_MODULATE, false, false},
        {"every test on", {GL_BLEND, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_SCISSOR_TEST, GL_FOG, GL_COLOR_LOGIC_OP},
         GL_DECAL, false, false},
        {"colour writes off, second unit", {GL_TEXTURE_2D, GL_CULL_FACE}, GL_ADD, true, true},
    };
    GLuint tex[2] = {0, 0};
    glGenTextures(2, tex);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glViewport(0, 0, 64, 32);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        // The clear comes before the state below because the scissor test and the colour mask
        // limit glClear too. Set earlier, they would leave the frame only partly blue or not blue
        // at all.
        glClear(GL_COLOR_BUFFER_BIT);
        for (GLenum cap : c.enabled) glEnable(cap);
        // These values are set in every case, but the test functions, the scissor box, the logic
        // op and the fog act only where the case enables the matching capability.
        glBlendFunc(GL_ZERO, GL_ZERO);          // would draw black
        glAlphaFunc(GL_NEVER, 0.0f);            // would draw nothing
        glDepthFunc(GL_NEVER);
        glScissor(0, 0, 1, 1);
        glLogicOp(GL_CLEAR);
        glFogf(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, -1.0f);
        glFogf(GL_FOG_END, -1.0f);
        glColor4f(1.0f, 0.0f, 0.0f, 0.0f);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.envMode);
        glBindTexture(GL_TEXTURE_2D, tex[0]);
        if (c.maskOff) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // With a single texture unit the case still runs, on unit 0 alone and with colour writes
        // off.
        const bool second = c.unitOne && units > 1;
        if (second) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, tex[1]);
            glEnable(GL_TEXTURE_2D);
        }

        ASSERT_TRUE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));

        GLint active = 0, bound = 0, env = 0, fb = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, second ? GL_TEXTURE1 : GL_TEXTURE0);
        // GL_TEXTURE_2D, its binding and the texture environment are kept per unit and read from
        // the active one. Unit 1 is checked and switched off first, then unit 0 made active, so
        // the checks that follow read unit 0.
        if (second) {
            EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(static_cast<GLuint>(bound), tex[1]);
            glDisable(GL_TEXTURE_2D);
            glActiveTexture(GL_TEXTURE0);
        }
        for (GLenum cap : caps) {
            bool want = std::find(c.enabled.begin(), c.enabled.end(), cap) != c.enabled.end();
            EXPECT_EQ(glIsEnabled(cap) == GL_TRUE, want) << "capability 0x" << std::hex << cap;
        }
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), tex[0]);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, c.envMode);
        // Starts as all true, so a query that fails cannot pass for colour writes being off.
        GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(mask[0] == GL_FALSE, c.maskOff);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
        EXPECT_EQ(static_cast<GLuint>(fb), s.framebuffer);
        EXPECT_TRUE(vxNoGLError());

        // The state back to plain, then the window is read: the whole frame.
        for (GLenum cap : c.enabled) glDisable(cap);
        // The next case's clear needs the full mask as well, just as it needs the scissor test
        // off.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        // The scissor box of 1 x 1 covers pixel (0, 0) alone. Blue at (1, 1) and near the far
        // corner shows that the present was not clipped to it.
        EXPECT_TRUE(vxPixelNear(1, 1, VXRGBA{0, 0, 255, 255}, 2));
        EXPECT_TRUE(vxPixelNear(62, 30, VXRGBA{0, 0, 255, 255}, 2));
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, s.framebuffer);
        EXPECT_TRUE(vxRegionIs(0, 0, 64, 32, VXRGBA{0, 0, 255, 255}));
    }
    glDeleteTextures(2, tex);
}

TEST_F(WindowTest, PresentWithoutARenderBufferReportsFailure) {
    Surface s = surface(vxp::ColorFormat::RGB565);
    ASSERT_NE(s.context, nullptr);
    // The context is still current here, so the failure comes from the missing render buffer; the
    // calls after clearCurrent fail for want of a current context.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, 0);
    EXPECT_FALSE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    vxp::GLContext::clearCurrent();
    EXPECT_FALSE(s.context->presentRenderbuffer(GL_RENDERBUFFER_OES));  // not current
    EXPECT_FALSE(s.context->renderbufferStorage(GL_RENDERBUFFER_OES, s.window.get()));
}

// A worker thread's context shares textures with the view's: a texture
// filled there draws here.
TEST_F(WindowTest, ASharedContextOnAWorkerThreadMakesTexturesTheViewCanDraw) {
    Surface s = surface(vxp::ColorFormat::RGBA8888, 1.0f, {16, 16});
    ASSERT_NE(s.context, nullptr);
    // The worker reports through these atomics and the main thread does the asserting after the
    // join, since a fatal gtest assertion only returns from the function it stands in.
    std::atomic<bool> done{false};
    std::atomic<GLuint> texture{0};
    std::atomic<bool> workerCurrent{false};
    std::thread worker([&] {
        // Made on the main thread on the worker's behalf.
        std::unique_ptr<vxp::GLContext> aux = vxp::GLContext::createShared(s.context.get());
        if (aux && aux->makeCurrent()) {
            workerCurrent = true;
            GLuint t = 0;
            glGenTextures(1, &t);
            glBindTexture(GL_TEXTURE_2D, t);
            const uint8_t blue[4 * 4] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue);
            // The default minifying filter needs mipmaps. With only level 0 loaded the texture
            // would be incomplete and would not be drawn, so both filters are set to GL_NEAREST.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // Waits until the upload is complete, so the other context cannot draw from a texture
            // still being filled.
            glFinish();
            texture = t;
            // A context is current to one thread, so the worker lets go of it before the main
            // thread destroys it.
            vxp::GLContext::clearCurrent();
        }
        // The context goes with its hidden window, on the main thread.
        vxp::RunLoop::main().performOnMainThread([&aux] { aux.reset(); }, true);
        // Set last, because the main thread stops running its loop once it sees this, and the job
        // above needs that loop.
        done = true;
    });
    while (!done.load()) vxp::RunLoop::main().runOnce();
    // Joining before the loop had seen done would deadlock: the worker waits for work that the
    // main thread does in runOnce.
    worker.join();
    ASSERT_TRUE(workerCurrent.load());
    ASSERT_NE(texture.load(), 0u);
    // Making and destroying the worker's context on this thread must leave the view's context
    // current.
    ASSERT_TRUE(s.context->isCurrent());
    // The texture belongs to the share group, so its name is still valid after the context that
    // made it is gone.
    EXPECT_TRUE(glIsTexture(texture.load()));
    glViewport(0, 0, 16, 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLuint t = texture.load();
    glBindTexture(GL_TEXTURE_2D, t);
    glEnable(GL_TEXTURE_2D);
    // A strip over the whole of clip space, as both matrices are the identity. The arrays are read
    // at glDrawArrays, so they must still be in scope there.
    const GLfloat v[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat uv[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, v);
    glTexCoordPointer(2, GL_FLOAT, 0, uv);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The centre of the 16 x 16 view. The current colour is still GL's initial white, so
    // modulating leaves the texture's blue as it is.
    EXPECT_TRUE(vxPixelNear(8, 8, VXRGBA{0, 0, 255, 255}));
    glDeleteTextures(1, &t);
    EXPECT_TRUE(vxNoGLError());
}

}  // namespace
