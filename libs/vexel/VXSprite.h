// VXSprite: the node that draws one textured rectangle (the texture rect) at
// the node's position, anchor, rotation, scale and skew, tinted by a colour
// and an opacity, optionally mirrored; and that shows sprite frames (a rect,
// its rotation in the texture and how it was trimmed).
//
// Two modes:
//  - self-rendered (the default): the sprite keeps its own quad, in its own
//    pixel space, and draws it in draw() under the transform the visit has
//    applied (handing it to the GL layer, which draws consecutive sprites of
//    one texture and blend function together: vxGLState.h);
//  - batched: the sprite's quad lives in a sprite batch node's texture atlas
//    at the sprite's atlas index, in the batch node's pixel space. Geometric
//    setters only mark the sprite dirty; once a frame the batch node asks
//    every descendant to bring its quad up to date (updateTransform) and
//    draws the whole atlas in one call.
//
// Where the quad is kept: while the batch node holds it in its atlas (the
// sprite was added below the node), the atlas slot is the sprite's quad, and
// the sprite's edits write straight into it; otherwise the sprite keeps it
// in a block of its own. quad() reads it where it is.
//
// Quad coordinates are pixels; texture coordinates run from 0 to 1 over the
// whole texture, v = 0 being the image's top row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Support/CGGeometry.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXTexture2D.h"
#include "vxTypes.h"

class VXSpriteBatchNode;
class VXSpriteFrame;
class VXTextureAtlas;
namespace vxp {
class Image;
}

// The atlas index of a sprite that has no quad in any atlas.
constexpr uint32_t VXSpriteIndexNotInitialized = 0xFFFFFFFFu;

// Which parts of its parent's transform a batched sprite inherits (bits,
// or-ed together).
enum VXHonorParentTransform : int32_t {
    VXHonorParentTransformTranslate = 1 << 0,
    VXHonorParentTransformRotate = 1 << 1,
    VXHonorParentTransformScale = 1 << 2,
    VXHonorParentTransformSkew = 1 << 3,
    VXHonorParentTransformAll = VXHonorParentTransformTranslate | VXHonorParentTransformRotate |
                                VXHonorParentTransformScale | VXHonorParentTransformSkew,
};

// What getTransformValues() reads from a node for the ancestor walk of a
// batched sprite.
struct transformValues_ {
    CGPoint pos;      // position in pixels
    CGPoint scale;    // scale x and y
    float rotation;   // degrees
    CGPoint skew;     // skew x and y, degrees
    CGPoint ap;       // anchor point in pixels
    bool visible;
};

class VXSprite : public VXNode, public VXRGBAProtocol, public VXTextureProtocol {
public:
    VXSprite() = default;

    // The bytes from a sprite's start that hold everything a frame reads of
    // it (its node's geometry and the sprite's fields up to its blend
    // function), kept together so that a frame touches as few of a
    // sprite's cache lines as it can.
    static constexpr size_t kHotBytes = 240;

    // ---- Class operations: a new autoreleased sprite from the initialiser
    // of the same shape, or null when it fails.
    static VXSprite* spriteWithTexture(VXTexture2D* texture);
    static VXSprite* spriteWithTexture(VXTexture2D* texture, CGRect rect);
    static VXSprite* spriteWithFile(const std::string& filename);
    static VXSprite* spriteWithFile(const std::string& filename, CGRect rect);
    static VXSprite* spriteWithSpriteFrame(VXSpriteFrame* spriteFrame);
    // Looks the frame up in the shared frame cache; asserts "Invalid
    // spriteFrameName: %@" when it is not there.
    static VXSprite* spriteWithSpriteFrameName(const std::string& spriteFrameName);
    static VXSprite* spriteWithCGImage(const vxp::Image* image, const std::string& key);
    static VXSprite* spriteWithBatchNode(VXSpriteBatchNode* batchNode, CGRect rect);

