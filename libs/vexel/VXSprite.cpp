// The sprite: initialisers, texture rect and coordinates, the batched
// transform, self-rendered drawing, children in batched mode, dirty marking,
// colour and frames.
#include "VXSprite.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "VXAnimation.h"
#include "VXSpriteBatchNode.h"
#include "VXSpriteFrame.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureAtlas.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"

namespace {

// Textures are compared by GL name throughout the sprite, so two texture objects with the same
// name count as the same texture. A null texture gives 0 and therefore matches a texture whose
// name is 0.
uint32_t nameOf(const VXTexture2D* t) { return t ? t->name() : 0u; }

// The rect is in points, as initWithTexture and setTextureRect expect. The texture is dereferenced
// unchecked, so each caller tests it for null first.
CGRect wholeTexture(const VXTexture2D* t) {
    const CGSize size = t->contentSize();
    return CGRectMake(0.0f, 0.0f, size.width, size.height);
}

// Two floats in the low half of a vector register, for the corners of an
// unturned quad (a vector extension of both GCC and Clang).
typedef float vxPair __attribute__((vector_size(8)));

inline void storeCorner(vxVertex3F& v, vxPair xy, float z) {
    v.x = xy[0];
    v.y = xy[1];
    v.z = z;
}

// Plain affine product. With a = d = 2, b = c = 0 and a translation of (5, 1), the point (3, 4)
// becomes (11, 9).
CGPoint apply(const CGAffineTransform& m, float x, float y) {
    return CGPointMake(m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty);
}

}  // namespace

// ---------------------------------------------------------------------------
// Class operations

VXSprite* VXSprite::spriteWithTexture(VXTexture2D* texture) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithTexture(texture); });
}

VXSprite* VXSprite::spriteWithTexture(VXTexture2D* texture, CGRect rect) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithTexture(texture, rect); });
}

VXSprite* VXSprite::spriteWithFile(const std::string& filename) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithFile(filename); });
}

VXSprite* VXSprite::spriteWithFile(const std::string& filename, CGRect rect) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithFile(filename, rect); });
}

VXSprite* VXSprite::spriteWithSpriteFrame(VXSpriteFrame* spriteFrame) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

VXSprite* VXSprite::spriteWithSpriteFrameName(const std::string& spriteFrameName) {
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    VXAssert(frame != nullptr, "Invalid spriteFrameName: %@", spriteFrameName);
    if (!frame) return nullptr;
    return spriteWithSpriteFrame(frame);
}

VXSprite* VXSprite::spriteWithCGImage(const vxp::Image* image, const std::string& key) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithCGImage(image, key); });
}

VXSprite* VXSprite::spriteWithBatchNode(VXSpriteBatchNode* batchNode, CGRect rect) {
    return vxNewAutoreleased<VXSprite>([&](VXSprite* s) { return s->initWithBatchNode(batchNode, rect); });
}

// ---------------------------------------------------------------------------
// Initialisers

bool VXSprite::init() {
    if (!VXNode::init()) return false;

    dirty_ = recursiveDirty_ = false;
    // Self-rendered by default.
    useSelfRender();

    opacityModifyRGB_ = true;
    opacity_ = 255;
    color_ = colorUnmodified_ = vxWHITE;

    // Both values hold only until setTexture below. With a null texture updateBlendFunc selects
    // GL_SRC_ALPHA as the source factor and switches opacityModifyRGB_ off. That call must come
    // after useSelfRender, which clears usesBatchNode_, because setTexture refuses to work on a
    // batched sprite.
    blendFunc_.src = GL_ONE;
    blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;

    // No texture: the blend function and the colour modification follow
    // from that.
    setTexture(nullptr);

    quadRef() = vxV3F_C4B_T2F_Quad();
    flipX_ = flipY_ = false;

    // Centred, stored without the node's setter.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);

    offsetPositionInPixels_ = CGPointZero;
    unflippedOffsetPositionFromCenter_ = CGPointZero;
    honorParentTransform_ = VXHonorParentTransformAll;
    hasChildren_ = false;

    // setTexture has already coloured the quad through updateColor, but the fresh quad assigned
    // above discarded that. White is written again so that the vertices agree with color_ and
    // opacity_.
    const vxColor4B white = {255, 255, 255, 255};
    vxV3F_C4B_T2F_Quad& q = quadRef();
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = white;

    setTextureRectInPixels(CGRectZero, false, CGSizeZero);
    return true;
}

// The order matters. init() puts the sprite in self-rendered mode, without which setTexture would
// be refused, and the texture must be in place before the rect, because the texture coordinates
// are fractions of the texture's pixel size.
bool VXSprite::initWithTexture(VXTexture2D* texture, CGRect rect) {
    VXAssert(texture != nullptr, "Invalid texture for sprite");
    if (!texture) return false;
    if (!init()) return false;
    setTexture(texture);
    setTextureRect(rect);
    return true;
}

