// Every limit of the platform layer and of the program that stands on it:
// the most a file, a decoded image, a property list or a script may hold or
// cost, each with its unit and why it is that size. A limit is named
// kMax<what><unit> ("the most <what> in <unit>"), a floor under one
// kMin<what><unit>; past one, input is refused with one line, or the part
// past it dropped, as each reader says. Sizes of a MiB and more are written
// as shifts (size_t(16) << 20 is 16 MiB). A limit that stands for others is
// written from them. The engine's limits (vxLimits.h) build on these;
// nothing here depends on them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vxp {

// ---------------------------------------------------------------------------
// Compressed data

// The most a deflate stream can expand its input, as a ratio (zlib's own
// bound): a compressed size times this is the most it can inflate to, so a
// stream claiming more is known to be broken before it is inflated.
constexpr uint64_t kMaxDeflateRatio = 1032;

// ---------------------------------------------------------------------------
// Images (vxImage.h)

// The largest image, in pixels a side and in pixels (a square of that side,
// 1 GiB of 32-bit pixels): larger ones are refused from the header, before
// any pixel memory is allocated. 16384 is the largest texture side Mesa's
// GL gives, so no larger image could become a texture; a caller may ask for
// up to this through ImageLimits, and is given no more.
constexpr uint32_t kMaxImageSidePixels = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(kMaxImageSidePixels) * kMaxImageSidePixels;

// The decoders' pixel limit where a caller gives no limits of its own: what
// a texture may take from an image file, 4096 x 4096 pixels (64 MiB
// decoded). A caller that needs more says so through ImageLimits.
constexpr uint64_t kMaxDefaultImagePixels = uint64_t(1) << 24;

// The most an image file may hold, in bytes: four times the largest image
// taken by default stored without compression (its pixels at 4 bytes each,
// 64 MiB), so that a caller that asks for more pixels through ImageLimits
// can still read an uncompressed file of four times as many. A larger file
// is refused from its size, unread.
constexpr size_t kMaxImageFileBytes = 4 * (size_t(kMaxDefaultImagePixels) * 4);

// The most scans of a JPEG: a file of more is refused as its decoding
// reaches the next one (a progressive file has about ten, and each scan is
// a pass over the whole image).
constexpr int kMaxJPEGScans = 100;

// What the PNG library may keep of a file's ancillary chunks, though none
// but the transparency (tRNS) is read here and the others are skipped
// unread: the bytes of any one chunk, inflated (a colour profile is rarely
// past a few hundred KiB), and the chunks kept in all (a file has a few). A
// chunk past either is dropped and the image read on.
constexpr size_t kMaxPNGChunkBytes = size_t(1) << 20;
constexpr uint32_t kMaxPNGChunksKept = 32;

// ---------------------------------------------------------------------------
// Property lists (vxPropertyList.h)

// The most a property-list file may hold, in bytes: far past the game's
// stored values and a particle list with its image embedded.
constexpr size_t kMaxPlistFileBytes = size_t(32) << 20;

// Nesting, in levels: deeper lists are refused when reading, before libplist
// (which builds and frees its trees one call a level) and the readers that
// walk them run out of stack. The game's stored values and the engine's
// lists are a few levels deep.
constexpr int kMaxPlistDepth = 512;

// What a list may take once read, in bytes of libplist's tree and ours: a
// binary list may refer to one object from many places and libplist copies
// the object for each reference, so a small file can stand for a huge tree.
// A list whose tree would take more than 64 times its file is refused with a
// log line; the cap that gives is raised to 32 MiB for a small file (the
// floor, kMin...: any list may take that much) and held to 256 MiB for a
// large one. A sprite sheet of about 70,000 frames is the largest that
// loads.
constexpr uint64_t kMaxPlistExpansionPerFileByte = 64;
constexpr uint64_t kMinPlistExpansionCapBytes = uint64_t(32) << 20;
constexpr uint64_t kMaxPlistExpandedBytes = uint64_t(256) << 20;

// ---------------------------------------------------------------------------
// Stored files (vxStoredFile.h)

