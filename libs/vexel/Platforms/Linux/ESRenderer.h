// The renderer behind the OpenGL ES view: the OpenGL ES 1.1 context, the
// frame buffer that is presented and its colour render buffer (whose
// storage comes from the view's window at the window's pixel size), an
// optional depth buffer and, where the implementation offers it, a
// multisampled frame buffer resolved at each present.
//
// The window (vxp::Window) plays the part of the view's drawable layer: the
// context is made for it, render buffer storage is taken from it, and
// presenting shows the render buffer in it. A window on screen is that
// storage itself: the frames are drawn straight into its surface (frame
// buffer 0), with no copy at the present.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "vxWindow.h"

// What the view needs of a renderer.
class ESRenderer {
public:
    virtual ~ESRenderer() = default;

    // An OpenGL ES 1.1 context for the layer (in the share group of
    // `sharegroup` when given), made current, with the frame and colour
    // render buffers. False when no context can be made or made current.
    virtual bool initWithDepthFormat(uint32_t depthFormat, uint32_t pixelFormat, vxp::GLContext* sharegroup,
                                     bool multiSampling, uint32_t numberOfSamples, vxp::Window* layer) = 0;
    // Gives the colour buffer (and the depth and multisampled buffers) the
    // layer's pixel size. False when a frame buffer is incomplete.
    virtual bool resizeFromLayer(vxp::Window* layer) = 0;
    virtual vxp::GLContext* context() = 0;
    virtual CGSize backingSize() = 0;
    virtual uint32_t colorRenderBuffer() = 0;
    virtual uint32_t defaultFrameBuffer() = 0;
    virtual uint32_t msaaFrameBuffer() = 0;
    virtual uint32_t msaaColorBuffer() = 0;
};

class ES1Renderer : public VXObject, public ESRenderer {
public:
    ES1Renderer() = default;

    bool initWithDepthFormat(uint32_t depthFormat, uint32_t pixelFormat, vxp::GLContext* sharegroup,
                             bool multiSampling, uint32_t numberOfSamples, vxp::Window* layer) override;
    bool resizeFromLayer(vxp::Window* layer) override;
    vxp::GLContext* context() override { return context_.get(); }
    CGSize backingSize() override;
    uint32_t colorRenderBuffer() override { return colorRenderbuffer_; }
    uint32_t defaultFrameBuffer() override { return defaultFramebuffer_; }
    uint32_t msaaFrameBuffer() override { return msaaFramebuffer_; }
    uint32_t msaaColorBuffer() override { return msaaColorbuffer_; }

    // Whether multisampling is in use (off where the implementation has none),
    // and with how many samples.
    bool multiSampling() const { return multiSampling_; }
    uint32_t depthBuffer() const { return depthBuffer_; }
    uint32_t depthFormat() const { return depthFormat_; }
    uint32_t pixelFormat() const { return pixelFormat_; }
    // Whether the last resize found the layer drawn into directly: frames
    // then go to frame buffer 0, the layer's surface, in place of the
    // default frame buffer.
    bool drawsIntoWindow() const { return drawsIntoWindow_; }

    // The samples to use: the smaller of the implementation's limit and the
    // request (a limit below 0, from a failed query, counts 0).
    static uint32_t samplesFor(int32_t maxSamplesAllowed, uint32_t requested);

    // "<ES1Renderer = 0x... | size = WxH>".
    std::string description() const override;

protected:
    // Deletes the GL objects with the renderer's own context current, then
    // the context.
    ~ES1Renderer() override;

private:
    int32_t backingWidth_ = 0;
    int32_t backingHeight_ = 0;
    uint32_t samplesToUse_ = 0;
    bool multiSampling_ = false;
    bool drawsIntoWindow_ = false;
    uint32_t depthFormat_ = 0;
    uint32_t pixelFormat_ = 0;
    uint32_t defaultFramebuffer_ = 0;
    uint32_t colorRenderbuffer_ = 0;
    uint32_t depthBuffer_ = 0;
    uint32_t msaaFramebuffer_ = 0;
    uint32_t msaaColorbuffer_ = 0;
    std::unique_ptr<vxp::GLContext> context_;
};
