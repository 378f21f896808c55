// Shared by the tile-map tests: the sprite fixture (a real GL context, a
// deferred-release pool, a temporary resource folder) with colour-coded
// tilesets, TMX documents and TGA maps written into the resource folder,
// and the tile data encoders (base64, plain or gzip- or zlib-compressed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "labelFixture.h"
#include "VXTMXLayer.h"
#include "VXTMXTiledMap.h"
#include "VXTMXXMLParser.h"
#include "VXTileMapAtlas.h"
#include "tmxFixture.h"

// The colour of the tile of index k in a test tileset (k = GID - first GID).
inline VXRGBA vxTileColor(uint32_t k) { return vxCellColor(k); }

// How a test writes a layer's tile data.
enum class VXTileEncoding { Base64, Gzip, Zlib };

// A <data> element holding the bytes.
inline std::string vxDataElement(const VXBytes& bytes, VXTileEncoding encoding = VXTileEncoding::Base64) {
    switch (encoding) {
        case VXTileEncoding::Gzip:
            return "<data encoding=\"base64\" compression=\"gzip\">\n   " + vxBase64Encode(vxTestDeflate(bytes, true)) +
                   "\n  </data>";
        case VXTileEncoding::Zlib:
            return "<data encoding=\"base64\" compression=\"zlib\">\n   " + vxBase64Encode(vxTestDeflate(bytes)) +
                   "\n  </data>";
        default:
            return "<data encoding=\"base64\">\n   " + vxBase64Encode(bytes) + "\n  </data>";
    }
}

// A <layer> element of w x h GIDs (top row first); `extra` goes inside the
// element before the data, `attributes` into its start tag.
inline std::string vxLayerElement(const std::string& name, int w, int h, const std::vector<uint32_t>& gids,
                                  VXTileEncoding encoding = VXTileEncoding::Base64, const std::string& attributes = "",
                                  const std::string& extra = "") {
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"" +
           attributes + ">\n  " + extra + vxDataElement(vxGIDBytes(gids), encoding) + "\n </layer>\n";
}

// A <tileset> element of tw x th tiles on the image.
inline std::string vxTilesetElement(const std::string& name, uint32_t firstGid, int tw, int th,
                                    const std::string& image, int spacing = 0, int margin = 0,
                                    const std::string& inside = "") {
    return " <tileset name=\"" + name + "\" firstgid=\"" + std::to_string(firstGid) + "\" tilewidth=\"" +
           std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\" spacing=\"" + std::to_string(spacing) +
           "\" margin=\"" + std::to_string(margin) + "\">\n  <image source=\"" + image + "\"/>\n" + inside +
           " </tileset>\n";
}

// A whole map document around the body.
inline std::string vxMapDocument(const std::string& orientation, int w, int h, int tw, int th,
                                 const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" +
           std::to_string(tw) + "\" tileheight=\"" + std::to_string(th) + "\">\n" + body + "</map>\n";
}

// w x h GIDs of one value.
inline std::vector<uint32_t> vxFilledGIDs(int w, int h, uint32_t gid) {
    return std::vector<uint32_t>(size_t(w) * h, gid);
}

class TileMapFixture : public LabelFixture {
protected:
    // A tileset image of cols x rows tiles of tw x th pixels, tile k filled
    // with vxTileColor(k); `spacing` and `margin` pixels stay transparent.
    std::string writeTileset(const std::string& name, uint32_t cols, uint32_t rows, uint32_t tw, uint32_t th,
                             uint32_t spacing = 0, uint32_t margin = 0) {
        const uint32_t w = 2 * margin + cols * tw + (cols - 1) * spacing;
        const uint32_t h = 2 * margin + rows * th + (rows - 1) * spacing;
        std::vector<uint8_t> px(size_t(w) * h * 4, 0);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < cols; ++c)
                for (uint32_t y = 0; y < th; ++y)
                    for (uint32_t x = 0; x < tw; ++x)
                        set(px, w, margin + c * (tw + spacing) + x, margin + r * (th + spacing) + y,
                            vxTileColor(r * cols + c));
        std::unique_ptr<vxp::Image> img = image(w, h, px);
        const std::string path = dir_.write(name, std::string());  // makes the folders
        EXPECT_TRUE(img && img->writePNGToFile(path)) << name;
        return path;
    }

    std::string writeFile(const std::string& name, const std::string& text) { return dir_.write(name, text); }

    // A 24-bit TGA map of w x h cells, bottom row first, three bytes a cell.
    std::string writeTGAMap(const std::string& name, int w, int h, const std::vector<vxColor3B>& cells,
                            int depth = 24) {
        VXBytes file(18, 0);
        file[2] = 2;
        file[12] = uint8_t(w);
        file[13] = uint8_t(w >> 8);
        file[14] = uint8_t(h);
        file[15] = uint8_t(h >> 8);
        file[16] = uint8_t(depth);
        for (const vxColor3B& c : cells) {
            // The file stores blue, green, red.
            file.push_back(c.b);
            file.push_back(c.g);
            file.push_back(c.r);
            if (depth == 32) file.push_back(255);
        }
        return dir_.write(name, file);
    }

    // The colour a viewer sees at a pixel of the frame buffer.
    static VXRGBA seen(float x, float y) { return vxPixelAt(int(x), int(y)); }
};
