// Every limit of the platform layer and of the program that stands on it:
// the most a file, a decoded image, a property list or a script may hold or
// cost, each with its unit and why it is that size. A limit is named
// kMax<what><unit> ("the most <what> in <unit>"); past one, input is refused
// with one line, or the part past it dropped, as each reader says. The
// engine's limits (vxLimits.h) build on these; nothing here depends on them.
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

// The largest image, in pixels a side and in pixels: larger ones are refused
// from the header, before any pixel memory is allocated (1 GiB of pixels at
// the most).
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;

// The decoders' pixel limit where a caller gives no limits of its own: what
// a texture may take from an image file, 4096 x 4096 pixels (64 MiB
// decoded). A caller that needs more says so through ImageLimits.
constexpr uint64_t kMaxDefaultImagePixels = uint64_t(1) << 24;

// The most an image file may hold, in bytes: four times the pixels of the
// largest image taken by default (64 MiB) stored without compression. A
// larger file is refused from its size, unread.
constexpr size_t kMaxImageFileBytes = size_t(256) << 20;

// The most scans of a JPEG: a file of more is refused as its decoding
// reaches the next one (a progressive file has about ten, and each scan is
// a pass over the whole image).
constexpr int kMaxJPEGScans = 100;

// What the PNG library may keep of a file's ancillary chunks, though none
// but the transparency (tRNS) is read here and the others are skipped
// unread: the bytes of any one chunk, inflated (a colour profile is rarely
// past a few hundred KB), and the chunks kept in all (a file has a few). A
// chunk past either is dropped and the image read on.
constexpr size_t kMaxPNGChunkBytes = size_t(1) << 20;
constexpr uint32_t kMaxPNGChunksKept = 32;

// ---------------------------------------------------------------------------
// Property lists (vxPropertyList.h)

// The most a property-list file may hold, in bytes: far past the game's
// stored values and a particle list with its image embedded.
constexpr size_t kMaxPlistFileBytes = size_t(32) << 20;

// Nesting, in levels: deeper lists are refused when reading, before the
// readers that walk them run out of stack.
constexpr int kMaxPlistDepth = 512;

// What a list may take once read, in bytes of libplist's tree and ours: a
// binary list may refer to one object from many places and libplist copies
// the object for each reference, so a small file can stand for a huge tree.
// A list whose tree would take more than 64 times its file, and at least
// 32 MiB, at most 256 MiB, is refused with a log line.
constexpr uint64_t kMaxPlistExpansionPerFileByte = 64;
constexpr uint64_t kMaxPlistExpandedBytesAtLeast = uint64_t(32) << 20;
constexpr uint64_t kMaxPlistExpandedBytes = uint64_t(256) << 20;

// ---------------------------------------------------------------------------
// The leaderboard (vxGameCenter.h)

// The most scores one leaderboard keeps (the best), and the most
// leaderboards a file gives (those last reported to, by their latest
// score's date; a file of more is cut down with a log line): a hundred
// of each is more than any screen shows, and keeps the file that is
// rewritten on every report small.
constexpr size_t kMaxLeaderboardScores = 100;
constexpr size_t kMaxLeaderboardCategories = 100;

// ---------------------------------------------------------------------------
// Windows (vxWindow.h)

// The largest window icon, in pixels a side: the window system keeps an
// icon as a property of 4 bytes a pixel, which an X server refuses past
// its request size; desktops show icons of 256 pixels at the most.
constexpr uint32_t kMaxWindowIconSide = 512;

// ---------------------------------------------------------------------------
// Text and sound

// The most a font configuration file may hold, in bytes: such a file is a
// few KB of XML.
constexpr size_t kMaxFontConfigurationBytes = size_t(1) << 20;

// The largest font size, in pixels: larger sizes are refused, as far past
// any text the game shows.
constexpr float kMaxFontSize = 4096.0f;

// The largest sound files read, in bytes: an effect's (decoded whole) and
// the music's (streamed from memory while it plays).
constexpr size_t kMaxSoundEffectFileBytes = size_t(16) << 20;
constexpr size_t kMaxMusicFileBytes = size_t(64) << 20;

// ---------------------------------------------------------------------------
// The program's command line and the script of a headless run
// (program/vxProgramOptions.h, program/vxProgramScript.h): far beyond any
// real use, and a bound on what a hostile one costs before the first frame.

// The longest run --seconds may ask for, in seconds (some 115 days).
constexpr double kMaxRunSeconds = 1e7;
// A system version's components: the packed version holds 8 bits of each
// of the first four.
constexpr uint64_t kMaxVersionComponent = 255;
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
constexpr double kMaxScriptCoordinate = 1e5;

}  // namespace vxp
