// Bitmap fonts: the .fnt reader, the configuration cache and the label that
// lays glyph sprites out with offsets, advances and kerning.
#include "VXLabelBMFont.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VXConfiguration.h"
#include "Support/vxFileUtils.h"
#include "VXSprite.h"
#include "VXTextureCache.h"
#include "Support/vxMacros.h"
#include "vxNumbers.h"
#include "vxPaths.h"
#include "vxResources.h"
#include "vxStrings.h"

namespace {

// ---------------------------------------------------------------------------
// Reading lines

// A field's leading decimal integer (white space and a sign accepted,
// reading stops at the first other character, no digits read as 0), kept
// within the signed 32-bit range.
int32_t value32(std::string_view field) { return vxClampTo<int32_t>(vxLeadingInteger(field)); }

// A line cut at its '=' signs: field 0 is the text before the first one,
// field k the text after the k-th. Only the first kVXBMFontFieldsRead fields
// are cut; the rest of the line is not looked at. A field the line doesn't
// have is empty.
class Fields {
public:
    explicit Fields(std::string_view line) {
        size_t start = 0;
        while (count_ < kVXBMFontFieldsRead) {
            const size_t eq = line.find('=', start);
            if (eq == std::string_view::npos) {
                fields_[count_++] = line.substr(start);
                break;
            }
            fields_[count_++] = line.substr(start, eq - start);
            start = eq + 1;
        }
    }
    std::string_view operator[](size_t k) const { return k < count_ ? fields_[k] : std::string_view(); }
    int32_t value(size_t k) const { return value32((*this)[k]); }

private:
    std::array<std::string_view, kVXBMFontFieldsRead> fields_;
    size_t count_ = 0;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates
// or values beyond U+10FFFF); the offset of the first bad byte otherwise.
bool isUTF8(const unsigned char* p, size_t n, size_t* bad) {
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            *bad = i;
            return false;
        }
        if (i + len > n || p[i + 1] < lo || p[i + 1] > hi) {
            *bad = i;
            return false;
        }
        for (size_t k = 2; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) {
                *bad = i;
                return false;
            }
        }
        i += len;
    }
    return true;
}

constexpr int32_t kerningKey(int32_t first, int32_t second) {
    return static_cast<int32_t>((static_cast<uint32_t>(first) << 16) | (static_cast<uint32_t>(second) & 0xFFFFu));
}

const _BMFontDef kNoGlyph{};

// ---------------------------------------------------------------------------
// The cache

