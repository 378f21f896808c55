// VXRenderTexture: a node that owns an off-screen frame buffer whose colour
// target is a texture. Between begin() and end() whatever is drawn (a
// node's or a whole scene's visit, typically) lands in the texture instead
// of on the screen; the node's sprite child shows the texture where the
// node stands, centred on its origin.
//
//   VXRenderTexture* rt = VXRenderTexture::renderTextureWithWidth(480, 320);
//   rt->beginWithClear(0, 0, 0, 1);
//   scene->visit();
//   rt->end();
//   rt->saveBuffer("shot.png", VXSavedImagePNG);
//
// Drawing space: begin() squeezes the director's display-sized drawing
// space onto the texture, so a scene drawn between begin() and end() fills
// the texture as it would fill the screen. The texture is a power of two in
// each direction; its content (maxS, maxT) is the requested size in pixels
// and starts transparent black. GL stores the first row drawn at the bottom
// of the texture, so the sprite is mirrored (y scale -1) to show it upright.
//
// Frame buffers: begin() remembers whichever frame buffer is bound (the
// view draws into one of its own) and end() binds it again; creation leaves
// the binding it found. Pairs do not nest and run on the thread that owns
// the GL context.
//
// Exports read the content (never the power-of-two size) back, top row
// first: raw RGBA bytes (colours premultiplied by alpha, as drawn), PNG or
// JPEG data, an image, or a file written atomically (a temporary file beside
// it renamed into place).
//
// The texture belongs to the sprite: the node keeps it through its sprite
// child, and a texture handed elsewhere (a progress timer's sprite) outlives
// the node.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VXNode.h"
#include "VXPixelFormat.h"
#include "VXSprite.h"
#include "VXTexture2D.h"
#include "GL/vxFrameBuffer.h"

namespace vxp {
class Image;
}

// The export formats; any value other than PNG and raw encodes JPEG.
enum VXSavedImageFormat : int32_t {
    VXSavedImageJPEG = 0,
    VXSavedImagePNG = 1,
    VXSavedImageRaw = 2,
};

class VXRenderTexture : public VXNode {
public:
    VXRenderTexture() = default;

    // ---- Creation: width and height in points, the texture's format.
    // A8 fails the assertion "only RGB and RGBA formats are valid for a
    // render texture"; every other format goes to the texture, which raises
    // VXInternalInconsistencyException for those it has no upload for (I8,
    // the compressed ones, unknown values). A texture that can't be made (a
    // side of no pixels: zero or negative) or that the frame buffer will not
    // take (AI88 on Mesa) raises "Render Texture" ("Could not attach texture
    // to framebuffer") after the binding found is restored and the frame
    // buffer deleted. Refused with a log line (null, false): a power-of-two
    // side beyond the largest texture.
    static VXRenderTexture* renderTextureWithWidth(int32_t width, int32_t height, VXPixelFormat format);
    // RGBA8888.
    static VXRenderTexture* renderTextureWithWidth(int32_t width, int32_t height);
    virtual bool initWithWidth(int32_t width, int32_t height, VXPixelFormat format);
    virtual bool initWithWidth(int32_t width, int32_t height);

    // ---- Drawing into the texture.
    // Pushes the current matrix, squeezes the display onto the texture, sets
    // the viewport to the texture's content, binds the frame buffer and
    // enables the client arrays and 2D texturing nodes expect (left on by
    // end()).
    void begin();
    // begin(), then the texture cleared to the colour (colour and depth
    // buffers); the clear colour in force before is put back.
    void beginWithClear(float r, float g, float b, float a);
    // Binds the frame buffer begin() found, pops the matrix and sets the
    // viewport to the display.
    void end();
    // beginWithClear() then end().
    void clear(float r, float g, float b, float a);

    // ---- Exports (RGBA8888 textures only: others fail the assertion "only
    // RGBA8888 can be saved as image" and give none). Out of memory logs
    // "vexel: VXRenderTexture#getUIImageFromBuffer: not enough memory".
    // The content as an image, top row first, colours premultiplied.
    std::unique_ptr<vxp::Image> getUIImageFromBuffer();
    // Raw RGBA bytes (4 * width * height, rows top to bottom, no header),
    // PNG, or JPEG at the best quality; none on failure.
    std::optional<std::vector<uint8_t>> getUIImageAsDataFromBuffer(int32_t format);
    // Writes the export to the file the name resolves to (VXFileUtils),
    // atomically; false, with a log line, when nothing could be written.
    bool saveBuffer(const std::string& name, int32_t format);
    // JPEG, whatever the name's extension.
    bool saveBuffer(const std::string& name);

    // ---- Parts.
    // The sprite showing the texture; the setter does not take ownership
    // (the child list keeps the node's own sprite).
    VXSprite* sprite() const { return sprite_; }
    void setSprite(VXSprite* sprite) { sprite_ = sprite; }
    // The colour target (held by the sprite).
    VXTexture2D* texture() const { return texture_; }
    VXPixelFormat pixelFormat() const { return pixelFormat_; }
    // The frame-buffer object, and the frame buffer bound when the node was
    // made or last began.
    uint32_t fbo() const { return fbo_.name(); }
    int32_t oldFBO() const { return oldFBO_; }

protected:
    // Deletes the frame-buffer object; the texture goes with the sprite.
    ~VXRenderTexture() override = default;

    // The content read back, rows bottom-up as GL gives them, into `out`
    // (4 * width * height bytes); false after the memory log line. The
    // exports turn the rows top first.
    bool readContent(std::vector<uint8_t>* out, int* width, int* height);

    vxTextureFrameBuffer fbo_;
    int32_t oldFBO_ = 0;
    VXTexture2D* texture_ = nullptr;  // owned by the sprite
    VXSprite* sprite_ = nullptr;      // kept by the child list
    VXPixelFormat pixelFormat_ = VXPixelFormatRGBA8888;
};
