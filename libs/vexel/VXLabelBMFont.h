// Bitmap fonts: VXBMFontConfiguration reads a .fnt description file (the
// text variant of the BMFont format: one image of all glyphs, each glyph's
// rectangle in it, its offsets and advance, the line height and kerning
// pairs); a process-wide cache keeps one configuration per file name.
// VXLabelBMFont is a sprite batch node over the font's image that shows a
// string as one glyph sprite per character, laid out line by line with the
// font's offsets, advances and kerning, all drawn in one batch.
#pragma once

#include <uthash.h>

#include <cstdint>
#include <string>

#include <cstddef>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "VXProtocols.h"
#include "VXSpriteBatchNode.h"
#include "Support/vxLimits.h"
#include "vxTypes.h"

// The fields of a line that are cut out at its '=' signs: the most any line
// kind has (the info line, its padding the twelfth). The rest of a line,
// however many '=' it holds, is not looked at.
constexpr size_t kVXBMFontFieldsRead = 12;

// One glyph: its code, its rectangle in the font image in pixels, the pixels
// from the pen position to its left edge and from the line's top to its top
// edge, and how far the pen moves after it.
struct _BMFontDef {
    uint32_t charID = 0;
    CGRect rect;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t xAdvance = 0;
};

struct _BMFontPadding {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A kerning pair: key = first code << 16 | (second code & 0xFFFF), and the
// pixels added to the spacing of that pair.
struct _KerningHashElement {
    int32_t key;
    int32_t amount;
    UT_hash_handle hh;
};

class VXBMFontConfiguration : public VXObject {
public:
    VXBMFontConfiguration() = default;

    // A new autoreleased configuration of the file, or null when the file
    // gives none.
    static VXBMFontConfiguration* configurationWithFNTFile(const std::string& FNTfile);

    // No kerning table, then the file. False when the file can't be read or
    // describes no usable font; one log line says why.
    virtual bool initWithFNTfile(const std::string& FNTfile);

    // Reads the file (resolved with the file utilities) and feeds every line
    // to the reader its beginning selects. False, after one log line, when
    // the file can't be read as UTF-8 text, when its image is larger than
    // the largest texture or is not exactly one page, or when it names no
    // image.
    bool parseConfigFile(const std::string& controlFile);

    // The readers of one line each; their values are taken by position.
    // Padding from an "info face" line (the file parser never calls it).
    void parseInfoArguments(const std::string& line);
    // Line height and the checks of the image size and page count.
    bool parseCommonArguments(const std::string& line);
    // The page's image: the .fnt file's folder joined with the quoted name,
    // refused when that path, its ".." steps resolved, leaves the resources
    // (a font opened by its full path may also name images in its own
    // folder). A later page line of id 0 names the image anew.
    bool parseImageFileName(const std::string& line, const std::string& fntFile);
    // Fills the definition; false (after the log line) for a code beyond the
    // table.
    bool parseCharacterDefinition(const std::string& line, _BMFontDef* characterDefinition);
    // Nothing: the table grows as pairs come.
    void parseKerningCapacity(const std::string& line);
    void parseKerningEntry(const std::string& line);
    // Frees every kerning pair; the table is gone afterwards.
    void purgeKerningDictionary();

    // "<VXBMFontConfiguration = 0x... | Kernings:n | Image = name>".
    std::string description() const override;

    // ---- What the file gave.
    // The glyph of a code (an all-zero definition for codes the file does
    // not define or beyond the table).
    const _BMFontDef& fontDef(uint32_t code) const;
    uint32_t commonHeight() const { return commonHeight_; }
    const _BMFontPadding& padding() const { return padding_; }
    const std::string& atlasName() const { return atlasName_; }
    _KerningHashElement* kerningDictionary() const { return kerningDictionary_; }
    uint32_t kerningCount() const;

protected:
    ~VXBMFontConfiguration() override;

    _BMFontDef BMFontArray_[kMaxBMFontChars];
    uint32_t commonHeight_ = 0;
    _BMFontPadding padding_;
    std::string atlasName_;
    _KerningHashElement* kerningDictionary_ = nullptr;

private:
    bool sawPage_ = false;
};

// The configuration cache: file name (as passed) to configuration.
// The cached configuration of the file, or a new one stored under the name;
// null (nothing stored) when the file gives none.
VXBMFontConfiguration* FNTConfigLoadFile(const std::string& file);
// Empties the cache; labels keep the configurations they hold.
void FNTConfigRemoveCache();

class VXLabelBMFont : public VXSpriteBatchNode, public VXLabelProtocol, public VXRGBAProtocol {
public:
    VXLabelBMFont() = default;

    // A new autoreleased label, or null when the font can't be had.
    static VXLabelBMFont* labelWithString(const std::string& string, const std::string& fntFile);

    // The font's configuration (from the cache), a batch node over its image
    // with room for the string, white, opaque, centred anchor, then the
    // string. False, after "Error creating config for LabelBMFont", when
    // the file gives no font, and when its image can't be loaded.
    virtual bool initWithString(const std::string& string, const std::string& fntFile);

    // Empties the configuration cache.
    static void purgeCachedData();

    // Hides every glyph, then lays the new string out.
    void setString(const std::string& string) override;
    std::string string() override { return string_; }
    void setCString(const char* string) override;

    // ---- Colour (VXRGBAProtocol): stored and passed to every glyph, hidden
    // ones included.
    void setColor(vxColor3B color) override;
    vxColor3B color() override { return color_; }
    void setOpacity(uint8_t opacity) override;
    uint8_t opacity() override { return opacity_; }
    void setOpacityModifyRGB(bool modify) override;
    bool doesOpacityModifyRGB() override { return opacityModifyRGB_; }

    // A new anchor point lays the text out again; the current one changes
    // nothing.
    void setAnchorPoint(CGPoint anchorPoint) override;

    // The kerning of the pair, 0 when the font has none for it.
    int32_t kerningAmountForFirst(uint16_t first, uint16_t second);

    // Lays the string out: one glyph sprite per character (tag = index),
    // lines from the top, the content size the longest line's advance by the
    // lines' height. A text needing more glyphs than one batch holds
    // (kMaxTextureAtlasQuads) is shown as far as they fit and cut there, with
    // one line; characters beyond the font's table are skipped, with one
    // line for the whole text.
    void createFontChars();

    VXBMFontConfiguration* configuration() const { return configuration_.get(); }

    std::string description() const override;

protected:
    ~VXLabelBMFont() override = default;

    std::string string_;
    VXRef<VXBMFontConfiguration> configuration_;
    uint8_t opacity_ = 255;
    vxColor3B color_;
    bool opacityModifyRGB_ = false;
};

// UTF-8 text as 16-bit code units (a byte that begins no well-formed
// sequence becomes U+FFFD).
std::u16string vxUTF16FromUTF8(const std::string& text);
