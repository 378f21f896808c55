// Grid actions: interval actions that, when they start on a node, give it a
// grid (VXGridBase.h) and then rewrite the grid's vertices from its original
// vertices on every update with the progress t from 0 to 1.
//
//   VXGridAction            the base: grid size, start, copy, reverse
//     VXGrid3DAction        effects on the continuous VXGrid3D
//                           (VXActionGrid3D.h, VXActionPageTurn3D.h)
//     VXTiledGrid3DAction   effects on the tiled VXTiledGrid3D
//   VXAmplitudeEffect       the amplitude and its rate, on the effects
//                           that have one
//   VXAccelAmplitude, VXDeccelAmplitude, VXAccelDeccelAmplitude
//                           let a wrapped effect's amplitude rise or fall
//   VXStopGrid              turns the target's grid off
//   VXReuseGrid             lets the next grid actions continue from the mesh
//
// A start makes a new grid of the action's kind and size, turns off the grid
// the node had and sets the new one active, unless the node's grid was told
// to be reused (VXReuseGrid): then the next action continues from the mesh
// the last one left, on the same grid, which must be active and of the same
// kind and size ("GridBase" / "Cannot reuse grid" otherwise). A finished
// grid action leaves its grid active: the node stays drawn through the last
// mesh until a VXStopGrid or the next grid action.
//
// An effect changes only a grid of its own kind and size: when the node's
// grid was replaced, removed or could not be made, the update does nothing.
//
// The random effects draw from the process-wide C generator (rand); the
// seeded ones reseed it with srand unless their seed is -1.
#pragma once

#include <cstdint>
#include <utility>

#include "VXGrid.h"
#include "VXInstantAction.h"
#include "VXIntervalAction.h"
#include "vxNumbers.h"

class VXNode;

// Pieces the grid actions share.
namespace vxgriddetail {

// The phase 2 PI t n of a wave, rounded as the effects round it.
inline float wavePhase(float t, int32_t n) { return (t * vxPI * static_cast<float>(n)) * 2.0f; }

inline bool sameSize(vxGridSize a, vxGridSize b) { return a.x == b.x && a.y == b.y; }

// A copy of `self`, of the exact class T, made by `init`; a subclass of T
// that does not make its own copies fails "%@ must override copy".
template <class T, class Init>
T* copyMade(const T* self, Init&& init) {
    if (!vxIsExactClass(self, typeid(T), "copy")) return nullptr;
    return vxNewInitialized<T>(std::forward<Init>(init));
}

}  // namespace vxgriddetail

// ---------------------------------------------------------------------------
// VXGridAction: the base of every grid action.
class VXGridAction : public VXActionInterval {
public:
    static VXGridAction* actionWithSize(vxGridSize gridSize, vxTime d);

    // The interval initialisation, then the grid size.
    virtual bool initWithSize(vxGridSize gridSize, vxTime d);

    // The interval start; then, on a node, the grid as described above.
    void startWithTarget(VXObject* target) override;
    // A new autoreleased grid for this action; the base raises "GridBase" /
    // "Abstract class needs implementation".
    virtual VXGridBase* grid();
    // A VXReverseTime around the action: the effect plays from t = 1 to 0.
    VXFiniteTimeAction* reverse() override;
    // Same class, grid size and duration.
    VXObject* copy() override;

    vxGridSize gridSize() const { return gridSize_; }
    void setGridSize(vxGridSize gridSize) { gridSize_ = gridSize; }

    // The target while it is a node.
    VXNode* targetNode() const;

    VXGridAction() = default;

protected:
    ~VXGridAction() override = default;

    // Whether the grid is of the kind grid() makes (its class or a subclass
    // of it). The base makes no grids.
    virtual bool isGridOfKind(VXGridBase* grid) const;

    // The jitter of the shaking effects: rand() % (2 range) - range. The
    // range must be accepted first.
    static float randomOffset(int32_t range);
    // Whether `range` suits randomOffset: at least 1, and twice it still a
    // 32-bit integer. A refusal is logged.
    bool acceptsRange(int32_t range) const;

