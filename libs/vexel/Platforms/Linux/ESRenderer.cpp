#include "ESRenderer.h"

#include "GL/vxGL.h"

#include <algorithm>

#include "Support/vxDebug.h"

uint32_t ES1Renderer::samplesFor(int32_t maxSamplesAllowed, uint32_t requested) {
    uint32_t allowed = maxSamplesAllowed > 0 ? static_cast<uint32_t>(maxSamplesAllowed) : 0u;
    return std::min(allowed, requested);
}

bool ES1Renderer::initWithDepthFormat(uint32_t depthFormat, uint32_t pixelFormat, vxp::GLContext* sharegroup,
                                      bool multiSampling, uint32_t numberOfSamples, vxp::Window* layer) {
    context_ = vxp::GLContext::create(layer, sharegroup);
    if (!context_ || !context_->makeCurrent()) return false;
    vxGLLoadExtensions();

    // The frame buffer that is presented, and its colour buffer.
    glGenFramebuffersOES(1, &defaultFramebuffer_);
    VXAssert(defaultFramebuffer_, "Can't create default frame buffer");
    if (!defaultFramebuffer_) return false;
    glGenRenderbuffersOES(1, &colorRenderbuffer_);
    VXAssert(colorRenderbuffer_, "Can't create default render buffer");
    if (!colorRenderbuffer_) return false;

    glBindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                 colorRenderbuffer_);

    depthFormat_ = depthFormat;
    pixelFormat_ = pixelFormat;
    multiSampling_ = multiSampling;

    if (multiSampling_ && !vxGLSupportsMultisample()) {
        vxLog("vexel: multisampling is not offered by this OpenGL ES implementation; drawing without it");
        multiSampling_ = false;
    }

    if (multiSampling_) {
        // A failed query leaves the limit at 0, never unset.
        GLint maxSamplesAllowed = 0;
        glGetIntegerv(GL_MAX_SAMPLES_APPLE, &maxSamplesAllowed);
        samplesToUse_ = samplesFor(maxSamplesAllowed, numberOfSamples);

        glGenFramebuffersOES(1, &msaaFramebuffer_);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, msaaFramebuffer_);
    }

    vxGLCheckError(
        "-[ES1Renderer initWithDepthFormat:withPixelFormat:withSharegroup:withMultiSampling:withNumberOfSamples:]");
    return true;
}

bool ES1Renderer::resizeFromLayer(vxp::Window* layer) {
    if (!context_) return false;
    // The buffers belong to this context.
    if (!context_->isCurrent()) context_->makeCurrent();
    // The frame buffer is itself again while it is set up.
    context_->setWindowFramebuffer(0);

    // The colour buffer's storage from the layer, at its pixel size.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    if (!context_->renderbufferStorage(GL_RENDERBUFFER_OES, layer)) vxLog("failed to call context");

    GLint width = 0, height = 0;
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_WIDTH_OES, &width);
    glGetRenderbufferParameterivOES(GL_RENDERBUFFER_OES, GL_RENDERBUFFER_HEIGHT_OES, &height);
    backingWidth_ = width;
    backingHeight_ = height;
    vxLog("vexel: surface size: %dx%d", backingWidth_, backingHeight_);

    if (multiSampling_) {
        if (msaaColorbuffer_) {
            glDeleteRenderbuffersOES(1, &msaaColorbuffer_);
            msaaColorbuffer_ = 0;
        }
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, msaaFramebuffer_);

        glGenRenderbuffersOES(1, &msaaColorbuffer_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, msaaColorbuffer_);
        glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, static_cast<GLsizei>(samplesToUse_), pixelFormat_,
                                              backingWidth_, backingHeight_);
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                     msaaColorbuffer_);

        GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
        if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
            vxLog("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
            return false;
        }
    }

    if (depthFormat_) {
        if (!depthBuffer_) glGenRenderbuffersOES(1, &depthBuffer_);
        // Attached to the frame buffer that is drawn into.
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, multiSampling_ ? msaaFramebuffer_ : defaultFramebuffer_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, depthBuffer_);
        if (multiSampling_) {
            glRenderbufferStorageMultisampleAPPLE(GL_RENDERBUFFER_OES, static_cast<GLsizei>(samplesToUse_),
                                                  depthFormat_, backingWidth_, backingHeight_);
        } else {
            glRenderbufferStorageOES(GL_RENDERBUFFER_OES, depthFormat_, backingWidth_, backingHeight_);
        }
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthBuffer_);

        // The colour buffer stays the bound one.
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, colorRenderbuffer_);
    }

    glBindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) {
        vxLog("Failed to make complete framebuffer object %x", static_cast<unsigned>(status));
        return false;
    }

    // Shown in a window, the window's own surface stands for the colour
    // buffer (and carries the depth buffer): from now on binding the default
    // frame buffer binds the window's, frame buffer 0, so the frames are
    // drawn straight into the window and presenting swaps it.
    drawsIntoWindow_ = !multiSampling_ && context_->drawsIntoWindow();
    if (drawsIntoWindow_) {
        context_->setWindowFramebuffer(defaultFramebuffer_);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, defaultFramebuffer_);
    }

    vxGLCheckError("-[ES1Renderer resizeFromLayer:]");
    return true;
}

CGSize ES1Renderer::backingSize() {
    return CGSizeMake(static_cast<float>(backingWidth_), static_cast<float>(backingHeight_));
}

std::string ES1Renderer::description() const {
    return vxFormat("<%@ = %08X | size = %ix%i>", className(), vxAddr(this), backingWidth_, backingHeight_);
}

ES1Renderer::~ES1Renderer() {
    if (!context_) return;

    // The names belong to this context: it is made current for the deletes,
    // whatever context the caller had current.
    vxp::GLContext* previous = vxp::GLContext::current();
    bool current = context_->isCurrent() || context_->makeCurrent();
    context_->setWindowFramebuffer(0);
    if (current) {
        if (defaultFramebuffer_) glDeleteFramebuffersOES(1, &defaultFramebuffer_);
        if (colorRenderbuffer_) glDeleteRenderbuffersOES(1, &colorRenderbuffer_);
        if (depthBuffer_) glDeleteRenderbuffersOES(1, &depthBuffer_);
        if (msaaColorbuffer_) glDeleteRenderbuffersOES(1, &msaaColorbuffer_);
        if (msaaFramebuffer_) glDeleteFramebuffersOES(1, &msaaFramebuffer_);
    }
    defaultFramebuffer_ = colorRenderbuffer_ = depthBuffer_ = msaaColorbuffer_ = msaaFramebuffer_ = 0;

    // The caller's context comes back; this one is current no more.
    if (previous && previous != context_.get())
        previous->makeCurrent();
    else
        vxp::GLContext::clearCurrent();
    context_.reset();
}
