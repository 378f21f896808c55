// The TMX layer: construction from the map's records, the quads of all
// tiles, tile placement and depth, tiles read, set and removed by GID, and
// the alpha-tested draw.
#include "VXTMXLayer.h"

#include <algorithm>
#include <cmath>

#include "VXTextureAtlas.h"
#include "VXTextureCache.h"
#include "GL/vxGL.h"
#include "Support/vxMacros.h"

VXTMXLayer* VXTMXLayer::layerWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo,
                                             VXTMXMapInfo* mapInfo) {
    return vxNewAutoreleased<VXTMXLayer>(
        [&](VXTMXLayer* layer) { return layer->initWithTilesetInfo(tilesetInfo, layerInfo, mapInfo); });
}

bool VXTMXLayer::initWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo,
                                     VXTMXMapInfo* mapInfo) {
    if (!layerInfo || !mapInfo) return false;
    const CGSize size = layerInfo->layerSize();
    const uint64_t total = size.width > 0.0f && size.height > 0.0f ? uint64_t(size.width) * uint64_t(size.height) : 0u;
    if (total == 0 || total > uint64_t(kMaxTMXTiles) || !layerInfo->tiles()) {
        vxLog("vexel: TMXLayer: layer '%@' has no tiles of a size it can hold", layerInfo->name());
        return false;
    }
    // About a third of the cells have tiles in most maps; the atlas grows
    // when more do. A large layer starts with room for the tiles it has (and
    // some), not a third of its cells: its memory follows its tiles, and an
    // empty layer takes next to none. (Its tiles are at most kMaxTMXTiles,
    // far within what an atlas holds.)
    const float room = float(total) * 0.35f + 1.0f;
    uint32_t tilesPresent = 0;
    for (uint32_t z = 0; z < total; ++z) tilesPresent += vxTMXGIDAt(layerInfo->tiles(), z) != 0 ? 1u : 0u;
    const uint32_t capacity = std::min(static_cast<uint32_t>(room), std::max(tilesPresent, VXTMXLayerLeastRoom));

    VXTexture2D* texture = nullptr;
    if (tilesetInfo) {
        if (!tilesetInfo->sourceImage().empty())
            texture = VXTextureCache::sharedTextureCache()->addImageNamedInFile(tilesetInfo->sourceImage());
        if (!texture) {
            vxLog("vexel: TMXLayer: the image '%@' of tileset '%@' can't be loaded", tilesetInfo->sourceImage(),
                  tilesetInfo->name());
            return false;
        }
    }

    if (!VXSpriteBatchNode::initWithTexture(texture, capacity)) return false;

    layerName_ = layerInfo->name();
    layerSize_ = size;
    minGID_ = layerInfo->minGID();
    maxGID_ = layerInfo->maxGID();
    opacity_ = layerInfo->opacity();
    properties_ = layerInfo->properties();
    tileset_ = tilesetInfo;
    mapTileSize_ = mapInfo->tileSize();
    layerOrientation_ = static_cast<uint32_t>(mapInfo->orientation());

    setPositionInPixels(calculateLayerOffset(layerInfo->offset()));

    atlasIndexArray_ = vxCArrayNew(static_cast<uint32_t>(total));
    if (!atlasIndexArray_) return false;

    setContentSizeInPixels(CGSizeMake(layerSize_.width * mapTileSize_.width, layerSize_.height * mapTileSize_.height));

    useAutomaticVertexZ_ = false;
    vertexZvalue_ = 0;
    alphaFuncValue_ = 0.0f;

    // Last, so that a layer that fails never frees the record's array.
    tiles_ = layerInfo->tiles();
    return true;
}

VXTMXLayer::~VXTMXLayer() { releaseMap(); }

void VXTMXLayer::releaseMap() {
    std::free(tiles_);
    tiles_ = nullptr;
    vxCArrayFree(atlasIndexArray_);
    atlasIndexArray_ = nullptr;
}