// The most copies of one unreadable stored file kept aside, in files
// (NAME.unreadable, then NAME.unreadable-1 to -999): a copy is kept at each
// launch that finds the file unreadable, and never overwritten, so this is
// far more than a player leaves, and bounds the names a launch tries. With
// all of them taken the file stays where it is, and nothing is saved.
constexpr int kMaxSetAsideStoredFiles = 1000;

// ---------------------------------------------------------------------------
// Web addresses (vxBrowser.h)

// The longest address opened, in bytes: the address is one of the program's
// settings, which the environment may give (the game's own is under 50
// bytes); a longer one is not handed to the opener's command line.
constexpr size_t kMaxURLBytes = 2048;

// ---------------------------------------------------------------------------
// The leaderboard (vxGameCenter.h)

// The most scores one leaderboard keeps (the best), and the most
// leaderboards a file gives (those last reported to, by their latest
// score's date; a file of more is cut down with a log line): a hundred
// of each is more than any screen shows, and keeps the file that is
// rewritten on every report small.
constexpr size_t kMaxLeaderboardScores = 100;
constexpr size_t kMaxLeaderboardCategories = 100;
// The most characters of a stored name (or an achievement's identifier) the
// leaderboard screen lays out for a row, before it shortens the name to the
// row's width: a row holds at most some 130 of the narrowest characters
// (full stops, on the widest phone screen), and measuring the text costs
// in proportion to its length. A longer name is cut (where a shown
// character begins) with an ellipsis.
constexpr size_t kMaxLeaderboardNameCharacters = 160;

// ---------------------------------------------------------------------------
// Windows (vxWindow.h)

// The largest window icon, in pixels a side: the window system keeps an
// icon as a property of 4 bytes a pixel, which an X server refuses past
// its request size; desktops show icons of 256 pixels at the most.
constexpr uint32_t kMaxWindowIconSidePixels = 512;

// A window's side in pixels, from a profile's points times its scale: no
// drawable larger than the largest texture side could be drawn into, and
// the rounding to an int stays defined for any size a caller gives.
constexpr uint32_t kMaxWindowSidePixels = kMaxImageSidePixels;

// ---------------------------------------------------------------------------
// Text and sound

// The most a font configuration file may hold, in bytes: such a file is a
// few KB of XML.
constexpr size_t kMaxFontConfigurationBytes = size_t(1) << 20;

// The largest font size, in pixels (the em size): larger sizes are refused,
// as far past any text the game shows (under 100 points, 200 pixels at a
// scale of 2).
constexpr float kMaxFontSizePixels = 4096.0f;

// The longest font name, in bytes: a family name, a list of them, or the
// name of a font file the application ships. Longer names are refused
// before they reach the font libraries, which take time out of proportion
// to a long list (50,000 commas cost seconds).
constexpr size_t kMaxFontNameBytes = 1024;

// What one text lays out (vxText.h): far past any label of a screen, and a
// bound on the layout's costs, which grow faster than the text with each of
// these (100,000 short lines, a word of 100,000 letters wrapped in a small
// box, 1 MiB of invalid bytes or a letter with 100,000 combining marks cost
// from half a minute to minutes). Its bytes (of valid UTF-8, once invalid
// bytes are replaced), its lines, its tabs, and the combining marks one
// letter carries (the Unicode stream-safe text format's 30). 4 KiB is some
// fifty lines of eighty letters, and keeps the dearest of them, a word of
// 4,096 letters wrapped a few letters a line, under a second. A text is cut
// where it passes one, so that what comes before still draws.
constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxTextLines = 256;
constexpr size_t kMaxTextTabs = 64;
constexpr size_t kMaxTextMarksPerLetter = 30;

// The longest run of characters without a space that text wrapped at words
// lays out as it is, far past any word: a longer run gets a place to break
// (a zero-width space) after every so many characters. Wrapping looks for
// a place to break through a whole run, so a run of 4,096 letters wrapped a
// few letters a line took seconds; a word longer than the line is broken
// between characters either way.
constexpr size_t kMaxTextUnbrokenCharacters = 64;