bool VXSprite::initWithTexture(VXTexture2D* texture) {
    VXAssert(texture != nullptr, "Invalid texture for sprite");
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool VXSprite::initWithFile(const std::string& filename) {
    VXAssert(!filename.empty(), "Invalid filename for sprite");
    if (filename.empty()) return false;
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool VXSprite::initWithFile(const std::string& filename, CGRect rect) {
    VXAssert(!filename.empty(), "Invalid filename for sprite");
    if (filename.empty()) return false;
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(filename);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool VXSprite::initWithSpriteFrame(VXSpriteFrame* spriteFrame) {
    VXAssert(spriteFrame != nullptr, "Invalid spriteFrame for sprite");
    if (!spriteFrame) return false;
    // This sets the texture, so setDisplayFrame below finds the same name and goes straight on to
    // the rect. A frame without a texture fails here.
    if (!initWithTexture(spriteFrame->texture(), spriteFrame->rect())) return false;
    // The rotation, the offset and the untrimmed size.
    setDisplayFrame(spriteFrame);
    return true;
}

bool VXSprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    VXAssert(!spriteFrameName.empty(), "Invalid spriteFrameName for sprite");
    if (spriteFrameName.empty()) return false;
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    // A name the cache does not know gives a null frame, which initWithSpriteFrame turns into a
    // false result.
    return initWithSpriteFrame(frame);
}

bool VXSprite::initWithCGImage(const vxp::Image* image, const std::string& key) {
    VXAssert(image != nullptr, "Invalid CGImageRef for sprite");
    if (!image) return false;
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addCGImage(image, key);
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

// The sprite is first built as a self-rendered one with the batch node's texture and only then
// switched over, since setTexture refuses once usesBatchNode_ is set. A null batch node gives a
// null texture, so initWithTexture fails before useBatchNode is reached.
bool VXSprite::initWithBatchNode(VXSpriteBatchNode* batchNode, CGRect rect) {
    if (!initWithTexture(batchNode ? batchNode->texture() : nullptr, rect)) return false;
    useBatchNode(batchNode);
    return true;
}

// Starts with the whole texture and then narrows it to the pixel rect, which avoids a conversion
// to points and back. The rect's own size serves as the untrimmed size, so nothing counts as
// trimmed.
bool VXSprite::initWithBatchNodeRectInPixels(VXSpriteBatchNode* batchNode, CGRect rectInPixels) {
    if (!initWithTexture(batchNode ? batchNode->texture() : nullptr)) return false;
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
    useBatchNode(batchNode);
    return true;
}

std::string VXSprite::description() const {
    // The rect is printed in points. The index is unsigned and is cast to fit %i, so 0xFFFFFFFF
    // would print as -1.
    return vxFormat("<%@ = %08X | Rect = (%.2f,%.2f,%.2f,%.2f) | tag = %i | atlasIndex = %i>", className(),
                    vxAddr(this), rect_.origin.x, rect_.origin.y, rect_.size.width, rect_.size.height, tag_,
                    static_cast<int32_t>(atlasIndex_));
}

// ---------------------------------------------------------------------------
// Rendering mode

void VXSprite::useSelfRender() {
    // Must come first: it copies the quad out of the slot that textureAtlas_ and atlasIndex_
    // identify, and the next lines clear both. The positions are rewritten at the end because a
    // batched quad holds transformed vertices, while draw() needs them in the sprite's own space.
    keepQuadOwn();
    atlasIndex_ = VXSpriteIndexNotInitialized;
    usesBatchNode_ = false;
    textureAtlas_ = nullptr;
    batchNode_ = nullptr;
    dirty_ = recursiveDirty_ = false;
    updateSelfRenderedPositions();
}

void VXSprite::useBatchNode(VXSpriteBatchNode* batchNode) {
    VXTextureAtlas* atlas = batchNode ? batchNode->textureAtlas() : nullptr;
    // The quad is rescued from the old atlas before the pointers change. After a change the sprite
    // keeps its own copy until keepQuadInAtlas is called; joining a batch node does not by itself
    // move the quad into a slot.
    if (atlas != textureAtlas_ || batchNode != batchNode_) keepQuadOwn();
    usesBatchNode_ = true;
    textureAtlas_ = atlas;
    batchNode_ = batchNode;
}

void VXSprite::setAtlasIndex(uint32_t atlasIndex) {
    // The slot is found through atlasIndex_, so the quad has to be copied out while the old index
    // still stands. Afterwards the sprite would read whatever quad lies at the new index.
    if (atlasIndex != atlasIndex_) keepQuadOwn();
    atlasIndex_ = atlasIndex;
}

void VXSprite::setUsesBatchNode(bool uses) {
    if (!uses) keepQuadOwn();
    usesBatchNode_ = uses;
}

void VXSprite::setTextureAtlas(VXTextureAtlas* atlas) {
    if (atlas != textureAtlas_) keepQuadOwn();
    textureAtlas_ = atlas;
}

void VXSprite::setBatchNode(VXSpriteBatchNode* batchNode) {
    if (batchNode != batchNode_) keepQuadOwn();
    batchNode_ = batchNode;
}

// The slot at atlasIndex_, or a fallback when the atlas has no quad array or the index is out of
// range: with a capacity of 4, index 3 is a slot and index 4 is not. The fallback clears
// quadInAtlas_ and returns a fresh quad owned by the sprite, so the old contents are gone but the
// reference is still usable.
vxV3F_C4B_T2F_Quad& VXSprite::atlasSlot() {
    vxV3F_C4B_T2F_Quad* quads = textureAtlas_ ? textureAtlas_->quads() : nullptr;
    if (quads && atlasIndex_ < textureAtlas_->capacity()) return quads[atlasIndex_];
    quadInAtlas_ = false;
    ownQuad_.reset(new vxV3F_C4B_T2F_Quad());
    return *ownQuad_;
}

// Makes the atlas slot the only home of the quad. Nothing is copied: the sprite's own quad is
// dropped, so the slot must already hold this sprite's data. The call does nothing when the quad
// is already there or when no such slot exists.
void VXSprite::keepQuadInAtlas() {
    if (quadInAtlas_ || !textureAtlas_ || !textureAtlas_->quads() || atlasIndex_ >= textureAtlas_->capacity()) return;
    quadInAtlas_ = true;
    ownQuad_.reset();
}

// The reverse of keepQuadInAtlas: the slot's contents are copied into a quad the sprite owns. The
// flag is tested twice because atlasSlot() clears it when the slot no longer exists, having then
// already made ownQuad_, which must not be overwritten from itself.
void VXSprite::keepQuadOwn() {
    if (!quadInAtlas_) return;
    const vxV3F_C4B_T2F_Quad& slot = atlasSlot();
    if (!quadInAtlas_) return;  // the atlas had lost it: an empty one
    ownQuad_.reset(new vxV3F_C4B_T2F_Quad(slot));
    quadInAtlas_ = false;
}

// Passes a changed quad on to the atlas. A quad in its slot was edited in place, so marking the
// atlas is enough; a quad of the sprite's own is copied in at its index. A self-rendered sprite
// needs neither, since draw() reads the quad directly.
void VXSprite::quadChanged() {
    if (quadInAtlas_) {
        textureAtlas_->setDirty(true);
    } else if (usesBatchNode_ && textureAtlas_ && atlasIndex_ != VXSpriteIndexNotInitialized) {
        textureAtlas_->updateQuad(ownQuad_.get(), atlasIndex_);
    }
}

void VXSprite::updateSelfRenderedPositions() {
    // These are untransformed corners in pixels, relative to the sprite's own origin. An offset of
    // (3, 2) with a 10 by 20 rect gives a bottom left of (3, 2) and a top right of (13, 22). No
    // position, scale or rotation goes in, and z stays 0.
    const float x1 = offsetPositionInPixels_.x;
    const float y1 = offsetPositionInPixels_.y;
    const float x2 = x1 + rectInPixels_.size.width;
    const float y2 = y1 + rectInPixels_.size.height;
    vxV3F_C4B_T2F_Quad& q = quadRef();
    q.bl.vertices = vxVertex3F{x1, y1, 0.0f};
    q.br.vertices = vxVertex3F{x2, y1, 0.0f};
    q.tl.vertices = vxVertex3F{x1, y2, 0.0f};
    q.tr.vertices = vxVertex3F{x2, y2, 0.0f};
}

// ---------------------------------------------------------------------------
// Texture rect and coordinates

void VXSprite::setTextureRect(CGRect rect) {
    const CGRect rectInPixels = vxRectPointsToPixels(rect);
    setTextureRectInPixels(rectInPixels, false, rectInPixels.size);
}

// The common path for a new rect, a flip or a frame. The rect has the size of the upright picture
// even when it is stored rotated; rotation only changes how the texture is read. The content size
// is the untrimmed one and is set before the offset, which is worked out from
// contentSizeInPixels_. rectRotated_ must be set before updateTextureCoords, which branches on it.
void VXSprite::setTextureRectInPixels(CGRect rect, bool rotated, CGSize untrimmedSize) {
    rectInPixels_ = rect;
    rect_ = vxRectPixelsToPoints(rect);
    rectRotated_ = rotated;

    setContentSizeInPixels(untrimmedSize);
    updateTextureCoords(rectInPixels_);

    // The stored offset stays unmirrored and is mirrored afresh each time, so flipping twice
    // restores it. With an untrimmed size of 100 by 80, a rect of 60 by 40 and an offset of (5,
    // -3), the rect starts at (5 + 20, -3 + 20) = (25, 17). With flipX_ its x becomes -5 + 20 =
    // 15.
    CGPoint relativeOffset = unflippedOffsetPositionFromCenter_;
    if (flipX_) relativeOffset.x = -relativeOffset.x;
    if (flipY_) relativeOffset.y = -relativeOffset.y;

    // The trimmed rect sits centred in the untrimmed box, moved by the
    // frame's offset.
    offsetPositionInPixels_.x = relativeOffset.x + (contentSizeInPixels_.width - rectInPixels_.size.width) / 2.0f;
    offsetPositionInPixels_.y = relativeOffset.y + (contentSizeInPixels_.height - rectInPixels_.size.height) / 2.0f;

    // Batched vertices depend on the whole transform, so they wait for the next updateTransform.
    // Self-rendered ones depend only on the offset and the size and can be written at once.
    if (usesBatchNode_) {
        dirty_ = true;
    } else {
        updateSelfRenderedPositions();
    }
}

void VXSprite::updateTextureCoords(CGRect rect) {
    // A batched sprite measures against the atlas's texture, the one it is drawn with. Without a
    // texture, or with one that has no width or height, the old coordinates stay, which also
    // avoids a division by zero.
    VXTexture2D* tex = usesBatchNode_ ? (textureAtlas_ ? textureAtlas_->texture() : nullptr) : texture_.get();
    if (!tex) return;

    const float atlasWidth = static_cast<float>(tex->pixelsWide());
    const float atlasHeight = static_cast<float>(tex->pixelsHigh());
    if (atlasWidth <= 0.0f || atlasHeight <= 0.0f) return;

    float left, right, top, bottom;
    vxV3F_C4B_T2F_Quad& q = quadRef();

    if (rectRotated_) {
        // The picture is stored a quarter turn clockwise: the sprite's width
        // runs down the texture.
        left = (2.0f * rect.origin.x + 1.0f) / (2.0f * atlasWidth);
        // The sprite's height spans the texture horizontally here. For a rect at (10, 20), 30 wide
        // and 16 high, in a 256 by 256 texture, left is 21/512 and right 51/512, the centres of
        // columns 10 and 25. Top is 41/512 and bottom 99/512, the centres of rows 20 and 49.
        right = left + (rect.size.height * 2.0f - 2.0f) / (2.0f * atlasWidth);
        top = (2.0f * rect.origin.y + 1.0f) / (2.0f * atlasHeight);
        bottom = top + (rect.size.width * 2.0f - 2.0f) / (2.0f * atlasHeight);

        // The axes are exchanged in the stored picture, so mirroring the sprite horizontally swaps
        // the vertical texture coordinates, and the other way round.
        if (flipX_) std::swap(top, bottom);
        if (flipY_) std::swap(left, right);

        q.bl.texCoords = vxTex2F{left, top};
        q.br.texCoords = vxTex2F{left, bottom};
        q.tl.texCoords = vxTex2F{right, top};
        q.tr.texCoords = vxTex2F{right, bottom};
    } else {
        // Each edge on the centres of the rect's outer texels.
        left = (2.0f * rect.origin.x + 1.0f) / (2.0f * atlasWidth);
        // For a rect at x = 10 that is 30 wide in a texture 256 wide, left is 21/512 and right
        // 79/512, the centres of columns 10 and 39. Staying half a texel inside the rect keeps
        // linear filtering from blending in neighbouring pictures of the atlas.
        right = left + (rect.size.width * 2.0f - 2.0f) / (2.0f * atlasWidth);
        top = (2.0f * rect.origin.y + 1.0f) / (2.0f * atlasHeight);
        bottom = top + (rect.size.height * 2.0f - 2.0f) / (2.0f * atlasHeight);

        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);

        // The rect's y counts down from the top of the picture while the vertices count up, so the
        // bottom corners take the larger vertical coordinate.
        q.bl.texCoords = vxTex2F{left, bottom};
        q.br.texCoords = vxTex2F{right, bottom};
        q.tl.texCoords = vxTex2F{left, top};
        q.tr.texCoords = vxTex2F{right, top};
    }
    // In the atlas slot it is the atlas's to upload; a quad of the sprite's
    // own reaches the atlas with the next update.
    if (quadInAtlas_) textureAtlas_->setDirty(true);
}

// ---------------------------------------------------------------------------
// Batched transform

void VXSprite::getTransformValues(transformValues_* tv) {
    if (!tv) return;
    tv->pos = positionInPixels_;
    tv->scale = CGPointMake(scaleX_, scaleY_);
    tv->rotation = rotation_;
    tv->skew = CGPointMake(skewX_, skewY_);
    tv->ap = anchorPointInPixels_;
    tv->visible = visible_;
}

// The per-frame entry point for batched sprites. A clean one returns at once; a dirty one takes
// the short path when it can, and anything else goes to updateTransformInFull. A sprite that is
// not batched also ends up there, where the assertion reports it.
void VXSprite::updateTransform() {
    // (The fields a frame reads end where kHotBytes says.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(offsetof(VXSprite, blendFunc_) + sizeof(vxBlendFunc) <= kHotBytes &&
                      offsetof(VXSprite, rect_) >= kHotBytes,
                  "kHotBytes holds the fields every frame reads");
#pragma GCC diagnostic pop
    // Clean sprites cost nothing.
    if (usesBatchNode_ && !dirty_) return;

    // The common case on its own path: a quad in the atlas, visible, right
    // under the batch node, neither turned nor skewed.
    if (__builtin_expect(usesBatchNode_ && quadInAtlas_ && visible_ && vxAllZero(rotation_, skewX_, skewY_) &&
                             (parent_ == static_cast<VXNode*>(batchNode_) || !parent_),
                         1)) {
        VXTextureAtlas* atlas = textureAtlas_;
        vxV3F_C4B_T2F_Quad* quads = atlas->quads();
        // quadInAtlas_ alone does not prove that the slot still exists, so the array and the index
        // are checked before writing. On failure the full path takes over and the sprite stays
        // dirty until then.
        if (__builtin_expect(quads && atlasIndex_ < atlas->capacity(), 1)) {
            updateTransformUnturned(quads[atlasIndex_]);
            atlas->setDirty(true);
            dirty_ = recursiveDirty_ = false;
            return;
        }
    }
    updateTransformInFull();
}

// Bakes the sprite's transform into its four vertices, since the sprites of a batch are drawn
// together. There are three cases: a hidden sprite gets an empty quad, one directly under the
// batch node needs only its own matrix, and a nested one multiplies the matrices of its ancestors
// as well.
void VXSprite::updateTransformInFull() {
    VXAssert(usesBatchNode_, "updateTransform is only valid when VXSprite is being renderd using an VXSpriteBatchNode");
    if (!usesBatchNode_) return;

    if (!dirty_) return;

    // The vertices are written once, where the quad is kept: for a sprite
    // the batch node holds, its atlas slot.
    vxV3F_C4B_T2F_Quad& q = quadRef();
    // Finishes each path that wrote vertices. A quad in its slot only needs the atlas marked,
    // while a quad of the sprite's own is copied in. Clearing both flags here lets the next
    // updateTransform return early.
    auto writeQuad = [this]() {
        if (quadInAtlas_) {
            textureAtlas_->setDirty(true);
        } else if (textureAtlas_ && atlasIndex_ != VXSpriteIndexNotInitialized) {
            textureAtlas_->updateQuad(ownQuad_.get(), atlasIndex_);
        }
        dirty_ = recursiveDirty_ = false;
    };
    // A hidden sprite keeps its slot in the atlas, so it is still drawn with the batch. With all
    // four corners at one point its triangles have no area and produce no pixels.
    auto hide = [&]() {
        q.tl.vertices = q.tr.vertices = q.bl.vertices = q.br.vertices = vxVertex3F{0.0f, 0.0f, 0.0f};
        writeQuad();
    };

    if (!visible_) {
        hide();
        return;
    }

    CGAffineTransform matrix;

    if (!parent_ || parent_ == static_cast<VXNode*>(batchNode_)) {
        if (rotation_ == 0.0f && skewX_ == 0.0f && skewY_ == 0.0f) {
            updateTransformUnturned(q);
            writeQuad();
            return;
        }
        // Directly under the batch node: minus the anchor, skew, scale,
        // rotation, translation.
        const float radians = -rotation_ * vxRadiansPerDegree;
        // The angle is negated, so a positive rotation turns clockwise with y pointing up. At 90
        // degrees c is 0 and s is -1, and at scale 1 the point (10, 0) goes to (0, -10).
        const float c = std::cos(radians);
        const float s = std::sin(radians);

        matrix = CGAffineTransformMake(c * scaleX_, s * scaleX_, -s * scaleY_, c * scaleY_, positionInPixels_.x,
                                       positionInPixels_.y);
        if (skewX_ != 0.0f || skewY_ != 0.0f) {
            const CGAffineTransform skew = CGAffineTransformMake(
                1.0f, std::tan(skewY_ * vxRadiansPerDegree), std::tan(skewX_ * vxRadiansPerDegree), 1.0f, 0.0f, 0.0f);
            matrix = CGAffineTransformConcat(skew, matrix);
        }
        // CGAffineTransformConcat applies its first argument first. Putting the anchor translation
        // in front therefore moves the anchor point to the origin before anything turns or scales,
        // and the anchor ends up exactly at positionInPixels_.
        matrix = CGAffineTransformConcat(
            CGAffineTransformMakeTranslation(-anchorPointInPixels_.x, -anchorPointInPixels_.y), matrix);
    } else {
        // The sprite's own transform in full, then each ancestor's up to the
        // batch node, as far as the level below lets it through.
        matrix = CGAffineTransformIdentity;
        // The flags that filter a level come from the level just below it. The sprite's own
        // transform has nothing below it, so the walk starts with all flags set. If a sprite does
        // not honour rotation, its parent's rotation is skipped, but the grandparent is filtered
        // by the parent's flags, not by the sprite's.
        int32_t prevHonor = VXHonorParentTransformAll;

        for (VXNode* p = this; p && p != static_cast<VXNode*>(batchNode_); p = p->parent()) {
            auto* sprite = dynamic_cast<VXSprite*>(p);
            VXAssert(sprite != nullptr,
                     "VXSprite should be a VXSprite subclass. Probably you initialized an sprite with a batchnode, but "
                     "you didn't add it to the batch node.");
            // Leaves before anything is written: the old vertices stay and dirty_ remains set, so
            // the next update tries again.
            if (!sprite) return;

            transformValues_ tv;
            sprite->getTransformValues(&tv);

            // An invisible ancestor hides the sprite.
            if (!tv.visible) {
                hide();
                return;
            }

            CGAffineTransform newMatrix = CGAffineTransformIdentity;
            if (prevHonor & VXHonorParentTransformTranslate)
                newMatrix = CGAffineTransformMakeTranslation(tv.pos.x, tv.pos.y);
            if (prevHonor & VXHonorParentTransformRotate) {
                const float radians = -tv.rotation * vxRadiansPerDegree;
                const float c = std::cos(radians);
                const float s = std::sin(radians);
                // Each step is put in front of what has been built so far, so the code reads in
                // reverse. Within one level a point goes through the anchor, scale, skew, rotation
                // and translation, in that order.
                newMatrix = CGAffineTransformConcat(CGAffineTransformMake(c, s, -s, c, 0.0f, 0.0f), newMatrix);
            }
            if (prevHonor & VXHonorParentTransformSkew) {
                const CGAffineTransform skew =
                    CGAffineTransformMake(1.0f, std::tan(tv.skew.y * vxRadiansPerDegree),
                                          std::tan(tv.skew.x * vxRadiansPerDegree), 1.0f, 0.0f, 0.0f);
                newMatrix = CGAffineTransformConcat(skew, newMatrix);
            }
            if (prevHonor & VXHonorParentTransformScale)
                newMatrix = CGAffineTransformConcat(CGAffineTransformMakeScale(tv.scale.x, tv.scale.y), newMatrix);
            // Applied at every level, whatever the honour flags say.
            newMatrix = CGAffineTransformConcat(CGAffineTransformMakeTranslation(-tv.ap.x, -tv.ap.y), newMatrix);

            // The levels below act first.
            matrix = CGAffineTransformConcat(matrix, newMatrix);

            prevHonor = sprite->honorParentTransform();
        }
    }

    // The trimmed rect's corners in the sprite's own pixels, before the matrix. The matrix is
    // two-dimensional, so z bypasses it and is the sprite's own vertexZ_, without any contribution
    // from its ancestors.
    const float x1 = offsetPositionInPixels_.x;
    const float y1 = offsetPositionInPixels_.y;
    const float x2 = x1 + rectInPixels_.size.width;
    const float y2 = y1 + rectInPixels_.size.height;
    const float z = vertexZ_;

    const CGPoint bl = apply(matrix, x1, y1);
    const CGPoint br = apply(matrix, x2, y1);
    const CGPoint tr = apply(matrix, x2, y2);
    const CGPoint tl = apply(matrix, x1, y2);
    q.bl.vertices = vxVertex3F{bl.x, bl.y, z};
    q.br.vertices = vxVertex3F{br.x, br.y, z};
    q.tr.vertices = vxVertex3F{tr.x, tr.y, z};
    q.tl.vertices = vxVertex3F{tl.x, tl.y, z};

    writeQuad();
}

// The transform of a sprite right under the batch node without rotation or
// skew is a scale and a translation: [scaleX, 0, 0, scaleY, position minus
// the scaled anchor]. The same values as the full product (its terms of
// zero add nothing), with a multiplication and an addition a coordinate.
void VXSprite::updateTransformUnturned(vxV3F_C4B_T2F_Quad& q) {
    // Both coordinates at once: (left, bottom) and (right, top).
    const vxPair scale = {scaleX_, scaleY_};
    // For position (100, 50), anchor (20, 10) and scale 2, t is (60, 30). An offset of (5, 0) and
    // a size of 30 by 20 then give low = (70, 30) and high = (130, 70). With a negative scale high
    // falls below low and the picture is mirrored, as the corners keep their texture coordinates.
    const vxPair offset = {offsetPositionInPixels_.x, offsetPositionInPixels_.y};
    const vxPair size = {rectInPixels_.size.width, rectInPixels_.size.height};
    const vxPair t = vxPair{positionInPixels_.x, positionInPixels_.y} -
                     vxPair{anchorPointInPixels_.x, anchorPointInPixels_.y} * scale;
    const vxPair low = scale * offset + t;
    const vxPair high = scale * (offset + size) + t;
    const float z = vertexZ_;
    storeCorner(q.bl.vertices, low, z);
    storeCorner(q.br.vertices, vxPair{high[0], low[1]}, z);
    storeCorner(q.tr.vertices, high, z);
    storeCorner(q.tl.vertices, vxPair{low[0], high[1]}, z);
}

// ---------------------------------------------------------------------------
// Self-rendered drawing

void VXSprite::draw() {
    VXNode::draw();

    VXAssert(!usesBatchNode_, "If VXSprite is being rendered by VXSpriteBatchNode, VXSprite#draw SHOULD NOT be called");
    if (usesBatchNode_) return;

    // Queued with the sprites drawn next to it when the GL layer can draw
    // them together (vxGLState.h); otherwise drawn here.
    if (vxgl::queueSpriteQuad(nameOf(texture_.get()), blendFunc_.src, blendFunc_.dst, quadRef())) return;

    // The drawing code relies on GL_ONE, GL_ONE_MINUS_SRC_ALPHA being the blend function in force
    // on entry. A sprite with the same pair skips the call, and any other pair is put back after
    // drawing, so the next node finds the expected state.
    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    glBindTexture(GL_TEXTURE_2D, nameOf(texture_.get()));

    // The pointers lead straight into the interleaved quad in client memory, so no vertex buffer
    // may be bound. The vertex, colour and texture coordinate arrays must already be enabled, as
    // nothing here enables them. The draw call takes four consecutive vertices, so the quad's
    // corners must lie in memory in strip order.
    const char* base = reinterpret_cast<const char*>(&quadRef());
    constexpr GLsizei stride = sizeof(vxV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(vxV3F_C4B_T2F, vertices));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(vxV3F_C4B_T2F, colors));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(vxV3F_C4B_T2F, texCoords));

    // The strip runs top-left, bottom-left, top-right, bottom-right.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ---------------------------------------------------------------------------