std::unordered_map<std::string, VXRef<VXBMFontConfiguration>>& configurations() {
    static std::unordered_map<std::string, VXRef<VXBMFontConfiguration>>* cache = [] {
        auto* c = new std::unordered_map<std::string, VXRef<VXBMFontConfiguration>>();
        c->reserve(3);
        return c;
    }();
    return *cache;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text as 16-bit code units

std::u16string vxUTF16FromUTF8(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    std::u16string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        size_t bad = 0;
        const unsigned char c = p[i];
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
        } else if (i + len <= n && isUTF8(p + i, len, &bad)) {
            uint32_t cp = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3Fu);
            if (cp >= 0x10000) {
                cp -= 0x10000;
                out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(cp));
            }
            i += len;
        } else {
            out.push_back(u'\uFFFD');
            ++i;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Configuration cache

VXBMFontConfiguration* FNTConfigLoadFile(const std::string& file) {
    auto& cache = configurations();
    auto it = cache.find(file);
    if (it != cache.end()) return it->second.get();
    VXBMFontConfiguration* configuration = VXBMFontConfiguration::configurationWithFNTFile(file);
    if (configuration) cache.emplace(file, configuration);
    return configuration;
}

void FNTConfigRemoveCache() { configurations().clear(); }

// ---------------------------------------------------------------------------
// Configuration

VXBMFontConfiguration* VXBMFontConfiguration::configurationWithFNTFile(const std::string& FNTfile) {
    return vxNewAutoreleased<VXBMFontConfiguration>(
        [&](VXBMFontConfiguration* c) { return c->initWithFNTfile(FNTfile); });
}

bool VXBMFontConfiguration::initWithFNTfile(const std::string& FNTfile) {
    kerningDictionary_ = nullptr;
    return parseConfigFile(FNTfile);
}

VXBMFontConfiguration::~VXBMFontConfiguration() { purgeKerningDictionary(); }

std::string VXBMFontConfiguration::description() const {
    return vxFormat("<%@ = %08X | Kernings:%d | Image = %@>", className(), vxAddr(this),
                    static_cast<int>(kerningCount()), atlasName_);
}

uint32_t VXBMFontConfiguration::kerningCount() const {
    return kerningDictionary_ ? static_cast<uint32_t>(HASH_COUNT(kerningDictionary_)) : 0u;
}

const _BMFontDef& VXBMFontConfiguration::fontDef(uint32_t code) const {
    return code < kMaxBMFontChars ? BMFontArray_[code] : kNoGlyph;
}

void VXBMFontConfiguration::purgeKerningDictionary() {
    _KerningHashElement* element = nullptr;
    _KerningHashElement* tmp = nullptr;
    HASH_ITER(hh, kerningDictionary_, element, tmp) {
        HASH_DEL(kerningDictionary_, element);
        std::free(element);
    }
    kerningDictionary_ = nullptr;
}

bool VXBMFontConfiguration::parseConfigFile(const std::string& controlFile) {
    const std::string fullpath =
        controlFile.empty() ? std::string() : VXFileUtils::fullPathFromRelativePath(controlFile);

    unsigned char* data = nullptr;
    const int length = fullpath.empty() ? -1 : vxLoadFileIntoMemory(fullpath.c_str(), &data, kMaxBMFontFileBytes);
    if (length < 0) {
        vxLog("vexel: Error parsing FNTfile: %@",
              vxFormat("The file \"%@\" couldn't be read.", fullpath.empty() ? controlFile : fullpath));
        return false;
    }
    size_t bad = 0;
    if (!isUTF8(data, static_cast<size_t>(length), &bad)) {
        std::free(data);
        vxLog("vexel: Error parsing FNTfile: %@",
              vxFormat("The file \"%@\" isn't UTF-8 text (byte %u).", fullpath, static_cast<unsigned>(bad)));
        return false;
    }
    const std::string contents(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    std::free(data);

    sawPage_ = false;
    const std::string_view text(contents);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        start = end + 1;

        if (vxHasPrefix(line, "info face")) {
            // The padding is not read from files.
        } else if (vxHasPrefix(line, "common lineHeight")) {
            if (!parseCommonArguments(line)) return false;
        } else if (vxHasPrefix(line, "page id")) {
            if (!parseImageFileName(line, controlFile)) return false;
        } else if (vxHasPrefix(line, "chars c")) {
            // The number of glyphs is not needed.
        } else if (vxHasPrefix(line, "char")) {
            _BMFontDef characterDefinition;
            if (parseCharacterDefinition(line, &characterDefinition))
                BMFontArray_[characterDefinition.charID] = characterDefinition;
        } else if (vxHasPrefix(line, "kernings count")) {
            parseKerningCapacity(line);
        } else if (vxHasPrefix(line, "kerning first")) {
            parseKerningEntry(line);
        }
    }

    if (!sawPage_) {
        vxLog("LabelBMFont file could not be found");
        return false;
    }
    return true;
}

void VXBMFontConfiguration::parseInfoArguments(const std::string& line) {
    // info face="Font" size=24 bold=0 italic=0 charset="" unicode=0
    // stretchH=100 smooth=1 aa=1 padding=2,3,4,5 spacing=0,0
    const Fields fields(line);
    const std::string_view padding = fields[11];
    int32_t values[4] = {0, 0, 0, 0};
    size_t start = 0;
    for (int k = 0; k < 4 && start <= padding.size(); ++k) {
        size_t comma = padding.find(',', start);
        if (comma == std::string_view::npos) comma = padding.size();
        values[k] = value32(padding.substr(start, comma - start));
        start = comma + 1;
    }
    padding_.top = values[0];
    padding_.right = values[1];
    padding_.bottom = values[2];
    padding_.left = values[3];
    vxLog("vexel: padding: %d,%d,%d,%d", padding_.left, padding_.top, padding_.right, padding_.bottom);
}

bool VXBMFontConfiguration::parseCommonArguments(const std::string& line) {
    // common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0
    const Fields fields(line);
    const int32_t lineHeight = fields.value(1);
    commonHeight_ = lineHeight > 0 ? static_cast<uint32_t>(lineHeight) : 0u;

    const int32_t maxSize = VXConfiguration::sharedConfiguration()->maxTextureSize();
    if (fields.value(3) > maxSize || fields.value(4) > maxSize) {
        vxLog("VXLabelBMFont: page can't be larger than supported");
        return false;
    }
    if (fields.value(5) != 1) {
        vxLog("VXBitfontAtlas: only supports 1 page");
        return false;
    }
    return true;
}

namespace {

// Whether the image joined to the font's folder stays among what a font may
// name: among the resources for a font named as a resource, among the
// resources or inside its own folder for a font opened by its full path. The
// joined path is judged, once its "." and ".." steps are resolved, so that
// "../images/x.png" beside "fonts/x.fnt" is taken and "../../x.png" is not.
bool imageStaysInside(const std::string& fntFile, const std::string& joined) {
    if (fntFile.empty() || fntFile[0] != '/') return vxp::isResourceName(joined);
    if (joined.empty() || joined[0] != '/') return false;
    const std::string image = vxp::normalizePath(joined);
    const std::string folder = vxp::normalizePath(vxp::deletingLastPathComponent(fntFile));
    const bool inFolder = folder == "/" ? image.size() > 1
                                        : image.size() > folder.size() + 1 && vxHasPrefix(image, folder) &&
                                              image[folder.size()] == '/';
    return inFolder || !VXFileUtils::resourceNameOfFullPath(image).empty();
}

}  // namespace

bool VXBMFontConfiguration::parseImageFileName(const std::string& line, const std::string& fntFile) {
    // page id=0 file="font.png"
    const Fields fields(line);
    // One page only: id 0. A later page line of id 0 names the image anew.
    if (fields.value(1) != 0) {
        vxLog("XXX: LabelBMFont only supports 1 page");
        return false;
    }
    const std::string_view file = fields[2];
    const size_t open = file.find('"');
    const size_t close = open == std::string_view::npos ? open : file.find('"', open + 1);
    if (close == std::string_view::npos || close == open + 1) {
        vxLog("LabelBMFont file could not be found");
        return false;
    }
    const std::string name(file.substr(open + 1, close - open - 1));
    const std::string joined = vxp::pathBeside(fntFile, name);
    // The image is read from where the data file points: not from outside
    // the resources.
    if (!imageStaysInside(fntFile, joined)) {
        vxLog("LabelBMFont file could not be found");
        return false;
    }
    atlasName_ = joined;
    sawPage_ = true;
    return true;
}

bool VXBMFontConfiguration::parseCharacterDefinition(const std::string& line, _BMFontDef* characterDefinition) {
    // char id=65 x=2 y=2 width=20 height=24 xoffset=0 yoffset=4 xadvance=21 page=0 chnl=0
    const Fields fields(line);
    std::string_view id = fields[1];
    const size_t space = id.find(' ');
    if (space != std::string_view::npos) id = id.substr(0, space);
    const int64_t code = vxLeadingInteger(id);
    if (code < 0 || code >= int64_t(kMaxBMFontChars)) {
        vxLog("BitmpaFontAtlas: CharID bigger than supported");
        return false;
    }
    characterDefinition->charID = static_cast<uint32_t>(code);
    characterDefinition->rect.origin.x = static_cast<float>(fields.value(2));
    characterDefinition->rect.origin.y = static_cast<float>(fields.value(3));
    characterDefinition->rect.size.width = static_cast<float>(fields.value(4));
    characterDefinition->rect.size.height = static_cast<float>(fields.value(5));
    characterDefinition->xOffset = fields.value(6);
    characterDefinition->yOffset = fields.value(7);
    characterDefinition->xAdvance = fields.value(8);
    return true;
}

void VXBMFontConfiguration::parseKerningCapacity(const std::string& line) { (void)line; }

void VXBMFontConfiguration::parseKerningEntry(const std::string& line) {
    // kerning first=65 second=86 amount=-2
    const Fields fields(line);
    auto* element = static_cast<_KerningHashElement*>(std::calloc(1, sizeof(_KerningHashElement)));
    if (!element) return;
    element->key = kerningKey(fields.value(1), fields.value(2));
    element->amount = fields.value(3);
    HASH_ADD_INT(kerningDictionary_, key, element);
}

// ---------------------------------------------------------------------------
// Label

VXLabelBMFont* VXLabelBMFont::labelWithString(const std::string& string, const std::string& fntFile) {
    return vxNewAutoreleased<VXLabelBMFont>([&](VXLabelBMFont* l) { return l->initWithString(string, fntFile); });
}

void VXLabelBMFont::purgeCachedData() { FNTConfigRemoveCache(); }

bool VXLabelBMFont::initWithString(const std::string& string, const std::string& fntFile) {
    configuration_ = FNTConfigLoadFile(fntFile);
    if (!configuration_) {
        vxLog("Error creating config for LabelBMFont");
        return false;
    }

    size_t capacity = vxUTF16FromUTF8(string).size();
    if (capacity > kMaxTextureAtlasQuads) capacity = kMaxTextureAtlasQuads;
    // The page image is a name read from the font's file (for a font opened
    // by its absolute path, in the font's folder too).
    const std::string fontFolder =
        !fntFile.empty() && fntFile[0] == '/' ? vxp::deletingLastPathComponent(fntFile) : std::string();
    VXTexture2D* page = configuration_->atlasName().empty() ? nullptr
                                                            : VXTextureCache::sharedTextureCache()->addImageNamedInFile(
                                                                  configuration_->atlasName(), fontFolder);
    if (!VXSpriteBatchNode::initWithTexture(page, static_cast<uint32_t>(capacity))) return false;
    // The texture cache said why the image could not be had.
    if (!texture()) return false;

    opacity_ = 255;
    color_ = vxWHITE;
    setContentSizeInPixels(CGSizeZero);
    opacityModifyRGB_ = texture()->hasPremultipliedAlpha();
    setAnchorPoint(CGPointMake(0.5f, 0.5f));

    setString(string);
    return true;
}

std::string VXLabelBMFont::description() const {
    return vxFormat("<%@ = %08X | Tag = %i | String = %@>", className(), vxAddr(this), tag_, string_);
}

int32_t VXLabelBMFont::kerningAmountForFirst(uint16_t first, uint16_t second) {
    _KerningHashElement* table = configuration_ ? configuration_->kerningDictionary() : nullptr;
    if (!table) return 0;
    const int32_t key = kerningKey(first, second);
    _KerningHashElement* element = nullptr;
    HASH_FIND_INT(table, &key, element);
    return element ? element->amount : 0;
}

void VXLabelBMFont::createFontChars() {
    if (!configuration_) return;
    const std::u16string text = vxUTF16FromUTF8(string_);
    size_t n = text.size();
    if (n == 0) return;

    // The glyph of each character position, found in one walk of the
    // children (the first child of a tag, as a lookup by tag finds it); as
    // many entries as there are glyphs, however long the text.
    std::unordered_map<size_t, VXSprite*> glyphs;
    if (VXArray* kids = children()) {
        glyphs.reserve(kids->count());
        for (VXObject* object : *kids) {
            auto* child = static_cast<VXNode*>(object);
            const int32_t tag = child->tag();
            // (A batch node's children are all sprites.)
            if (tag >= 0 && size_t(tag) < n) glyphs.emplace(size_t(tag), dynamic_cast<VXSprite*>(child));
        }
    }
    const auto glyphAt = [&glyphs](size_t i) -> VXSprite* {
        const auto it = glyphs.find(i);
        return it == glyphs.end() ? nullptr : it->second;
    };

    // The text may be longer than one batch can hold: it is shown as far as
    // its glyphs fit, the rest cut with one line. Characters beyond the
    // table are skipped, with one line for the whole text.
    const uint32_t held = textureAtlas() ? textureAtlas()->totalQuads() : 0u;
    const uint32_t room = held < kMaxTextureAtlasQuads ? kMaxTextureAtlasQuads - held : 0u;
    uint32_t added = 0;
    size_t outside = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = text[i];
        if (c >= kMaxBMFontChars) {
            ++outside;
            continue;
        }
        if (c == u'\n' || glyphAt(i)) continue;
        if (added == room) {
            vxLog("vexel: LabelBMFont: a text of %u characters is cut at %u: one label holds at most %u glyphs",
                  static_cast<unsigned>(n), static_cast<unsigned>(i), static_cast<unsigned>(kMaxTextureAtlasQuads));
            n = i;
            break;
        }
        ++added;
    }
    if (outside > 0) vxLog("LabelBMFont: character outside bounds");
    if (n == 0) return;

    const int64_t commonHeight = configuration_->commonHeight();
    int64_t lines = 1;
    for (size_t i = 0; i + 1 < n; ++i)
        if (text[i] == u'\n') ++lines;

    const int64_t totalHeight = commonHeight * lines;
    int64_t nextY = commonHeight * (lines - 1);
    int64_t nextX = 0;
    int64_t longestLine = 0;
    uint32_t prev = 0xFFFF;

    for (size_t i = 0; i < n; ++i) {
        const uint32_t c = text[i];
        // The text may hold any character: one beyond the table is skipped
        // (logged above), not asserted.
        if (c >= kMaxBMFontChars) continue;

        if (c == u'\n') {
            nextX = 0;
            nextY -= commonHeight;
            continue;
        }

        const int32_t kerning = kerningAmountForFirst(static_cast<uint16_t>(prev), static_cast<uint16_t>(c));
        const _BMFontDef& def = configuration_->fontDef(c);
        const CGRect rect = def.rect;

        const int32_t tag = static_cast<int32_t>(i);
        VXSprite* glyph = glyphAt(i);
        if (!glyph) {
            VXSprite* made =
                vxNewInitialized<VXSprite>([&](VXSprite* s) { return s->initWithBatchNodeRectInPixels(this, rect); });
            if (!made) continue;
            addChild(made, 0, tag);
            const bool inBatch = made->parent() == this;
            made->release();
            if (!inBatch) continue;
            glyph = made;
        } else {
            glyph->setTextureRectInPixels(rect, false, rect.size);
            glyph->setVisible(true);
            glyph->setOpacity(255);
        }

        const float x = static_cast<float>(nextX) + static_cast<float>(def.xOffset) + rect.size.width * 0.5f +
                        static_cast<float>(kerning);
        const float y = static_cast<float>(nextY) + static_cast<float>(commonHeight - int64_t(def.yOffset)) -
                        rect.size.height * 0.5f;
        glyph->setPositionInPixels(CGPointMake(x, y));

        nextX += int64_t(def.xAdvance) + kerning;
        prev = c;

        glyph->setOpacityModifyRGB(opacityModifyRGB_);
        glyph->setColor(color_);
        if (opacity_ != 255) glyph->setOpacity(opacity_);

        if (nextX > longestLine) longestLine = nextX;
    }

    setContentSizeInPixels(CGSizeMake(static_cast<float>(longestLine), static_cast<float>(totalHeight)));
}