    vxGridSize gridSize_;
};

// ---------------------------------------------------------------------------
// VXGrid3DAction: effects on a VXGrid3D.
class VXGrid3DAction : public VXGridAction {
public:
    static VXGrid3DAction* actionWithSize(vxGridSize gridSize, vxTime d);

    // A new VXGrid3D of the action's size over the window.
    VXGridBase* grid() override;
    VXObject* copy() override;

    // The target's grid point (x, y), through the target's grid; nothing
    // (a zero vertex) when the target holds no grid of this action's kind
    // and size or the point lies outside it.
    vxVertex3F vertex(vxGridSize pos) const;
    vxVertex3F originalVertex(vxGridSize pos) const;
    void setVertex(vxGridSize pos, vxVertex3F vertex);

    // The target's grid when it is a VXGrid3D of this action's size, else
    // null: what an effect's update works on.
    VXGrid3D* targetGrid() const;

    VXGrid3DAction() = default;

protected:
    ~VXGrid3DAction() override = default;
    bool isGridOfKind(VXGridBase* grid) const override;
    bool holdsPoint(vxGridSize pos) const;
};

// ---------------------------------------------------------------------------
// VXTiledGrid3DAction: effects on a VXTiledGrid3D.
class VXTiledGrid3DAction : public VXGridAction {
public:
    static VXTiledGrid3DAction* actionWithSize(vxGridSize gridSize, vxTime d);

    // A size the tiled grid refuses (VXTiledGrid3D::holdsGridSize) is
    // refused here as well, with the grid's log line: the tile orders and
    // loops of the effects count on a real grid size.
    bool initWithSize(vxGridSize gridSize, vxTime d) override;

    // A new VXTiledGrid3D of the action's size over the window.
    VXGridBase* grid() override;
    VXObject* copy() override;

    // The target's tile (x, y), through the target's grid; nothing (a zero
    // quad) when the target holds no grid of this action's kind and size or
    // the tile lies outside it.
    vxQuad3 tile(vxGridSize pos) const;
    vxQuad3 originalTile(vxGridSize pos) const;
    void setTile(vxGridSize pos, vxQuad3 coords);

    // The target's grid when it is a VXTiledGrid3D of this action's size,
    // else null.
    VXTiledGrid3D* targetGrid() const;

    // Shuffles `count` entries in place, for the seeded tile orders: for i
    // from count - 1 down to 0, j = rand() % (i + 1), entries i and j swap;
    // exactly `count` draws. An empty range draws nothing.
    void shuffle(int32_t* array, uint32_t count);

    VXTiledGrid3DAction() = default;

protected:
    ~VXTiledGrid3DAction() override = default;
    bool isGridOfKind(VXGridBase* grid) const override;
    bool holdsTile(vxGridSize pos) const;
};

// ---------------------------------------------------------------------------
// VXAmplitudeEffect: what an effect with an amplitude adds to its base
// (VXGrid3DAction or VXTiledGrid3DAction): the amplitude, and the amplitude
// rate its update scales it by, 1 at creation. Overriding setAmplitudeRate
// lets the amplitude wrappers below drive the rate; getAmplitudeRate stays
// the interval action's, which raises.
template <class Base>
class VXAmplitudeEffect : public Base {
public:
    float amplitude() const { return amplitude_; }
    void setAmplitude(float amplitude) { amplitude_ = amplitude; }
    float amplitudeRate() const { return amplitudeRate_; }
    void setAmplitudeRate(float amplitudeRate) override { amplitudeRate_ = amplitudeRate; }

protected:
    VXAmplitudeEffect() = default;
    ~VXAmplitudeEffect() override = default;

    float amplitude_ = 0.0f;
    float amplitudeRate_ = 1.0f;
};

