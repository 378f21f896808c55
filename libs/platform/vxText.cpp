// Fonts through fontconfig, layout through Pango, rasterising through Cairo.
//
// One process-wide state holds the fontconfig configuration, the Pango font
// map made over it and a Pango context; a recursive lock guards every call
// into the three libraries. A font keeps a reference to the context it was
// found with, so fonts found before the configuration changes keep drawing.
#include "vxText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include "vxFiles.h"
#include "vxPlatformLimits.h"
#include "vxResources.h"

namespace vxp {

namespace {

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Font files are the one kind of file the libraries open by their path
// (fontconfig and the font map draw from a file, not from memory): only a
// regular file is handed to them, so that a FIFO in a font's place is
// passed over rather than waited on (isRegularFile, the file service's
// probe). FreeType reads no more of it than the tables it needs.
std::string defaultResolver(const std::string& name) {
    if (name.empty()) return std::string();
    std::string path = pathForResource(name, "");
    if (!path.empty() && isRegularFile(path)) return path;
    if (isRegularFile(name)) return name;
    return std::string();
}

struct TextState {
    std::recursive_mutex mutex;
    FcConfig* config = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::map<std::string, std::string> appFonts;  // file path -> family
    std::vector<std::string> appFontOrder;        // registration order, for reloads
    std::function<std::string(const std::string&)> resolver;
};

// Never destroyed: fonts may outlive static destruction.
TextState& state() {
    static TextState* s = new TextState();
    return *s;
}

// Installs `config` (taking over the caller's reference) with a new font map
// and context over it. Registered application fonts are added to it.
void installConfig(TextState& st, FcConfig* config) {
    for (const auto& path : st.appFontOrder)
        FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    PangoContext* context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);

    if (st.context) g_object_unref(st.context);
    if (st.fontMap) g_object_unref(st.fontMap);
    if (st.config) FcConfigDestroy(st.config);
    st.config = config;
    st.fontMap = fontMap;
    st.context = context;
}

void ensureInitialised(TextState& st) {
    if (st.config) return;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) config = FcConfigCreate();
    installConfig(st, config);
}

// The families fontconfig binds to the name `name`: the name itself and every
// family the configuration puts in its place or beside it with a strong or
// "same" binding. Generic fallbacks (appended by the system configuration
// with weak bindings) are not among them.
std::vector<std::string> boundFamilies(FcConfig* config, const std::string& name) {
    std::vector<std::string> families{name};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    for (int i = 0;; ++i) {
        FcValue value;
        FcValueBinding binding;
        if (FcPatternGetWithBinding(pattern, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
        if (value.type == FcTypeString && binding != FcValueBindingWeak)
            families.emplace_back(reinterpret_cast<const char*>(value.u.s));
    }
    FcPatternDestroy(pattern);
    return families;
}

// Family names compare as fontconfig compares them: case and blanks aside.
bool sameFamily(const std::string& a, const std::string& b) {
    std::string x, y;
    for (char c : a)
        if (c != ' ') x += c;
    for (char c : b)
        if (c != ' ') y += c;
    return FcStrCmpIgnoreCase(reinterpret_cast<const FcChar8*>(x.c_str()),
                              reinterpret_cast<const FcChar8*>(y.c_str())) == 0;
}

std::string registerFontFile(TextState& st, const std::string& path, std::string* error) {
    auto known = st.appFonts.find(path);
    if (known != st.appFonts.end()) return known->second;
    if (!isRegularFile(path)) {
        setError(error, "no font file at " + path);
        return std::string();
    }
    int count = 0;
    FcPattern* query = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    FcChar8* family = nullptr;
    std::string familyName;
    if (query && FcPatternGetString(query, FC_FAMILY, 0, &family) == FcResultMatch && family)
        familyName = reinterpret_cast<const char*>(family);
    if (query) FcPatternDestroy(query);
    if (familyName.empty() || !FcConfigAppFontAddFile(st.config, reinterpret_cast<const FcChar8*>(path.c_str()))) {
        setError(error, "not a usable font file: " + path);
        return std::string();
    }
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(st.fontMap));
    st.appFonts[path] = familyName;
    st.appFontOrder.push_back(path);
    return familyName;
}

// What Pango would draw for `family` at `size`: true when the face's family
// is one of `accepted`, with that face's family and file.
bool loadChecked(TextState& st, const std::string& family, float size, const std::vector<std::string>& accepted,
                 PangoFontDescription** descOut, std::string* usedFamily, std::string* usedFile) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, double(size) * PANGO_SCALE);
    PangoFont* font = pango_font_map_load_font(st.fontMap, st.context, desc);
    bool ok = false;
    if (font && PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* value = nullptr;
        for (int i = 0; !ok && pattern && FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            const std::string candidate(reinterpret_cast<const char*>(value));
            for (const auto& a : accepted) {
                if (sameFamily(candidate, a)) {
                    ok = true;
                    *usedFamily = candidate;
                    break;
                }
            }
        }
        if (ok && pattern && FcPatternGetString(pattern, FC_FILE, 0, &value) == FcResultMatch)
            *usedFile = reinterpret_cast<const char*>(value);
    }
    if (font) g_object_unref(font);
    if (ok)
        *descOut = desc;
    else
        pango_font_description_free(desc);
    return ok;
}

