// VXSpriteBatchNode: draws many sprites of one texture with one draw call.
//
// It owns a texture atlas holding one quad for every sprite below it (its
// sprite children, their sprite children, and so on), and keeps them in
// drawing order: depth first, each sprite's negative-z children before it,
// its other children after it, siblings in z order. `descendants` lists the
// same sprites in the same order; the sprite at position i has atlas index i
// and its quad at index i of the atlas, and every one of them is batched
// with this node.
//
// The batch node never visits its children: once a frame it lets every
// descendant bring its quad up to date and draws the whole atlas.
#pragma once

#include <cstdint>
#include <string>

#include "Support/vxArray.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXTexture2D.h"
#include "VXTextureAtlas.h"
#include "vxTypes.h"

class VXSprite;

// Quads of the class operations without a capacity.
constexpr uint32_t VXSpriteBatchNodeDefaultCapacity = 29;

class VXSpriteBatchNode : public VXNode, public VXTextureProtocol {
public:
    VXSpriteBatchNode() = default;

    // New autoreleased batch nodes; null when they can't be made.
    static VXSpriteBatchNode* batchNodeWithTexture(VXTexture2D* texture);
    static VXSpriteBatchNode* batchNodeWithTexture(VXTexture2D* texture, uint32_t capacity);
    static VXSpriteBatchNode* batchNodeWithFile(const std::string& imageFile);
    static VXSpriteBatchNode* batchNodeWithFile(const std::string& imageFile, uint32_t capacity);

    // The node's init, the atlas of that texture and capacity (no texture is
    // allowed: the node is then made around none) and empty arrays.
    virtual bool initWithTexture(VXTexture2D* texture, uint32_t capacity);
    // The texture from the shared texture cache.
    virtual bool initWithFile(const std::string& imageFile, uint32_t capacity);

    // The batch node, transformed, draws the atlas; no child is visited.
    void visit() override;
    // Brings every dirty descendant's quad up to date and draws all quads.
    void draw() override;

    // ---- Children: sprites of the atlas's texture only.
    using VXNode::addChild;
    void addChild(VXNode* child, int32_t z, int32_t tag) override;
    void reorderChild(VXNode* child, int32_t z) override;
    // Null: nothing. Asserts "VXSpriteBatchNode doesn't contain the sprite.
    // Can't remove it" for a node that is not a child.
    void removeChild(VXNode* child, bool cleanup) override;
    void removeChildAtIndex(uint32_t index, bool cleanup);
    // Every descendant goes back to drawing itself; the atlas is emptied.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // ---- The atlas.
    // Grows the capacity by about a third, the last step up to
    // kMaxTextureAtlasQuads. False, after the two log lines and the
    // assertion, when the memory can't be had; after one line when the atlas
    // holds that most already.
    bool increaseAtlasCapacity();
    // Where a sprite that is already among its parent's children goes.
    uint32_t atlasIndexForChild(VXSprite* sprite, int32_t z);
    // Puts the sprite's quad (and its subtree's) into the atlas at the index
    // and batches it. Refused (false, nothing changed) when the atlas can't
    // grow, the index lies past the end or the sprite is already there.
    bool insertChild(VXSprite* sprite, uint32_t index);
    // Takes the sprite and its subtree out of the atlas, back to drawing
    // themselves. A sprite that has no quad here leaves the atlas untouched.
    void removeSpriteFromAtlas(VXSprite* sprite);
    // The highest and lowest atlas index within a sprite's subtree.
    uint32_t highestAtlasIndexInChild(VXSprite* sprite);
    uint32_t lowestAtlasIndexInChild(VXSprite* sprite);
    // Gives the subtree of a sprite (or of the batch node) consecutive atlas
    // indices in drawing order from `index`; returns the next free index.
    // Indices only: quads and descendants stay where they are.
    uint32_t rebuildIndexInOrder(VXNode* node, uint32_t index);
    // Checks that every sprite below `sprite` is a sprite and makes room in
    // the atlas for the whole subtree, before it is added anywhere below this
    // node. False when the subtree can't go in.
    bool prepareToInsert(VXSprite* sprite);

    // ---- Texture and blending (VXTextureProtocol).
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for a texture without
    // premultiplied alpha; otherwise the blend function stays.
    void updateBlendFunc();
    VXTexture2D* texture() override;
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override { return blendFunc_; }
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    VXTextureAtlas* textureAtlas() const { return textureAtlas_.get(); }
    // Holds the new atlas and lets the old one go, none included; the
    // descendants' quads live in it from now on. Without an atlas the node
    // draws nothing and takes no sprite in (its sprites can still leave).
    void setTextureAtlas(VXTextureAtlas* atlas);
    VXArray* descendants() const { return descendants_.get(); }

    // "<VXSpriteBatchNode = 0x... | Tag = %i>".
    std::string description() const override;

    // ---- Quads without children, for tile maps (VXSpriteBatchNodeTMX.cpp).
    // Both take sprites only ("VXSpriteBatchNode only supports VXSprites as
    // children"). The sprite's quad goes into the atlas at `index` (later
    // quads move up; the atlas grows as needed) and the sprite draws through
    // this node, without becoming a child or a descendant. Nothing happens
    // when the atlas can't grow.
    void addQuadFromSprite(VXNode* sprite, uint32_t index);
    // The sprite, whose quad is at atlas index `z` already, becomes a
    // descendant and a child (z order z, the tag) without a quad being
    // added.
    VXSpriteBatchNode* addSpriteWithoutQuad(VXNode* child, uint32_t z, int32_t aTag);

protected:
    // The descendants go back to drawing themselves, so none keeps a link
    // to this node or its atlas.
    ~VXSpriteBatchNode() override;

    VXRef<VXTextureAtlas> textureAtlas_;
    vxBlendFunc blendFunc_;
    VXRef<VXArray> descendants_;

private:
    // insertChild's work once prepareToInsert accepted the subtree (the
    // batch node's and a batched sprite's addChild call it directly).
    friend class VXSprite;
    void insertSubtree(VXSprite* sprite, uint32_t index);
};
