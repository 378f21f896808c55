// Text drawing with the system's fonts: a font found by name and size
// through fontconfig (or a font file the application ships), a string
// measured on one line, and a string drawn into a rectangle with word
// wrapping and alignment into an 8-bit coverage buffer. Pango lays the text
// out and Cairo rasterises it over FreeType.
//
// All functions may be called from any thread; they take one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vxPlatformLimits.h"

namespace vxp {

// Horizontal alignment of text in its rectangle.
enum : int { TextAlignLeft = 0, TextAlignCenter = 1, TextAlignRight = 2 };

// Line-break modes: 0 wraps at word boundaries (a word longer than the line
// is broken between characters), 1 wraps between characters, 2 does not wrap
// (lines are cut at the rectangle's edge), 3, 4 and 5 wrap at words and
// shorten the last line that fits with an ellipsis at its start, end or
// middle. Any other value wraps at word boundaries.
enum : int {
    LineBreakWordWrap = 0,
    LineBreakCharacterWrap = 1,
    LineBreakClip = 2,
    LineBreakHeadTruncation = 3,
    LineBreakTailTruncation = 4,
    LineBreakMiddleTruncation = 5,
};

struct TextSize {
    float width = 0.0f;
    float height = 0.0f;
    // The text passes the widest or the tallest layout
    // (kMaxTextLayoutPixels): it can't be measured, and width and height
    // say no more than that.
    bool tooWide = false;
    bool tooTall = false;
};

// Text as the layout takes it: up to the first NUL, each invalid UTF-8
// sequence replaced (U+FFFD), and cut before the first character that
// passes kMaxTextBytes, kMaxTextLines, kMaxTextTabs or
// kMaxTextMarksPerLetter (vxPlatformLimits.h; a line ends at a line feed,
// a carriage return, CR LF, NEL, a line or paragraph separator, a vertical
// tab or a form feed; a mark is a character of the Unicode categories Mn,
// Mc and Me, counted from the last character that is none). With `cut`,
// what was passed ("4096 bytes", "256 lines", "64 tabs", "30 marks on one
// letter"), or "" when nothing was cut. Cutting a text so made again
// changes nothing. Measuring and drawing cut every text this way.
std::string textWithinLayoutLimits(const std::string& text, std::string* cut = nullptr);

// Whether the layout counts the character (a code point) as a mark, one of
// the Unicode categories Mn, Mc and Me: the marks kMaxTextMarksPerLetter
// counts (textWithinLayoutLimits).
bool textCharacterIsMark(unsigned long character);

// Where a text may be cut without splitting a character as it shows (a
// letter and its marks, a flag's pair of regional indicators, emoji joined
// by zero-width joiners): one flag a character of `characters` (code
// points), true where a shown character starts there, as the text layout
// tells them apart. The first is true; an empty text gives none.
std::vector<bool> textShownCharacterStarts(const std::vector<unsigned long>& characters);

class Font {
public:
    // Finds the font `name` at `size` pixels (the em size; must be finite,
    // above 0 and at most kMaxFontSizePixels; the name at most
    // kMaxFontNameBytes):
    //   1. a font family known to fontconfig: the family itself, or one the
    //      configuration binds to that name (an alias or a rule that assigns
    //      a family). A name fontconfig would only answer with an unrelated
    //      fallback face counts as missing.
    //   2. a font file shipped with the application: `name` is given to the
    //      file resolver (textSetFontFileResolver); a file found there is
    //      registered with fontconfig once and its family is used.
    // A font that can't be found returns null and, with `error`, a reason.
    static std::shared_ptr<Font> fontWithName(const std::string& name, float size, std::string* error = nullptr);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The name as asked for.
    const std::string& fontName() const;
    // The family actually drawn with, and the file of its face.
    const std::string& familyName() const;
    const std::string& filePath() const;
    // The size in pixels.
    float pointSize() const;
    // Whether the font came from a file of the application (step 2 above).
    bool isApplicationFont() const;
    // Height of one line of text in pixels.
    float lineHeight() const;

    // The size of `text` laid out without a width limit (a line feed still
    // starts a new line), in whole pixels rounded up. Empty text is one line
    // high and 0 wide. A text too wide or too tall to lay out says so.
    TextSize sizeWithString(const std::string& text) const;

    // Draws `text` into the rectangle (0, 0, width, height) of a canvas of
    // canvasWidth x canvasHeight coverage bytes (0 = no ink, 255 = full ink),
    // rows from the top, `rowBytes` apart (0: canvasWidth). Text starts at the
    // rectangle's top, lines are laid out in its width with `lineBreakMode`
    // and aligned with `alignment` (vxTextAlign...); ink outside the
    // rectangle or the canvas is cut. The canvas is cleared first. Returns
    // false, leaving the canvas untouched and with `error` saying why, when
    // the canvas is missing, empty or too large (past
    // kMaxTextCanvasSidePixels a side or kMaxTextCanvasPixels), the rectangle
    // is negative or not finite, or a line of the text, unwrapped, is too
    // wide to lay out (past kMaxTextLayoutPixels), whatever the line-break
    // mode.
    bool drawString(const std::string& text, float width, float height, int alignment, int lineBreakMode,
                    uint8_t* canvas, uint32_t canvasWidth, uint32_t canvasHeight, size_t rowBytes = 0,
                    std::string* error = nullptr) const;

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Adds a fontconfig configuration file to the system's (say, one that binds
// the font names the game asks for to fonts the machine has). A file that
// includes the system configuration itself is used as it stands; otherwise
// the system configuration is loaded first and the file on top of it.
// Fonts found afterwards use the new configuration; fonts found before keep
// working. The file is read through the file service: a regular file of at
// most 1 MiB (a FIFO in its place is refused at once). False with a reason
// when the file can't be read or parsed.
bool textLoadFontConfiguration(const std::string& path, std::string* error = nullptr);

// Drops any configuration file loaded with textLoadFontConfiguration and
// goes back to the system configuration (application font files stay
// registered).
void textResetFontConfiguration();

// Registers a font file with fontconfig and returns its family name ("" and
// a reason when the file is missing or holds no font). Registering a file
// again returns the family at once.
std::string textRegisterFontFile(const std::string& path, std::string* error = nullptr);

// How the name of a shipped font file becomes a path: the resolver returns
// the full path of an existing file or "". The default looks the name up
// among the application's resources (pathForResource) and then as a path
// of its own. An empty function restores the default.
void textSetFontFileResolver(std::function<std::string(const std::string& name)> resolver);

}  // namespace vxp
