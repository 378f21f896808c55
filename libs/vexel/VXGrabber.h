// VXGrabber: redirects drawing into a texture through a frame-buffer object,
// for the grids. grab() attaches the texture once; beforeRender() and
// afterRender() bracket each capture.
//
// The view draws into a frame buffer of its own, so the grabber never
// assumes frame buffer 0: it remembers whatever is bound when a capture
// begins and binds it again when the capture ends. The saving, binding and
// restoring is vxTextureFrameBuffer's, shared with the render texture.
#pragma once

#include <cstdint>

#include "Support/vxObject.h"
#include "GL/vxFrameBuffer.h"

class VXTexture2D;

class VXGrabber : public VXObject {
public:
    // Makes the frame-buffer object's name. True even where the context has
    // no frame-buffer objects: grab() then refuses every texture.
    virtual bool init();

    // Attaches level 0 of the texture as colour attachment 0. Raises "Frame
    // Grabber" / "Could not attach texture to framebuffer" unless the frame
    // buffer is then complete; on that path the object is already deleted.
    // The binding in force before is in force after, on both paths.
    virtual void grab(VXTexture2D* texture);
    // Remembers the bound frame buffer, binds this one and clears it to
    // transparent black (colour and depth); the clear colour is put back.
    // The texture is not used.
    virtual void beforeRender(VXTexture2D* texture);
    // Binds the frame buffer remembered by beforeRender.
    virtual void afterRender(VXTexture2D* texture);

    // The frame-buffer object (0 after a refused grab).
    uint32_t fbo() const { return fb_.name(); }
    // The frame buffer bound when the last capture began.
    int32_t oldFBO() const { return fb_.previous(); }

    VXGrabber() = default;

protected:
    // Deletes the frame-buffer object.
    ~VXGrabber() override = default;

private:
    vxTextureFrameBuffer fb_;
};
