#include "EAGLView.h"

#include "GL/vxGL.h"
#include "Support/vxCoder.h"

#include "VXConfiguration.h"
#include "VXDirector.h"
#include "VXTextureCache.h"
#include "vxRunLoop.h"

const char* const kEAGLColorFormatRGB565 = "EAGLColorFormat565";
const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";

namespace {

// How many of the windows' callbacks (layouts, touches) are under way on the
// main thread: a view destroyed inside one leaves its window to the next
// pass of the run loop, since the window is still in the middle of calling.
int g_windowCallbackDepth = 0;

// Holds a view and counts a window callback for the length of a scope.
class WindowCallbackScope {
public:
    explicit WindowCallbackScope(EAGLView* view) : view_(view) {
        ++g_windowCallbackDepth;
        view_->retain();
    }
    ~WindowCallbackScope() {
        view_->release();
        --g_windowCallbackDepth;
    }
    WindowCallbackScope(const WindowCallbackScope&) = delete;
    WindowCallbackScope& operator=(const WindowCallbackScope&) = delete;

private:
    EAGLView* view_;
};

// The bits of a depth render buffer format (0 for none).
int depthBitsOf(uint32_t depthFormat) {
    if (!depthFormat) return 0;
    return depthFormat == GL_DEPTH_COMPONENT16_OES ? 16 : 24;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

EAGLView* EAGLView::viewWithFrame(CGRect frame) {
    return vxNewAutoreleased<EAGLView>([&](EAGLView* v) { return v->initWithFrame(frame); });
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& pixelFormat) {
    return vxNewAutoreleased<EAGLView>([&](EAGLView* v) { return v->initWithFrame(frame, pixelFormat); });
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat) {
    return vxNewAutoreleased<EAGLView>([&](EAGLView* v) { return v->initWithFrame(frame, pixelFormat, depthFormat); });
}

EAGLView* EAGLView::viewWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat,
                                  bool preserveBackbuffer, vxp::GLContext* sharegroup, bool multiSampling,
                                  uint32_t numberOfSamples) {
    return vxNewAutoreleased<EAGLView>([&](EAGLView* v) {
        return v->initWithFrame(frame, pixelFormat, depthFormat, preserveBackbuffer, sharegroup, multiSampling,
                                numberOfSamples);
    });
}

bool EAGLView::initWithCoder(VXCoder* coder) {
    const CGRect frame = coder ? coder->decodeCGRectForKey(kCoderFrameKey) : CGRectZero;
    if (!initWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0)) return false;
    size_ = bounds().size;
    return true;
}

bool EAGLView::initWithFrame(CGRect frame) {
    return initWithFrame(frame, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);
}

bool EAGLView::initWithFrame(CGRect frame, const std::string& pixelFormat) {
    return initWithFrame(frame, pixelFormat, 0, false, nullptr, false, 0);
}

bool EAGLView::initWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat) {
    return initWithFrame(frame, pixelFormat, depthFormat, false, nullptr, false, 0);
}

bool EAGLView::initWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat,
                             bool preserveBackbuffer, vxp::GLContext* sharegroup, bool multiSampling,
                             uint32_t numberOfSamples) {
    // The platform view: a window of the frame's size, in the colour format
    // asked for (its drawable properties), hidden until shown.
    vxp::WindowOptions options;
    options.size = vxp::Size{frame.size.width, frame.size.height};
    options.contentScale = 1.0f;
    options.colorFormat = pixelFormat == kEAGLColorFormatRGB565 ? vxp::ColorFormat::RGB565 : vxp::ColorFormat::RGBA8888;
    options.visible = false;
    options.retainedBacking = preserveBackbuffer;
    // A window drawn into directly carries the depth buffer in its surface;
    // otherwise the depth buffer is a render buffer of our own.
    options.depthBits = vxp::Window::drawsIntoSurface(options) ? depthBitsOf(depthFormat) : 0;
    window_ = vxp::Window::create(options);
    if (!window_) return false;
    frame_ = frame;
    frame_.size = CGSizeMake(window_->bounds().width, window_->bounds().height);

    pixelformat_ = pixelFormat;
    depthFormat_ = depthFormat;
    multiSampling_ = multiSampling;
    requestedSamples_ = numberOfSamples;
    preserveBackbuffer_ = preserveBackbuffer;

    if (!setupSurfaceWithSharegroup(sharegroup)) return false;

    window_->setLayoutHandler([this] { layoutSubviews(); });
    window_->setTouchHandler([this](vxp::TouchPhase phase, const std::vector<vxp::TouchPtr>& touches,
                                    const vxp::TouchEvent& event) { touchesFromWindow(phase, touches, event); });
    return true;
}

