/*
 * Moves the vertices of a continuous grid to wave, flip, lens, ripple, shake, liquid and twirl
 * patterns. An init method stores an effect's parameters once the base has accepted size and
 * duration; the base start then provides the grid, and each update asks targetGrid() for it and
 * does nothing on null. Updates read the original vertices and write the present ones, so
 * displacements do not add up from frame to frame. Most effects go through movePoints, both flips
 * share turnQuad, and the 3D waves and the liquid run their own loops. Copies go back through the
 * same init methods.
 */
#include "VXActionGrid3D.h"

#include <cmath>

#include "Support/vxMacros.h"
#include "vxNumbers.h"
#include "Support/vxPoint.h"

using vxgriddetail::copyMade;
using vxgriddetail::wavePhase;

namespace {

// Every point of the grid, i outer and j inner: `move` turns the original
// vertex into the present one.
template <class Move>
void movePoints(VXGrid3D* grid, Move&& move) {
    // The size counts cells, so points run to size.x and size.y inclusive: a 4 x 3 grid has 5 * 4
    // = 20 points. Stopping one short would leave the last column and row at their old place.
    const vxGridSize size = grid->gridSize();
    for (int i = 0; i <= size.x; i++) {
        for (int j = 0; j <= size.y; j++) {
            const vxGridSize pos = vxg(i, j);
            grid->setVertex(pos, move(i, j, grid->originalVertex(pos)));
        }
    }
}

// The flips' turn of a 1 x 1 grid about its middle, in x or (vertical) in
// y: the side nearer the axis's origin moves to where the far side was,
// lifted in z, the far side the other way, lowered. Points are written in
// the order a, b, c, d.
void turnQuad(VXGrid3D* grid, float t, bool vertical) {
    // The flips pass targetGrid() straight in, so the null case is handled here for both.
    if (!grid) return;
    // Returns a reference, so the same helper reads the compared coordinate and writes the moved
    // one; the other axis is never touched.
    auto along = [vertical](vxVertex3F& v) -> float& { return vertical ? v.y : v.x; };

    // Over t from 0 to 1, the half angle takes m from 1 to 0, which carries the sides across once,
    // while the full angle makes mz rise to 1 at t = 0.5 and fall again, which swells and shrinks
    // the depth.
    const float angle = vxPI * t;
    const float mz = sinf(angle);
    const float m = cosf(angle / 2);

    vxVertex3F p11 = grid->originalVertex(vxg(1, 1));
    vxVertex3F p00 = grid->originalVertex(vxg(0, 0));

    vxGridSize a, b, c, d;
    float edge;
    // Compares two opposite corners to learn which index holds the smaller coordinate. It is not
    // always index 0: a finished flip leaves the sides swapped, and a flip that continues on that
    // reused mesh starts from them.
    if (along(p11) > along(p00)) {
        a = vxg(0, 0), b = vxg(0, 1), c = vxg(1, 0), d = vxg(1, 1);
        edge = along(p11);
    } else {
        if (vertical) {
            a = vxg(0, 1), b = vxg(0, 0), c = vxg(1, 1), d = vxg(1, 0);
        } else {
            a = vxg(1, 0), b = vxg(1, 1), c = vxg(0, 0), d = vxg(0, 1);
        }
        edge = along(p00);
    }

    // With edge = 480 and t = 0.5, m is about 0.707, so diff is about 140.6 and diffZ is 480 * 1 /
    // 4 = 120. The near side then stands at 140.6, raised by 120, and the far side at 339.4,
    // lowered by 120. At t = 1 diff reaches about 480 and the sides have changed places.
    const float diff = edge - edge * m;
    const float diffZ = fabsf(floorf(edge * mz / 4));

    // The near side: a and b in x, a and c in y.
    const vxGridSize order[4] = {a, b, c, d};
    for (int k = 0; k < 4; k++) {
        // The order a, b, c, d pairs the points by x first, so the near side is the first two
        // entries for a turn in x and every second entry for a turn in y. Any change to the
        // assignments above must keep this pairing.
        const bool near = vertical ? (k % 2) == 0 : k < 2;
        vxVertex3F v = grid->originalVertex(order[k]);
        if (near) {
            // Set, not added: the near side is taken to start at coordinate 0, while the far side
            // below is moved relative to its original place.
            along(v) = diff;
            v.z += diffZ;
        } else {
            along(v) -= diff;
            v.z -= diffZ;
        }
        grid->setVertex(order[k], v);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// VXWaves3D

VXWaves3D* VXWaves3D::actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXWaves3D>([&](VXWaves3D* a) { return a->initWithWaves(waves, amplitude, gridSize, d); });
}

bool VXWaves3D::initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    // The base goes first, and a refusal leaves the wave fields untouched.
    if (!initWithSize(gridSize, d)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXWaves3D::copy() {
    return copyMade(this, [&](VXWaves3D* a) { return a->initWithWaves(waves_, amplitude_, gridSize_, duration_); });
}

void VXWaves3D::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    // z + sin(phase + d) * amplitude with d = (x + y) / 100, as
    // sin(phase) cos(d) + cos(phase) sin(d): the sine and cosine of d are
    // made once for the mesh the grid starts from, so a frame takes two
    // multiplications a point in place of a sine.
    const size_t count = grid->vertexCount();
    const vxVertex3F* from = grid->originalVertices();
    // The table depends on the original x and y alone, so it is rebuilt only when the mesh version
    // changes, such as on another grid. The size test also forces the first fill, when the table
    // is still empty, and keeps the loop below within its bounds.
    if (diagonalVersion_ != grid->meshVersion() || diagonal_.size() != 2 * count) {
        diagonal_.resize(2 * count);
        for (size_t k = 0; k < count; k++) {
            const float d = (from[k].y + from[k].x) * 0.01f;
            diagonal_[2 * k] = sinf(d);
            diagonal_[2 * k + 1] = cosf(d);
        }
        diagonalVersion_ = grid->meshVersion();
    }
    // With a whole number of waves the phase at t = 1 is a multiple of 2 PI, so the mesh ends in
    // the same shape as at t = 0, up to rounding. That shape is not flat, since each point keeps
    // its diagonal offset.
    const float phase = wavePhase(t, waves_);
    // Read on every update, so a rate set just before the update takes effect in the same frame.
    // Folding it into both phase factors scales the whole sum.
    const float scale = amplitude_ * amplitudeRate_;
    const float sinPhase = sinf(phase) * scale;
    const float cosPhase = cosf(phase) * scale;
    const float* sc = diagonal_.data();
    vxVertex3F* to = grid->vertices();
    for (size_t k = 0; k < count; k++) {
        // The even entry is the sine and the odd one the cosine, so the indices cross over here:
        // sin(phase) goes with the cosine of d. Swapping them would turn the sum into cos(phase -
        // d).
        to[k] = vxVertex3F{from[k].x, from[k].y, from[k].z + (sinPhase * sc[2 * k + 1] + cosPhase * sc[2 * k])};
    }
}

// ---------------------------------------------------------------------------
// VXFlipX3D, VXFlipY3D

VXFlipX3D* VXFlipX3D::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXFlipX3D>([d](VXFlipX3D* a) { return a->initWithDuration(d); });
}

// Calls the base directly because the size is fixed at 1 x 1 and needs no check. VXFlipY3D
// inherits this and the checked initWithSize.
bool VXFlipX3D::initWithDuration(vxTime d) { return VXGrid3DAction::initWithSize(vxg(1, 1), d); }

bool VXFlipX3D::initWithSize(vxGridSize gridSize, vxTime d) {
    if (gridSize.x != 1 || gridSize.y != 1) vxRaise("FlipX3D", "Grid size must be (1,1)");
    return VXGrid3DAction::initWithSize(gridSize, d);
}

VXObject* VXFlipX3D::copy() {
    return copyMade(this, [&](VXFlipX3D* a) { return a->initWithSize(gridSize_, duration_); });
}

void VXFlipX3D::update(vxTime t) { turnQuad(targetGrid(), t, false); }

VXFlipY3D* VXFlipY3D::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXFlipY3D>([d](VXFlipY3D* a) { return a->initWithDuration(d); });
}

