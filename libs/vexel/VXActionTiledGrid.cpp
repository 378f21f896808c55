/*
 * Effects that cut a node's image into separate tiles and move, shrink or hide them as the action
 * runs. An update fetches the target's grid, gives up if there is none, and computes tiles from
 * their original quads, so that offsets do not pile up from frame to frame. Some actions prepare
 * state in startWithTarget() that update() relies on: the shuffle and the turn-off draw their tile
 * order there, and the splits read the window size. Copies are made by running the same init with
 * the stored parameters, so they carry no state of a run in progress.
 */
#include "VXActionTiledGrid.h"

#include <cmath>
#include <cstdlib>

#include "VXDirector.h"
#include "vxNumbers.h"
#include "Support/vxPoint.h"

using vxgriddetail::copyMade;
using vxgriddetail::wavePhase;

namespace {

// Every tile of the grid, i outer and j inner: `change` turns the original
// quad into the present one.
template <class Change>
void changeTiles(VXTiledGrid3D* grid, Change&& change) {
    const vxGridSize size = grid->gridSize();
    for (int i = 0; i < size.x; i++) {
        for (int j = 0; j < size.y; j++) {
            const vxGridSize pos = vxg(i, j);
            // `change` receives its own copy of the undistorted quad, so it may alter and return
            // it freely.
            grid->setTile(pos, change(i, j, grid->originalTile(pos)));
        }
    }
}

// Adds `offset` to one coordinate of all four corners, bl, br, tl, tr in
// turn; `offset` is asked once a corner.
template <class Offset>
void moveCorners(vxQuad3& q, float vxVertex3F::*axis, Offset&& offset) {
    // One statement per corner fixes the order of the calls, which decides which corner gets which
    // number when `offset` draws at random.
    q.bl.*axis += offset();
    q.br.*axis += offset();
    q.tl.*axis += offset();
    q.tr.*axis += offset();
}

// The jitter of the shaking tiles: every corner's x, then every corner's y,
// then with `z` every corner's z, a draw each.
template <class Draw>
vxQuad3 jittered(vxQuad3 q, bool z, Draw&& draw) {
    // Eight draws a tile, or twelve with z. Changing the order or the number of draws changes the
    // picture a given random sequence produces.
    moveCorners(q, &vxVertex3F::x, draw);
    moveCorners(q, &vxVertex3F::y, draw);
    if (z) moveCorners(q, &vxVertex3F::z, draw);
    return q;
}

// Tile number k of a grid of `rows` rows: (k / rows, k % rows).
vxGridSize tileOfNumber(int32_t k, int32_t rows) { return vxg(k / rows, k % rows); }

// The seeded order of the shuffle and the turn-off: srand(seed) unless the
// seed is -1, then the numbers 0 .. gx gy - 1 shuffled in place (a draw
// each). A size no tiled grid takes gives no order and draws nothing.
uint32_t seededOrder(VXTiledGrid3DAction* action, int32_t seed, vxGridSize size, std::vector<int32_t>* order) {
    order->clear();
    if (!VXTiledGrid3D::holdsGridSize(size)) return 0;
    // This sets the C library's one generator, which the whole program shares, so other users of
    // rand() are affected too. With -1 the generator goes on from where it stands.
    if (seed != -1) srand(static_cast<unsigned>(seed));
    const uint32_t count = static_cast<uint32_t>(size.x) * static_cast<uint32_t>(size.y);
    order->resize(count);
    for (uint32_t k = 0; k < count; k++) (*order)[k] = static_cast<int32_t>(k);
    action->shuffle(order->data(), count);
    return count;
}

// The whole tiles a share t of `count` makes, truncated (0 for a share that
// is not a number).
uint32_t tilesOfShare(uint32_t count, float t) {
    // With 12 tiles and t = 0.3 the product is 3.6 and the result 3.
    const float n = static_cast<float>(count) * t;
    // Written as a negated test so that NaN, which fails every comparison, ends here along with
    // zero and negative shares.
    if (!(n > 0.0f)) return 0;
    // The cap comes before the conversion, since turning a float too large for the integer type
    // into one is undefined.
    return n < static_cast<float>(count) ? static_cast<uint32_t>(n) : count;
}

// The strips of a split, rows (tiles (0, k)) or columns (tiles (k, 0)):
// the even ones slide by -distance, the odd ones by +distance, rows in x
// and columns in y.
void slideStrips(VXTiledGrid3D* grid, bool columns, float distance) {
    // Expects a grid one tile wide across the strips, as the split actions make it; further tiles
    // would not be moved. A distance of 30 puts rows 0, 1 and 2 at -30, +30 and -30 in x.
    const vxGridSize size = grid->gridSize();
    const int strips = columns ? size.x : size.y;
    for (int k = 0; k < strips; k++) {
        const vxGridSize pos = columns ? vxg(k, 0) : vxg(0, k);
        const float d = k % 2 == 0 ? -distance : distance;
        vxQuad3 coords = grid->originalTile(pos);
        moveCorners(coords, columns ? &vxVertex3F::y : &vxVertex3F::x, [d] { return d; });
        grid->setTile(pos, coords);
    }
}

CGSize windowPixels() { return VXDirector::sharedDirector()->winSizeInPixels(); }

}  // namespace

