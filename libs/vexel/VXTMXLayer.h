// VXTMXLayer: one tile layer of a TMX map, drawn as a sprite batch node.
//
// Every tile of the layer comes from one tileset image (the batch node's
// texture) and is one quad of the batch node's atlas; plain tiles are not
// nodes. Each quad is written by configuring one scratch sprite for the
// tile and copying its quad into the atlas. A tile becomes a real sprite
// child only when asked for (tileAt): from then on it can be moved, scaled,
// tinted or animated like any sprite while its quad keeps its atlas slot.
//
// Beside the atlas the layer keeps the sorted tile indices (z = x + y * W)
// of the tiles that have a quad: element i names the tile drawn by quad i.
// So the atlas draws the tiles row by row from the top row down, each row
// left to right, and lower rows are drawn over higher ones. Mapping a
// position to its quad is a binary search; inserting a tile scans.
//
// Tile positions given to the layer are whole tile coordinates: x the
// column from the left, y the row from the top row of the map data. Where a
// tile is drawn depends on the map's orientation (positionAt):
//   orthogonal (x * tw, (H - y - 1) * th)
//   isometric  (tw / 2 * (W + x - y - 1), th / 2 * (2 * H - x - y - 2))
//   hexagonal  (x * tw * 3 / 4, (H - y - 1) * th, half a tile lower in odd
//              columns)
// in pixels, for the tile's bottom-left corner (tile sprites have the anchor
// (0, 0)), with tw, th the map's tile size and W, H the layer's size.
//
// The layer properties "vx_vertexz" ("automatic", or a number) and
// "vx_alpha_func" (a fraction) give every tile a vertex z, fixed or
// growing with the row (and on isometric maps with x + y), and draw the
// layer under an alpha test that drops fragments at or below the fraction,
// so that overlapping tiles can be sorted by a depth buffer.
//
// A large map draws only what is in view: the rows of tiles that can reach
// the screen under the current matrices (and the tile sprites, wherever
// they were moved), one range of the atlas, in one call a run it reaches.
//
// The atlas starts with room for a third of the layer's cells and one more,
// but for no more than the tiles the layer has (at least
// VXTMXLayerLeastRoom), and grows as tiles come. Every tile of a layer the
// map reader takes has its quad (an atlas of more than 16,384 quads draws in
// runs, VXTextureAtlas.h).
//
// A layer the map can't use is refused by setupTiles with a log line: its
// tileset image did not load or holds not one tile, or its GIDs come from
// two tilesets. A GID is taken as the number the file holds: one past its
// tileset's image (an editor's flip bits in the highest bits make one)
// keeps that number, has its quad and is drawn from its rectangle beyond
// the image, with one log line for the layer.
#pragma once

#include <cstdint>
#include <string>

#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "VXTMXXMLParser.h"
#include "Support/vxArrayRecord.h"

// The least room, in quads, that a layer's atlas starts with, however few
// tiles it has (unless a third of its cells is less).
constexpr uint32_t VXTMXLayerLeastRoom = 1024;

class VXTMXLayer : public VXSpriteBatchNode {
public:
    VXTMXLayer() = default;