// The inherited copy accepts only an exact VXFlipX3D, so this class needs its own.
VXObject* VXFlipY3D::copy() {
    return copyMade(this, [&](VXFlipY3D* a) { return a->initWithSize(gridSize_, duration_); });
}

void VXFlipY3D::update(vxTime t) { turnQuad(targetGrid(), t, true); }

// ---------------------------------------------------------------------------
// VXLens3D

VXLens3D* VXLens3D::actionWithPosition(CGPoint position, float radius, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXLens3D>([&](VXLens3D* a) { return a->initWithPosition(position, radius, gridSize, d); });
}

bool VXLens3D::initWithPosition(CGPoint position, float radius, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    position_ = position;
    // The mesh is in pixels, so the point position is scaled once here: (10, 20) at a factor of 2
    // becomes (20, 40). The radius is already in pixels and stays as given.
    positionInPixels_ = vxpMult(position, __vxContentScaleFactor);
    radius_ = radius;
    lensEffect_ = 0.7f;
    dirty_ = true;
    return true;
}

VXObject* VXLens3D::copy() {
    // Passes the position in points, since the init scales it; passing the pixels would scale them
    // twice.
    return copyMade(this, [&](VXLens3D* a) { return a->initWithPosition(position_, radius_, gridSize_, duration_); });
}