// Text as Pango takes it: up to the first NUL, invalid UTF-8 replaced.
// Only so much of a long text is read as can reach kMaxTextBytes once
// valid (a sequence is at most 4 bytes, and none shrinks).
std::string cleanText(const std::string& text) {
    const size_t read = std::min(text.size(), kMaxTextBytes + 8);
    const void* nul = std::memchr(text.data(), 0, read);
    const size_t n = nul ? size_t(static_cast<const char*>(nul) - text.data()) : read;
    gchar* valid = g_utf8_make_valid(text.data(), gssize(n));
    std::string out(valid);
    g_free(valid);
    return out;
}

// The characters a line ends at (CR LF counts once).
bool endsLine(gunichar c) {
    return c == '\n' || c == '\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Pango units for a length in pixels, kept well inside an int.
int toPangoUnits(float pixels) {
    if (!(pixels > 0.0f)) return 0;
    if (pixels > kMaxTextLayoutPixels) pixels = kMaxTextLayoutPixels;
    return int(pixels * float(PANGO_SCALE));
}

// The most a character is taken to advance, in ems, to judge whether a text
// can be too wide to lay out (a tab is eight spaces, some four ems; the
// widest letters of the common fonts, three or four).
constexpr float kEmsAtMostACharacter = 16.0f;

// Whether the lines of `l`, one below the other, pass the tallest layout
// (counted in 64 bits, where the layout's own ints would overflow).
bool passesTheTallestLayout(PangoLayout* l) {
    const int64_t tallest = int64_t(kMaxTextLayoutPixels) * PANGO_SCALE;
    int64_t height = 0;
    for (GSList* line = pango_layout_get_lines_readonly(l); line; line = line->next) {
        PangoRectangle logical;
        pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(line->data), nullptr, &logical);
        height += logical.height > 0 ? logical.height : 0;
        if (height > tallest) return true;
    }
    return false;
}

// The text with a zero-width space (a place to break that shows nothing)
// after every kMaxTextUnbrokenCharacters characters of a run that has no
// space: a line wrapping at words looks for a place to break through the
// whole run, so that a run broken a few letters a line costs its length
// times its lines. No space goes before a mark or around a joiner, which
// belong to the character before.
std::string withLongRunsBroken(const std::string& text) {
    std::string out;
    size_t run = 0;
    gunichar before = 0;
    for (size_t at = 0; at < text.size();) {
        const char* p = text.data() + at;
        const gunichar c = g_utf8_get_char(p);
        const size_t length = size_t(g_utf8_next_char(p) - p);
        if (g_unichar_isspace(c) || c == 0x200B || endsLine(c)) {
            run = 0;
        } else if (run >= kMaxTextUnbrokenCharacters && !g_unichar_ismark(c) && c != 0x200D && before != 0x200D) {
            if (out.empty()) out.assign(text, 0, at);
            out += "\xe2\x80\x8b";
            run = 1;
        } else {
            ++run;
        }
        if (!out.empty()) out.append(p, length);
        before = c;
        at += length;
    }
    return out.empty() ? text : out;
}

}  // namespace

