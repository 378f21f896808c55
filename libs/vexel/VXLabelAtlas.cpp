// The character-map label: one quad per character, from the cell of the
// character's byte.
#include "VXLabelAtlas.h"

#include "Support/vxMacros.h"

namespace {

// The length of UTF-8 text in 16-bit code units: one per character, two
// for a character beyond the basic plane, one per byte that is not part of
// a well-formed sequence. Never more than the number of bytes.
uint32_t lengthInCodeUnits(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    uint64_t units = 0;
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        size_t len = 1;
        uint32_t extra = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            extra = 1;
        }
        bool wellFormed = len == 1 || i + len <= n;
        for (size_t k = 1; wellFormed && k < len; ++k) wellFormed = (p[i + k] & 0xC0) == 0x80;
        if (wellFormed && len > 1) {
            units += 1 + extra;
            i += len;
        } else {
            units += 1;
            i += 1;
        }
    }
    return units > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(units);
}

}  // namespace

VXLabelAtlas* VXLabelAtlas::labelWithString(const std::string& string, const std::string& charMapFile,
                                            uint32_t itemWidth, uint32_t itemHeight, uint8_t startCharMap) {
    return vxNewAutoreleased<VXLabelAtlas>([&](VXLabelAtlas* label) {
        return label->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

bool VXLabelAtlas::initWithString(const std::string& string, const std::string& charMapFile, uint32_t itemWidth,
                                  uint32_t itemHeight, uint8_t startCharMap) {
    uint32_t length = lengthInCodeUnits(string);
    if (length > kMaxTextureAtlasQuads) length = kMaxTextureAtlasQuads;
    if (!initWithTileFile(charMapFile, itemWidth, itemHeight, length)) return false;
    mapStartChar_ = startCharMap;
    setString(string);
    return true;
}

uint32_t VXLabelAtlas::quadCount() const {
    const uint32_t length = lengthInCodeUnits(string_);
    const uint32_t capacity = textureAtlas_ ? textureAtlas_->capacity() : 0;
    return length < capacity ? length : capacity;
}

void VXLabelAtlas::setString(const std::string& string) {
    const uint32_t length = lengthInCodeUnits(string);
    // A text longer than an atlas can hold is drawn as far as it fits (the
    // atlas logs why it can't grow).
    if (textureAtlas_ && textureAtlas_->capacity() < length) textureAtlas_->resizeCapacity(length);

    string_ = string;
    updateAtlasValues();

    const uint32_t n = quadCount();
    setContentSizeInPixels(CGSizeMake(static_cast<float>(n) * static_cast<float>(itemWidth_),
                                      static_cast<float>(itemHeight_)));
    quadsToDraw_ = n;
}

void VXLabelAtlas::updateAtlasValues() {
    if (!textureAtlas_ || itemsPerRow_ == 0) return;
    VXTexture2D* texture = textureAtlas_->texture();
    if (!texture) return;

    const uint32_t n = quadCount();
    const auto* s = reinterpret_cast<const unsigned char*>(string_.data());
    const float textureWide = static_cast<float>(texture->pixelsWide());
    const float textureHigh = static_cast<float>(texture->pixelsHigh());
    const float w = static_cast<float>(itemWidth_);
    const float h = static_cast<float>(itemHeight_);

    for (uint32_t i = 0; i < n; ++i) {
        // The byte at i exists: a text has at least as many bytes as code
        // units.
        const uint32_t k = static_cast<uint8_t>(s[i] - mapStartChar_);
        const float col = static_cast<float>(k % itemsPerRow_);
        const float row = static_cast<float>(k / itemsPerRow_);

        const float left = (2.0f * col * w + 1.0f) / (2.0f * textureWide);
        const float right = left + (2.0f * w - 2.0f) / (2.0f * textureWide);
        const float top = (2.0f * row * h + 1.0f) / (2.0f * textureHigh);
        const float bottom = top + (2.0f * h - 2.0f) / (2.0f * textureHigh);

        const float x0 = static_cast<float>(i) * w;
        const float x1 = static_cast<float>(i + 1) * w;

        vxV3F_C4B_T2F_Quad quad;
        quad.tl.vertices = vxVertex3F{x0, h, 0.0f};
        quad.tl.texCoords = vxTex2F{left, top};
        quad.bl.vertices = vxVertex3F{x0, 0.0f, 0.0f};
        quad.bl.texCoords = vxTex2F{left, bottom};
        quad.tr.vertices = vxVertex3F{x1, h, 0.0f};
        quad.tr.texCoords = vxTex2F{right, top};
        quad.br.vertices = vxVertex3F{x1, 0.0f, 0.0f};
        quad.br.texCoords = vxTex2F{right, bottom};
        textureAtlas_->updateQuad(&quad, i);
    }
}

std::string VXLabelAtlas::description() const {
    return vxFormat("<%@ = %08X | Tag = %i | String = %@>", className(), vxAddr(this), tag_, string_);
}
