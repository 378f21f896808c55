#include "vxFrameBuffer.h"

#include "vxWindow.h"

GLint vxBoundFrameBuffer() {
    if (!vxGLLoadExtensions() || !vxGLSupportsFramebufferObject()) return 0;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    // A view drawn straight into its window: the window's frame buffer is
    // bound when the view's is (binding the view's binds it), and it is
    // named as the view's.
    if (bound == 0) bound = static_cast<GLint>(vxp::GLContext::currentWindowFramebuffer());
    return bound;
}

bool vxTextureFrameBuffer::generate() {
    if (fbo_) return true;
    if (!vxGLLoadExtensions() || !vxGLSupportsFramebufferObject()) return false;
    glGenFramebuffersOES(1, &fbo_);
    return fbo_ != 0;
}

bool vxTextureFrameBuffer::attach(GLuint texture) {
    if (!generate()) return false;
    const GLint before = vxBoundFrameBuffer();
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo_);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(before));
    if (!complete) destroy();
    return complete;
}

void vxTextureFrameBuffer::begin() {
    previous_ = vxBoundFrameBuffer();
    if (fbo_) glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo_);
}

void vxTextureFrameBuffer::end() {
    if (fbo_) glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous_));
}

void vxTextureFrameBuffer::destroy() {
    if (!fbo_) return;
    // Deleting the bound frame buffer would leave 0 bound; rebind what was
    // there before this one took over.
    if (vxBoundFrameBuffer() == static_cast<GLint>(fbo_))
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous_));
    glDeleteFramebuffersOES(1, &fbo_);
    fbo_ = 0;
}