// ---------------------------------------------------------------------------
// The amplitude wrappers: each runs a wrapped interval action with its own
// progress t and, before every update, sets the wrapped action's amplitude
// rate to powf(f, rate) with f from t:
//   VXAccelAmplitude        f = t
//   VXDeccelAmplitude       f = 1 - t
//   VXAccelDeccelAmplitude  f = 2t up to t = 0.5, then 1 - (2t - 1)
// The wrapped action's own duration plays no part. An action without an
// amplitude raises "IntervalAction (Amplitude)" at the first update.
class VXAmplitudeWrapper : public VXActionInterval {
public:
    // A missing action is refused. Rate 1; the action is retained.
    virtual bool initWithAction(VXActionInterval* action, vxTime d);

    // The interval start, then the wrapped action's start on the target.
    void startWithTarget(VXObject* target) override;
    // The wrapped action's stop, then the base stop.
    void stop() override;
    void update(vxTime t) override;
    // Same class around a copy of the wrapped action, with the same rate
    // and duration.
    VXObject* copy() override;
    // Same class around the wrapped action's reverse, with the wrapper's
    // duration (rate 1).
    VXFiniteTimeAction* reverse() override;

    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }
    VXActionInterval* other() const { return other_; }

    VXAmplitudeWrapper() = default;

protected:
    ~VXAmplitudeWrapper() override = default;
    using VXActionInterval::initWithDuration;

    // f for the progress t.
    virtual float amplitudeFactor(vxTime t) const = 0;
    // A new, uninitialised wrapper of the receiver's own class.
    virtual VXAmplitudeWrapper* makeBlank() const = 0;
    // A blank of the receiver's class initialised around `action`.
    VXAmplitudeWrapper* wrapperAround(VXActionInterval* action, vxTime d) const;

    float rate_ = 1.0f;
    VXRef<VXActionInterval> other_;
};

class VXAccelDeccelAmplitude : public VXAmplitudeWrapper {
public:
    static VXAccelDeccelAmplitude* actionWithAction(VXActionInterval* action, vxTime d);
    VXAccelDeccelAmplitude() = default;

protected:
    ~VXAccelDeccelAmplitude() override = default;
    float amplitudeFactor(vxTime t) const override;
    VXAmplitudeWrapper* makeBlank() const override { return new VXAccelDeccelAmplitude; }
};

class VXAccelAmplitude : public VXAmplitudeWrapper {
public:
    static VXAccelAmplitude* actionWithAction(VXActionInterval* action, vxTime d);
    VXAccelAmplitude() = default;

protected:
    ~VXAccelAmplitude() override = default;
    float amplitudeFactor(vxTime t) const override;
    VXAmplitudeWrapper* makeBlank() const override { return new VXAccelAmplitude; }
};

class VXDeccelAmplitude : public VXAmplitudeWrapper {
public:
    static VXDeccelAmplitude* actionWithAction(VXActionInterval* action, vxTime d);
    VXDeccelAmplitude() = default;

protected:
    ~VXDeccelAmplitude() override = default;
    float amplitudeFactor(vxTime t) const override;
    VXAmplitudeWrapper* makeBlank() const override { return new VXDeccelAmplitude; }
};

// ---------------------------------------------------------------------------
// VXStopGrid: turns the target's grid off when it is active.
class VXStopGrid : public VXActionInstant {
public:
    static VXStopGrid* action();
    void startWithTarget(VXObject* target) override;
    VXObject* copy() override;
    VXStopGrid() = default;

protected:
    ~VXStopGrid() override = default;
};

// VXReuseGrid: adds its count to the reuse count of the target's grid when
// that grid is active, so that many following grid actions continue from
// the mesh.
class VXReuseGrid : public VXActionInstant {
public:
    static VXReuseGrid* actionWithTimes(int32_t times);
    virtual bool initWithTimes(int32_t times);

    void startWithTarget(VXObject* target) override;
    // Same count.
    VXObject* copy() override;

    int32_t times() const { return t_; }

    VXReuseGrid() = default;

protected:
    ~VXReuseGrid() override = default;
    int32_t t_ = 0;
};
