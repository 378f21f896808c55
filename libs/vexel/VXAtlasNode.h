// VXAtlasNode: a node that draws quads of a texture atlas whose texture is an
// image cut into a grid of equal cells ("items"). It owns the atlas, the cell
// size, one colour and opacity for all its quads, and the blend function;
// subclasses choose the cells to show by filling the atlas quads in
// updateAtlasValues.
#pragma once

#include <cstdint>
#include <string>

#include "VXNode.h"
#include "VXProtocols.h"
#include "VXTextureAtlas.h"
#include "vxTypes.h"

class VXAtlasNode : public VXNode, public VXRGBAProtocol, public VXTextureProtocol {
public:
    VXAtlasNode() = default;

    // A new autoreleased atlas node, or null when it can't be made.
    static VXAtlasNode* atlasWithTileFile(const std::string& tile, uint32_t tileWidth, uint32_t tileHeight,
                                          uint32_t itemsToRender);

    // The image file cut into cells of tileWidth x tileHeight points (pixels
    // are points times the content scale, truncated), with room for
    // itemsToRender quads. Refused, after a log line, when the image can't
    // be loaded or a cell is empty or wider than the image. Cells taller
    // than the image are taken (itemsPerColumn 0): their texture rows lie
    // below it.
    virtual bool initWithTileFile(const std::string& tile, uint32_t tileWidth, uint32_t tileHeight,
                                  uint32_t itemsToRender);

    // Fills the atlas quads. The base raises "VXAtlasNode:Abstract".
    virtual void updateAtlasValues();

    // quadsToDraw quads of the atlas, in one colour (the vertex colours are
    // not used).
    void draw() override;

    // ---- Colour (VXRGBAProtocol).
    vxColor3B color() override;
    void setColor(vxColor3B color) override;
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool doesOpacityModifyRGB() override { return opacityModifyRGB_; }

    // ---- Texture and blending (VXTextureProtocol).
    VXTexture2D* texture() override;
    // Gives the atlas the texture, then updates the blend function and the
    // colour modification from it.
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override { return blendFunc_; }
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    uint32_t quadsToDraw() const { return quadsToDraw_; }
    void setQuadsToDraw(uint32_t quadsToDraw) { quadsToDraw_ = quadsToDraw; }
    VXTextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
    void setTextureAtlas(VXTextureAtlas* atlas) { textureAtlas_ = atlas; }

    uint32_t itemsPerRow() const { return itemsPerRow_; }
    uint32_t itemsPerColumn() const { return itemsPerColumn_; }
    // Pixels.
    uint32_t itemWidth() const { return itemWidth_; }
    uint32_t itemHeight() const { return itemHeight_; }

protected:
    ~VXAtlasNode() override = default;

    // The opacity modifies the colour exactly when the texture has
    // premultiplied alpha.
    void updateOpacityModifyRGB();
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for a texture without
    // premultiplied alpha; otherwise unchanged.
    void updateBlendFunc();

    VXRef<VXTextureAtlas> textureAtlas_;
    uint32_t itemsPerRow_ = 0;
    uint32_t itemsPerColumn_ = 0;
    uint32_t itemWidth_ = 0;
    uint32_t itemHeight_ = 0;
    uint32_t quadsToDraw_ = 0;
    vxBlendFunc blendFunc_;
    uint8_t opacity_ = 255;
    vxColor3B color_;
    vxColor3B colorUnmodified_;
    bool opacityModifyRGB_ = false;
};