    // ---- Initialisers (rects in points unless said).
    // An empty, self-rendered, white, opaque sprite without texture.
    bool init() override;
    // Asserts "Invalid texture for sprite".
    virtual bool initWithTexture(VXTexture2D* texture, CGRect rect);
    virtual bool initWithTexture(VXTexture2D* texture);
    // Asserts "Invalid filename for sprite"; false when the texture cache
    // can't load the file.
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, CGRect rect);
    // Asserts "Invalid spriteFrame for sprite".
    virtual bool initWithSpriteFrame(VXSpriteFrame* spriteFrame);
    // Asserts "Invalid spriteFrameName for sprite".
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    // Asserts "Invalid CGImageRef for sprite".
    virtual bool initWithCGImage(const vxp::Image* image, const std::string& key);
    // The batch node's texture and the rect, then batched with it (no quad
    // in its atlas until the sprite is added as a child).
    virtual bool initWithBatchNode(VXSpriteBatchNode* batchNode, CGRect rect);
    // The same with the rect in pixels.
    virtual bool initWithBatchNodeRectInPixels(VXSpriteBatchNode* batchNode, CGRect rectInPixels);

    // ---- Rendering mode.
    void useSelfRender();
    // Batched with the batch node (neither it nor its atlas is retained).
    void useBatchNode(VXSpriteBatchNode* batchNode);

    // ---- Texture rect.
    // Points.
    void setTextureRect(CGRect rect);
    // Pixels: the rect, whether its picture is stored turned in the texture,
    // and the untrimmed size (the content size).
    void setTextureRectInPixels(CGRect rect, bool rotated, CGSize untrimmedSize);
    void updateTextureCoords(CGRect rectInPixels);
    CGRect textureRect() const { return rect_; }
    CGRect textureRectInPixels() const { return rectInPixels_; }
    bool textureRectRotated() const { return rectRotated_; }
    CGPoint offsetPositionInPixels() const { return offsetPositionInPixels_; }

    // ---- Batched transform. updateTransform asserts "updateTransform is
    // only valid when VXSprite is being renderd using an VXSpriteBatchNode".
    virtual void updateTransform();
    void getTransformValues(transformValues_* tv);
    // The updateTransform this object's class uses; the batch node calls it
    // once per frame, virtually (a call through it reaches an override).
    using UpdateMethod = void (VXSprite::*)();
    UpdateMethod updateMethod() const { return &VXSprite::updateTransform; }

    // ---- Drawing (self-rendered only).
    void draw() override;

    // ---- Children.
    using VXNode::addChild;
    void addChild(VXNode* child, int32_t z, int32_t tag) override;
    void reorderChild(VXNode* child, int32_t z) override;
    void removeChild(VXNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- Dirty marking.
    void setDirtyRecursively(bool dirty);
    void setPosition(CGPoint position) override;
    void setPositionInPixels(CGPoint positionInPixels) override;
    void setRotation(float rotation) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setVertexZ(float vertexZ) override;
    void setAnchorPoint(CGPoint anchorPoint) override;
    void setVisible(bool visible) override;
    // Asserts "relativeTransformAnchor is invalid in VXSprite" when batched.
    void setIsRelativeAnchorPoint(bool relative) override;

    // ---- Plain properties.
    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }
    bool recursiveDirty() const { return recursiveDirty_; }
    bool hasChildren() const { return hasChildren_; }
    uint32_t atlasIndex() const { return atlasIndex_; }
    // The setters of the atlas, its index, the mode and the batch node leave
    // the quad in the sprite's own block first: what the atlas holds at the
    // new place is not taken for the sprite's.
    void setAtlasIndex(uint32_t atlasIndex);
    bool usesBatchNode() const { return usesBatchNode_; }
    void setUsesBatchNode(bool uses);
    VXTextureAtlas* textureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(VXTextureAtlas* atlas);
    VXSpriteBatchNode* batchNode() const { return batchNode_; }
    void setBatchNode(VXSpriteBatchNode* batchNode);
    int32_t honorParentTransform() const { return honorParentTransform_; }
    void setHonorParentTransform(int32_t honor) { honorParentTransform_ = honor; }
    // A copy of the four vertices.
    vxV3F_C4B_T2F_Quad quad() const { return quadRef(); }
    // Whether the quad is the atlas slot at the atlas index (kept there by
    // the batch node) rather than the sprite's own block.
    bool quadInAtlas() const { return quadInAtlas_; }
    CGPoint unflippedOffsetPositionFromCenter() const { return unflippedOffsetPositionFromCenter_; }

    // ---- Mirroring.
    void setFlipX(bool flipX);
    bool flipX() const { return flipX_; }
    void setFlipY(bool flipY);
    bool flipY() const { return flipY_; }

    // ---- Colour (VXRGBAProtocol).
    uint8_t opacity() override { return opacity_; }
    void setOpacity(uint8_t opacity) override;
    // The colour as last set when the opacity modifies it, else the colour
    // written into the quad.
    vxColor3B color() override;
    void setColor(vxColor3B color) override;
    void setOpacityModifyRGB(bool modify) override;
    bool doesOpacityModifyRGB() override { return opacityModifyRGB_; }
    // Writes the colour and opacity into the four vertices.
    void updateColor();

    // ---- Frames.
    void setDisplayFrame(VXSpriteFrame* frame);
    void setDisplayFrameWithAnimationName(const std::string& animationName, int32_t frameIndex);
    bool isFrameDisplayed(VXSpriteFrame* frame);
    // A new autoreleased frame of what the sprite shows now.
    VXSpriteFrame* displayedFrame();

    // ---- Texture and blending (VXTextureProtocol).
    VXTexture2D* texture() override { return texture_.get(); }
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override { return blendFunc_; }
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }
    void updateBlendFunc();

    // "<VXSprite = 0x... | Rect = (x,y,w,h) | tag = %i | atlasIndex = %i>".
    std::string description() const override;