void VXLens3D::setPosition(CGPoint position) {
    // An equal position leaves the flag alone and so avoids computing the same mesh again.
    if (CGPointEqualToPoint(position, position_)) return;
    position_ = position;
    positionInPixels_ = vxpMult(position, __vxContentScaleFactor);
    dirty_ = true;
}

void VXLens3D::startWithTarget(VXObject* target) {
    VXGrid3DAction::startWithTarget(target);
    dirty_ = true;
}

void VXLens3D::update(vxTime t) {
    (void)t;
    if (!dirty_) return;
    VXGrid3D* grid = targetGrid();
    // Leaves before the flag is cleared, so the lens stays pending and is computed on a later
    // update that finds a fitting grid.
    if (!grid) return;

    movePoints(grid, [&](int, int, vxVertex3F v) {
        CGPoint vect = vxpSub(positionInPixels_, CGPointMake(v.x, v.y));
        const float r = vxpLength(vect);
        // Since r is never negative, passing this test means the radius is above 0, and the
        // division below is defined.
        if (r < radius_) {
            float p = (radius_ - r) / radius_;
            // Keeps the logarithm finite should p round down to 0 at the rim.
            if (p == 0.0f) p = 0.001f;
            // This is p to the power lensEffect_, times the radius. With radius 100, r = 50 and
            // effect 0.7, p is 0.5, newR about 61.6 and the lift about 61.6 * 0.7 = 43.1.
            const float newR = expf(logf(p) * lensEffect_) * radius_;
            // At the centre there is no direction to lift along.
            if (vxpLength(vect) > 0.0f) {
                vect = vxpNormalize(vect);
                v.z += vxpLength(vxpMult(vect, newR)) * lensEffect_;
            }
        }
        return v;
    });
    dirty_ = false;
}

// ---------------------------------------------------------------------------
// VXRipple3D

VXRipple3D* VXRipple3D::actionWithPosition(CGPoint position, float radius, int32_t waves, float amplitude,
                                           vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXRipple3D>(
        [&](VXRipple3D* a) { return a->initWithPosition(position, radius, waves, amplitude, gridSize, d); });
}