void VXLabelBMFont::setString(const std::string& string) {
    string_ = string;
    if (VXArray* kids = children())
        for (VXObject* child : *kids) static_cast<VXNode*>(child)->setVisible(false);
    createFontChars();
}

void VXLabelBMFont::setCString(const char* string) { setString(string ? std::string(string) : std::string()); }

void VXLabelBMFont::setColor(vxColor3B color) {
    color_ = color;
    if (VXArray* kids = children())
        for (VXObject* child : *kids)
            if (auto* rgba = dynamic_cast<VXRGBAProtocol*>(child)) rgba->setColor(color_);
}

void VXLabelBMFont::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    if (VXArray* kids = children())
        for (VXObject* child : *kids)
            if (auto* rgba = dynamic_cast<VXRGBAProtocol*>(child)) rgba->setOpacity(opacity_);
}

void VXLabelBMFont::setOpacityModifyRGB(bool modify) {
    opacityModifyRGB_ = modify;
    if (VXArray* kids = children())
        for (VXObject* child : *kids)
            if (auto* rgba = dynamic_cast<VXRGBAProtocol*>(child)) rgba->setOpacityModifyRGB(opacityModifyRGB_);
}

void VXLabelBMFont::setAnchorPoint(CGPoint anchorPoint) {
    if (anchorPoint.x == anchorPoint_.x && anchorPoint.y == anchorPoint_.y) return;
    VXSpriteBatchNode::setAnchorPoint(anchorPoint);
    createFontChars();
}