    // ---- Construction: the node and its fields; no quad yet.
    static VXTMXLayer* layerWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo,
                                            VXTMXMapInfo* mapInfo);
    // The tileset may be null (a layer without tiles). False, after a log
    // line, when the tileset's image can't be loaded. The layer takes the
    // record's tile array; the caller clears the record's ownTiles.
    virtual bool initWithTilesetInfo(VXTMXTilesetInfo* tilesetInfo, VXTMXLayerInfo* layerInfo,
                                     VXTMXMapInfo* mapInfo);
    // Makes the quads of all tiles; called once, right after construction.
    // False, after a log line, when the layer is refused (see above).
    bool setupTiles();
    // Frees the tile array and the index array; the quads keep drawing, and
    // every later tile query or edit fails its assertion.
    void releaseMap();

    // ---- Tiles. Positions must lie in the layer ("TMXLayer: invalid
    // position") and the map must not have been released ("TMXLayer: the
    // tiles map has been released").
    // The tile as a sprite child, made on the first request; null for an
    // empty tile.
    VXSprite* tileAt(CGPoint pos);
    // The GID there, 0 for none.
    uint32_t tileGIDAt(CGPoint pos);
    // Sets, replaces or (GID 0) clears the tile. A GID other than 0 must not
    // lie below the tileset's first GID, and the layer must have a tileset
    // ("TMXLayer: invalid gid"); there is no upper bound.
    void setTileGID(uint32_t gid, CGPoint pos);
    void removeTileAt(CGPoint pos);
    // The tile's bottom-left corner, in pixels in the layer's space.
    CGPoint positionAt(CGPoint pos);
    // The layer property of that name, or null.
    const std::string* propertyNamed(const std::string& propertyName) const;

    // ---- Children: tile sprites only, made by tileAt.
    using VXNode::addChild;
    // Always fails "addChild: is not supported on VXTMXLayer. Instead use
    // setTileGID:at:/tileAt:".
    void addChild(VXNode* child, int32_t z, int32_t tag) override;
    // Removes a tile sprite and its tile. Null: nothing; asserts "Tile does
    // not belong to TMXLayer" for a node that is not a child.
    void removeChild(VXNode* child, bool cleanup) override;
    // Every tile sprite, as removeChild removes it.
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The batch node's drawing, inside the alpha test when the vertex z is
    // automatic. Only the rows in view are drawn (and every tile sprite's
    // quad), as far as the model-view and projection matrices tell.
    void draw() override;

    // ---- Properties.
    VXTMXTilesetInfo* tileset() const { return tileset_.get(); }
    void setTileset(VXTMXTilesetInfo* tileset) { tileset_ = tileset; }
    const std::string& layerName() const { return layerName_; }
    void setLayerName(const std::string& name) { layerName_ = name; }
    CGSize layerSize() const { return layerSize_; }
    void setLayerSize(CGSize size) { layerSize_ = size; }
    CGSize mapTileSize() const { return mapTileSize_; }
    void setMapTileSize(CGSize size) { mapTileSize_ = size; }
    uint32_t* tiles() const { return tiles_; }
    void setTiles(uint32_t* tiles) { tiles_ = tiles; }
    uint32_t layerOrientation() const { return layerOrientation_; }
    void setLayerOrientation(uint32_t orientation) { layerOrientation_ = orientation; }
    VXTMXProperties& properties() { return properties_; }
    void setProperties(const VXTMXProperties& properties) { properties_ = properties; }

    uint8_t opacity() const { return opacity_; }
    uint32_t minGID() const { return minGID_; }
    uint32_t maxGID() const { return maxGID_; }
    int32_t vertexZvalue() const { return vertexZvalue_; }
    bool useAutomaticVertexZ() const { return useAutomaticVertexZ_; }
    float alphaFuncValue() const { return alphaFuncValue_; }
    // Element i: the tile index of the quad in atlas slot i.
    const vxCArray* atlasIndexArray() const { return atlasIndexArray_; }

    std::string description() const override;

protected:
    ~VXTMXLayer() override;

    // The three ways a plain tile's quad is written; each returns the
    // scratch sprite, or null when the atlas could not take the quad.
    VXSprite* insertTileForGID(uint32_t gid, CGPoint pos);
    VXSprite* updateTileForGID(uint32_t gid, CGPoint pos);
    VXSprite* appendTileForGID(uint32_t gid, CGPoint pos);
    // The slot of a tile that has a quad (asserts "TMX atlas index not
    // found. Shall not happen" and gives VXNotFound otherwise), and the slot
    // a new tile's quad goes to.
    uint32_t atlasIndexForExistantZ(uint32_t z);
    uint32_t atlasIndexForNewZ(uint32_t z);
    // The node's position, in pixels, for the layer's offset in tiles.
    CGPoint calculateLayerOffset(CGPoint offset);
    CGPoint positionForOrthoAt(CGPoint pos);
    CGPoint positionForIsoAt(CGPoint pos);
    CGPoint positionForHexAt(CGPoint pos);
    int32_t vertexZForPos(CGPoint pos);
    void parseInternalProperties();

private:
    // The checks of every tile operation; false after the failed assertion.
    bool checkPosition(CGPoint pos);
    uint32_t tileIndex(CGPoint pos) const;
    // The scratch sprite, set up for the GID's rectangle at the position.
    VXSprite* reusedTileFor(uint32_t gid, CGPoint pos);
    // Raises (or lowers) the atlas index of every tile sprite at or after
    // the slot.
    void shiftTileSprites(uint32_t fromSlot, int32_t by);
    // The batch node's part of removing a tile sprite: its quad, its place
    // among the descendants, its child link.
    void detachTileSprite(VXSprite* sprite, bool cleanup);
    // The slots of the quads that may be in view: the rows whose tiles can
    // reach the clip volume, and the tile sprites. False when none.
    bool quadsInView(uint32_t* first, uint32_t* count);

    VXRef<VXTMXTilesetInfo> tileset_;
    std::string layerName_;
    CGSize layerSize_;
    CGSize mapTileSize_;
    uint32_t* tiles_ = nullptr;
    uint32_t layerOrientation_ = 0;
    VXTMXProperties properties_;
    uint8_t opacity_ = 255;
    uint32_t minGID_ = 0;
    uint32_t maxGID_ = 0;
    int32_t vertexZvalue_ = 0;
    bool useAutomaticVertexZ_ = false;
    float alphaFuncValue_ = 0.0f;
    VXRef<VXSprite> reusedTile_;
    vxCArray* atlasIndexArray_ = nullptr;
};