bool VXRipple3D::initWithPosition(CGPoint position, float radius, int32_t waves, float amplitude,
                                  vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    // Goes through the setter so that the point and pixel positions are stored together.
    setPosition(position);
    radius_ = radius;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXRipple3D::copy() {
    return copyMade(this, [&](VXRipple3D* a) {
        return a->initWithPosition(position_, radius_, waves_, amplitude_, gridSize_, duration_);
    });
}

void VXRipple3D::setPosition(CGPoint position) {
    position_ = position;
    // The scale factor is applied when the position is set; update uses the stored pixels and does
    // not read the factor again.
    positionInPixels_ = vxpMult(position, __vxContentScaleFactor);
}

void VXRipple3D::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    const float phase = wavePhase(t, waves_);
    movePoints(grid, [&](int, int, vxVertex3F v) {
        const float d = vxpLength(vxpSub(positionInPixels_, CGPointMake(v.x, v.y)));
        if (d < radius_) {
            // Measured inwards from the rim, so that as the phase grows a crest moves to larger d,
            // outwards.
            const float e = radius_ - d;
            // Squared fall-off: with radius 100 and d = 50, e is 50 and the rate 0.25, so a
            // quarter of the amplitude is left; it reaches 0 at the rim, where the ripple joins
            // the unmoved points without a step.
            const float rate = powf(e / radius_, 2);
            v.z += sinf(phase + e * 0.1f) * amplitude_ * amplitudeRate_ * rate;
        }
        return v;
    });
}

// ---------------------------------------------------------------------------
// VXShaky3D

VXShaky3D* VXShaky3D::actionWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXShaky3D>([&](VXShaky3D* a) { return a->initWithRange(range, shakeZ, gridSize, d); });
}

bool VXShaky3D::initWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d) {
    // Checked before anything else because randomOffset takes a remainder by twice the range,
    // which must be neither 0 nor overflow.
    if (!acceptsRange(range)) return false;
    if (!initWithSize(gridSize, d)) return false;
    randrange_ = range;
    shakeZ_ = shakeZ;
    return true;
}

VXObject* VXShaky3D::copy() {
    return copyMade(this, [&](VXShaky3D* a) { return a->initWithRange(randrange_, shakeZ_, gridSize_, duration_); });
}

void VXShaky3D::update(vxTime t) {
    (void)t;
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    movePoints(grid, [&](int, int, vxVertex3F v) {
        // Each axis makes its own draw, in the order x, y, z. A range of 4 gives whole offsets
        // from -4 to 3. Adding or reordering draws changes the pattern that follows from a given
        // seed.
        v.x += randomOffset(randrange_);
        v.y += randomOffset(randrange_);
        if (shakeZ_) v.z += randomOffset(randrange_);
        return v;
    });
}

// ---------------------------------------------------------------------------
// VXLiquid

VXLiquid* VXLiquid::actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXLiquid>([&](VXLiquid* a) { return a->initWithWaves(waves, amplitude, gridSize, d); });
}

bool VXLiquid::initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXLiquid::copy() {
    return copyMade(this, [&](VXLiquid* a) { return a->initWithWaves(waves_, amplitude_, gridSize_, duration_); });
}

void VXLiquid::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    const float phase = wavePhase(t, waves_);
    const vxGridSize size = grid->gridSize();
    // The border is never written.
    for (int i = 1; i < size.x; i++) {
        for (int j = 1; j < size.y; j++) {
            const vxGridSize pos = vxg(i, j);
            vxVertex3F v = grid->originalVertex(pos);
            const float x = v.x, y = v.y;
            // Each coordinate sways by its own original value: at phase 0 with amplitude 10 and
            // rate 1, x = 157 gives a sine of about 1 and moves to about 167.
            v.x = x + sinf(phase + x * 0.01f) * amplitude_ * amplitudeRate_;
            v.y = y + sinf(phase + y * 0.01f) * amplitude_ * amplitudeRate_;
            grid->setVertex(pos, v);
        }
    }
}

// ---------------------------------------------------------------------------
// VXWaves

VXWaves* VXWaves::actionWithWaves(int32_t waves, float amplitude, bool horizontal, bool vertical,
                                  vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXWaves>(
        [&](VXWaves* a) { return a->initWithWaves(waves, amplitude, horizontal, vertical, gridSize, d); });
}