protected:
    ~VXSprite() override = default;

    // Marks a batched sprite (and its subtree) dirty after a geometric setter.
    void markDirtyAfterSetter() {
        if (usesBatchNode_ && !recursiveDirty_) {
            dirty_ = recursiveDirty_ = true;
            if (hasChildren_) markChildrenDirty();
        }
    }
    // setDirtyRecursively(true), kept out of the setters' own code.
    [[gnu::noinline]] void markChildrenDirty();
    // The quad where it is kept (see the top of this file).
    vxV3F_C4B_T2F_Quad& quadRef() {
        return quadInAtlas_ ? atlasSlot() : *ownQuad_;
    }
    const vxV3F_C4B_T2F_Quad& quadRef() const { return const_cast<VXSprite*>(this)->quadRef(); }
    // The bottom-left and top-right corners of the self-rendered quad, from
    // the offset and the rect's size.
    void updateSelfRenderedPositions();

    // Ordered by use: first what every frame reads of a moving sprite (the
    // batch node's pass over its sprites, a self-drawn sprite's draw), so
    // that it shares as few cache lines as it can (kHotBytes from the
    // object's start); then the rest.
    VXTextureAtlas* textureAtlas_ = nullptr;
    VXSpriteBatchNode* batchNode_ = nullptr;
    uint32_t atlasIndex_ = VXSpriteIndexNotInitialized;
    bool dirty_ = false;
    bool recursiveDirty_ = false;
    bool hasChildren_ = false;
    bool usesBatchNode_ = false;
    bool quadInAtlas_ = false;
    bool rectRotated_ = false;
    bool opacityModifyRGB_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    uint8_t opacity_ = 255;
    vxColor3B color_;
    vxColor3B colorUnmodified_;
    int32_t honorParentTransform_ = VXHonorParentTransformAll;
    CGRect rectInPixels_;
    CGPoint offsetPositionInPixels_;
    VXRef<VXTexture2D> texture_;
    // The quad's own block; none while the quad is in the atlas.
    std::unique_ptr<vxV3F_C4B_T2F_Quad> ownQuad_{new vxV3F_C4B_T2F_Quad()};
    vxBlendFunc blendFunc_;
    CGRect rect_;
    CGPoint unflippedOffsetPositionFromCenter_;

private:
    friend class VXSpriteBatchNode;
    // The opening checks of reorderChild, the batch node's as well: asserts
    // a child ("Child must be non-nil") that is one of `parent`'s children
    // ("Child doesn't belong to Sprite"). False for those, and for a z the
    // child has already: nothing to do.
    static bool reorderWanted(VXNode* parent, VXNode* child, int32_t z);
    // The atlas slot at the atlas index. An atlas that lost its memory (a
    // failed resize) leaves the sprite an empty quad of its own.
    vxV3F_C4B_T2F_Quad& atlasSlot();
    // The batch node's side: the quad moves into the atlas slot at the
    // sprite's atlas index, which holds a copy of it; or back into a block
    // of the sprite's own, before the slot goes or changes hands.
    void keepQuadInAtlas();
    void keepQuadOwn();
    // The batch node moves a quad and its sprite's index together.
    void shiftAtlasIndex(int32_t by) { atlasIndex_ = static_cast<uint32_t>(static_cast<int64_t>(atlasIndex_) + by); }
    // The quad written as it changed: marks the atlas for upload when the
    // quad is its slot; a batched sprite with an index copies its own block
    // into the slot.
    void quadChanged();
    // The batched transform's direct path under the batch node: no rotation
    // or skew.
    void updateTransformUnturned(vxV3F_C4B_T2F_Quad& q);
    // Every other case, and the assertion.
    [[gnu::noinline]] void updateTransformInFull();
};
