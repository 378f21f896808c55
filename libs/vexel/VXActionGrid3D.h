// The effects on the continuous grid (VXGrid3D): waves in z, flips about
// the y and the x axis, a lens, a ripple, a shake, liquid, waves in the
// plane and a twirl.
//
// Each update starts from the grid's original vertices, so every frame
// starts from the same mesh (or from the last effect's mesh, after a
// VXReuseGrid): for each point (i, j), i from 0 to gx in the outer loop and
// j from 0 to gy in the inner loop, the original vertex is moved by the
// effect's formula and written as the present one. Positions and radii are
// in the grid's pixels; a wave's phase is 2 PI t waves.
//
// The effects with an amplitude (a VXAmplitudeEffect, VXActionGrid.h) scale
// it by an amplitude rate (1 at creation) that the amplitude wrappers
// drive. Copies repeat the creation arguments and start again at rate 1.
#pragma once

#include <cstdint>
#include <vector>

#include "VXActionGrid.h"

// z += sinf(phase + (x + y) 0.01) amplitude rate.
class VXWaves3D : public VXAmplitudeEffect<VXGrid3DAction> {
public:
    static VXWaves3D* actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);
    virtual bool initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    int32_t waves() const { return waves_; }

    VXWaves3D() = default;

protected:
    ~VXWaves3D() override = default;

    int32_t waves_ = 0;
    // The sine and cosine of (x + y) / 100 of every starting point, in
    // pairs, for the grid mesh of meshVersion diagonalVersion_.
    std::vector<float> diagonal_;
    uint64_t diagonalVersion_ = 0;
};

// The image turns about its vertical centre line over the action: at t = 1
// its two sides have swapped (a mirror image). Always a 1 x 1 grid.
class VXFlipX3D : public VXGrid3DAction {
public:
    static VXFlipX3D* actionWithDuration(vxTime d);
    // A 1 x 1 grid.
    bool initWithDuration(vxTime d) override;
    // Any other size than 1 x 1 raises "FlipX3D" / "Grid size must be
    // (1,1)".
    bool initWithSize(vxGridSize gridSize, vxTime d) override;

    void update(vxTime t) override;
    VXObject* copy() override;

    VXFlipX3D() = default;

protected:
    ~VXFlipX3D() override = default;
};

// The same about the horizontal centre line.
class VXFlipY3D : public VXFlipX3D {
public:
    static VXFlipY3D* actionWithDuration(vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    VXFlipY3D() = default;

protected:
    ~VXFlipY3D() override = default;
};

// A lens of `radius` pixels at `position` (points) lifts the points inside
// it in z. The mesh depends only on the position: it is computed on the
// first update after a start and after each change of position.
class VXLens3D : public VXGrid3DAction {
public:
    static VXLens3D* actionWithPosition(CGPoint position, float radius, vxGridSize gridSize, vxTime d);
    // Lens effect 0.7.
    virtual bool initWithPosition(CGPoint position, float radius, vxGridSize gridSize, vxTime d);

    // A fresh grid is flat: the lens is computed again on it.
    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    VXObject* copy() override;

    CGPoint position() const { return position_; }
    // Only a different position is stored; then its pixels, and the lens is
    // computed again.
    void setPosition(CGPoint position);
    float lensEffect() const { return lensEffect_; }
    void setLensEffect(float lensEffect) { lensEffect_ = lensEffect; }
    float radius() const { return radius_; }

    VXLens3D() = default;

protected:
    ~VXLens3D() override = default;

    CGPoint position_;
    CGPoint positionInPixels_;
    float radius_ = 0.0f;
    float lensEffect_ = 0.0f;
    bool dirty_ = false;
};

// Rings that run out from `position` within `radius` pixels, in z, fading
// towards the rim.
class VXRipple3D : public VXAmplitudeEffect<VXGrid3DAction> {
public:
    static VXRipple3D* actionWithPosition(CGPoint position, float radius, int32_t waves, float amplitude,
                                          vxGridSize gridSize, vxTime d);
    virtual bool initWithPosition(CGPoint position, float radius, int32_t waves, float amplitude,
                                  vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    CGPoint position() const { return position_; }
    // Stored with its pixels.
    void setPosition(CGPoint position);

    VXRipple3D() = default;

protected:
    ~VXRipple3D() override = default;

    CGPoint position_;
    CGPoint positionInPixels_;
    float radius_ = 0.0f;
    int32_t waves_ = 0;
};

// Every point jitters by whole pixels in x and y (and z with shakeZ), by
// rand() % (2 range) - range each. The range must be at least 1: a smaller
// one is refused with a log line.
class VXShaky3D : public VXGrid3DAction {
public:
    static VXShaky3D* actionWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d);
    virtual bool initWithRange(int32_t range, bool shakeZ, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    int32_t range() const { return randrange_; }
    bool shakeZ() const { return shakeZ_; }

    VXShaky3D() = default;

protected:
    ~VXShaky3D() override = default;

    int32_t randrange_ = 0;
    bool shakeZ_ = false;
};

// The inner points sway in x and y; the border stays in place.
class VXLiquid : public VXAmplitudeEffect<VXGrid3DAction> {
public:
    static VXLiquid* actionWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);
    virtual bool initWithWaves(int32_t waves, float amplitude, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    VXLiquid() = default;

protected:
    ~VXLiquid() override = default;

    int32_t waves_ = 0;
};

// Waves in the plane: `vertical` moves x along y, `horizontal` moves y
// along x (using x as already moved).
class VXWaves : public VXAmplitudeEffect<VXGrid3DAction> {
public:
    static VXWaves* actionWithWaves(int32_t waves, float amplitude, bool horizontal, bool vertical,
                                    vxGridSize gridSize, vxTime d);
    virtual bool initWithWaves(int32_t waves, float amplitude, bool horizontal, bool vertical, vxGridSize gridSize,
                               vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    VXWaves() = default;

protected:
    ~VXWaves() override = default;

    int32_t waves_ = 0;
    bool vertical_ = false;
    bool horizontal_ = false;
};

// The image turns about `position`, each point by an angle that grows with
// its distance in cells from the grid's centre.
class VXTwirl : public VXAmplitudeEffect<VXGrid3DAction> {
public:
    static VXTwirl* actionWithPosition(CGPoint position, int32_t twirls, float amplitude, vxGridSize gridSize,
                                       vxTime d);
    virtual bool initWithPosition(CGPoint position, int32_t twirls, float amplitude, vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    CGPoint position() const { return position_; }
    // Stored with its pixels.
    void setPosition(CGPoint position);

    VXTwirl() = default;

protected:
    ~VXTwirl() override = default;

    CGPoint position_;
    CGPoint positionInPixels_;
    int32_t twirls_ = 0;
};
