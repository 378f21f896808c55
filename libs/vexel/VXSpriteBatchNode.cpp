// The sprite batch node: the atlas order of its descendants, insertion and
// removal of whole subtrees, atlas growth, and the one-call draw.
#include "VXSpriteBatchNode.h"

#include <algorithm>
#include <vector>

#include "VXSprite.h"
#include "VXTextureCache.h"
#include "Support/vxArrayRecord.h"
#include "GL/vxGL.h"

namespace {

uint32_t nameOf(const VXTexture2D* t) { return t ? t->name() : 0u; }

VXArray* newArray(uint32_t capacity) {
    return vxNewInitialized<VXArray>([capacity](VXArray* a) { return a->initWithCapacity(capacity); });
}

inline VXSprite* spriteAt(vxArray* a, uint32_t i) { return static_cast<VXSprite*>(a->items[i]); }

}  // namespace

// ---------------------------------------------------------------------------
// Creation

VXSpriteBatchNode* VXSpriteBatchNode::batchNodeWithTexture(VXTexture2D* texture) {
    return batchNodeWithTexture(texture, VXSpriteBatchNodeDefaultCapacity);
}

VXSpriteBatchNode* VXSpriteBatchNode::batchNodeWithTexture(VXTexture2D* texture, uint32_t capacity) {
    return vxNewAutoreleased<VXSpriteBatchNode>(
        [&](VXSpriteBatchNode* b) { return b->initWithTexture(texture, capacity); });
}

VXSpriteBatchNode* VXSpriteBatchNode::batchNodeWithFile(const std::string& imageFile) {
    return batchNodeWithFile(imageFile, VXSpriteBatchNodeDefaultCapacity);
}

VXSpriteBatchNode* VXSpriteBatchNode::batchNodeWithFile(const std::string& imageFile, uint32_t capacity) {
    return vxNewAutoreleased<VXSpriteBatchNode>(
        [&](VXSpriteBatchNode* b) { return b->initWithFile(imageFile, capacity); });
}

bool VXSpriteBatchNode::initWithTexture(VXTexture2D* texture, uint32_t capacity) {
    if (!VXNode::init()) return false;

    blendFunc_.src = GL_ONE;
    blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;

    textureAtlas_ = VXRef<VXTextureAtlas>::adopt(
        vxNewInitialized<VXTextureAtlas>([&](VXTextureAtlas* a) { return a->initWithTexture(texture, capacity); }));
    if (!textureAtlas_) return false;

    updateBlendFunc();

    // No lazy allocation: the arrays are sized for the capacity.
    VXArray* children = newArray(capacity);
    VXArray* descendants = newArray(capacity);
    if (!children || !descendants) {
        if (children) children->release();
        if (descendants) descendants->release();
        return false;
    }
    children_ = VXRef<VXArray>::adopt(children);
    descendants_ = VXRef<VXArray>::adopt(descendants);
    return true;
}

bool VXSpriteBatchNode::initWithFile(const std::string& imageFile, uint32_t capacity) {
    VXTexture2D* texture = imageFile.empty() ? nullptr : VXTextureCache::sharedTextureCache()->addImage(imageFile);
    return initWithTexture(texture, capacity);
}

VXSpriteBatchNode::~VXSpriteBatchNode() {
    // Each takes its quad out of the atlas before the atlas goes.
    if (descendants_) {
        vxArray* d = descendants_->data;
        for (uint32_t i = 0; i < d->count; ++i) spriteAt(d, i)->useSelfRender();
    }
    textureAtlas_ = nullptr;
    descendants_ = nullptr;
}

std::string VXSpriteBatchNode::description() const {
    return vxFormat("<%@ = %08X | Tag = %i>", className(), vxAddr(this), tag_);
}

// ---------------------------------------------------------------------------
// Drawing

void VXSpriteBatchNode::visit() {
    // The node's frame around its own draw alone: no child is visited.
    visitFramed(&VXNode::draw);
}

void VXSpriteBatchNode::draw() {
    VXNode::draw();

    if (!textureAtlas_ || textureAtlas_->totalQuads() == 0) return;

    // Clean sprites return at once; dirty ones write their vertices.
    vxArray* d = descendants_->data;
    for (uint32_t i = 0; i < d->count; ++i) spriteAt(d, i)->updateTransform();

    const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
    if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);

    textureAtlas_->drawQuads();

    if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ---------------------------------------------------------------------------