// ---------------------------------------------------------------------------
// VXShakyTiles3D

VXShakyTiles3D* VXShakyTiles3D::actionWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXShakyTiles3D>(
        [&](VXShakyTiles3D* a) { return a->initWithRange(range, shakeZ, gridSize, d); });
}

bool VXShakyTiles3D::initWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d) {
    // A refused range ends the init before the base class or any field is touched.
    if (!acceptsRange(range)) return false;
    if (!initWithSize(gridSize, d)) return false;
    randrange_ = range;
    shakeZ_ = shakeZ;
    return true;
}

VXObject* VXShakyTiles3D::copy() {
    return copyMade(this,
                    [&](VXShakyTiles3D* a) { return a->initWithRange(randrange_, shakeZ_, gridSize_, duration_); });
}

// Draws new offsets at every call, independent of t. They are added to the original corners, so
// the tiles tremble around their places and do not drift away.
void VXShakyTiles3D::update(vxTime t) {
    (void)t;
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const int32_t range = randrange_;
    changeTiles(grid,
                [&](int, int, vxQuad3 q) { return jittered(q, shakeZ_, [range] { return randomOffset(range); }); });
}

// ---------------------------------------------------------------------------
// VXShatteredTiles3D

VXShatteredTiles3D* VXShatteredTiles3D::actionWithRange(int32_t range, bool shatterZ, vxGridSize gridSize,
                                                        vxTime d) {
    return vxNewAutoreleased<VXShatteredTiles3D>(
        [&](VXShatteredTiles3D* a) { return a->initWithRange(range, shatterZ, gridSize, d); });
}

bool VXShatteredTiles3D::initWithRange(int32_t range, bool shatterZ, vxGridSize gridSize, vxTime d) {
    if (!acceptsRange(range)) return false;
    if (!initWithSize(gridSize, d)) return false;
    randrange_ = range;
    shatterZ_ = shatterZ;
    // A copy passes through here as well and so draws a jitter of its own.
    once_ = false;
    return true;
}

VXObject* VXShatteredTiles3D::copy() {
    return copyMade(
        this, [&](VXShatteredTiles3D* a) { return a->initWithRange(randrange_, shatterZ_, gridSize_, duration_); });
}

// Jitters the tiles at the first update that finds a grid, then leaves them as they are.
void VXShatteredTiles3D::update(vxTime t) {
    (void)t;
    if (once_) return;
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const int32_t range = randrange_;
    changeTiles(grid,
                [&](int, int, vxQuad3 q) { return jittered(q, shatterZ_, [range] { return randomOffset(range); }); });
    // Set after the grid check, so an update without a grid does not use up the one jitter.
    once_ = true;
}

// ---------------------------------------------------------------------------
// VXShuffleTiles

VXShuffleTiles* VXShuffleTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXShuffleTiles>([&](VXShuffleTiles* a) { return a->initWithSize(gridSize, d); });
}

VXShuffleTiles* VXShuffleTiles::actionWithSeed(int32_t seed, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXShuffleTiles>([&](VXShuffleTiles* a) { return a->initWithSeed(seed, gridSize, d); });
}

bool VXShuffleTiles::initWithSeed(int32_t seed, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    seed_ = seed;
    return true;
}

VXObject* VXShuffleTiles::copy() {
    return copyMade(this, [&](VXShuffleTiles* a) { return a->initWithSeed(seed_, gridSize_, duration_); });
}

