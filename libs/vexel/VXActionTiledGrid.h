// The effects on the tiled grid (VXTiledGrid3D): every cell of the node's
// image is a quad of its own, so tiles can shake apart, swap places, shrink
// away, switch off, bob up and down, or slide off the window in rows or
// columns.
//
//   VXShakyTiles3D      every tile jitters by whole pixels, every frame
//   VXShatteredTiles3D  the same jitter once, on the first update; kept
//   VXShuffleTiles      tiles slide to the cells of a seeded shuffle
//   VXFadeOutTRTiles    tiles shrink away toward the top right
//     VXFadeOutBLTiles  ... toward the bottom left
//     VXFadeOutUpTiles  rows flatten away upward
//       VXFadeOutDownTiles ... downward
//   VXTurnOffTiles      tiles switch off in a seeded order
//   VXWavesTiles3D      tiles rise and fall in z along the diagonal, flat
//   VXJumpTiles3D       neighbouring tiles jump in opposite phase
//   VXSplitRows         even rows slide left, odd rows right, by the window
//   VXSplitCols         even columns slide down, odd columns up
//
// Each update starts from the grid's original tiles: for every tile (i, j),
// i from 0 to gx - 1 in the outer loop and j from 0 to gy - 1 in the inner
// one, the original quad is changed and written as the present one. Tiles
// are numbered column by column: tile (i, j) is number i * gy + j.
//
// Random values come from the process-wide C generator (rand): the jitter
// of the shaking effects is rand() % (2 range) - range, so the range must be
// at least 1 (a smaller one is refused with a log line). The shuffle and the
// turn-off order reseed the generator with srand(seed) when they start,
// unless the seed is -1; that reseed also fixes what every later user of the
// generator draws.
//
// A size the tiled grid refuses (fewer than one column or row, more than
// 16384 tiles) is refused by these effects too, at creation, with the
// grid's log line.
#pragma once

#include <cstdint>
#include <vector>

#include "Support/CGGeometry.h"
#include "VXActionGrid.h"

// One tile of a shuffle: its present offset in tiles, its own column and
// row, and its destination's column and row less its own.
struct vxShuffledTile {
    CGPoint position;
    CGPoint startPosition;
    vxGridSize delta;
};

// ---------------------------------------------------------------------------
// Shaking.

// Every frame each corner's x, then y (then z with shakeZ) gets a jitter:
// bl, br, tl, tr in turn, 8 or 12 draws a tile, tiles in loop order.
class VXShakyTiles3D : public VXTiledGrid3DAction {
public:
    static VXShakyTiles3D* actionWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d);
    virtual bool initWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    // Range, z flag, grid size and duration.
    VXObject* copy() override;

    int32_t range() const { return randrange_; }
    bool shakeZ() const { return shakeZ_; }

    VXShakyTiles3D() = default;

protected:
    ~VXShakyTiles3D() override = default;

    int32_t randrange_ = 0;
    bool shakeZ_ = false;
};

// The shaky jitter, drawn only on the first update after creation; later
// updates (and later starts) change nothing, so the tiles stay where that
// draw put them.
class VXShatteredTiles3D : public VXTiledGrid3DAction {
public:
    static VXShatteredTiles3D* actionWithRange(int32_t range, bool shatterZ, vxGridSize gridSize, vxTime d);
    virtual bool initWithRange(int32_t range, bool shatterZ, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    // Range, z flag, grid size and duration; the copy shatters again.
    VXObject* copy() override;

    int32_t range() const { return randrange_; }
    bool shatterZ() const { return shatterZ_; }
    bool once() const { return once_; }

    VXShatteredTiles3D() = default;

protected:
    ~VXShatteredTiles3D() override = default;

    int32_t randrange_ = 0;
    bool once_ = false;
    bool shatterZ_ = false;
};

// ---------------------------------------------------------------------------
// Shuffle: at the start the tile numbers are shuffled (the seeded order
// below); tile k's destination is the cell of the number at position k.
// Over the action every tile slides in a straight line to its destination,
// by whole pixels: at t = 1 each has moved by its delta in cells.
class VXShuffleTiles : public VXTiledGrid3DAction {
public:
    // Seed 0.
    static VXShuffleTiles* actionWithSize(vxGridSize gridSize, vxTime d);
    static VXShuffleTiles* actionWithSeed(int32_t seed, vxGridSize gridSize, vxTime d);
    virtual bool initWithSeed(int32_t seed, vxGridSize gridSize, vxTime d);