// Children

bool VXSpriteBatchNode::prepareToInsert(VXSprite* sprite) {
    if (!sprite || !textureAtlas_) return false;

    // The subtree's size; every node below a batched sprite must be one.
    uint32_t quads = 0;
    std::vector<VXNode*> pending{sprite};
    while (!pending.empty()) {
        VXNode* node = pending.back();
        pending.pop_back();
        ++quads;
        if (VXArray* children = node->children()) {
            for (uint32_t i = 0; i < children->data->count; ++i) {
                auto* child = dynamic_cast<VXSprite*>(children->data->items[i]);
                VXAssert(child != nullptr, "VXSprite only supports VXSprites as children when using VXSpriteBatchNode");
                if (!child) return false;
                pending.push_back(child);
            }
        }
    }

    // Grown step by step, as single inserts would grow it.
    while (textureAtlas_->capacity() - textureAtlas_->totalQuads() < quads) {
        if (!increaseAtlasCapacity()) return false;
    }
    return true;
}

void VXSpriteBatchNode::addChild(VXNode* child, int32_t z, int32_t tag) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    auto* sprite = dynamic_cast<VXSprite*>(child);
    VXAssert(sprite != nullptr, "VXSpriteBatchNode only supports VXSprites as children");
    if (!sprite) return;
    const bool sameTexture = nameOf(sprite->texture()) == nameOf(texture());
    VXAssert(sameTexture, "VXSprite is not using the same texture id");
    if (!sameTexture) return;

    // Room for the whole subtree first: a sprite that can't go in is not
    // added at all.
    if (!prepareToInsert(sprite)) return;

    VXNode::addChild(child, z, tag);
    if (child->parent() != this) return;

    // Checked and made room for above.
    insertSubtree(sprite, atlasIndexForChild(sprite, z));
}

void VXSpriteBatchNode::reorderChild(VXNode* child, int32_t z) {
    if (!VXSprite::reorderWanted(this, child, z)) return;

    // Out of the atlas and back in at the new place (the tag stays).
    VXRef<VXNode> hold(child);
    removeChild(child, false);
    addChild(child, z);
}

void VXSpriteBatchNode::removeChild(VXNode* child, bool cleanup) {
    if (!child) return;
    const bool isChild = children_ && child->parent() == this && children_->containsObject(child);
    VXAssert(isChild, "VXSpriteBatchNode doesn't contain the sprite. Can't remove it");
    if (!isChild) return;

    if (auto* sprite = dynamic_cast<VXSprite*>(child)) removeSpriteFromAtlas(sprite);

    VXNode::removeChild(child, cleanup);
}

void VXSpriteBatchNode::removeChildAtIndex(uint32_t index, bool cleanup) {
    if (!children_ || index >= children_->count()) return;
    removeChild(static_cast<VXNode*>(children_->objectAtIndex(index)), cleanup);
}

void VXSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Every sprite of the atlas, at any depth, draws itself again.
    vxArray* d = descendants_->data;
    for (uint32_t i = 0; i < d->count; ++i) spriteAt(d, i)->useSelfRender();

    VXNode::removeAllChildrenWithCleanup(cleanup);

    descendants_->removeAllObjects();
    if (textureAtlas_) textureAtlas_->removeAllQuads();
}

// ---------------------------------------------------------------------------
// The atlas

bool VXSpriteBatchNode::increaseAtlasCapacity() {
    // A node whose atlas was set to none has nothing to grow.
    if (!textureAtlas_) return false;
    const uint32_t capacity = textureAtlas_->capacity();
    // About a third more: 29 -> 40 -> 54 -> 73 -> 98, 0 -> 1 -> 2 -> 4; the
    // last step stops at the most an atlas holds, so that growth fails only
    // where memory does.
    const uint32_t quantity =
        static_cast<uint32_t>(std::min<uint64_t>((uint64_t(capacity) + 1) * 4 / 3, kMaxTextureAtlasQuads));
    if (quantity <= capacity) {
        vxLog("vexel: VXSpriteBatchNode: the atlas holds %lu quads, the most an atlas holds",
              static_cast<unsigned long>(capacity));
        return false;
    }

    vxLog("vexel: VXSpriteBatchNode: resizing TextureAtlas capacity from [%lu] to [%lu].",
          static_cast<unsigned long>(capacity), static_cast<unsigned long>(quantity));

    if (!textureAtlas_->resizeCapacity(quantity)) {
        vxLog("vexel: WARNING: Not enough memory to resize the atlas");
        VXAssert(false, "XXX: VXSpriteBatchNode#increaseAtlasCapacity SHALL handle this assert");
        return false;
    }
    return true;
}