bool EAGLView::setupSurfaceWithSharegroup(vxp::GLContext* sharegroup) {
    // The layer is opaque and keeps (or not) its contents after presenting:
    // the window presents opaquely and never clears the render buffer, so
    // both hold by themselves; its colour format was set when it was made.

    VXRef<ES1Renderer> renderer = VXRef<ES1Renderer>::adopt(vxNewInitialized<ES1Renderer>([&](ES1Renderer* r) {
        return r->initWithDepthFormat(depthFormat_, convertPixelFormat(pixelformat_), sharegroup, multiSampling_,
                                      requestedSamples_, window_.get());
    }));
    if (!renderer) return false;
    renderer_ = renderer;
    context_ = renderer_->context();
    // Off where the implementation offers no multisampling.
    multiSampling_ = renderer_->multiSampling();

    // The colour buffer is bound: its storage comes from the layer.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderer_->colorRenderBuffer());
    context_->renderbufferStorage(GL_RENDERBUFFER_OES, window_.get());

    // Made here if it does not exist yet, with the renderer's context
    // current so that its GL queries succeed.
    discardFramebufferSupported_ = VXConfiguration::sharedConfiguration()->supportsDiscardFramebuffer();
    return true;
}

EAGLView::~EAGLView() {
    // Texture loads no longer share this view's context.
    if (context_ && VXTextureCache::viewGLContext() == context_) VXTextureCache::setViewGLContext(nullptr);
    // The renderer deletes its GL objects with its context current, while
    // the window that context is made for still exists.
    renderer_ = nullptr;
    context_ = nullptr;
    if (window_) {
        window_->setLayoutHandler(nullptr);
        window_->setTouchHandler(nullptr);
        if (g_windowCallbackDepth > 0) {
            // A window callback is under way: the window goes at the next
            // pass of the run loop (or when the run loop drops its calls).
            std::shared_ptr<vxp::Window> later(window_.release());
            vxp::RunLoop::main().performOnMainThread([later] { (void)later; }, false);
        }
        window_.reset();
    }
}

std::string EAGLView::description() const {
    return vxFormat("<%@ = %08X | size = %ix%i>", className(), vxAddr(this), static_cast<int>(size_.width),
                    static_cast<int>(size_.height));
}

// ---------------------------------------------------------------------------
// Layout and present

void EAGLView::layoutSubviews() {
    WindowCallbackScope scope(this);
    VXAutoreleasePool pool;
    if (!renderer_) return;

    // The result is not checked: an incomplete frame buffer was logged.
    renderer_->resizeFromLayer(window_.get());
    // The size of this layout, read after the resize.
    size_ = renderer_->backingSize();

    VXDirector::sharedDirector()->reshapeProjection(size_);

    // A frame of the new size on screen at once (on the main thread already:
    // drawn now).
    vxp::RunLoop::main().performOnMainThread(
        [] {
            VXAutoreleasePool framePool;
            VXDirector::sharedDirector()->drawScene();
        },
        true);
}