bool VXWaves::initWithWaves(int32_t waves, float amplitude, bool horizontal, bool vertical, vxGridSize gridSize,
                            vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    waves_ = waves;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    horizontal_ = horizontal;
    vertical_ = vertical;
    return true;
}

VXObject* VXWaves::copy() {
    return copyMade(this, [&](VXWaves* a) {
        return a->initWithWaves(waves_, amplitude_, horizontal_, vertical_, gridSize_, duration_);
    });
}

void VXWaves::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    const float phase = wavePhase(t, waves_);
    movePoints(grid, [&](int, int, vxVertex3F v) {
        // This step must stay first when both directions are on. At phase 0 with amplitude 10 and
        // rate 1, the point (0, 157) first moves to x of about 10, and y then gains about 10 *
        // sin(0.1) = 1; with the steps exchanged, y would not move.
        if (vertical_) v.x = v.x + sinf(phase + v.y * 0.01f) * amplitude_ * amplitudeRate_;
        if (horizontal_) v.y = v.y + sinf(phase + v.x * 0.01f) * amplitude_ * amplitudeRate_;
        return v;
    });
}

// ---------------------------------------------------------------------------
// VXTwirl

VXTwirl* VXTwirl::actionWithPosition(CGPoint position, int32_t twirls, float amplitude, vxGridSize gridSize,
                                     vxTime d) {
    return vxNewAutoreleased<VXTwirl>(
        [&](VXTwirl* a) { return a->initWithPosition(position, twirls, amplitude, gridSize, d); });
}

bool VXTwirl::initWithPosition(CGPoint position, int32_t twirls, float amplitude, vxGridSize gridSize, vxTime d) {
    if (!initWithSize(gridSize, d)) return false;
    setPosition(position);
    twirls_ = twirls;
    amplitude_ = amplitude;
    amplitudeRate_ = 1.0f;
    return true;
}

VXObject* VXTwirl::copy() {
    return copyMade(this, [&](VXTwirl* a) {
        return a->initWithPosition(position_, twirls_, amplitude_, gridSize_, duration_);
    });
}

void VXTwirl::setPosition(CGPoint position) {
    position_ = position;
    positionInPixels_ = vxpMult(position, __vxContentScaleFactor);
}

void VXTwirl::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;
    const CGPoint c = positionInPixels_;
    // The middle of the grid in cells, not pixels. It sets how far each point turns, while the
    // position sets what it turns about, so moving the position leaves the angles as they are.
    const float halfX = static_cast<float>(grid->gridSize().x) / 2.0f;
    const float halfY = static_cast<float>(grid->gridSize().y) / 2.0f;
    const float amp = 0.1f * amplitude_ * amplitudeRate_;
    // cos(PI / 2 + phase) equals -sin(phase), so the twist starts from about 0 at t = 0 and, with
    // a whole number of twirls, is back there at t = 1, swinging both ways between.
    const float turn = cosf(vxPIOver2 + wavePhase(t, twirls_));

    movePoints(grid, [&](int i, int j, vxVertex3F v) {
        const CGPoint offset = CGPointMake(static_cast<float>(i) - halfX, static_cast<float>(j) - halfY);
        const float r = vxpLength(offset);
        // On a 12 x 8 grid the point (9, 8) lies (3, 4) cells from the middle, so r is 5. With
        // amplitude 2, rate 1, one twirl and t = 0.25, turn is -1 and amp 0.2, which gives an
        // angle of -1 radian.
        const float a = r * turn * amp;
        // A plain rotation about c, so a point keeps its distance from it. Both lines need the old
        // x and y, which is why the results wait in dx and dy before v is written.
        const float dx = sinf(a) * (v.y - c.y) + cosf(a) * (v.x - c.x);
        const float dy = cosf(a) * (v.y - c.y) - sinf(a) * (v.x - c.x);
        v.x = c.x + dx;
        v.y = c.y + dy;
        return v;
    });
}
