// EAGLView: the view the engine draws into. It owns a window of the
// platform (its drawable layer: colour format, pixel size, presenting) and a
// renderer that makes the OpenGL ES 1.1 context and the frame and render
// buffers. It presents each finished frame (swapBuffers), follows the
// window's size and scale when it is laid out (drawing one frame at once),
// and hands the window's touches to its touch delegate (the touch
// dispatcher, installed by the director).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "Support/CGGeometry.h"
#include "EAGLTouchDelegate.h"
#include "ESRenderer.h"
#include "Support/vxObject.h"
#include "vxWindow.h"

class VXCoder;

// The colour format names: 16-bit RGB 5-6-5, and 32-bit RGBA 8-8-8-8.
extern const char* const kEAGLColorFormatRGB565;  // "EAGLColorFormat565"
extern const char* const kEAGLColorFormatRGBA8;   // "EAGLColorFormatRGBA8"

class EAGLView : public VXObject {
public:
    // Autoreleased views; null when the surface cannot be set up. The frame
    // is the window's, in points. Defaults: "EAGLColorFormat565", no depth,
    // no retained backing, no share group, no multisampling.
    static EAGLView* viewWithFrame(CGRect frame);
    static EAGLView* viewWithFrame(CGRect frame, const std::string& pixelFormat);
    static EAGLView* viewWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat);
    // `sharegroup`: a context whose objects the view's context shares.
    // Multisampling is not offered by every implementation (Mesa has none): a
    // request is then logged and the view draws without it.
    static EAGLView* viewWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat,
                                   bool preserveBackbuffer, vxp::GLContext* sharegroup, bool multiSampling,
                                   uint32_t numberOfSamples);

    // The class of the drawable layer behind every view: the platform's
    // window with its OpenGL ES surface.
    static const std::type_info& layerClass() { return typeid(vxp::Window); }

    EAGLView() = default;
    // A view from an interface file: the platform view's own decoding takes
    // its frame from the coder (the rectangle under kCoderFrameKey; none, or
    // no coder, gives the empty frame, which the window takes as the
    // screen's size), then the surface is set up as initWithFrame's with
    // the defaults, and the surface size starts as the bounds' size.
    static constexpr const char* kCoderFrameKey = "frame";
    virtual bool initWithCoder(VXCoder* coder);
    virtual bool initWithFrame(CGRect frame);
    virtual bool initWithFrame(CGRect frame, const std::string& pixelFormat);
    virtual bool initWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat);
    virtual bool initWithFrame(CGRect frame, const std::string& pixelFormat, uint32_t depthFormat,
                               bool preserveBackbuffer, vxp::GLContext* sharegroup, bool multiSampling,
                               uint32_t numberOfSamples);

    // ---- Layout and present.
    // Resizes the buffers to the window's pixel size, records it as the
    // surface size, reshapes the director's projection and draws a frame at
    // once. The window calls it whenever its size or scale changed.
    virtual void layoutSubviews();
    // Presents the frame (resolving and discarding first where that
    // applies).
    virtual void swapBuffers();

    // ---- Touches, passed unchanged to the touch delegate; dropped without
    // one.
    virtual void touchesBegan(const VXTouchSet& touches, const VXTouchEvent* event);
    virtual void touchesMoved(const VXTouchSet& touches, const VXTouchEvent* event);
    virtual void touchesEnded(const VXTouchSet& touches, const VXTouchEvent* event);
    virtual void touchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event);
    // Not retained.
    EAGLTouchDelegate* touchDelegate() const { return touchDelegate_; }
    void setTouchDelegate(EAGLTouchDelegate* delegate) { touchDelegate_ = delegate; }

    // ---- Properties.
    vxp::GLContext* context() const { return context_; }
    const std::string& pixelFormat() const { return pixelformat_; }
    uint32_t depthFormat() const { return depthFormat_; }
    bool multiSampling() const { return multiSampling_; }
    // Only changes the flag that swapBuffers reads.
    void setMultiSampling(bool multiSampling) { multiSampling_ = multiSampling; }
    // The surface size in pixels, recorded at layout.
    CGSize surfaceSize() const { return size_; }
    bool preserveBackbuffer() const { return preserveBackbuffer_; }
    ESRenderer* renderer() const { return renderer_.get(); }
    // The number of attachments the last present discarded (0, 1 or 2).
    int lastDiscardCount() const { return lastDiscardCount_; }

    // "EAGLColorFormat565" gives GL_RGB565_OES; every other name
    // GL_RGBA8_OES.
    uint32_t convertPixelFormat(const std::string& pixelFormat) const;
    // From view points (within the bounds) to surface pixels.
    CGPoint convertPointFromViewToSurface(CGPoint point) const;
    CGRect convertRectFromViewToSurface(CGRect rect) const;

    // ---- The platform view.
    // (0, 0) and the window's size in points.
    CGRect bounds() const;
    CGRect frame() const { return frame_; }
    // The view takes the frame: the window the frame's size in points (its
    // next layout resizes the buffers, reshapes the projection and draws).
    void setFrame(CGRect frame);
    vxp::Window* window() const { return window_.get(); }
    float contentScaleFactor() const;
    // The window's pixels per point; its next layout resizes the buffers.
    void setContentScaleFactor(float scale);
    bool supportsContentScaleFactor() const;
    // Test seam: a view of a platform that cannot scale.
    void setContentScaleFactorSupportedForTesting(bool supported) { scaleRefused_ = !supported; }

    std::string description() const override;

protected:
    // Releases the renderer (and with it the context), then the window.
    ~EAGLView() override;

    bool setupSurfaceWithSharegroup(vxp::GLContext* sharegroup);

private:
    void touchesFromWindow(vxp::TouchPhase phase, const std::vector<vxp::TouchPtr>& touches,
                           const vxp::TouchEvent& event);

    VXRef<ES1Renderer> renderer_;
    vxp::GLContext* context_ = nullptr;  // the renderer's
    std::string pixelformat_;
    uint32_t depthFormat_ = 0;
    bool preserveBackbuffer_ = false;
    CGSize size_;
    bool discardFramebufferSupported_ = false;
    EAGLTouchDelegate* touchDelegate_ = nullptr;
    uint32_t requestedSamples_ = 0;
    bool multiSampling_ = false;

    CGRect frame_;
    std::unique_ptr<vxp::Window> window_;
    bool scaleRefused_ = false;
    int lastDiscardCount_ = 0;
};