// Draws a new order at each start and turns it into one record per tile, holding how many tiles it
// has to travel in x and y.
void VXShuffleTiles::startWithTarget(VXObject* target) {
    VXTiledGrid3DAction::startWithTarget(target);
    // Has to come before the loop, because getDelta() reads tilesOrder_. A refused size gives 0
    // and leaves the records empty.
    tilesCount_ = seededOrder(this, seed_, gridSize_, &tilesOrder_);
    tiles_.assign(tilesCount_, vxShuffledTile{});
    if (tilesCount_ == 0) return;

    size_t k = 0;
    for (int i = 0; i < gridSize_.x; i++) {
        for (int j = 0; j < gridSize_.y; j++, k++) {
            const CGPoint own = CGPointMake(static_cast<float>(i), static_cast<float>(j));
            // Records are stored i outer, j inner, the numbering update() walks with its own k.
            // The position set here is overwritten by the first update that places the tiles.
            tiles_[k] = vxShuffledTile{own, own, getDelta(vxg(i, j))};
        }
    }
}

// The way from a tile to its destination, in whole tiles. With 3 rows, tile (1, 2) is number 5; if
// the order holds 7 there, the destination is (2, 1) and the result (1, -1).
vxGridSize VXShuffleTiles::getDelta(vxGridSize pos) const {
    const size_t k = static_cast<size_t>(pos.x) * static_cast<size_t>(gridSize_.y) + static_cast<size_t>(pos.y);
    // Covers a position outside the grid and a call before the first start, when the order is
    // still empty; such a tile stays where it is.
    if (pos.x < 0 || pos.y < 0 || pos.y >= gridSize_.y || k >= tilesOrder_.size()) return vxg(0, 0);
    const vxGridSize destination = tileOfNumber(tilesOrder_[k], gridSize_.y);
    return vxg(destination.x - pos.x, destination.y - pos.y);
}

// The record's position is an offset from the tile's original place, counted in tiles; the grid's
// step turns it into a distance. An offset of 1.5 tiles with a step of 25 gives 37.5 and moves the
// tile by 37, and -1.5 moves it by -37.
void VXShuffleTiles::placeTile(vxGridSize pos, const vxShuffledTile& tile) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const CGPoint step = grid->step();
    // Whole pixels, each product truncated toward zero.
    const float dx = static_cast<float>(static_cast<int>(tile.position.x * step.x));
    const float dy = static_cast<float>(static_cast<int>(tile.position.y * step.y));
    vxQuad3 coords = originalTile(pos);
    moveCorners(coords, &vxVertex3F::x, [dx] { return dx; });
    moveCorners(coords, &vxVertex3F::y, [dy] { return dy; });
    setTile(pos, coords);
}

void VXShuffleTiles::update(vxTime t) {
    VXTiledGrid3D* grid = targetGrid();
    // The records are those of the last start, for a grid of this size.
    if (!grid || tiles_.size() != static_cast<size_t>(gridSize_.x) * static_cast<size_t>(gridSize_.y)) return;
    size_t k = 0;
    for (int i = 0; i < gridSize_.x; i++) {
        for (int j = 0; j < gridSize_.y; j++, k++) {
            vxShuffledTile& tile = tiles_[k];
            // The offset grows evenly with t: 0 at the start, the full delta at t = 1. A tile that
            // travels 2 columns is 1 column away at t = 0.5.
            tile.position = CGPointMake(static_cast<float>(tile.delta.x) * t, static_cast<float>(tile.delta.y) * t);
            placeTile(vxg(i, j), tile);
        }
    }
}

// ---------------------------------------------------------------------------
// VXFadeOutTRTiles and its kin

VXFadeOutTRTiles* VXFadeOutTRTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXFadeOutTRTiles>([&](VXFadeOutTRTiles* a) { return a->initWithSize(gridSize, d); });
}

VXObject* VXFadeOutTRTiles::copy() {
    return copyMade(this, [&](VXFadeOutTRTiles* a) { return a->initWithSize(gridSize_, duration_); });
}

// testFunc() answers how much of a tile is left: 0 hides it, a value between 0 and 1 shrinks it to
// that share, 1 or more shows it whole. The related classes below supply their own testFunc(), and
// VXFadeOutUpTiles its own transformTile(), while this loop remains the same.
void VXFadeOutTRTiles::update(vxTime t) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    for (int i = 0; i < gridSize_.x; i++) {
        for (int j = 0; j < gridSize_.y; j++) {
            const vxGridSize pos = vxg(i, j);
            const float distance = testFunc(pos, t);
            if (distance == 0.0f) {
                turnOffTile(pos);
            } else if (distance < 1.0f) {
                transformTile(pos, distance);
            } else {
                turnOnTile(pos);
            }
        }
    }
}

