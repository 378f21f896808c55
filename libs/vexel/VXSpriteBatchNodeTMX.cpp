// The batch node's two members for tile maps: a sprite's quad written into
// the atlas without the sprite joining the node, and a sprite joining the
// node over a quad that is there already.
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "Support/vxArrayRecord.h"

void VXSpriteBatchNode::addQuadFromSprite(VXNode* node, uint32_t index) {
    VXAssert(node != nullptr, "Argument must be non-nil");
    if (!node) return;
    auto* sprite = dynamic_cast<VXSprite*>(node);
    VXAssert(sprite != nullptr, "VXSpriteBatchNode only supports VXSprites as children");
    if (!sprite || !textureAtlas_) return;

    // Room first: up to the slot, and one more quad than there is now.
    while (index >= textureAtlas_->capacity() || textureAtlas_->capacity() == textureAtlas_->totalQuads()) {
        if (!increaseAtlasCapacity()) return;
    }

    // Drawn by this node, at that slot, with its final quad written at once.
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    const vxV3F_C4B_T2F_Quad quad = sprite->quad();
    textureAtlas_->insertQuad(&quad, index);
    sprite->setDirty(true);
    sprite->updateTransform();
}

VXSpriteBatchNode* VXSpriteBatchNode::addSpriteWithoutQuad(VXNode* node, uint32_t z, int32_t aTag) {
    VXAssert(node != nullptr, "Argument must be non-nil");
    if (!node) return this;
    auto* child = dynamic_cast<VXSprite*>(node);
    VXAssert(child != nullptr, "VXSpriteBatchNode only supports VXSprites as children");
    if (!child) return this;

    child->setAtlasIndex(z);

    // Among the descendants by atlas index.
    vxArray* d = descendants_->data;
    uint32_t i = 0;
    while (i < d->count && static_cast<VXSprite*>(d->items[i])->atlasIndex() < z) ++i;
    vxArrayInsertObjectAtIndex(d, child, i);

    // The node's own addChild: the batch node's would add a quad.
    VXNode::addChild(child, static_cast<int32_t>(z), aTag);
    return this;
}