// The widest and the tallest text laid out, in pixels: the layout counts in
// 1/1024 pixel in ints, which overflow past 2^21 pixels (a run of letters
// wider than that "fits" any box, and a tab laid out past it is looked for
// for ever). A text with a line wider than this, unwrapped, is too wide: it
// is neither measured nor drawn, in a box or not (the line is measured a
// piece at a time first); one whose lines pass it one below the other is
// too tall to measure; a box is never laid out wider. Half the overflow,
// 2^20: 64 tabs at the largest font size (about 10,400 pixels each) stay
// under it.
constexpr float kMaxTextLayoutPixels = float(int32_t(1) << 20);

// The largest text canvas, in pixels a side (the largest image surface of
// the rasteriser) and in pixels (the decoders' default image pixel limit,
// 16 MiB of coverage), so that a large box can't ask for hundreds of MiB.
constexpr uint32_t kMaxTextCanvasSidePixels = 32767;
constexpr uint64_t kMaxTextCanvasPixels = kMaxDefaultImagePixels;

// The most an effect may decode to, in bytes of the mixer's samples: over
// a minute and a half of its 44.1 kHz 16-bit stereo, where an effect plays
// a second or two. A compressed file far under the file cap can decode to
// gigabytes (15 MiB of 8 kb/s MP3 holds over four hours), and so can a few
// bytes of samples at a rate of a few hertz or of VOC silence blocks: an
// effect whose stream says it plays longer, or whose samples come to more
// once converted to the mixer's rate, is refused before it is decoded or
// converted; a stream that understates its length is refused when the one
// block the mixer gathers it into would be larger.
constexpr size_t kMaxSoundEffectDecodedBytes = size_t(16) << 20;

// The largest sound files read, in bytes. An effect's is decoded whole: its
// file may hold as much as it may decode to (a WAV file in the mixer's own
// format holds its samples as they are; a compressed one that size plays
// far longer than an effect may). The music's is held in memory while it
// streams: over six minutes of the mixer's samples stored as they are, and
// hours compressed.
constexpr size_t kMaxSoundEffectFileBytes = kMaxSoundEffectDecodedBytes;
constexpr size_t kMaxMusicFileBytes = size_t(64) << 20;
// The most memory decoding one effect may hold at once, in bytes: five times
// the most an effect decodes to. Converting a WAV, AIFF, 8SVX or VOC file's
// samples takes, beside the samples read, a buffer of their length times
// the converter's growth (float samples, and a scratch half for the
// resampler): about four times the result at the usual rates, more for a
// rate just under the mixer's or many channels mixed down; a file whose
// conversion would take more is refused. A stream decoder holds its samples
// twice before it hands them over, and a stream may say it is shorter than
// it is: decoding stops where it would take more, and the effect is
// refused. SDL's converter computes its lengths in an int: the buffers it
// is given stay far below what one holds.
constexpr size_t kMaxSoundEffectDecodingBytes = 5 * kMaxSoundEffectDecodedBytes;
static_assert(kMaxSoundEffectDecodingBytes <= size_t(INT32_MAX) / 4,
              "an effect's conversion buffer stays far within the converter's int lengths");

// ---------------------------------------------------------------------------
// The program's command line and the script of a headless run
// (program/vxProgramOptions.h, program/vxProgramScript.h): far beyond any
// real use, and a bound on what a hostile one costs before the first frame.

// The longest run --seconds may ask for, in seconds (some 115 days).
constexpr double kMaxRunSeconds = 1e7;
// A system version's components: the largest value of one, and how many
// there may be; the packed version holds 8 bits of each of the first four.
constexpr uint64_t kMaxVersionComponentValue = 255;
constexpr size_t kMaxVersionComponents = 4;

// A script: its file, in bytes; one line, in bytes; the events of all its
// lines together; the frames of moves of one drag.
constexpr size_t kMaxScriptBytes = size_t(1) << 20;
constexpr size_t kMaxScriptLineBytes = 4096;
constexpr size_t kMaxScriptEvents = 1000000;
constexpr long kMaxDragFrames = 100000;
// A script's frames and points, so that they stay well inside a long and a
// float: the last frame a line may name, and the largest coordinate in view
// points.
constexpr uint64_t kMaxScriptFrame = 100000000ULL - 1;
constexpr double kMaxScriptCoordinatePoints = 1e5;

}  // namespace vxp