float VXFadeOutTRTiles::testFunc(vxGridSize pos, vxTime t) {
    const CGPoint n = vxpMult(CGPointMake(static_cast<float>(gridSize_.x), static_cast<float>(gridSize_.y)), t);
    // At t = 0 the divisor would be 0; the answer 1 shows every tile whole.
    if (n.x + n.y == 0.0f) return 1.0f;
    // Tiles fade from (0, 0) outward along the diagonal. On a 4 by 4 grid at t = 0.5 the divisor
    // is 4: tile (1, 1) gets 0.5 to the sixth, about 0.016, and tile (2, 2) gets 1. The high power
    // keeps the band of partly shrunk tiles narrow.
    return powf(static_cast<float>(pos.x + pos.y) / (n.x + n.y), 6);
}

// Pulls all four corners toward the tile's centre, so that `distance` is the share of the width
// and height that remains. With a step of 20 and a distance of 0.25, each side moves in by 7.5 and
// a width of 5 is left.
void VXFadeOutTRTiles::transformTile(vxGridSize pos, float distance) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const CGPoint step = grid->step();
    const float h = (step.x / 2) * (1.0f - distance);
    const float v = (step.y / 2) * (1.0f - distance);

    vxQuad3 coords = originalTile(pos);
    coords.bl.x += h;
    coords.bl.y += v;
    coords.br.x -= h;
    coords.br.y += v;
    coords.tl.x += h;
    coords.tl.y -= v;
    coords.tr.x -= h;
    coords.tr.y -= v;
    setTile(pos, coords);
}

void VXFadeOutTRTiles::turnOnTile(vxGridSize pos) { setTile(pos, originalTile(pos)); }

// All corners fall on one point, so the tile covers no area and nothing of it is drawn.
void VXFadeOutTRTiles::turnOffTile(vxGridSize pos) { setTile(pos, vxQuad3{}); }

VXFadeOutBLTiles* VXFadeOutBLTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXFadeOutBLTiles>([&](VXFadeOutBLTiles* a) { return a->initWithSize(gridSize, d); });
}

VXObject* VXFadeOutBLTiles::copy() {
    return copyMade(this, [&](VXFadeOutBLTiles* a) { return a->initWithSize(gridSize_, duration_); });
}

// The fraction is turned over and t runs backward, so the fade starts at the far corner. On a 4 by
// 4 grid at t = 0.5, tile (3, 3) gets (4 / 6) to the sixth, about 0.09, while tile (2, 2) still
// gets 1.
float VXFadeOutBLTiles::testFunc(vxGridSize pos, vxTime t) {
    const CGPoint n =
        vxpMult(CGPointMake(static_cast<float>(gridSize_.x), static_cast<float>(gridSize_.y)), 1.0f - t);
    // Tile (0, 0) would divide by zero and is answered with 1.
    if (pos.x + pos.y == 0) return 1.0f;
    return powf((n.x + n.y) / static_cast<float>(pos.x + pos.y), 6);
}

VXFadeOutUpTiles* VXFadeOutUpTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXFadeOutUpTiles>([&](VXFadeOutUpTiles* a) { return a->initWithSize(gridSize, d); });
}

VXObject* VXFadeOutUpTiles::copy() {
    return copyMade(this, [&](VXFadeOutUpTiles* a) { return a->initWithSize(gridSize_, duration_); });
}

// Depends on the row alone, so whole rows fade together, row 0 first. With 4 rows at t = 0.5, row
// 1 gets about 0.016 and row 2 gets 1.
float VXFadeOutUpTiles::testFunc(vxGridSize pos, vxTime t) {
    const CGPoint n = vxpMult(CGPointMake(static_cast<float>(gridSize_.x), static_cast<float>(gridSize_.y)), t);
    if (n.y == 0.0f) return 1.0f;
    return powf(static_cast<float>(pos.y) / n.y, 6);
}