// Children

void VXSprite::addChild(VXNode* child, int32_t z, int32_t tag) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;

    if (usesBatchNode_) {
        auto* sprite = dynamic_cast<VXSprite*>(child);
        VXAssert(sprite != nullptr, "VXSprite only supports VXSprites as children when using VXSpriteBatchNode");
        if (!sprite) return;
        // A batch is drawn with one texture, so a child with another would show the wrong picture.
        // The test is on GL names, not on object identity.
        VXAssert(nameOf(sprite->texture()) == nameOf(textureAtlas_ ? textureAtlas_->texture() : nullptr),
                 "VXSprite is not using the same texture id");
        if (nameOf(sprite->texture()) != nameOf(textureAtlas_ ? textureAtlas_->texture() : nullptr)) return;

        // A sprite that has no quad yet takes its children into the atlas
        // when it goes in itself.
        const bool inAtlas = batchNode_ && atlasIndex_ != VXSpriteIndexNotInitialized;
        // Asked before the child is attached, so a refusal leaves the node tree as it was.
        if (inAtlas && !batchNode_->prepareToInsert(sprite)) return;

        VXNode::addChild(child, z, tag);
        // VXNode::addChild may have turned the child down. Only a child that really is attached
        // may go into the atlas; otherwise the atlas would hold a quad with no matching child
        // here.
        if (child->parent() != this) return;

        if (inAtlas) {
            // Checked and made room for above.
            batchNode_->insertSubtree(sprite, batchNode_->atlasIndexForChild(sprite, z));
        }
    } else {
        VXNode::addChild(child, z, tag);
    }

    hasChildren_ = true;
}

