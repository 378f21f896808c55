// The TGA tile map: the map image, the quad of every non-empty cell, and
// cells read and changed.
#include "VXTileMapAtlas.h"

#include "Support/vxFileUtils.h"
#include "Support/vxLimits.h"
#include "VXTexture2D.h"

namespace {

// The comma keeps cells apart: (1, 12) gives "1,12" and (11, 2) gives "11,2", which would be the
// same text without it.
std::string keyOf(int x, int y) { return vxFormat("%d,%d", x, y); }

}  // namespace

VXTileMapAtlas* VXTileMapAtlas::tileMapAtlasWithTileFile(const std::string& tile, const std::string& mapFile,
                                                         int32_t tileWidth, int32_t tileHeight) {
    return vxNewAutoreleased<VXTileMapAtlas>(
        [&](VXTileMapAtlas* atlas) { return atlas->initWithTileFile(tile, mapFile, tileWidth, tileHeight); });
}

bool VXTileMapAtlas::initWithTileFile(const std::string& tile, const std::string& mapFile, int32_t tileWidth,
                                      int32_t tileHeight) {
    // The map first: its cells say how many quads the atlas needs.
    loadTGAfile(mapFile);
    // The count becomes the capacity handed to the base initialiser below, so it has to be known,
    // and held to the limit, before the atlas is made.
    calculateItemsToRender();
    if (uint32_t(itemsToRender_) > kMaxTileMapAtlasTiles) {
        vxLog("vexel: VXTileMapAtlas: %@ has %d tiles, more than the %u a map may have", mapFile, int(itemsToRender_),
              kMaxTileMapAtlasTiles);
        return false;
    }

    // A negative size becomes 0 here; a plain cast would turn it into a huge unsigned one.
    const uint32_t w = tileWidth > 0 ? static_cast<uint32_t>(tileWidth) : 0u;
    const uint32_t h = tileHeight > 0 ? static_cast<uint32_t>(tileHeight) : 0u;
    if (!VXAtlasNode::initWithTileFile(tile, w, h, static_cast<uint32_t>(itemsToRender_))) return false;

    // updateAtlasValues returns at once without this map, so it has to exist before the quads are
    // filled in.
    posToAtlasIndex_ = std::make_unique<std::map<std::string, int32_t>>();
    updateAtlasValues();
    // Covers the whole grid, empty cells included: a 10x5 map of 16x16 tiles is 160 by 80 pixels.
    setContentSizeInPixels(CGSizeMake(float(tgaInfo_->width) * float(itemWidth_),
                                      float(tgaInfo_->height) * float(itemHeight_)));
    return true;
}

VXTileMapAtlas::~VXTileMapAtlas() {
    if (tgaInfo_) tgaDestroy(tgaInfo_);
    tgaInfo_ = nullptr;
}

std::string VXTileMapAtlas::description() const {
    return vxFormat("<%@ = %08X | Tag = %i>", className(), vxAddr(this), tag_);
}

// Frees the cells and the index map but leaves the atlas quads alone. From then on tiles can be
// neither read nor changed: tileAt gives a default colour and setTile does nothing, wherever their
// asserts let them continue.
void VXTileMapAtlas::releaseMap() {
    if (tgaInfo_) tgaDestroy(tgaInfo_);
    tgaInfo_ = nullptr;
    posToAtlasIndex_.reset();
}

// ---------------------------------------------------------------------------
// The map image