// Moves the corners in y alone: a tile keeps its full width and closes to a flat line at its
// middle as the distance nears 0.
void VXFadeOutUpTiles::transformTile(vxGridSize pos, float distance) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const float v = (grid->step().y / 2) * (1.0f - distance);

    vxQuad3 coords = originalTile(pos);
    coords.bl.y += v;
    coords.br.y += v;
    coords.tl.y -= v;
    coords.tr.y -= v;
    setTile(pos, coords);
}

VXFadeOutDownTiles* VXFadeOutDownTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXFadeOutDownTiles>([&](VXFadeOutDownTiles* a) { return a->initWithSize(gridSize, d); });
}

VXObject* VXFadeOutDownTiles::copy() {
    return copyMade(this, [&](VXFadeOutDownTiles* a) { return a->initWithSize(gridSize_, duration_); });
}

// The rows fade from the highest number down. With 4 rows at t = 0.5, row 3 gets (2 / 3) to the
// sixth, about 0.09, and row 2 gets 1.
float VXFadeOutDownTiles::testFunc(vxGridSize pos, vxTime t) {
    const CGPoint n =
        vxpMult(CGPointMake(static_cast<float>(gridSize_.x), static_cast<float>(gridSize_.y)), 1.0f - t);
    // Row 0 would divide by zero and is answered with 1.
    if (pos.y == 0) return 1.0f;
    return powf(n.y / static_cast<float>(pos.y), 6);
}

// ---------------------------------------------------------------------------
// VXTurnOffTiles

VXTurnOffTiles* VXTurnOffTiles::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXTurnOffTiles>([&](VXTurnOffTiles* a) { return a->initWithSize(gridSize, d); });
}

VXTurnOffTiles* VXTurnOffTiles::actionWithSeed(int32_t seed, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXTurnOffTiles>([&](VXTurnOffTiles* a) { return a->initWithSeed(seed, gridSize, d); });
}

bool VXTurnOffTiles::initWithSeed(int32_t seed, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    seed_ = seed;
    return true;
}

VXObject* VXTurnOffTiles::copy() {
    return copyMade(this, [&](VXTurnOffTiles* a) { return a->initWithSeed(seed_, gridSize_, duration_); });
}

void VXTurnOffTiles::startWithTarget(VXObject* target) {
    VXTiledGrid3DAction::startWithTarget(target);
    // The order is drawn once per start and then kept; drawing it in update() would make tiles
    // flicker on and off.
    tilesCount_ = seededOrder(this, seed_, gridSize_, &tilesOrder_);
}

void VXTurnOffTiles::turnOnTile(vxGridSize pos) { setTile(pos, originalTile(pos)); }

void VXTurnOffTiles::turnOffTile(vxGridSize pos) { setTile(pos, vxQuad3{}); }

void VXTurnOffTiles::update(vxTime t) {
    VXTiledGrid3D* grid = targetGrid();
    // The order is the last start's, for a grid of this size.
    if (!grid || tilesCount_ != static_cast<uint32_t>(gridSize_.x) * static_cast<uint32_t>(gridSize_.y)) return;
    // The first `off` entries of the order are hidden and the rest shown. As t grows this front
    // part just gets longer, so a hidden tile stays hidden; when t falls, tiles return in the
    // opposite order. With 16 tiles at t = 0.5, eight are hidden.
    const uint32_t off = tilesOfShare(tilesCount_, t);
    for (uint32_t i = 0; i < tilesCount_; i++) {
        const vxGridSize pos = tileOfNumber(tilesOrder_[i], gridSize_.y);
        if (i < off) {
            turnOffTile(pos);
        } else {
            turnOnTile(pos);
        }
    }
}

// ---------------------------------------------------------------------------
// VXWavesTiles3D, VXJumpTiles3D

VXWavesTiles3D* VXWavesTiles3D::actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXWavesTiles3D>(
        [&](VXWavesTiles3D* a) { return a->initWithWaves(waves, amplitude, gridSize, d); });
}

bool VXWavesTiles3D::initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    // Factor on the amplitude in update(). A copy passes through this init and so begins at 1,
    // whatever the rate of the action it was made from.
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXWavesTiles3D::copy() {
    return copyMade(this,
                    [&](VXWavesTiles3D* a) { return a->initWithWaves(waves_, amplitude_, gridSize_, duration_); });
}