// Tells whether a reorder has anything to do. It refuses a null child and one that is not in the
// parent's child list, and answers false when z is already the child's order, which spares a
// batched child a needless trip out of the atlas and back.
bool VXSprite::reorderWanted(VXNode* parent, VXNode* child, int32_t z) {
    VXAssert(child != nullptr, "Child must be non-nil");
    if (!child) return false;
    VXArray* children = parent->children();
    const bool isChild = children && child->parent() == parent && children->containsObject(child);
    VXAssert(isChild, "Child doesn't belong to Sprite");
    if (!isChild) return false;
    return z != child->zOrder();
}

void VXSprite::reorderChild(VXNode* child, int32_t z) {
    if (!reorderWanted(this, child, z)) return;

    if (usesBatchNode_) {
        // Out of the atlas and back in at the new place (the tag stays).
        VXRef<VXNode> hold(child);
        // Removal can drop the last reference to the child; the hold above keeps it alive until
        // addChild has taken it again. No cleanup is asked for, since the child comes straight
        // back.
        removeChild(child, false);
        addChild(child, z);
    } else {
        VXNode::reorderChild(child, z);
    }
}

void VXSprite::removeChild(VXNode* child, bool cleanup) {
    if (!child || !children_ || child->parent() != this || !children_->containsObject(child)) return;

    // The atlas goes first, while the child is still attached. After VXNode::removeChild the child
    // may already have been destroyed.
    if (usesBatchNode_ && batchNode_) {
        if (auto* sprite = dynamic_cast<VXSprite*>(child)) batchNode_->removeSpriteFromAtlas(sprite);
    }

    VXNode::removeChild(child, cleanup);

    hasChildren_ = children_ && children_->count() > 0;
}

void VXSprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (usesBatchNode_ && batchNode_ && children_) {
        for (uint32_t i = 0; i < children_->data->count; ++i) {
            if (auto* sprite = dynamic_cast<VXSprite*>(children_->data->items[i]))
                batchNode_->removeSpriteFromAtlas(sprite);
        }
    }

    VXNode::removeAllChildrenWithCleanup(cleanup);

    hasChildren_ = false;
}

// ---------------------------------------------------------------------------
// Dirty marking

void VXSprite::markChildrenDirty() { setDirtyRecursively(true); }

void VXSprite::setDirtyRecursively(bool dirty) {
    // hasChildren_ lets a sprite without children skip the walk. Descendants have to be marked
    // because a nested sprite's vertices include the transforms of its ancestors, so they are out
    // of date as soon as one of those changes.
    dirty_ = recursiveDirty_ = dirty;
    // The whole subtree is marked, whatever the argument.
    if (hasChildren_ && children_) {
        for (uint32_t i = 0; i < children_->data->count; ++i) {
            if (auto* sprite = dynamic_cast<VXSprite*>(children_->data->items[i])) sprite->setDirtyRecursively(true);
        }
    }
}

// The setters from here to setVisible all store the value first and then call
// markDirtyAfterSetter. These values are baked into batched vertices, and updateTransform skips a
// clean sprite, so a new setter for such a value needs the same call or its change will not show
// in the batch.
void VXSprite::setPosition(CGPoint position) {
    storePosition(position);
    markDirtyAfterSetter();
}