uint32_t VXSpriteBatchNode::highestAtlasIndexInChild(VXSprite* sprite) {
    if (!sprite) return 0;
    VXArray* children = sprite->children();
    if (!children || children->count() == 0) return sprite->atlasIndex();
    auto* last = static_cast<VXNode*>(children->lastObject());
    // Children of negative z all lie before the sprite.
    if (last->zOrder() < 0) return sprite->atlasIndex();
    auto* lastSprite = dynamic_cast<VXSprite*>(last);
    return lastSprite ? highestAtlasIndexInChild(lastSprite) : sprite->atlasIndex();
}

uint32_t VXSpriteBatchNode::lowestAtlasIndexInChild(VXSprite* sprite) {
    if (!sprite) return 0;
    VXArray* children = sprite->children();
    if (!children || children->count() == 0) return sprite->atlasIndex();
    auto* first = static_cast<VXNode*>(children->data->items[0]);
    // Children of non-negative z all lie after the sprite.
    if (first->zOrder() >= 0) return sprite->atlasIndex();
    auto* firstSprite = dynamic_cast<VXSprite*>(first);
    return firstSprite ? lowestAtlasIndexInChild(firstSprite) : sprite->atlasIndex();
}

uint32_t VXSpriteBatchNode::atlasIndexForChild(VXSprite* sprite, int32_t z) {
    const uint32_t end = descendants_->count();
    if (!sprite) return end;
    VXNode* parent = sprite->parent();
    VXArray* brothers = parent ? parent->children() : nullptr;
    // Sought from the last child back: a child just added with the highest
    // z is the last, so filling a batch one sprite at a time stays linear.
    uint32_t childIndex = VXNotFound;
    if (brothers) {
        for (uint32_t i = brothers->count(); i-- > 0;) {
            if (brothers->data->items[i] == sprite) {
                childIndex = i;
                break;
            }
        }
    }
    // Not among its parent's children: at the end.
    if (childIndex == VXNotFound) return end;

    VXSprite* previous = childIndex > 0 ? dynamic_cast<VXSprite*>(brothers->data->items[childIndex - 1]) : nullptr;

    if (parent == this) {
        if (childIndex == 0 || !previous) return 0;
        return highestAtlasIndexInChild(previous) + 1;
    }

    auto* p = dynamic_cast<VXSprite*>(parent);
    if (!p) return end;

    if (childIndex == 0 || !previous) {
        // Right after the parent when not negative.
        if (z >= 0) return p->atlasIndex() + 1;
        // Negative: before the parent and before the subtrees of the
        // parent's other negative children, when they are in the atlas
        // already (a subtree coming in whole brings its children in order).
        auto* next = childIndex + 1 < brothers->count()
                         ? dynamic_cast<VXSprite*>(brothers->data->items[childIndex + 1])
                         : nullptr;
        if (next && next->zOrder() < 0 && next->batchNode() == this &&
            next->atlasIndex() != VXSpriteIndexNotInitialized)
            return lowestAtlasIndexInChild(next);
        return p->atlasIndex();
    }

    // After the previous sibling's subtree when both are on the same side of
    // the parent; else the first after the parent.
    if ((previous->zOrder() < 0 && z < 0) || (previous->zOrder() >= 0 && z >= 0))
        return highestAtlasIndexInChild(previous) + 1;
    return p->atlasIndex() + 1;
}

bool VXSpriteBatchNode::insertChild(VXSprite* sprite, uint32_t index) {
    if (!sprite) return false;
    vxArray* d = descendants_->data;
    if (index > d->count || vxArrayContainsObject(d, sprite)) return false;

    // Room for the whole subtree first, and sprites only in it: a refused
    // insert leaves the sprite and its children as they were.
    if (!prepareToInsert(sprite)) return false;
    insertSubtree(sprite, index);
    return true;
}