// Whether a line of `text` (one already within the layout's limits), laid
// out unwrapped, passes the widest layout. The layout sums a run's widths
// in ints, which overflow past 2^21 pixels (a run then "fits" any width, and
// a tab after it is looked for for ever): a line that could be that wide is
// measured a piece at a time, each piece short enough to stay far inside
// the ints, the widths summed in 64 bits.
static bool hasLineTooWide(PangoContext* context, const PangoFontDescription* desc, float size,
                           const std::string& text) {
    const double widest = double(kMaxTextLayoutPixels);
    const size_t piece = std::max<size_t>(1, size_t(widest / (double(kEmsAtMostACharacter) * double(size))));
    PangoLayout* l = nullptr;
    bool tooWide = false;
    for (size_t start = 0; start < text.size() && !tooWide;) {
        // One line: its characters, and where the next begins.
        size_t end = start, characters = 0;
        while (end < text.size() && !endsLine(g_utf8_get_char(text.data() + end))) {
            end = size_t(g_utf8_next_char(text.data() + end) - text.data());
            ++characters;
        }
        if (double(characters) * double(kEmsAtMostACharacter) * double(size) > widest) {
            if (!l) {
                l = pango_layout_new(context);
                pango_layout_set_font_description(l, desc);
            }
            int64_t width = 0;
            for (size_t at = start; at < end && !tooWide;) {
                size_t to = at;
                for (size_t n = 0; n < piece && to < end; ++n)
                    to = size_t(g_utf8_next_char(text.data() + to) - text.data());
                pango_layout_set_text(l, text.data() + at, int(to - at));
                PangoRectangle logical;
                pango_layout_get_extents(l, nullptr, &logical);
                width += logical.width > 0 ? logical.width : 0;
                tooWide = width > int64_t(widest) * PANGO_SCALE;
                at = to;
            }
        }
        start = end < text.size() ? size_t(g_utf8_next_char(text.data() + end) - text.data()) : end;
    }
    if (l) g_object_unref(l);
    return tooWide;
}

std::vector<bool> textShownCharacterStarts(const std::vector<unsigned long>& characters) {
    std::vector<bool> starts(characters.size(), true);
    if (characters.empty()) return starts;
    std::string text;
    for (unsigned long c : characters) {
        // What is no character (a surrogate, past U+10FFFF) stands as the
        // replacement character, one character as before.
        const gunichar u = g_unichar_validate(gunichar(c)) ? gunichar(c) : 0xfffd;
        char bytes[6];
        text.append(bytes, size_t(g_unichar_to_utf8(u, bytes)));
    }
    std::vector<PangoLogAttr> attrs(characters.size() + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_get_default(), attrs.data(),
                        int(attrs.size()));
    for (size_t i = 0; i < characters.size(); ++i) starts[i] = attrs[i].is_cursor_position;
    starts[0] = true;
    return starts;
}

bool textCharacterIsMark(unsigned long character) {
    return character <= 0x10ffff && g_unichar_ismark(gunichar(character));
}

std::string textWithinLayoutLimits(const std::string& text, std::string* cut) {
    std::string clean = cleanText(text);
    size_t lines = 1, tabs = 0, marks = 0;
    std::string passed;
    size_t at = 0;
    while (at < clean.size()) {
        const char* p = clean.data() + at;
        const gunichar c = g_utf8_get_char(p);
        size_t length = size_t(g_utf8_next_char(p) - p);
        if (c == '\r' && at + 1 < clean.size() && clean[at + 1] == '\n') length = 2;
        if (at + length > kMaxTextBytes) {
            passed = std::to_string(kMaxTextBytes) + " bytes";
            break;
        }
        if (endsLine(c) && ++lines > kMaxTextLines) {
            passed = std::to_string(kMaxTextLines) + " lines";
            break;
        }
        if (c == '\t' && ++tabs > kMaxTextTabs) {
            passed = std::to_string(kMaxTextTabs) + " tabs";
            break;
        }
        if (!textCharacterIsMark(c)) {
            marks = 0;
        } else if (++marks > kMaxTextMarksPerLetter) {
            passed = std::to_string(kMaxTextMarksPerLetter) + " marks on one letter";
            break;
        }
        at += length;
    }
    if (cut) *cut = passed;
    clean.resize(at);
    return clean;
}

struct Font::Impl {
    std::string name;
    std::string family;
    std::string file;
    float size = 0.0f;
    bool appFont = false;
    float lineHeight = 0.0f;
    PangoContext* context = nullptr;
    PangoFontDescription* desc = nullptr;