void VXSprite::setPositionInPixels(CGPoint positionInPixels) {
    VXNode::setPositionInPixels(positionInPixels);
    markDirtyAfterSetter();
}

void VXSprite::setRotation(float rotation) {
    VXNode::setRotation(rotation);
    markDirtyAfterSetter();
}

void VXSprite::setSkewX(float skewX) {
    VXNode::setSkewX(skewX);
    markDirtyAfterSetter();
}

void VXSprite::setSkewY(float skewY) {
    VXNode::setSkewY(skewY);
    markDirtyAfterSetter();
}

void VXSprite::setScaleX(float scaleX) {
    VXNode::setScaleX(scaleX);
    markDirtyAfterSetter();
}

void VXSprite::setScaleY(float scaleY) {
    VXNode::setScaleY(scaleY);
    markDirtyAfterSetter();
}

void VXSprite::setScale(float scale) {
    VXNode::setScale(scale);
    markDirtyAfterSetter();
}

void VXSprite::setVertexZ(float vertexZ) {
    VXNode::setVertexZ(vertexZ);
    markDirtyAfterSetter();
}

void VXSprite::setAnchorPoint(CGPoint anchorPoint) {
    VXNode::setAnchorPoint(anchorPoint);
    markDirtyAfterSetter();
}

void VXSprite::setVisible(bool visible) {
    VXNode::setVisible(visible);
    markDirtyAfterSetter();
}