std::string VXTMXLayer::description() const {
    return vxFormat("<%@ = %08X | name = %@ | tag = %i>", className(), vxAddr(this), layerName_, tag_);
}

// ---------------------------------------------------------------------------
// Setup

bool VXTMXLayer::setupTiles() {
    // (No atlas: one set to none by setTextureAtlas.)
    if (!tiles_ || !atlasIndexArray_ || !textureAtlas_) return false;
    const uint32_t firstGid = tileset_ ? tileset_->firstGid() : 0u;
    if (tileset_) {
        VXTexture2D* texture = textureAtlas_->texture();
        tileset_->setImageSize(texture->contentSizeInPixels());
        // Nearest-pixel sampling: neighbouring tiles of the image never
        // bleed into a tile.
        texture->setAliasTexParameters();
        if (tileset_->columns() == 0 || tileset_->rows() == 0) {
            vxLog("vexel: TMXLayer: the image of tileset '%@' holds not one tile of %.0f x %.0f pixels",
                  tileset_->name(), tileset_->tileSize().width, tileset_->tileSize().height);
            return false;
        }
    }

    parseInternalProperties();

    const uint32_t W = static_cast<uint32_t>(layerSize_.width);
    const uint32_t H = static_cast<uint32_t>(layerSize_.height);
    const uint32_t total = W * H;

    // The GIDs first: one tileset.
    uint32_t smallest = UINT32_MAX, largest = 0, outside = 0;
    for (uint32_t z = 0; z < total; ++z) {
        const uint32_t gid = vxTMXGIDAt(tiles_, z);
        if (gid == 0) continue;
        smallest = std::min(smallest, gid);
        largest = std::max(largest, gid);
        if (tileset_ && !tileset_->containsGID(gid)) ++outside;
    }
    if (largest != 0) {
        minGID_ = std::min(minGID_, smallest);
        maxGID_ = std::max(maxGID_, largest);
        // A GID below the tileset's first belongs to an earlier tileset.
        if (smallest < firstGid || largest < firstGid) {
            vxLog("TMX: Only 1 tilset per layer is supported");
            return false;
        }
    }
    // Such a GID is kept as the file has it (flag bits that an editor sets
    // in the highest bits included) and drawn from its rectangle, which
    // lies past the image: GL samples there as its wrap mode says.
    if (outside > 0) {
        vxLog("vexel: TMXLayer: %u tiles of layer '%@' have GIDs past the image of tileset '%@'", outside,
              layerName_, tileset_->name());
    }

    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            const uint32_t z = x + W * y;
            const uint32_t gid = vxTMXGIDAt(tiles_, z);
            if (gid == 0) continue;
            // Ascending z: appending keeps the index array sorted. A tile
            // the atlas could not take (it can't grow) is no tile, nor is
            // one of a layer without a tileset (GIDs below every tileset's
            // first): it has no image to make its sprite of.
            if (!tileset_ || !appendTileForGID(gid, CGPointMake(float(x), float(y)))) vxTMXSetGIDAt(tiles_, z, 0);
        }
    }
    return true;
}

