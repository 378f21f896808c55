// VXTileMapAtlas: a tile map stored as a 24-bit TGA image, drawn from a grid
// image of equal tiles. Every pixel of the map image is one map cell; its
// red byte names the tile drawn there (0: an empty cell), counted row by row
// from the tile image's top-left tile; green and blue select nothing and are
// kept with the cell. Row 0 of the map (the first row the TGA reader
// delivers) is drawn at the bottom.
//
// It is an atlas node: the tile image is its texture and every non-empty
// cell one quad of its atlas, so the whole map draws in one call. Which
// cells are empty is fixed when the map loads; afterwards a non-empty cell
// can show another tile (setTile). The atlas slots run column by column,
// bottom to top within a column, and posToAtlasIndex maps "x,y" to a slot.
//
// A map file that can't be read, or whose pixels are not 24 bits, raises
// "TileMapAtlasLoadTGA"; one of more than kMaxTileMapAtlasTiles non-empty
// cells is refused with a log line. A red byte beyond the tile image's tiles
// draws nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "VXAtlasNode.h"
#include "Support/vxTGA.h"
#include "vxTypes.h"

class VXTileMapAtlas : public VXAtlasNode {
public:
    VXTileMapAtlas() = default;

    // The tile image, the TGA map and the tile size in points. A new
    // autoreleased node, null when the atlas node can't be made.
    static VXTileMapAtlas* tileMapAtlasWithTileFile(const std::string& tile, const std::string& mapFile,
                                                    int32_t tileWidth, int32_t tileHeight);
    virtual bool initWithTileFile(const std::string& tile, const std::string& mapFile, int32_t tileWidth,
                                  int32_t tileHeight);

    // The cell's three bytes. Asserts "tgaInfo must not be nil", "Invalid
    // position.x" and "Invalid position.y" (negative or past the map).
    vxColor3B tileAt(vxGridSize position);
    // Gives a non-empty cell another tile. Asserts as tileAt, "posToAtlasIndex
    // must not be nil" and "R component must be non 0"; an empty cell logs
    // "vexel: Value.r must be non 0." and keeps its value.
    void setTile(vxColor3B tile, vxGridSize position);
    // Frees the image and the position dictionary: the quads keep drawing,
    // every later query or edit fails its assertion.
    void releaseMap();

    // Rebuilds every quad from the image ("tgaInfo must be non-nil").
    void updateAtlasValues() override;

    const sImageTGA* tgaInfo() const { return tgaInfo_; }
    // "x,y" of every non-empty cell to its atlas slot; null after releaseMap.
    const std::map<std::string, int32_t>* posToAtlasIndex() const { return posToAtlasIndex_.get(); }
    int32_t itemsToRender() const { return itemsToRender_; }

    std::string description() const override;

protected:
    ~VXTileMapAtlas() override;

    // Reads the map image ("file must be non-nil"); raises on failure.
    void loadTGAfile(const std::string& file);
    // The non-empty cells ("tgaInfo must be non-nil").
    void calculateItemsToRender();
    // The quad of one cell, written at the atlas slot.
    void updateAtlasValueAt(vxGridSize pos, vxColor3B value, uint32_t index);

private:
    const unsigned char* cellAt(int x, int y) const;

    sImageTGA* tgaInfo_ = nullptr;
    std::unique_ptr<std::map<std::string, int32_t>> posToAtlasIndex_;
    int32_t itemsToRender_ = 0;
};