void VXSprite::setIsRelativeAnchorPoint(bool relative) {
    // The batched transform subtracts the anchor without consulting this setting, so changing it
    // there would have no effect on the vertices.
    VXAssert(!usesBatchNode_, "relativeTransformAnchor is invalid in VXSprite");
    if (usesBatchNode_) return;
    VXNode::setIsRelativeAnchorPoint(relative);
}

// ---------------------------------------------------------------------------
// Mirroring

void VXSprite::setFlipX(bool flipX) {
    if (flipX_ == flipX) return;
    flipX_ = flipX;
    // A flip changes both the texture coordinates and the offset of the trimmed rect, so the whole
    // rect is applied again with its current values. Passing the content size back as the
    // untrimmed size keeps the trimming.
    setTextureRectInPixels(rectInPixels_, rectRotated_, contentSizeInPixels_);
}

void VXSprite::setFlipY(bool flipY) {
    if (flipY_ == flipY) return;
    flipY_ = flipY;
    setTextureRectInPixels(rectInPixels_, rectRotated_, contentSizeInPixels_);
}

// ---------------------------------------------------------------------------
// Colour

void VXSprite::updateColor() {
    // Colours do not depend on the transform, so they can go to the atlas right away without a
    // vertex update. A batched sprite that has no atlas or index yet has nowhere to send them and
    // is marked dirty instead.
    const vxColor4B color4 = {color_.r, color_.g, color_.b, opacity_};
    vxV3F_C4B_T2F_Quad& q = quadRef();
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color4;

    if (usesBatchNode_) {
        if (atlasIndex_ != VXSpriteIndexNotInitialized && textureAtlas_) {
            quadChanged();  // into the atlas at once
        } else {
            // The quad goes in with the next update.
            dirty_ = true;
        }
    }
}