void VXTMXLayer::parseInternalProperties() {
    auto vertexZ = properties_.find("vx_vertexz");
    if (vertexZ != properties_.end()) {
        if (vertexZ->second == "automatic") {
            // The depth follows the rows; hexagonal maps have no such order.
            if (layerOrientation_ == VXTMXOrientationHex) {
                vxLog("TMX Hexa zOrder not supported");
            } else if (layerOrientation_ != VXTMXOrientationOrtho && layerOrientation_ != VXTMXOrientationIso) {
                vxLog("TMX invalid value");
            } else {
                useAutomaticVertexZ_ = true;
            }
        } else {
            vertexZvalue_ = vxTMXReadInt(&vertexZ->second);
        }
    }
    auto alpha = properties_.find("vx_alpha_func");
    float value = alpha == properties_.end() ? 0.0f : vxTMXReadFloat(&alpha->second);
    alphaFuncValue_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// ---------------------------------------------------------------------------
// Placement

CGPoint VXTMXLayer::calculateLayerOffset(CGPoint pos) {
    switch (layerOrientation_) {
        case VXTMXOrientationOrtho:
            return CGPointMake(pos.x * mapTileSize_.width, -pos.y * mapTileSize_.height);
        case VXTMXOrientationIso:
            return CGPointMake(mapTileSize_.width / 2.0f * (pos.x - pos.y),
                               mapTileSize_.height / 2.0f * (-pos.x - pos.y));
        case VXTMXOrientationHex:
            if (pos.x != 0.0f || pos.y != 0.0f) vxLog("offset for hexagonal map not implemented yet");
            return CGPointZero;
        default:
            return CGPointZero;
    }
}

CGPoint VXTMXLayer::positionAt(CGPoint pos) {
    switch (layerOrientation_) {
        case VXTMXOrientationOrtho: return positionForOrthoAt(pos);
        case VXTMXOrientationIso: return positionForIsoAt(pos);
        case VXTMXOrientationHex: return positionForHexAt(pos);
        default: return CGPointZero;
    }
}

CGPoint VXTMXLayer::positionForOrthoAt(CGPoint pos) {
    return CGPointMake(pos.x * mapTileSize_.width, (layerSize_.height - pos.y - 1.0f) * mapTileSize_.height);
}

CGPoint VXTMXLayer::positionForIsoAt(CGPoint pos) {
    return CGPointMake(mapTileSize_.width / 2.0f * (layerSize_.width + pos.x - pos.y - 1.0f),
                       mapTileSize_.height / 2.0f * ((layerSize_.height * 2.0f - pos.x - pos.y) - 2.0f));
}

CGPoint VXTMXLayer::positionForHexAt(CGPoint pos) {
    // Odd columns sit half a tile lower.
    const float diffY = (static_cast<int64_t>(pos.x) % 2 != 0) ? -mapTileSize_.height / 2.0f : 0.0f;
    return CGPointMake(pos.x * mapTileSize_.width * 3.0f / 4.0f,
                       (layerSize_.height - pos.y - 1.0f) * mapTileSize_.height + diffY);
}

int32_t VXTMXLayer::vertexZForPos(CGPoint pos) {
    if (!useAutomaticVertexZ_) return vertexZvalue_;
    switch (layerOrientation_) {
        case VXTMXOrientationIso: {
            const uint32_t maxVal = static_cast<uint32_t>(layerSize_.width + layerSize_.height);
            return vxTMXTruncate(-(float(maxVal) - (pos.x + pos.y)));
        }
        case VXTMXOrientationOrtho:
            return vxTMXTruncate(-(layerSize_.height - pos.y));
        case VXTMXOrientationHex:
            VXAssert(false, "TMX Hexa zOrder not supported");
            return 0;
        default:
            VXAssert(false, "TMX invalid value");
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Quads of plain tiles

uint32_t VXTMXLayer::tileIndex(CGPoint pos) const {
    return static_cast<uint32_t>(pos.x) + static_cast<uint32_t>(pos.y) * static_cast<uint32_t>(layerSize_.width);
}

VXSprite* VXTMXLayer::reusedTileFor(uint32_t gid, CGPoint pos) {
    const CGRect rect = tileset_->rectForGID(gid);
    if (!reusedTile_) reusedTile_ = VXRef<VXSprite>::adopt(new VXSprite());
    // The same object for every tile: set up afresh each time.
    VXSprite* tile = reusedTile_.get();
    tile->initWithBatchNodeRectInPixels(this, rect);
    tile->setPositionInPixels(positionAt(pos));
    tile->setVertexZ(float(vertexZForPos(pos)));
    tile->setAnchorPoint(CGPointZero);
    tile->setOpacity(opacity_);
    return tile;
}

VXSprite* VXTMXLayer::appendTileForGID(uint32_t gid, CGPoint pos) {
    if (!textureAtlas_) return nullptr;
    VXSprite* tile = reusedTileFor(gid, pos);
    const uint32_t slot = atlasIndexArray_->count;
    const uint32_t before = textureAtlas_->totalQuads();
    addQuadFromSprite(tile, slot);
    if (textureAtlas_->totalQuads() == before) return nullptr;
    vxCArrayInsertValueAtIndex(atlasIndexArray_, tileIndex(pos), slot);
    return tile;
}

VXSprite* VXTMXLayer::insertTileForGID(uint32_t gid, CGPoint pos) {
    if (!textureAtlas_) return nullptr;
    VXSprite* tile = reusedTileFor(gid, pos);
    const uint32_t z = tileIndex(pos);
    const uint32_t slot = atlasIndexForNewZ(z);
    const uint32_t before = textureAtlas_->totalQuads();
    addQuadFromSprite(tile, slot);
    if (textureAtlas_->totalQuads() == before) return nullptr;
    vxCArrayInsertValueAtIndex(atlasIndexArray_, z, slot);
    // The tile sprites from that slot on moved up with their quads.
    shiftTileSprites(slot, +1);
    vxTMXSetGIDAt(tiles_, z, gid);
    return tile;
}

VXSprite* VXTMXLayer::updateTileForGID(uint32_t gid, CGPoint pos) {
    const uint32_t z = tileIndex(pos);
    const uint32_t slot = atlasIndexForExistantZ(z);
    if (slot == VXNotFound) return nullptr;
    VXSprite* tile = reusedTileFor(gid, pos);
    tile->setAtlasIndex(slot);
    tile->setDirty(true);
    tile->updateTransform();
    vxTMXSetGIDAt(tiles_, z, gid);
    return tile;
}

uint32_t VXTMXLayer::atlasIndexForExistantZ(uint32_t z) {
    const uint32_t* items = atlasIndexArray_->items;
    int64_t low = 0, high = int64_t(atlasIndexArray_->count) - 1;
    while (low <= high) {
        const int64_t mid = low + (high - low) / 2;
        const int32_t diff = static_cast<int32_t>(items[mid] - z);
        if (diff == 0) return static_cast<uint32_t>(mid);
        if (diff < 0) low = mid + 1;
        else high = mid - 1;
    }
    VXAssert(false, "TMX atlas index not found. Shall not happen");
    return VXNotFound;
}

uint32_t VXTMXLayer::atlasIndexForNewZ(uint32_t z) {
    const uint32_t count = atlasIndexArray_->count;
    for (uint32_t i = 0; i < count; ++i)
        if (atlasIndexArray_->items[i] > z) return i;
    return count;
}

void VXTMXLayer::shiftTileSprites(uint32_t fromSlot, int32_t by) {
    if (!children_) return;
    for (VXObject* o : *children_) {
        auto* sprite = dynamic_cast<VXSprite*>(o);
        if (sprite && sprite->atlasIndex() >= fromSlot)
            sprite->setAtlasIndex(static_cast<uint32_t>(int64_t(sprite->atlasIndex()) + by));
    }
}

// ---------------------------------------------------------------------------
// Tiles by position

bool VXTMXLayer::checkPosition(CGPoint pos) {
    const bool inside = pos.x >= 0.0f && pos.x < layerSize_.width && pos.y >= 0.0f && pos.y < layerSize_.height;
    VXAssert(inside, "TMXLayer: invalid position");
    if (!inside) return false;
    const bool present = tiles_ && atlasIndexArray_;
    VXAssert(present, "TMXLayer: the tiles map has been released");
    return present;
}

VXSprite* VXTMXLayer::tileAt(CGPoint pos) {
    if (!checkPosition(pos)) return nullptr;
    const uint32_t z = tileIndex(pos);
    const uint32_t gid = vxTMXGIDAt(tiles_, z);
    if (gid == 0) return nullptr;

    if (auto* existing = dynamic_cast<VXSprite*>(getChildByTag(static_cast<int32_t>(z)))) return existing;

    const uint32_t slot = atlasIndexForExistantZ(z);
    if (slot == VXNotFound) return nullptr;
    VXRef<VXSprite> tile = VXRef<VXSprite>::adopt(vxNewInitialized<VXSprite>(
        [&](VXSprite* s) { return s->initWithBatchNodeRectInPixels(this, tileset_->rectForGID(gid)); }));
    if (!tile) return nullptr;
    tile->setPositionInPixels(positionAt(pos));
    tile->setVertexZ(float(vertexZForPos(pos)));
    tile->setAnchorPoint(CGPointZero);
    tile->setOpacity(opacity_);
    // Over the tile's own quad: no quad is added. The child keeps it alive.
    addSpriteWithoutQuad(tile.get(), slot, static_cast<int32_t>(z));
    return tile.get();
}

uint32_t VXTMXLayer::tileGIDAt(CGPoint pos) {
    if (!checkPosition(pos)) return 0;
    return vxTMXGIDAt(tiles_, tileIndex(pos));
}

void VXTMXLayer::setTileGID(uint32_t gid, CGPoint pos) {
    if (!checkPosition(pos)) return;
    // Not below the tileset's first GID; there is no upper bound (a GID past
    // the image is drawn from its rectangle). A layer without a tileset
    // has no tile to give.
    const bool valid = gid == 0 || (tileset_ && gid >= tileset_->firstGid());
    VXAssert(valid, "TMXLayer: invalid gid");
    if (!valid) return;

    const uint32_t current = tileGIDAt(pos);
    if (current == gid) return;
    if (gid == 0) {
        removeTileAt(pos);
    } else if (current == 0) {
        insertTileForGID(gid, pos);
    } else {
        const uint32_t z = tileIndex(pos);
        if (auto* sprite = dynamic_cast<VXSprite*>(getChildByTag(static_cast<int32_t>(z)))) {
            const CGRect rect = tileset_->rectForGID(gid);
            sprite->setTextureRectInPixels(rect, false, rect.size);
            vxTMXSetGIDAt(tiles_, z, gid);
        } else {
            updateTileForGID(gid, pos);
        }
    }
}

void VXTMXLayer::removeTileAt(CGPoint pos) {
    if (!checkPosition(pos)) return;
    const uint32_t gid = tileGIDAt(pos);
    if (gid == 0) return;
    const uint32_t z = tileIndex(pos);
    const uint32_t slot = atlasIndexForExistantZ(z);
    if (slot == VXNotFound) return;

    vxTMXSetGIDAt(tiles_, z, 0);
    vxCArrayRemoveValueAtIndex(atlasIndexArray_, slot);

    if (auto* sprite = dynamic_cast<VXSprite*>(getChildByTag(static_cast<int32_t>(z)))) {
        detachTileSprite(sprite, true);
    } else {
        if (textureAtlas_) textureAtlas_->removeQuadAtIndex(slot);
        shiftTileSprites(slot, -1);
    }
}

const std::string* VXTMXLayer::propertyNamed(const std::string& propertyName) const {
    auto it = properties_.find(propertyName);
    return it == properties_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Children

void VXTMXLayer::addChild(VXNode*, int32_t, int32_t) {
    VXAssert(false, "addChild: is not supported on VXTMXLayer. Instead use setTileGID:at:/tileAt:");
}

void VXTMXLayer::removeChild(VXNode* child, bool cleanup) {
    if (!child) return;
    auto* sprite = dynamic_cast<VXSprite*>(child);
    const bool ours = sprite && children_ && child->parent() == this && children_->containsObject(child);
    VXAssert(ours, "Tile does not belong to TMXLayer");
    if (!ours) return;

    // Its tile goes with it (while the map is there to say which).
    const uint32_t slot = sprite->atlasIndex();
    if (tiles_ && atlasIndexArray_ && slot < atlasIndexArray_->count) {
        vxTMXSetGIDAt(tiles_, atlasIndexArray_->items[slot], 0);
        vxCArrayRemoveValueAtIndex(atlasIndexArray_, slot);
    }
    detachTileSprite(sprite, cleanup);
}

void VXTMXLayer::removeAllChildrenWithCleanup(bool cleanup) {
    while (children_ && children_->count() > 0)
        removeChild(static_cast<VXNode*>(children_->lastObject()), cleanup);
}

void VXTMXLayer::detachTileSprite(VXSprite* sprite, bool cleanup) {
    VXRef<VXSprite> hold(sprite);
    // The quad is the one at the sprite's atlas index: the descendants are
    // only the tiles that became sprites.
    const uint32_t slot = sprite->atlasIndex();
    if (textureAtlas_ && slot < textureAtlas_->totalQuads()) textureAtlas_->removeQuadAtIndex(slot);
    vxArray* d = descendants_->data;
    vxArrayRemoveObject(d, sprite);
    for (uint32_t i = 0; i < d->count; ++i) {
        auto* s = static_cast<VXSprite*>(d->items[i]);
        if (s->atlasIndex() > slot) s->setAtlasIndex(s->atlasIndex() - 1);
    }
    sprite->useSelfRender();
    VXNode::removeChild(sprite, cleanup);
}

// ---------------------------------------------------------------------------
// Drawing

void VXTMXLayer::draw() {
    if (useAutomaticVertexZ_) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, alphaFuncValue_);
    }
    uint32_t first = 0, count = 0;
    if (!textureAtlas_ || !atlasIndexArray_ || atlasIndexArray_->count != textureAtlas_->totalQuads() ||
        textureAtlas_->totalQuads() == 0) {
        VXSpriteBatchNode::draw();
    } else {
        // The batch node's drawing, of the quads in view only.
        VXNode::draw();
        vxArray* d = descendants_->data;
        for (uint32_t i = 0; i < d->count; ++i) {
            auto* sprite = static_cast<VXSprite*>(d->items[i]);
            VXSprite::UpdateMethod update = sprite->updateMethod();
            if (update) (sprite->*update)();
            else sprite->updateTransform();
        }
        const bool newBlend = blendFunc_.src != GL_ONE || blendFunc_.dst != GL_ONE_MINUS_SRC_ALPHA;
        if (newBlend) glBlendFunc(blendFunc_.src, blendFunc_.dst);
        // An edit anywhere uploads the whole atlas: quads out of view must
        // not stay behind in GL.
        if (textureAtlas_->isDirty()) {
            textureAtlas_->drawQuads();
        } else if (quadsInView(&first, &count)) {
            textureAtlas_->drawNumberOfQuads(count, first);
        }
        if (newBlend) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (useAutomaticVertexZ_) glDisable(GL_ALPHA_TEST);
}

bool VXTMXLayer::quadsInView(uint32_t* first, uint32_t* count) {
    const uint32_t W = static_cast<uint32_t>(layerSize_.width), H = static_cast<uint32_t>(layerSize_.height);
    const float tw = mapTileSize_.width, th = mapTileSize_.height;
    const float qw = tileset_ ? tileset_->tileSize().width : tw, qh = tileset_ ? tileset_->tileSize().height : th;
    const float Wf = layerSize_.width, Hf = layerSize_.height;

    // The box holding every quad of the top row, and how it moves a row
    // down, in the layer's pixels.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0, dx = 0, dy = 0;
    switch (layerOrientation_) {
        case VXTMXOrientationOrtho:
            x1 = (Wf - 1.0f) * tw + qw;
            y0 = (Hf - 1.0f) * th;
            y1 = y0 + qh;
            dy = -th;
            break;
        case VXTMXOrientationHex:
            x1 = (Wf - 1.0f) * tw * 3.0f / 4.0f + qw;
            y0 = (Hf - 1.0f) * th - th / 2.0f;
            y1 = (Hf - 1.0f) * th + qh;
            dy = -th;
            break;
        case VXTMXOrientationIso:
            x0 = tw / 2.0f * (Wf - 1.0f);
            x1 = tw / 2.0f * (2.0f * Wf - 2.0f) + qw;
            y0 = th / 2.0f * (2.0f * Hf - Wf - 1.0f);
            y1 = th / 2.0f * (2.0f * Hf - 2.0f) + qh;
            dx = -tw / 2.0f;
            dy = -th / 2.0f;
            break;
        default:
            return false;
    }
    // Depths in pixels: every tile's, and 0.
    const float scale = __vxContentScaleFactor;
    float zLo = useAutomaticVertexZ_ ? -(Wf + Hf) : float(vertexZvalue_);
    float zHi = useAutomaticVertexZ_ ? 0.0f : float(vertexZvalue_);
    zLo = std::min({zLo, zLo * scale, 0.0f});
    zHi = std::max({zHi, zHi * scale, 0.0f});

    // Clip coordinates of layer pixels: projection times model-view.
    float p[16], mv[16], m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) v += p[k * 4 + r] * mv[c * 4 + k];
            m[c * 4 + r] = v;
        }

    // A row is out of view when its whole box lies beyond one side of the
    // clip volume. Each side's test is linear in the row, so the rows not
    // ruled out by any side are one run [lo, hi].
    float lo = 0.0f, hi = Hf - 1.0f;
    const float sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // +-X, +-Y against W
    for (const auto& side : sides) {
        auto g = [&](float x, float y, float z, float w) {
            const float X = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
            const float Y = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
            const float Wc = m[3] * x + m[7] * y + m[11] * z + m[15] * w;
            return side[0] * X + side[1] * Y - Wc * w;
        };
        float least = INFINITY;
        for (float x : {x0, x1})
            for (float y : {y0, y1})
                for (float z : {zLo, zHi}) least = std::min(least, g(x, y, z, 1.0f));
        // g of the move a row down, a direction (w = 0): the W term drops.
        const float X = m[0] * dx + m[4] * dy, Y = m[1] * dx + m[5] * dy, Wc = m[3] * dx + m[7] * dy;
        const float step = side[0] * X + side[1] * Y - Wc;
        if (step == 0.0f) {
            if (least > 0.0f) hi = -1.0f;
        } else if (step > 0.0f) {
            hi = std::min(hi, -least / step);
        } else {
            lo = std::max(lo, -least / step);
        }
    }
    if (!(lo <= hi)) lo = 1.0f, hi = 0.0f;

    // A row either way for rounding; the slots of those rows.
    uint32_t begin = 0, end = 0;
    if (lo <= hi) {
        const uint32_t firstRow = lo - 1.0f <= 0.0f ? 0u : static_cast<uint32_t>(lo - 1.0f);
        const uint32_t lastRow = hi + 1.0f >= Hf - 1.0f ? H - 1 : static_cast<uint32_t>(hi + 1.0f);
        const uint32_t* items = atlasIndexArray_->items;
        const uint32_t n = atlasIndexArray_->count;
        begin = static_cast<uint32_t>(std::lower_bound(items, items + n, firstRow * W) - items);
        end = static_cast<uint32_t>(std::lower_bound(items, items + n, (lastRow + 1) * W) - items);
    }
    // Tile sprites may have been moved anywhere: their quads are drawn too.
    vxArray* d = descendants_->data;
    for (uint32_t i = 0; i < d->count; ++i) {
        const uint32_t slot = static_cast<VXSprite*>(d->items[i])->atlasIndex();
        if (slot >= textureAtlas_->totalQuads()) continue;
        if (begin == end) {
            begin = slot;
            end = slot + 1;
        } else {
            begin = std::min(begin, slot);
            end = std::max(end, slot + 1);
        }
    }
    *first = begin;
    *count = end - begin;
    return end > begin;
}
