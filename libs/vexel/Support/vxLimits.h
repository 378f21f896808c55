// Every limit of the engine: the most a file, a map, a font, a particle list
// or one draw may hold or cost, each with its unit and why it is that size.
// A limit is named kMax<what><unit> ("the most <what> in <unit>"), and sizes
// of a MiB and more are written as shifts, as the platform's are
// (vxPlatformLimits.h, which these build on); a limit that stands for others
// is written from them. Past one, input is refused with one line, or the
// part past it dropped, as each reader says.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vxPlatformLimits.h"

// ---------------------------------------------------------------------------
// Drawing

// 16-bit indices address this many vertices, and so this many quads of four
// vertices: the most one indexed draw reaches from where its vertex arrays
// start. One quad particle system or one indexed grid holds no more; a
// texture atlas, and the sprite queue, draw in runs of this many quads, each
// run with its vertex arrays pointed at its own first quad.
constexpr uint32_t kMaxIndexedVertices = 65536;
constexpr uint32_t kMaxIndexedQuads = kMaxIndexedVertices / 4;

// The most quads one texture atlas holds (a batch node's sprites, a label's
// characters or glyphs, a TMX layer's tiles): its vertex buffer is one GL
// buffer, and Mesa makes none of more than 2^32 - 1 bytes (a gallium
// resource's width is 32 bits), 44,739,242 quads of 96 bytes. As many
// batched sprites take some 50 GiB, so memory runs out well before. A
// larger capacity is refused with one line; a batch node grows up to it.
constexpr uint32_t kMaxTextureAtlasQuads = uint32_t(((uint64_t(1) << 32) - 1) / 96);

// The largest whole size in pixels a float size becomes for GL
// (vxgl::sizeOf: a viewport's side, a window's): 2^20, far past the largest
// any GL takes, and well inside GLsizei, which a larger float would
// overflow in the cast.
constexpr int32_t kMaxGLSizePixels = int32_t(1) << 20;

// The longest frame step the director takes as it is, in seconds: a longer
// step (a stall) counts as one ordinary frame, not as a jump. A fifth of a
// second is twelve frames at 60 Hz, longer than any frame of a game still
// playing.
constexpr float kMaxFrameStepSeconds = 0.2f;

// The longest animation interval the display-link director draws at, in
// seconds: a longer one draws once a minute, far slower than any paused
// game draws (four times a second), and the count of frames of the 60 Hz
// frame clock between two draws stays well inside an int.
constexpr int kMaxFrameIntervalSeconds = 60;

// ---------------------------------------------------------------------------
// Compressed data (vxZip.h)

// The most any of the inflating functions will produce (and allocate) for
// one input, in bytes: larger output is refused as out of memory. Past what
// any of their callers takes, each of which gives a bound of its own (the
// largest, a wrapped PVR file, about 85 MiB), so that a call that gives
// none is still held.
constexpr unsigned int kMaxInflatedBytes = 256u << 20;

// ---------------------------------------------------------------------------
// Textures

// The most pixels an image file may hold to become a texture: 4096 x 4096
// (64 MiB of pixels, as much again in the texture), the image decoder's own
// default.
constexpr uint64_t kMaxTextureImagePixels = vxp::kMaxDefaultImagePixels;

// Slots for a PVR file's mipmap levels; at most VX_PVRMIPMAP_MAX - 1 are
// accepted (the assertion past them names this value, and so this name):
// fifteen levels are those of a side of 16384 pixels, the largest image's,
// down to 1.
constexpr int VX_PVRMIPMAP_MAX = 16;

// The most a PVR file may hold, in bytes: its 52-byte header and the levels
// of the largest texture it may give (kMaxTextureImagePixels pixels of 32
// bits, and the smaller levels, a third more), with room to spare; a gzip or
// VXZ file of one may hold 1 MiB more (what the wrappers add). A larger file
// is refused from its size, unread.
constexpr size_t kMaxPVRFileBytes = 52 + size_t(kMaxTextureImagePixels) * 4 / 3 * 4 + 4096;
constexpr size_t kMaxPVRWrappedFileBytes = kMaxPVRFileBytes + (size_t(1) << 20);

// The largest pixel buffer the TGA reader will allocate, in bytes: the
// pixels the image decoders take by default at the reader's widest pixel,
// 32 bits (64 MiB); a TGA file is a tile map atlas's map, a pixel a tile.
// And the largest file tgaLoad reads: the largest image's pixels, a
// run-length packet header for every pixel of it, and 1 MiB for the header,
// the image ID, a colour map and a footer.
constexpr unsigned long kMaxTGAImageBytes = static_cast<unsigned long>(vxp::kMaxDefaultImagePixels) * 4ul;
constexpr unsigned long kMaxTGAFileBytes = 2ul * kMaxTGAImageBytes + (1ul << 20);

// The most non-empty cells a TGA tile map may have (VXTileMapAtlas.h),
// 128 x 128 cells full: each costs some 300 bytes (its quad in memory and in
// GL, its entry of the position dictionary), and a run-length coded TGA file
// of a few KiB holds millions of cells. The form for large maps is a TMX
// map. A map past it is refused with one line.
constexpr uint32_t kMaxTileMapAtlasTiles = 16384;