void VXSprite::setOpacity(uint8_t opacity) {
    // Stored before setColor, which multiplies by opacity_. The multiplication starts from
    // colorUnmodified_, not from color_, so repeated fades do not darken the colour for good. The
    // updateColor call at the end matters when opacityModifyRGB_ is off, because setColor is then
    // skipped.
    opacity_ = opacity;
    // Premultiplied again with the new opacity.
    if (opacityModifyRGB_) setColor(colorUnmodified_);
    updateColor();
}

// Returns the colour as the caller set it, not the premultiplied one that goes into the vertices.
vxColor3B VXSprite::color() { return opacityModifyRGB_ ? colorUnmodified_ : color_; }

void VXSprite::setColor(vxColor3B color) {
    color_ = colorUnmodified_ = color;
    if (opacityModifyRGB_) color_ = vxc3Premultiplied(color, opacity_);
    updateColor();
}

void VXSprite::setOpacityModifyRGB(bool modify) {
    // color() depends on the flag, so the colour is read before the flag changes. setColor then
    // derives color_ again, with or without the multiplication, and writes it to the quad.
    const vxColor3B oldColor = color();
    opacityModifyRGB_ = modify;
    setColor(oldColor);
}

// ---------------------------------------------------------------------------
// Frames

void VXSprite::setDisplayFrame(VXSpriteFrame* frame) {
    if (!frame) return;
    // Stored first because setTextureRectInPixels, at the end, works out the quad's offset from
    // it.
    unflippedOffsetPositionFromCenter_ = frame->offsetInPixels();

    VXTexture2D* newTexture = frame->texture();
    // A batched sprite can only show frames of its batch node's texture.
    if (nameOf(newTexture) != nameOf(texture_.get())) {
        setTexture(newTexture);
        // A batched sprite's setTexture refuses and leaves texture_ unchanged, so the names still
        // differ. Going on would apply a rect that belongs to another texture.
        if (nameOf(newTexture) != nameOf(texture_.get())) return;
    }

    rectRotated_ = frame->rotated();
    setTextureRectInPixels(frame->rectInPixels(), frame->rotated(), frame->originalSizeInPixels());
}

void VXSprite::setDisplayFrameWithAnimationName(const std::string& animationName, int32_t frameIndex) {
    VXAssert(!animationName.empty(), "VXSprite#setDisplayFrameWithAnimationName. animationName must not be nil");
    if (animationName.empty()) return;

    VXAnimation* animation = VXAnimationCache::sharedAnimationCache()->animationByName(animationName);
    VXAssert(animation != nullptr, "VXSprite#setDisplayFrameWithAnimationName: Frame not found");
    if (!animation) return;

    VXArray* frames = animation->frames();
    VXSpriteFrame* frame = nullptr;
    // Valid indexes run from 0 to count - 1. The sign is tested before the cast, since -1 would
    // become a huge unsigned number. A bad index, a missing list and an element that is no sprite
    // frame all leave frame null, and the sprite then keeps what it shows.
    if (frames && frameIndex >= 0 && static_cast<uint32_t>(frameIndex) < frames->count())
        frame = dynamic_cast<VXSpriteFrame*>(frames->objectAtIndex(static_cast<uint32_t>(frameIndex)));
    VXAssert(frame != nullptr, "VXSprite#setDisplayFrame. Invalid frame");
    if (!frame) return;

    setDisplayFrame(frame);
}

bool VXSprite::isFrameDisplayed(VXSpriteFrame* frame) {
    if (!frame) return false;
    // Only the rect in points and the texture name are compared. Frames that differ just in
    // rotation, offset or untrimmed size count as the same.
    return CGRectEqualToRect(frame->rect(), rect_) && nameOf(frame->texture()) == nameOf(texture_.get());
}

VXSpriteFrame* VXSprite::displayedFrame() {
    // The offset handed over is the unflipped one, so giving this frame back to setDisplayFrame on
    // a flipped sprite does not mirror it twice.
    return VXSpriteFrame::frameWithTexture(texture_.get(), rectInPixels_, rectRotated_,
                                           unflippedOffsetPositionFromCenter_, contentSizeInPixels_);
}

// ---------------------------------------------------------------------------
// Texture and blending

void VXSprite::setTexture(VXTexture2D* texture) {
    VXAssert(!usesBatchNode_,
             "VXSprite: setTexture doesn't work when the sprite is rendered using a VXSpriteBatchNode");
    if (usesBatchNode_) return;
    // A pointer made from an object of another class (a bad cast) is refused.
    const bool isTexture = !texture || dynamic_cast<VXTexture2D*>(static_cast<VXObject*>(texture)) != nullptr;
    VXAssert(isTexture, "setTexture expects a VXTexture2D. Invalid argument");
    if (!isTexture) return;

    // Texture coordinates are not recomputed here and still refer to the previous texture's size.
    // Callers set the rect afterwards, as initWithTexture and setDisplayFrame do.
    texture_ = texture;
    updateBlendFunc();
}

void VXSprite::updateBlendFunc() {
    VXAssert(!usesBatchNode_,
             "VXSprite: updateBlendFunc doesn't work when the sprite is rendered using a VXSpriteBatchNode");
    if (usesBatchNode_) return;

    // Premultiplied texels already carry their alpha: white at half opacity is stored as about
    // (128, 128, 128, 128). The source factor is therefore GL_ONE, and the sprite's colour must be
    // multiplied by its opacity too, or a fading sprite would stay too bright. Other textures, and
    // no texture at all, leave that multiplication to GL_SRC_ALPHA. Either way a blend function
    // set earlier is replaced.
    if (texture_ && texture_->hasPremultipliedAlpha()) {
        blendFunc_.src = GL_ONE;
        blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(true);
    } else {
        blendFunc_.src = GL_SRC_ALPHA;
        blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;
        setOpacityModifyRGB(false);
    }
}