    // A layout of the text within the layout's limits; null, with `tooWide`,
    // for a text with a line too wide to lay out. With `wrapsAtWords`, long
    // runs without a space get places to break (withLongRunsBroken).
    PangoLayout* layout(const std::string& text, bool* tooWide = nullptr, bool wrapsAtWords = false) const {
        std::string clean = textWithinLayoutLimits(text);
        if (tooWide) {
            *tooWide = hasLineTooWide(context, desc, size, clean);
            if (*tooWide) return nullptr;
        }
        if (wrapsAtWords) clean = withLongRunsBroken(clean);
        PangoLayout* l = pango_layout_new(context);
        pango_layout_set_font_description(l, desc);
        pango_layout_set_text(l, clean.c_str(), int(clean.size()));
        return l;
    }
    ~Impl() { release(); }
    void release() {
        if (desc) pango_font_description_free(desc);
        if (context) g_object_unref(context);
        desc = nullptr;
        context = nullptr;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    impl_->release();
}

const std::string& Font::fontName() const { return impl_->name; }
const std::string& Font::familyName() const { return impl_->family; }
const std::string& Font::filePath() const { return impl_->file; }
float Font::pointSize() const { return impl_->size; }
bool Font::isApplicationFont() const { return impl_->appFont; }
float Font::lineHeight() const { return impl_->lineHeight; }

std::shared_ptr<Font> Font::fontWithName(const std::string& name, float size, std::string* error) {
    if (!(std::isfinite(size) && size > 0.0f && size <= kMaxFontSizePixels)) {
        setError(error, "invalid font size for " + name);
        return nullptr;
    }
    if (name.empty() || std::memchr(name.data(), 0, name.size())) {
        setError(error, "invalid font name");
        return nullptr;
    }
    if (name.size() > kMaxFontNameBytes) {
        setError(error, "a font name of " + std::to_string(name.size()) + " bytes, past the " +
                            std::to_string(kMaxFontNameBytes) + " a name may have");
        return nullptr;
    }
    TextState& st = state();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    ensureInitialised(st);

    std::unique_ptr<Impl> impl(new Impl());
    impl->name = name;
    impl->size = size;
    bool found = loadChecked(st, name, size, boundFamilies(st.config, name), &impl->desc, &impl->family, &impl->file);
    if (!found) {
        std::string path = st.resolver ? st.resolver(name) : defaultResolver(name);
        if (path.empty()) {
            setError(error, "no font named " + name);
            return nullptr;
        }
        std::string family = registerFontFile(st, path, error);
        if (family.empty()) return nullptr;
        found = loadChecked(st, family, size, {family}, &impl->desc, &impl->family, &impl->file);
        if (!found) {
            setError(error, "the font file " + path + " can't be drawn");
            return nullptr;
        }
        impl->appFont = true;
    }
    impl->context = PANGO_CONTEXT(g_object_ref(st.context));
    PangoLayout* l = impl->layout(std::string());
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    impl->lineHeight = float(logical.height) / float(PANGO_SCALE);
    g_object_unref(l);
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

TextSize Font::sizeWithString(const std::string& text) const {
    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    TextSize size;
    PangoLayout* l = impl_->layout(text, &size.tooWide);
    if (!l) return size;
    size.tooTall = passesTheTallestLayout(l);
    if (size.tooTall) {
        g_object_unref(l);
        return size;
    }
    PangoRectangle logical;
    pango_layout_get_extents(l, nullptr, &logical);
    pango_extents_to_pixels(&logical, nullptr);
    g_object_unref(l);
    size.width = float(logical.x + logical.width > 0 ? logical.x + logical.width : 0);
    size.height = float(logical.height > 0 ? logical.height : 0);
    return size;
}

bool Font::drawString(const std::string& text, float width, float height, int alignment, int lineBreakMode,
                      uint8_t* canvas, uint32_t canvasWidth, uint32_t canvasHeight, size_t rowBytes,
                      std::string* error) const {
    if (!canvas || canvasWidth == 0 || canvasHeight == 0) {
        setError(error, "no canvas");
        return false;
    }
    if (canvasWidth > kMaxTextCanvasSidePixels || canvasHeight > kMaxTextCanvasSidePixels ||
        uint64_t(canvasWidth) * canvasHeight > kMaxTextCanvasPixels) {
        setError(error, "a canvas of " + std::to_string(canvasWidth) + " x " + std::to_string(canvasHeight) +
                            " pixels, past the " + std::to_string(kMaxTextCanvasSidePixels) + " a side and " +
                            std::to_string(kMaxTextCanvasPixels) + " pixels a text canvas may have");
        return false;
    }
    if (!(std::isfinite(width) && std::isfinite(height) && width >= 0.0f && height >= 0.0f)) {
        setError(error, "a rectangle negative or not finite");
        return false;
    }
    if (rowBytes == 0) rowBytes = canvasWidth;
    if (rowBytes < canvasWidth) {
        setError(error, "rows narrower than the canvas");
        return false;
    }

    std::lock_guard<std::recursive_mutex> lock(state().mutex);
    bool tooWide = false;
    PangoLayout* l =
        impl_->layout(text, &tooWide, lineBreakMode != LineBreakClip && lineBreakMode != LineBreakCharacterWrap);
    if (!l) {
        setError(error, "a line wider than the " + std::to_string(int(kMaxTextLayoutPixels)) +
                            " pixels text may be laid out in");
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, int(canvasWidth), int(canvasHeight));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        setError(error, cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        g_object_unref(l);
        return false;
    }
    cairo_t* cr = cairo_create(surface);

    PangoAlignment align = PANGO_ALIGN_LEFT;
    float shift = 0.0f;  // the share of the free width put left of a line
    if (alignment == TextAlignCenter) {
        align = PANGO_ALIGN_CENTER;
        shift = 0.5f;
    } else if (alignment == TextAlignRight) {
        align = PANGO_ALIGN_RIGHT;
        shift = 1.0f;
    }
    pango_layout_set_alignment(l, align);

    double x = 0.0;
    if (lineBreakMode == LineBreakClip) {
        // Unwrapped: lines align among themselves, the block in the rectangle.
        PangoRectangle logical;
        pango_layout_get_extents(l, nullptr, &logical);
        x = double((width - float(logical.width) / float(PANGO_SCALE)) * shift) - double(logical.x) / PANGO_SCALE;
    } else {
        pango_layout_set_width(l, toPangoUnits(width));
        pango_layout_set_wrap(l, lineBreakMode == LineBreakCharacterWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
        if (lineBreakMode == LineBreakHeadTruncation) ellipsize = PANGO_ELLIPSIZE_START;
        if (lineBreakMode == LineBreakTailTruncation) ellipsize = PANGO_ELLIPSIZE_END;
        if (lineBreakMode == LineBreakMiddleTruncation) ellipsize = PANGO_ELLIPSIZE_MIDDLE;
        if (ellipsize != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_ellipsize(l, ellipsize);
            pango_layout_set_height(l, toPangoUnits(height));
        }
    }

    cairo_rectangle(cr, 0.0, 0.0, double(width), double(height));
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 1.0);
    cairo_move_to(cr, x, 0.0);
    pango_cairo_show_layout(cr, l);
    g_object_unref(l);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (!ok) setError(error, cairo_status_to_string(cairo_surface_status(surface)));
    if (ok) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const size_t stride = size_t(cairo_image_surface_get_stride(surface));
        for (uint32_t y = 0; y < canvasHeight; ++y) {
            std::memcpy(canvas + size_t(y) * rowBytes, data + size_t(y) * stride, canvasWidth);
        }
    }
    cairo_surface_destroy(surface);
    return ok;
}

bool textLoadFontConfiguration(const std::string& path, std::string* error) {
    // Read through the file service (a regular file within the cap, never
    // waited on) and parsed from memory; the files it includes are
    // fontconfig's to read.
    FileBytes bytes;
    const FileReadStatus status = readWholeFile(path, kMaxFontConfigurationBytes, &bytes);
    if (status != FileReadStatus::Read) {
        setError(error, fileReadFailure(status, path));
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(bytes.data.get()), bytes.size);
    TextState& st = state();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    const FcChar8* file = reinterpret_cast<const FcChar8*>(text.c_str());
    FcConfig* config = FcConfigCreate();
    if (!config || !FcConfigParseAndLoadFromMemory(config, file, FcTrue)) {
        if (config) FcConfigDestroy(config);
        setError(error, "can't parse the font configuration " + path);
        return false;
    }
    // A file without font folders of its own did not include the system
    // configuration: put it on top of the system's.
    FcStrList* dirs = FcConfigGetFontDirs(config);
    const bool hasDirs = dirs && FcStrListNext(dirs) != nullptr;
    if (dirs) FcStrListDone(dirs);
    if (!hasDirs) {
        FcConfigDestroy(config);
        config = FcInitLoadConfig();
        if (!config || !FcConfigParseAndLoadFromMemory(config, file, FcTrue)) {
            if (config) FcConfigDestroy(config);
            setError(error, "can't parse the font configuration " + path);
            return false;
        }
    }
    if (!FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        setError(error, "can't build the fonts of " + path);
        return false;
    }
    installConfig(st, config);
    return true;
}

void textResetFontConfiguration() {
    TextState& st = state();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) config = FcConfigCreate();
    installConfig(st, config);
}

std::string textRegisterFontFile(const std::string& path, std::string* error) {
    TextState& st = state();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    ensureInitialised(st);
    return registerFontFile(st, path, error);
}

void textSetFontFileResolver(std::function<std::string(const std::string& name)> resolver) {
    TextState& st = state();
    std::lock_guard<std::recursive_mutex> lock(st.mutex);
    st.resolver = std::move(resolver);
}

}  // namespace vxp