void VXTileMapAtlas::loadTGAfile(const std::string& file) {
    VXAssert(!file.empty(), "file must be non-nil");
    const std::string path = file.empty() ? std::string() : VXFileUtils::fullPathFromRelativePath(file);
    tgaInfo_ = tgaLoad(path.c_str());
    bool ok = tgaInfo_ && tgaInfo_->status == VX_TGA_OK;
    // Cells are three bytes, red, green, blue: nothing else can be read as
    // a map.
    if (ok && tgaInfo_->pixelDepth != 24) {
        vxLog("vexel: VXTileMapAtlas: %@ has %d bits a pixel; a map has 24", file, int(tgaInfo_->pixelDepth));
        ok = false;
    }
    if (!ok) {
        tgaDestroy(tgaInfo_);
        // Cleared before the raise, so the destructor can't destroy the same image a second time.
        tgaInfo_ = nullptr;
        vxRaise("TileMapAtlasLoadTGA", "TileMapAtas cannot load TGA file");
    }
}

void VXTileMapAtlas::calculateItemsToRender() {
    VXAssert(tgaInfo_ != nullptr, "tgaInfo must be non-nil");
    // A cell counts when its red byte is not 0. updateAtlasValues must use the same test, since
    // this number is both the atlas capacity and the bound on its indices.
    itemsToRender_ = 0;
    if (!tgaInfo_) return;
    for (int x = 0; x < tgaInfo_->width; ++x)
        for (int y = 0; y < tgaInfo_->height; ++y)
            if (cellAt(x, y)[0] != 0) ++itemsToRender_;
}

const unsigned char* VXTileMapAtlas::cellAt(int x, int y) const {
    // Cells are stored row by row, three bytes each: in a map 10 wide, cell (2, 3) starts at (2 +
    // 3 * 10) * 3 = 96. Nothing is range-checked here, so callers must pass a position inside a
    // loaded map.
    return tgaInfo_->imageData + (size_t(x) + size_t(y) * size_t(tgaInfo_->width)) * 3u;
}

// ---------------------------------------------------------------------------
// Quads

void VXTileMapAtlas::updateAtlasValues() {
    VXAssert(tgaInfo_ != nullptr, "tgaInfo must be non-nil");
    if (!tgaInfo_ || !posToAtlasIndex_) return;
    uint32_t index = 0;
    // Column by column, bottom to top.
    for (int x = 0; x < tgaInfo_->width; ++x) {
        for (int y = 0; y < tgaInfo_->height; ++y) {
            // Keeps writes inside the quads the atlas was made for, and ends the scan once the
            // last one is filled.
            if (index >= static_cast<uint32_t>(itemsToRender_)) return;
            const unsigned char* cell = cellAt(x, y);
            // Empty cells take neither an index nor a key, so indices run without gaps and can't
            // be computed from a position; setTile has to look them up.
            if (cell[0] == 0) continue;
            updateAtlasValueAt(vxg(x, y), vxc3(cell[0], cell[1], cell[2]), index);
            (*posToAtlasIndex_)[keyOf(x, y)] = static_cast<int32_t>(index);
            ++index;
        }
    }
}