void VXSpriteBatchNode::insertSubtree(VXSprite* sprite, uint32_t index) {
    vxArray* d = descendants_->data;
    sprite->useBatchNode(this);
    sprite->setAtlasIndex(index);
    sprite->setDirty(true);

    const vxV3F_C4B_T2F_Quad quad = sprite->quad();
    const uint32_t before = textureAtlas_->totalQuads();
    textureAtlas_->insertQuad(&quad, index);
    // From now on the slot is the sprite's quad.
    if (textureAtlas_->totalQuads() == before + 1) sprite->keepQuadInAtlas();

    vxArrayInsertObjectAtIndex(d, sprite, index);

    // The sprites after it move up by one, as their quads did.
    for (uint32_t i = index + 1; i < d->count; ++i) spriteAt(d, i)->shiftAtlasIndex(1);

    // The sprite's subtree comes in with it (all sprites, and room made).
    if (VXArray* children = sprite->children()) {
        for (uint32_t i = 0; i < children->data->count; ++i) {
            auto* child = static_cast<VXSprite*>(children->data->items[i]);
            if (vxArrayContainsObject(d, child)) continue;
            insertSubtree(child, atlasIndexForChild(child, child->zOrder()));
        }
    }
}

void VXSpriteBatchNode::removeSpriteFromAtlas(VXSprite* sprite) {
    if (!sprite) return;
    vxArray* d = descendants_->data;
    // Only a sprite whose quad is here takes one out.
    const uint32_t index = vxArrayGetIndexOfObject(d, sprite);
    if (index == VXNotFound) return;

    VXRef<VXSprite> hold(sprite);

    // The quad back with the sprite before its slot goes.
    sprite->keepQuadOwn();
    if (textureAtlas_) textureAtlas_->removeQuadAtIndex(index);

    // Back to drawing itself; it can be used outside the batch node.
    sprite->useSelfRender();

    vxArrayRemoveObjectAtIndex(d, index);
    // The sprites after it move down by one, as their quads did.
    for (uint32_t i = index; i < d->count; ++i) spriteAt(d, i)->shiftAtlasIndex(-1);

    // The whole subtree leaves the atlas.
    if (VXArray* children = sprite->children()) {
        for (uint32_t i = 0; i < children->data->count; ++i) {
            if (auto* child = dynamic_cast<VXSprite*>(children->data->items[i])) removeSpriteFromAtlas(child);
        }
    }
}

uint32_t VXSpriteBatchNode::rebuildIndexInOrder(VXNode* node, uint32_t index) {
    if (!node) return index;
    VXArray* children = node->children();
    if (children) {
        for (uint32_t i = 0; i < children->data->count; ++i) {
            auto* child = static_cast<VXNode*>(children->data->items[i]);
            if (child->zOrder() < 0) index = rebuildIndexInOrder(child, index);
        }
    }
    if (node != this) {
        if (auto* sprite = dynamic_cast<VXSprite*>(node)) {
            sprite->setAtlasIndex(index);
            ++index;
        }
    }
    if (children) {
        for (uint32_t i = 0; i < children->data->count; ++i) {
            auto* child = static_cast<VXNode*>(children->data->items[i]);
            if (child->zOrder() >= 0) index = rebuildIndexInOrder(child, index);
        }
    }
    return index;
}

// ---------------------------------------------------------------------------
// Texture and blending

void VXSpriteBatchNode::updateBlendFunc() {
    VXTexture2D* tex = texture();
    if (!tex || !tex->hasPremultipliedAlpha()) {
        blendFunc_.src = GL_SRC_ALPHA;
        blendFunc_.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

VXTexture2D* VXSpriteBatchNode::texture() { return textureAtlas_ ? textureAtlas_->texture() : nullptr; }

void VXSpriteBatchNode::setTexture(VXTexture2D* texture) {
    if (textureAtlas_) textureAtlas_->setTexture(texture);
    updateBlendFunc();
}

void VXSpriteBatchNode::setTextureAtlas(VXTextureAtlas* atlas) {
    // None included: a node without an atlas draws nothing and takes no
    // sprite in until it is given one.
    // The descendants' quads go into the new atlas from their next update;
    // each takes its quad out of the old one while it is still there.
    vxArray* d = descendants_->data;
    for (uint32_t i = 0; i < d->count; ++i) spriteAt(d, i)->setTextureAtlas(atlas);
    textureAtlas_ = atlas;
}