void VXWavesTiles3D::update(vxTime t) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const float phase = wavePhase(t, waves_);
    const float scale = amplitude_ * amplitudeRate_;
    changeTiles(grid, [&](int, int, vxQuad3 q) {
        // One height for the whole tile, taken from its bottom left corner, keeps the tile flat.
        // The phase moves by 0.01 radian per unit of x + y: a corner at (100, 57) is 1.57 radians,
        // about a quarter wave, ahead of one at (0, 0).
        const float z = sinf(phase + (q.bl.y + q.bl.x) * 0.01f) * scale;
        // Replaces the original z, whereas the jump below adds to it.
        q.bl.z = q.br.z = q.tl.z = q.tr.z = z;
        return q;
    });
}

VXJumpTiles3D* VXJumpTiles3D::actionWithJumps(int32_t jumps, float amplitude, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXJumpTiles3D>(
        [&](VXJumpTiles3D* a) { return a->initWithJumps(jumps, amplitude, gridSize, d); });
}

bool VXJumpTiles3D::initWithJumps(int32_t jumps, float amplitude, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    jumps_ = jumps;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXJumpTiles3D::copy() {
    return copyMade(this, [&](VXJumpTiles3D* a) { return a->initWithJumps(jumps_, amplitude_, gridSize_, duration_); });
}

void VXJumpTiles3D::update(vxTime t) {
    VXTiledGrid3D* grid = targetGrid();
    if (!grid) return;
    const float sinz1 = sinf(wavePhase(t, jumps_)) * amplitude_ * amplitudeRate_;
    // Adding 1 inside the bracket shifts the sine by half a turn, which flips its sign. With one
    // jump at t = 0.25 this is the sine of 1.5 pi, so the tiles go down by the full amplitude.
    const float sinz2 = sinf(vxPI * (2.0f * static_cast<float>(jumps_) * t + 1.0f)) * amplitude_ * amplitudeRate_;
    changeTiles(grid, [&](int i, int j, vxQuad3 q) {
        // Even and odd sums of i and j form a checkerboard, so tiles that share an edge take
        // different heights.
        const float lift = (i + j) % 2 == 0 ? sinz1 : sinz2;
        moveCorners(q, &vxVertex3F::z, [lift] { return lift; });
        return q;
    });
}

// ---------------------------------------------------------------------------
// VXSplitRows, VXSplitCols

VXSplitRows* VXSplitRows::actionWithRows(int32_t rows, vxTime d) {
    return vxNewAutoreleased<VXSplitRows>([&](VXSplitRows* a) { return a->initWithRows(rows, d); });
}

bool VXSplitRows::initWithRows(int32_t rows, vxTime d) {
    // One column of `rows` tiles, the shape slideStrips() expects for rows.
    if (!initWithSize(vxg(1, rows), d)) return false;
    rows_ = rows;
    return true;
}

VXObject* VXSplitRows::copy() {
    return copyMade(this, [&](VXSplitRows* a) { return a->initWithRows(rows_, duration_); });
}

void VXSplitRows::startWithTarget(VXObject* target) {
    VXTiledGrid3DAction::startWithTarget(target);
    // Read once per start; a window resized during the action does not alter the distance.
    winSize_ = windowPixels();
}

void VXSplitRows::update(vxTime t) {
    // At t = 1 every strip has moved by one full window width. With a width of 480 and t = 0.25
    // the even rows stand at -120 and the odd ones at +120.
    if (VXTiledGrid3D* grid = targetGrid()) slideStrips(grid, false, winSize_.width * t);
}

VXSplitCols* VXSplitCols::actionWithCols(int32_t cols, vxTime d) {
    return vxNewAutoreleased<VXSplitCols>([&](VXSplitCols* a) { return a->initWithCols(cols, d); });
}

bool VXSplitCols::initWithCols(int32_t cols, vxTime d) {
    // One row of `cols` tiles, the counterpart of the layout for split rows.
    if (!initWithSize(vxg(cols, 1), d)) return false;
    cols_ = cols;
    return true;
}

VXObject* VXSplitCols::copy() {
    return copyMade(this, [&](VXSplitCols* a) { return a->initWithCols(cols_, duration_); });
}

void VXSplitCols::startWithTarget(VXObject* target) {
    VXTiledGrid3DAction::startWithTarget(target);
    winSize_ = windowPixels();
}

void VXSplitCols::update(vxTime t) {
    // Columns slide in y, so the window's height sets the distance: with 320 and t = 0.5 the even
    // columns move by -160 and the odd ones by +160.
    if (VXTiledGrid3D* grid = targetGrid()) slideStrips(grid, true, winSize_.height * t);
}