void EAGLView::swapBuffers() {
    if (!renderer_ || !context_) return;
    lastDiscardCount_ = 0;

    // Only when the renderer really made the multisampled buffer.
    const bool msaa = multiSampling_ && renderer_->msaaFrameBuffer() != 0;

    if (msaa) {
        glBindFramebufferOES(GL_READ_FRAMEBUFFER_APPLE, renderer_->msaaFrameBuffer());
        glBindFramebufferOES(GL_DRAW_FRAMEBUFFER_APPLE, renderer_->defaultFrameBuffer());
        glResolveMultisampleFramebufferAPPLE();
    }

    if (discardFramebufferSupported_) {
        if (msaa) {
            if (depthFormat_) {
                GLenum attachments[] = {GL_COLOR_ATTACHMENT0_OES, GL_DEPTH_ATTACHMENT_OES};
                glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 2, attachments);
                lastDiscardCount_ = 2;
            } else {
                GLenum attachments[] = {GL_COLOR_ATTACHMENT0_OES};
                glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, attachments);
                lastDiscardCount_ = 1;
            }
            glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderer_->colorRenderBuffer());
        } else if (depthFormat_) {
            // The colour buffer is presented; only the depth buffer goes
            // (the window's own when the frame was drawn into its surface).
            GLenum attachments[] = {
                static_cast<GLenum>(renderer_->drawsIntoWindow() ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT_OES)};
            glDiscardFramebufferEXT(GL_FRAMEBUFFER_OES, 1, attachments);
            lastDiscardCount_ = 1;
        }
    }

    // What is presented is the bound render buffer: the colour buffer.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderer_->colorRenderBuffer());
    if (!context_->presentRenderbuffer(GL_RENDERBUFFER_OES))
        vxLog("vexel: Failed to swap renderbuffer in %s\n", "-[EAGLView swapBuffers]");

    vxGLCheckError("-[EAGLView swapBuffers]");

    // The next frame draws into the multisampled buffer again.
    if (msaa) glBindFramebufferOES(GL_FRAMEBUFFER_OES, renderer_->msaaFrameBuffer());
}

// ---------------------------------------------------------------------------
// Touches

void EAGLView::touchesFromWindow(vxp::TouchPhase phase, const std::vector<vxp::TouchPtr>& touches,
                                 const vxp::TouchEvent& event) {
    WindowCallbackScope scope(this);
    // Every event the engine handles runs inside a deferred-release pool.
    VXAutoreleasePool pool;
    VXTouchSet set(touches);
    switch (phase) {
        case vxp::TouchPhase::Began:
            touchesBegan(set, &event);
            break;
        case vxp::TouchPhase::Moved:
            touchesMoved(set, &event);
            break;
        case vxp::TouchPhase::Ended:
            touchesEnded(set, &event);
            break;
        case vxp::TouchPhase::Cancelled:
            touchesCancelled(set, &event);
            break;
        case vxp::TouchPhase::Stationary:
            break;
    }
}

void EAGLView::touchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (touchDelegate_) touchDelegate_->touchesBegan(touches, event);
}

void EAGLView::touchesMoved(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (touchDelegate_) touchDelegate_->touchesMoved(touches, event);
}

void EAGLView::touchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (touchDelegate_) touchDelegate_->touchesEnded(touches, event);
}

void EAGLView::touchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (touchDelegate_) touchDelegate_->touchesCancelled(touches, event);
}

// ---------------------------------------------------------------------------
// Conversions and the platform view

uint32_t EAGLView::convertPixelFormat(const std::string& pixelFormat) const {
    return pixelFormat == kEAGLColorFormatRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
}

CGPoint EAGLView::convertPointFromViewToSurface(CGPoint point) const {
    CGRect b = bounds();
    return CGPointMake((point.x - b.origin.x) / b.size.width * size_.width,
                       (point.y - b.origin.y) / b.size.height * size_.height);
}

CGRect EAGLView::convertRectFromViewToSurface(CGRect rect) const {
    CGRect b = bounds();
    return CGRectMake((rect.origin.x - b.origin.x) / b.size.width * size_.width,
                      (rect.origin.y - b.origin.y) / b.size.height * size_.height,
                      rect.size.width / b.size.width * size_.width, rect.size.height / b.size.height * size_.height);
}

CGRect EAGLView::bounds() const {
    if (!window_) return CGRectZero;
    vxp::Size s = window_->bounds();
    return CGRectMake(0.0f, 0.0f, s.width, s.height);
}

void EAGLView::setFrame(CGRect frame) {
    frame_ = frame;
    if (!window_) return;
    window_->setBounds(vxp::Size{frame.size.width, frame.size.height});
    frame_.size = CGSizeMake(window_->bounds().width, window_->bounds().height);
}

float EAGLView::contentScaleFactor() const { return window_ ? window_->contentScaleFactor() : 1.0f; }

void EAGLView::setContentScaleFactor(float scale) {
    if (window_) window_->setContentScaleFactor(scale);
}

bool EAGLView::supportsContentScaleFactor() const {
    return window_ && window_->supportsContentScaleFactor() && !scaleRefused_;
}