    // The grid action's start, then the seeded order: srand(seed) unless
    // the seed is -1; the numbers 0 .. gx gy - 1 shuffled; then the tiles'
    // records, each at its own cell with its delta.
    void startWithTarget(VXObject* target) override;
    // Each tile's position = delta * t, then placed.
    void update(vxTime t) override;
    // Seed, grid size and duration.
    VXObject* copy() override;

    // The destination of tile `pos` less its own cell.
    vxGridSize getDelta(vxGridSize pos) const;
    // Writes the tile's original quad moved by its position times the
    // grid's step, each product truncated toward zero; z unchanged.
    void placeTile(vxGridSize pos, const vxShuffledTile& tile);

    int32_t seed() const { return seed_; }
    uint32_t tilesCount() const { return tilesCount_; }
    // The shuffled numbers and the tiles' records of the last start (none
    // before it).
    const int32_t* tilesOrder() const { return tilesOrder_.empty() ? nullptr : tilesOrder_.data(); }
    const vxShuffledTile* tiles() const { return tiles_.empty() ? nullptr : tiles_.data(); }

    VXShuffleTiles() = default;

protected:
    ~VXShuffleTiles() override = default;

    int32_t seed_ = 0;
    uint32_t tilesCount_ = 0;
    std::vector<int32_t> tilesOrder_;
    std::vector<vxShuffledTile> tiles_;
};

// ---------------------------------------------------------------------------
// Fade-outs: each tile's testFunc value d at the progress t decides it:
// 0 switches it off, below 1 shrinks it (transformTile), 1 or more shows it
// whole. Made with actionWithSize alone.
class VXFadeOutTRTiles : public VXTiledGrid3DAction {
public:
    static VXFadeOutTRTiles* actionWithSize(vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    // Grid size and duration.
    VXObject* copy() override;

    // The tile's fade-out value: with n = (gx, gy) t, 1 while n.x + n.y is
    // 0, else ((x + y) / (n.x + n.y))^6.
    virtual float testFunc(vxGridSize pos, vxTime t);
    // The tile's original quad shrunk about its centre by half a step
    // times (1 - distance) on each side.
    virtual void transformTile(vxGridSize pos, float distance);
    // The original quad / twelve zeros (the tile is not drawn).
    void turnOnTile(vxGridSize pos);
    void turnOffTile(vxGridSize pos);

    VXFadeOutTRTiles() = default;

protected:
    ~VXFadeOutTRTiles() override = default;
};

class VXFadeOutBLTiles : public VXFadeOutTRTiles {
public:
    static VXFadeOutBLTiles* actionWithSize(vxGridSize gridSize, vxTime d);
    VXObject* copy() override;
    // With n = (gx, gy) (1 - t): 1 for tile (0, 0), else
    // ((n.x + n.y) / (x + y))^6.
    float testFunc(vxGridSize pos, vxTime t) override;
    VXFadeOutBLTiles() = default;

protected:
    ~VXFadeOutBLTiles() override = default;
};

class VXFadeOutUpTiles : public VXFadeOutTRTiles {
public:
    static VXFadeOutUpTiles* actionWithSize(vxGridSize gridSize, vxTime d);
    VXObject* copy() override;
    // With n = (gx, gy) t: 1 while n.y is 0, else (y / n.y)^6.
    float testFunc(vxGridSize pos, vxTime t) override;
    // Flattened toward the tile's middle line: only y moves.
    void transformTile(vxGridSize pos, float distance) override;
    VXFadeOutUpTiles() = default;

protected:
    ~VXFadeOutUpTiles() override = default;
};

class VXFadeOutDownTiles : public VXFadeOutUpTiles {
public:
    static VXFadeOutDownTiles* actionWithSize(vxGridSize gridSize, vxTime d);
    VXObject* copy() override;
    // With n = (gx, gy) (1 - t): 1 for the bottom row, else (n.y / y)^6.
    float testFunc(vxGridSize pos, vxTime t) override;
    VXFadeOutDownTiles() = default;

protected:
    ~VXFadeOutDownTiles() override = default;
};

// ---------------------------------------------------------------------------
// Turn-off: at the start the tile numbers are shuffled (the seeded order, as
// the shuffle's); at the progress t the first (int)(count t) tiles of that
// order are off and the rest on.
class VXTurnOffTiles : public VXTiledGrid3DAction {
public:
    // Seed 0.
    static VXTurnOffTiles* actionWithSize(vxGridSize gridSize, vxTime d);
    static VXTurnOffTiles* actionWithSeed(int32_t seed, vxGridSize gridSize, vxTime d);
    virtual bool initWithSeed(int32_t seed, vxGridSize gridSize, vxTime d);

