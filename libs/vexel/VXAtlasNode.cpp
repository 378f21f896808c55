// The atlas node: the cell grid of its texture, one colour for every quad,
// and the one-call draw of the quads its subclass filled.
#include "VXAtlasNode.h"

#include <cmath>

#include "GL/vxGL.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"

namespace {

// Cell sides in pixels: a float product cut to an unsigned value, kept
// within the type's range.
uint32_t cellSide(uint32_t points) {
    return vxTruncateClamped<uint32_t>(static_cast<float>(points) * __vxContentScaleFactor);
}

// How many cells of `cell` pixels fit in `length` pixels (float division,
// truncated).
uint32_t cellsIn(float length, uint32_t cell) {
    if (cell == 0 || !(length > 0.0f)) return 0;
    return vxTruncateClamped<uint32_t>(std::floor(length / static_cast<float>(cell)));
}

}  // namespace

VXAtlasNode* VXAtlasNode::atlasWithTileFile(const std::string& tile, uint32_t tileWidth, uint32_t tileHeight,
                                            uint32_t itemsToRender) {
    return vxNewAutoreleased<VXAtlasNode>(
        [&](VXAtlasNode* node) { return node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender); });
}

bool VXAtlasNode::initWithTileFile(const std::string& tile, uint32_t tileWidth, uint32_t tileHeight,
                                   uint32_t itemsToRender) {
    if (!VXNode::init()) return false;

    itemWidth_ = cellSide(tileWidth);
    itemHeight_ = cellSide(tileHeight);

    opacity_ = 255;
    color_ = colorUnmodified_ = vxWHITE;
    opacityModifyRGB_ = true;
    blendFunc_.src = GL_ONE;
    blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;

    textureAtlas_ = VXRef<VXTextureAtlas>::adopt(
        vxNewInitialized<VXTextureAtlas>([&](VXTextureAtlas* a) { return a->initWithFile(tile, itemsToRender); }));
    if (!textureAtlas_) {
        vxLog("vexel: Could not initialize VXAtlasNode. Invalid Texture");
        return false;
    }

    updateBlendFunc();
    updateOpacityModifyRGB();

    const CGSize size = textureAtlas_->texture()->contentSizeInPixels();
    itemsPerColumn_ = cellsIn(size.height, itemHeight_);
    itemsPerRow_ = cellsIn(size.width, itemWidth_);
    // A side of no size has no count of cells (the division by it has no
    // integer result), and a cell wider than the image leaves none in a row:
    // looking the cells up would divide by zero. Cells taller than the
    // image divide by nothing; they read rows below it.
    if (itemWidth_ == 0 || itemHeight_ == 0 || itemsPerRow_ == 0) {
        vxLog("vexel: VXAtlasNode: cells of %u x %u pixels don't fit the texture of %.0f x %.0f pixels", itemWidth_,
              itemHeight_, size.width, size.height);
        textureAtlas_ = nullptr;
        return false;
    }

    quadsToDraw_ = itemsToRender;
    return true;
}

void VXAtlasNode::updateAtlasValues() { vxRaise("VXAtlasNode:Abstract", "updateAtlasValue not overriden"); }

void VXAtlasNode::draw() {
    VXNode::draw();
    if (!textureAtlas_) return;

    glDisableClientState(GL_COLOR_ARRAY);
    glColor4ub(color_.r, color_.g, color_.b, opacity_);

    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    textureAtlas_->drawNumberOfQuads(quadsToDraw_, 0);

    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_COLOR_ARRAY);
}

// ---------------------------------------------------------------------------
// Colour

vxColor3B VXAtlasNode::color() { return opacityModifyRGB_ ? colorUnmodified_ : color_; }

void VXAtlasNode::setColor(vxColor3B color) {
    color_ = colorUnmodified_ = color;
    if (opacityModifyRGB_) color_ = vxc3Premultiplied(color, opacity_);
}

void VXAtlasNode::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    if (opacityModifyRGB_) setColor(colorUnmodified_);
}

void VXAtlasNode::setOpacityModifyRGB(bool modify) {
    const vxColor3B oldColor = color();
    opacityModifyRGB_ = modify;
    setColor(oldColor);
}

void VXAtlasNode::updateOpacityModifyRGB() {
    VXTexture2D* t = texture();
    opacityModifyRGB_ = t && t->hasPremultipliedAlpha();
}

void VXAtlasNode::updateBlendFunc() {
    VXTexture2D* t = texture();
    if (!t || !t->hasPremultipliedAlpha()) {
        blendFunc_.src = GL_SRC_ALPHA;
        blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

// ---------------------------------------------------------------------------
// Texture

VXTexture2D* VXAtlasNode::texture() { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void VXAtlasNode::setTexture(VXTexture2D* texture) {
    if (textureAtlas_) textureAtlas_->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}