void VXTileMapAtlas::updateAtlasValueAt(vxGridSize pos, vxColor3B value, uint32_t index) {
    const float w = float(itemWidth_), h = float(itemHeight_);
    const float x = float(pos.x), y = float(pos.y);
    vxV3F_C4B_T2F_Quad quad;

    // The red byte is the tile's number in the image, counted along the rows: with 8 tiles a row,
    // 19 is column 3 of row 2. Green and blue play no part in the quad.
    const uint32_t column = value.r % itemsPerRow_;
    const uint32_t row = value.r / itemsPerRow_;
    if (row < itemsPerColumn_) {
        VXTexture2D* texture = textureAtlas_->texture();
        const float textureWide = float(texture->pixelsWide());
        const float textureHigh = float(texture->pixelsHigh());
        // Half a texel inside the tile on every side: neighbouring tiles of
        // the image never bleed into the quad.
        const float left = (2.0f * float(column) * w + 1.0f) / (2.0f * textureWide);
        // The two half texels come off the width. For 16-pixel tiles in a texture 128 wide, column
        // 3 has left = 97/256 and right = 127/256, which is texel 48.5 to 63.5 of the tile's 48 to
        // 64.
        const float right = left + (2.0f * w - 2.0f) / (2.0f * textureWide);
        const float top = (2.0f * float(row) * h + 1.0f) / (2.0f * textureHigh);
        const float bottom = top + (2.0f * h - 2.0f) / (2.0f * textureHigh);

        quad.bl.vertices = vxVertex3F{x * w, y * h, 0.0f};
        // The lower corners take the larger texture coordinate: map y grows upwards, while tile
        // rows are counted from the texture's first row.
        quad.bl.texCoords = vxTex2F{left, bottom};
        quad.br.vertices = vxVertex3F{(x + 1.0f) * w, y * h, 0.0f};
        quad.br.texCoords = vxTex2F{right, bottom};
        quad.tl.vertices = vxVertex3F{x * w, (y + 1.0f) * h, 0.0f};
        quad.tl.texCoords = vxTex2F{left, top};
        quad.tr.vertices = vxVertex3F{(x + 1.0f) * w, (y + 1.0f) * h, 0.0f};
        quad.tr.texCoords = vxTex2F{right, top};
    } else {
        // No such tile in the image: a quad of no size, which draws nothing.
        quad.bl.vertices = quad.br.vertices = quad.tl.vertices = quad.tr.vertices = vxVertex3F{x * w, y * h, 0.0f};
    }
    textureAtlas_->updateQuad(&quad, index);
}

// ---------------------------------------------------------------------------
// Cells

vxColor3B VXTileMapAtlas::tileAt(vxGridSize position) {
    VXAssert(tgaInfo_ != nullptr, "tgaInfo must not be nil");
    if (!tgaInfo_) return vxColor3B();
    const bool xInside = position.x >= 0 && position.x < tgaInfo_->width;
    VXAssert(xInside, "Invalid position.x");
    const bool yInside = position.y >= 0 && position.y < tgaInfo_->height;
    VXAssert(yInside, "Invalid position.y");
    // Repeats the asserted conditions, so that where an assertion doesn't stop the program cellAt
    // is still not called with a position outside the map.
    if (!xInside || !yInside) return vxColor3B();
    const unsigned char* cell = cellAt(position.x, position.y);
    return vxc3(cell[0], cell[1], cell[2]);
}

void VXTileMapAtlas::setTile(vxColor3B tile, vxGridSize position) {
    VXAssert(tgaInfo_ != nullptr, "tgaInfo must not be nil");
    VXAssert(posToAtlasIndex_ != nullptr, "posToAtlasIndex must not be nil");
    if (!tgaInfo_ || !posToAtlasIndex_) return;
    const bool xInside = position.x >= 0 && position.x < tgaInfo_->width;
    VXAssert(xInside, "Invalid position.x");
    const bool yInside = position.y >= 0 && position.y < tgaInfo_->height;
    VXAssert(yInside, "Invalid position.y");
    VXAssert(tile.r != 0, "R component must be non 0");
    // A red of 0 would mark the cell empty while its quad remained in the atlas, so a tile can be
    // replaced but not removed.
    if (!xInside || !yInside || tile.r == 0) return;

    unsigned char* cell =
        tgaInfo_->imageData + (size_t(position.x) + size_t(position.y) * size_t(tgaInfo_->width)) * 3u;
    // An empty cell was given no quad at load time and the atlas has no spare one for it, so only
    // cells that already hold a tile can change.
    if (cell[0] == 0) {
        vxLog("vexel: Value.r must be non 0.");
        return;
    }
    // Changes the map in memory, which is what tileAt reads next; the map file is not written.
    cell[0] = tile.r;
    cell[1] = tile.g;
    cell[2] = tile.b;
    auto it = posToAtlasIndex_->find(keyOf(position.x, position.y));
    // The tile keeps its index, so one quad is rewritten in place and the others stay as they are.
    if (it != posToAtlasIndex_->end()) updateAtlasValueAt(position, tile, static_cast<uint32_t>(it->second));
}
