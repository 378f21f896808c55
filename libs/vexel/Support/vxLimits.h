// Every limit of the engine: the most a file, a map, a font, a particle list
// or one draw may hold or cost, each with its unit and why it is that size.
// A limit is named kMax<what><unit> ("the most <what> in <unit>"), as the
// platform's are (vxPlatformLimits.h, which these build on); past one, input
// is refused with one line, or the part past it dropped, as each reader
// says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vxPlatformLimits.h"

// ---------------------------------------------------------------------------
// Drawing

// 16-bit indices address this many vertices, and so this many quads of four
// vertices: the most one texture atlas, one quad particle system or one
// indexed grid may hold. A label's text is cut where its quads would pass
// this: the character-map label's characters, and the glyphs of a
// bitmap-font label (a batch node: one quad a glyph), with one line.
constexpr uint32_t kMaxIndexedVertices = 65536;
constexpr uint32_t kMaxIndexedQuads = kMaxIndexedVertices / 4;

// The largest whole size in pixels a float size becomes for GL
// (vxgl::sizeOf: a viewport's side, a window's): 2^20, far past the largest
// any GL takes, and well inside GLsizei, which a larger float would
// overflow in the cast.
constexpr int32_t kMaxGLSizePixels = 1048576;

// The longest frame step the director takes as it is, in seconds: a longer
// step (a stall) counts as one ordinary frame, not as a jump.
constexpr float kMaxFrameStepSeconds = 0.2f;

// ---------------------------------------------------------------------------
// Compressed data (vxZip.h)

// The most any of the inflating functions will produce (and allocate) for
// one input, in bytes: larger output is refused as out of memory.
constexpr unsigned int kMaxInflatedBytes = 256u * 1024u * 1024u;

// ---------------------------------------------------------------------------
// Textures

// The most pixels an image file may hold to become a texture: 4096 x 4096
// (64 MiB of pixels, as much again in the texture), the image decoder's own
// default.
constexpr uint64_t kMaxTextureImagePixels = vxp::kMaxDefaultImagePixels;

// Slots for a PVR file's mipmap levels; at most VX_PVRMIPMAP_MAX - 1 are
// accepted (the assertion past them names this value).
constexpr int VX_PVRMIPMAP_MAX = 16;

// The most a PVR file may hold, in bytes: its 52-byte header and the levels
// of the largest texture it may give (kMaxTextureImagePixels pixels of 32
// bits, and the smaller levels, a third more), with room to spare; a gzip or
// VXZ file of one may hold 1 MiB more (what the wrappers add). A larger file
// is refused from its size, unread.
constexpr size_t kMaxPVRFileBytes = 52 + size_t(kMaxTextureImagePixels) * 4 / 3 * 4 + 4096;
constexpr size_t kMaxPVRWrappedFileBytes = kMaxPVRFileBytes + (size_t(1) << 20);

// The largest pixel buffer the TGA reader will allocate, in bytes (64 MiB),
// and the largest file tgaLoad reads: the largest image's pixels, a
// run-length packet header for every pixel of it, and 1 MiB for the header,
// the image ID, a colour map and a footer.
constexpr unsigned long kMaxTGAImageBytes = 64ul * 1024ul * 1024ul;
constexpr unsigned long kMaxTGAFileBytes = 2ul * kMaxTGAImageBytes + 1024ul * 1024ul;

// The most of a font name a texture's log line shows, in bytes (escaped,
// vxPrintableText): a name may be up to vxp::kMaxFontNameBytes, or any
// length when it is refused for that.
constexpr size_t kMaxLoggedFontNameBytes = 128;

// ---------------------------------------------------------------------------
// Bitmap fonts (VXLabelBMFont.h)

// Character codes a font can define: 0 to 2047.
constexpr uint32_t kMaxBMFontChars = 2048;
// The most a font's control file may hold, in bytes: a line of about 100
// bytes for each character and some 150,000 kerning pairs. A larger file is
// refused from its size, unread.
constexpr size_t kMaxBMFontFileBytes = size_t(16) << 20;

// ---------------------------------------------------------------------------
// Particle property lists (VXParticleSystem.h)

// The most particles a property list may ask for.
constexpr uint32_t kMaxParticleFileParticles = 100000;

// The largest image a property list may embed, in pixels a side and in
// pixels: larger ones are refused from the image file's header, before any
// pixel memory. And the most its compressed image file may inflate to, in
// bytes: such an image's pixels at 4 bytes each and a filter byte a row (a
// PNG stored without compression), and 1 MiB for the file's other parts;
// inflation stops there.
constexpr uint32_t kMaxParticleImageSide = 2048;
constexpr uint64_t kMaxParticleImagePixels = uint64_t(kMaxParticleImageSide) * kMaxParticleImageSide;
constexpr unsigned int kMaxParticleImageFileBytes =
    kMaxParticleImageSide * (kMaxParticleImageSide * 4u + 1u) + (1u << 20);

// ---------------------------------------------------------------------------
// TMX maps (VXTMXXMLParser.h)

// The largest map and layer, in tiles (16 MiB of GIDs a layer), the largest
// tile, in pixels, and the largest side of a map in pixels (float pixels
// stay exact below it).
constexpr int64_t kMaxTMXTiles = int64_t(1) << 22;
// The most tiles all layers of one map may have together (four of the
// largest layers): the layers that would pass it are left out.
constexpr int64_t kMaxTMXMapTiles = kMaxTMXTiles * 4;
constexpr int64_t kMaxTMXTilePixels = int64_t(1) << 24;
constexpr int64_t kMaxTMXMapSidePixels = int64_t(1) << 24;
// The most a map's own file may hold, in bytes: four of the largest layers
// in plain base64 (85 MiB) and room for the rest. A larger file is refused
// from its size, unread.
constexpr int64_t kMaxTMXMapFileBytes = int64_t(128) << 20;
// How deep tileset files may name further tileset files (the map is 0),
// and how many tileset file references one map may follow in all.
constexpr int kMaxTMXTilesetNesting = 4;
constexpr int kMaxTMXTilesetFiles = 256;
// The budget of one map over all its tileset files, every reference
// counting what its file holds (a file named twice counts twice): bytes of
// tileset documents parsed, tilesets, and tile and property elements. The
// map that would pass any of them is refused with one line.
constexpr int64_t kMaxTMXTilesetFileBytes = int64_t(8) << 20;
constexpr int64_t kMaxTMXTilesetFileTilesets = 4096;
constexpr int64_t kMaxTMXTilesetFileProperties = int64_t(1) << 17;
// The budget of one map's object groups over all its files: groups, and
// objects with the properties of objects and groups. An empty group takes
// some 700 bytes and an empty object 300 however little of the file they
// take (a million groups in 14 MB took 750 MB): at the budget a map's groups
// and objects take some 50 MB past what their text brings. The map that
// would pass either is refused with one line.
constexpr int64_t kMaxTMXObjectGroups = 16384;
constexpr int64_t kMaxTMXObjects = int64_t(1) << 17;
