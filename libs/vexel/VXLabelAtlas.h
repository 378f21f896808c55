// VXLabelAtlas: text shown with a character map, an image cut into a grid of
// equal cells holding consecutive characters, the first cell showing a given
// start character. Cell k (row-major from the top-left) shows the character
// start + k. One quad per character, all drawn in one call. The director's
// frame-rate display is one.
#pragma once

#include <cstdint>
#include <string>

#include "VXAtlasNode.h"
#include "VXProtocols.h"

class VXLabelAtlas : public VXAtlasNode, public VXLabelProtocol {
public:
    VXLabelAtlas() = default;

    // A new autoreleased label, or null when the map can't be used.
    static VXLabelAtlas* labelWithString(const std::string& string, const std::string& charMapFile,
                                         uint32_t itemWidth, uint32_t itemHeight, uint8_t startCharMap);

    // The atlas node over the map with cells of itemWidth x itemHeight
    // points and room for the text, then the text.
    virtual bool initWithString(const std::string& string, const std::string& charMapFile, uint32_t itemWidth,
                                uint32_t itemHeight, uint8_t startCharMap);

    // Grows the atlas to the text's length when it is too small (it never
    // shrinks), rebuilds every quad, and sets the content size to one cell
    // per character and the number of quads drawn.
    void setString(const std::string& string) override;
    std::string string() override { return string_; }

    // One quad per character: the cell of the character's byte, half a texel
    // inside the cell on every side.
    void updateAtlasValues() override;

    uint8_t mapStartChar() const { return mapStartChar_; }

    std::string description() const override;

protected:
    ~VXLabelAtlas() override = default;

    // The number of characters of the text (16-bit code units), at most the
    // number of quads the atlas can hold.
    uint32_t quadCount() const;

    std::string string_;
    uint8_t mapStartChar_ = 0;
};