// The most of a font name a texture's log line shows, in bytes (escaped,
// vxPrintableText): a name may be up to vxp::kMaxFontNameBytes, or any
// length when it is refused for that. A family name is a few dozen bytes:
// this tells one name from another and keeps the line short.
constexpr size_t kMaxLoggedFontNameBytes = 128;

// ---------------------------------------------------------------------------
// Bitmap fonts (VXLabelBMFont.h)

// Character codes a font can define: 0 to 2047, as its glyph table holds a
// definition for each code (kept whole in every font). A file's character
// past it is left out with one line, and a label's is not drawn.
constexpr uint32_t kMaxBMFontChars = 2048;
// The most a font's control file may hold, in bytes: a line of about 100
// bytes for each character and some 150,000 kerning pairs. A larger file is
// refused from its size, unread.
constexpr size_t kMaxBMFontFileBytes = size_t(16) << 20;

// ---------------------------------------------------------------------------
// Particle property lists (VXParticleSystem.h)

// The most particles a property list may ask for: far past the engine's
// ready-made effects (1,500 at the most) and the kMaxIndexedQuads a quad
// emitter holds, and a bound on the pool a list makes the engine allocate
// before the emitter is made.
constexpr uint32_t kMaxParticleFileParticles = 100000;

// The largest image a property list may embed, in pixels a side and in
// pixels: larger ones are refused from the image file's header, before any
// pixel memory. The image is a particle's sprite, tens of pixels a side.
// And the most its compressed image file may inflate to, in bytes: such an
// image's pixels at 4 bytes each and a filter byte a row (a PNG stored
// without compression), and 1 MiB for the file's other parts (some 17 MiB);
// inflation stops there.
constexpr uint32_t kMaxParticleImageSidePixels = 2048;
constexpr uint64_t kMaxParticleImagePixels = uint64_t(kMaxParticleImageSidePixels) * kMaxParticleImageSidePixels;
constexpr unsigned int kMaxParticleImageFileBytes =
    kMaxParticleImageSidePixels * (kMaxParticleImageSidePixels * 4u + 1u) + (1u << 20);

// ---------------------------------------------------------------------------
// TMX maps (VXTMXXMLParser.h)

// The largest map and layer, in tiles: 2048 x 2048, far past a game's
// level, and 16 MiB of GIDs a layer. The largest tile, in pixels: as many
// as the largest image a texture takes, of which a tile is a piece. And the
// largest side of a map in pixels (float pixels stay exact below it).
constexpr int64_t kMaxTMXTiles = int64_t(1) << 22;
// The most tiles all layers of one map may have together (four of the
// largest layers): the layers that would pass it are left out.
constexpr int64_t kMaxTMXMapTiles = kMaxTMXTiles * 4;
// The most tiles that draw (of a GID other than 0) all layers of one map may
// have together: each is a sprite in its layer's batch node, some 250 bytes
// and a little building time, where a GID alone is 4 bytes; and a few KB of
// compressed data can fill the largest layer. A million is 16 full layers
// of 256 x 256 tiles, about 330 MB and two seconds to build; four full
// layers of the largest would be some 4.4 GB. The layers that would pass it
// are left out.
constexpr int64_t kMaxTMXMapDrawnTiles = int64_t(1) << 20;
constexpr int64_t kMaxTMXTilePixels = int64_t(kMaxTextureImagePixels);
constexpr int64_t kMaxTMXMapSidePixels = int64_t(1) << 24;
// The most a map's own file may hold, in bytes: four of the largest layers
// in plain base64 (85 MiB) and room for the rest. A larger file is refused
// from its size, unread.
constexpr int64_t kMaxTMXMapFileBytes = int64_t(128) << 20;
// How deep tileset files may name further tileset files (the map is 0),
// and how many tileset file references one map may follow in all: a map
// names a few tileset files, which seldom name more, so these are far past
// a real map, and every reference costs its file's parse again.
constexpr int kMaxTMXTilesetNesting = 4;
constexpr int kMaxTMXTilesetFiles = 256;
// The budget of one map over all its tileset files, every reference
// counting what its file holds (a file named twice counts twice): bytes of
// tileset documents parsed, tilesets, and tile and property elements. A
// small map that names one large file many times costs out of proportion
// to its size (a map of some 12 KiB naming a file of some 2 MiB, 20,000
// tilesets, 256 times took some 750 MiB and 17 s); a real map's tilesets,
// in files of a few KiB, are far under the budget. The map that would pass
// any of them is refused with one line.
constexpr int64_t kMaxTMXTilesetFileBytes = int64_t(8) << 20;
constexpr int64_t kMaxTMXTilesetFileTilesets = 4096;
constexpr int64_t kMaxTMXTilesetFileProperties = int64_t(1) << 17;
// The budget of one map's object groups over all its files: groups, and
// objects with the properties of objects and groups. An empty group takes
// some 700 bytes and an empty object 300 however little of the file they
// take (a million groups in some 14 MiB took over 700 MiB): at the budget a
// map's groups and objects take some 50 MiB past what their text brings.
// The map that would pass either is refused with one line.
constexpr int64_t kMaxTMXObjectGroups = 16384;
constexpr int64_t kMaxTMXObjects = int64_t(1) << 17;
