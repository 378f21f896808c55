// The director's frame-rate label.
#include "VXDirectorFPS.h"

#include "VXLabelAtlas.h"
#include "VXLabelBMFont.h"
#include "VXPixelFormat.h"
#include "VXTexture2D.h"

namespace {

// Restores the texture class's default format on every way out.
class DefaultFormatScope {
public:
    // The default is read in the initializer list, before the body overwrites it, so the
    // destructor has the caller's format to put back.
    explicit DefaultFormatScope(VXPixelFormat format) : saved_(VXTexture2D::defaultAlphaPixelFormat()) {
        VXTexture2D::setDefaultAlphaPixelFormat(format);
    }
    ~DefaultFormatScope() { VXTexture2D::setDefaultAlphaPixelFormat(saved_); }
    DefaultFormatScope(const DefaultFormatScope&) = delete;
    DefaultFormatScope& operator=(const DefaultFormatScope&) = delete;

private:
    VXPixelFormat saved_;
};

}  // namespace

VXNode* vxDirectorMakeFPSLabel() {
    // Declared before the label is made, because the label's texture takes the class default in
    // force at that moment; the default returns once the return value is ready.
    DefaultFormatScope rgba4444(VXPixelFormatRGBA4444);
    return VXLabelAtlas::labelWithString("00.0", "fps_images.png", 16, 24, '.');
}

void vxDirectorSetFPSLabelRate(VXNode* label, float frameRate) {
    // The cast also gives null for a null label, so a director whose character map could not be
    // loaded needs no check of its own.
    if (auto* text = dynamic_cast<VXLabelProtocol*>(label)) text->setString(vxFormat("%.1f", frameRate));
}

void vxDirectorPurgeLabelCaches() { VXLabelBMFont::purgeCachedData(); }