    // The grid action's start, then the seeded order.
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // Seed, grid size and duration.
    VXObject* copy() override;

    void turnOnTile(vxGridSize pos);
    void turnOffTile(vxGridSize pos);

    int32_t seed() const { return seed_; }
    uint32_t tilesCount() const { return tilesCount_; }
    const int32_t* tilesOrder() const { return tilesOrder_.empty() ? nullptr : tilesOrder_.data(); }

    VXTurnOffTiles() = default;

protected:
    ~VXTurnOffTiles() override = default;

    int32_t seed_ = 0;
    uint32_t tilesCount_ = 0;
    std::vector<int32_t> tilesOrder_;
};

// ---------------------------------------------------------------------------
// Waves and jumps in z, scaled by an amplitude rate (1 at creation) that the
// amplitude wrappers drive. Copies repeat the creation arguments and start
// again at rate 1.

// Every corner of a tile at z = sinf(phase + (bl.y + bl.x) 0.01) amplitude
// rate, from the tile's original bottom-left corner: tiles stay flat.
class VXWavesTiles3D : public VXAmplitudeEffect<VXTiledGrid3DAction> {
public:
    static VXWavesTiles3D* actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);
    virtual bool initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    int32_t waves() const { return waves_; }

    VXWavesTiles3D() = default;

protected:
    ~VXWavesTiles3D() override = default;

    int32_t waves_ = 0;
};

// Tiles with i + j even rise by sinf(2 PI t jumps) amplitude rate, the
// others by sinf(PI (2 jumps t + 1)) amplitude rate: the opposite phase.
class VXJumpTiles3D : public VXAmplitudeEffect<VXTiledGrid3DAction> {
public:
    static VXJumpTiles3D* actionWithJumps(int32_t jumps, float amplitude, vxGridSize gridSize, vxTime d);
    virtual bool initWithJumps(int32_t jumps, float amplitude, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    int32_t jumps() const { return jumps_; }

    VXJumpTiles3D() = default;

protected:
    ~VXJumpTiles3D() override = default;

    int32_t jumps_ = 0;
};

// ---------------------------------------------------------------------------
// Splits: a grid of one column and `rows` rows (or `cols` columns and one
// row). The start stores the director's window size in pixels; at t every
// even row has slid left (even column down) and every odd row right (odd
// column up) by t window widths (heights).
class VXSplitRows : public VXTiledGrid3DAction {
public:
    static VXSplitRows* actionWithRows(int32_t rows, vxTime d);
    virtual bool initWithRows(int32_t rows, vxTime d);

    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // Rows and duration.
    VXObject* copy() override;

    int32_t rows() const { return rows_; }
    CGSize winSize() const { return winSize_; }

    VXSplitRows() = default;

protected:
    ~VXSplitRows() override = default;

    int32_t rows_ = 0;
    CGSize winSize_;
};

class VXSplitCols : public VXTiledGrid3DAction {
public:
    static VXSplitCols* actionWithCols(int32_t cols, vxTime d);
    virtual bool initWithCols(int32_t cols, vxTime d);

    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // Columns and duration.
    VXObject* copy() override;

    int32_t cols() const { return cols_; }
    CGSize winSize() const { return winSize_; }

    VXSplitCols() = default;

protected:
    ~VXSplitCols() override = default;

    int32_t cols_ = 0;
    CGSize winSize_;
};
