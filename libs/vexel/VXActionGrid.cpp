/*
 * Runs timed effects that bend a node's picture through a mesh attached to that node. Starting a
 * grid action either attaches and activates a fresh grid or, when the current grid has a positive
 * reuse count, carries on with that one. The vertex and tile accessors then look the grid up
 * through the target on each call and check size and position before touching it. The amplitude
 * wrappers drive an inner action and set its amplitude rate before each update. Two instant
 * actions act on the active grid: one switches it off, the other raises its reuse count, so the
 * latter has to run before the grid action that is meant to carry on with it.
 */
#include "VXActionGrid.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "VXNode.h"

using vxgriddetail::copyMade;
using vxgriddetail::sameSize;

// ---------------------------------------------------------------------------
// VXGridAction

VXGridAction* VXGridAction::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXGridAction>([&](VXGridAction* a) { return a->initWithSize(gridSize, d); });
}

bool VXGridAction::initWithSize(vxGridSize gridSize, vxTime d) {
    // Not the virtual initWithDuration: effects made from a duration alone
    // (the flips) override it to come here.
    if (!VXActionInterval::initWithDuration(d)) return false;
    gridSize_ = gridSize;
    return true;
}

// Carries over the size and duration alone, so a subclass with further settings needs its own
// copy().
VXObject* VXGridAction::copy() {
    return copyMade(this, [&](VXGridAction* a) { return a->initWithSize(gridSize_, duration_); });
}

VXNode* VXGridAction::targetNode() const { return dynamic_cast<VXNode*>(target_); }

// The base start comes first because targetNode() reads target_. A target that is not a VXNode
// leaves the action started but without a grid.
void VXGridAction::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    VXNode* node = targetNode();
    if (!node) return;

    // Made even when the current grid ends up being reused; the reference then drops it on return.
    VXRef<VXGridBase> newGrid = grid();
    VXGridBase* current = node->grid();

    // Reuse demands an active grid of the same size and of the kind this action works on, since
    // later vertex or tile access relies on both. A mismatch raises instead of falling back to the
    // new grid.
    if (current && current->reuseGrid() > 0) {
        if (current->active() && sameSize(current->gridSize(), gridSize_) && isGridOfKind(current)) {
            current->reuse();
        } else {
            vxRaise("GridBase", "Cannot reuse grid");
        }
        return;
    }

    // The old grid is switched off while the node still holds it; the new one is attached before
    // it is switched on.
    if (current && current->active()) current->setActive(false);
    node->setGrid(newGrid);
    if (newGrid) newGrid->setActive(true);
}

VXGridBase* VXGridAction::grid() { vxRaise("GridBase", "Abstract class needs implementation"); }

// False here, so reuse fails for any class that does not override this. An override has to accept
// the same kind of grid that its grid() makes.
bool VXGridAction::isGridOfKind(VXGridBase* grid) const {
    (void)grid;
    return false;
}

VXFiniteTimeAction* VXGridAction::reverse() { return VXReverseTime::actionWithAction(this); }

// Draws from -range up to range - 1: a range of 5 gives rand() % 10 - 5, so -5 to 4. The range
// must have passed acceptsRange() first.
float VXGridAction::randomOffset(int32_t range) { return static_cast<float>(rand() % (2 * range) - range); }

bool VXGridAction::acceptsRange(int32_t range) const {
    // The draw is taken modulo twice the range: below 1 that divides by zero, past INT32_MAX / 2 the double overflows.
    if (range >= 1 && range <= INT32_MAX / 2) return true;
    vxLog("vexel: %@: range %d is not between 1 and %d", className(), range, INT32_MAX / 2);
    return false;
}

// ---------------------------------------------------------------------------
// VXGrid3DAction

VXGrid3DAction* VXGrid3DAction::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXGrid3DAction>([&](VXGrid3DAction* a) { return a->initWithSize(gridSize, d); });
}

VXGridBase* VXGrid3DAction::grid() { return VXGrid3D::gridWithSize(gridSize_); }

VXObject* VXGrid3DAction::copy() {
    return copyMade(this, [&](VXGrid3DAction* a) { return a->initWithSize(gridSize_, duration_); });
}

bool VXGrid3DAction::isGridOfKind(VXGridBase* grid) const { return dynamic_cast<VXGrid3D*>(grid) != nullptr; }

// Looked up on each call, not cached, because another action may have replaced the node's grid
// since the start. The size must match too, as holdsPoint() checks against gridSize_ and not
// against the grid's own size.
VXGrid3D* VXGrid3DAction::targetGrid() const {
    VXNode* node = targetNode();
    auto* grid = node ? dynamic_cast<VXGrid3D*>(node->grid()) : nullptr;
    return grid && sameSize(grid->gridSize(), gridSize_) ? grid : nullptr;
}

// The upper bounds are inclusive because vertices are the corners of the cells: a 4x3 grid has 5x4
// of them, so (4, 3) is valid.
bool VXGrid3DAction::holdsPoint(vxGridSize pos) const {
    return pos.x >= 0 && pos.y >= 0 && pos.x <= gridSize_.x && pos.y <= gridSize_.y;
}

// With no matching grid, or a position outside it, the result is an all-zero vertex, which a
// caller can't tell from a real vertex at the origin.
vxVertex3F VXGrid3DAction::vertex(vxGridSize pos) const {
    VXGrid3D* g = targetGrid();
    return g && holdsPoint(pos) ? g->vertex(pos) : vxVertex3F{};
}

vxVertex3F VXGrid3DAction::originalVertex(vxGridSize pos) const {
    VXGrid3D* g = targetGrid();
    return g && holdsPoint(pos) ? g->originalVertex(pos) : vxVertex3F{};
}

void VXGrid3DAction::setVertex(vxGridSize pos, vxVertex3F vertex) {
    if (VXGrid3D* g = targetGrid(); g && holdsPoint(pos)) g->setVertex(pos, vertex);
}

// ---------------------------------------------------------------------------
// VXTiledGrid3DAction

VXTiledGrid3DAction* VXTiledGrid3DAction::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXTiledGrid3DAction>([&](VXTiledGrid3DAction* a) { return a->initWithSize(gridSize, d); });
}

// Checks the size before any state is set, so an action with a size VXTiledGrid3D can't hold is
// never initialised.
bool VXTiledGrid3DAction::initWithSize(vxGridSize gridSize, vxTime d) {
    if (!VXTiledGrid3D::holdsGridSize(gridSize)) {
        vxLog("vexel: %@: can't make a grid of %dx%d", className(), gridSize.x, gridSize.y);
        return false;
    }
    return VXGridAction::initWithSize(gridSize, d);
}

VXGridBase* VXTiledGrid3DAction::grid() { return VXTiledGrid3D::gridWithSize(gridSize_); }

VXObject* VXTiledGrid3DAction::copy() {
    return copyMade(this, [&](VXTiledGrid3DAction* a) { return a->initWithSize(gridSize_, duration_); });
}

bool VXTiledGrid3DAction::isGridOfKind(VXGridBase* grid) const {
    return dynamic_cast<VXTiledGrid3D*>(grid) != nullptr;
}

VXTiledGrid3D* VXTiledGrid3DAction::targetGrid() const {
    VXNode* node = targetNode();
    auto* grid = node ? dynamic_cast<VXTiledGrid3D*>(node->grid()) : nullptr;
    return grid && sameSize(grid->gridSize(), gridSize_) ? grid : nullptr;
}

// Unlike vertices, tiles stop one short of the size: in a 4x3 grid the last tile is (3, 2).
bool VXTiledGrid3DAction::holdsTile(vxGridSize pos) const {
    return pos.x >= 0 && pos.y >= 0 && pos.x < gridSize_.x && pos.y < gridSize_.y;
}

vxQuad3 VXTiledGrid3DAction::tile(vxGridSize pos) const {
    VXTiledGrid3D* g = targetGrid();
    return g && holdsTile(pos) ? g->tile(pos) : vxQuad3{};
}

vxQuad3 VXTiledGrid3DAction::originalTile(vxGridSize pos) const {
    VXTiledGrid3D* g = targetGrid();
    return g && holdsTile(pos) ? g->originalTile(pos) : vxQuad3{};
}

// A write with no matching grid or outside it is dropped silently.
void VXTiledGrid3DAction::setTile(vxGridSize pos, vxQuad3 coords) {
    if (VXTiledGrid3D* g = targetGrid(); g && holdsTile(pos)) g->setTile(pos, coords);
}

// Shuffles in place from the end: for 3 entries, index 2 swaps with one of 0 to 2, then index 1
// with one of 0 to 1, then index 0 with itself. That last pass still uses up a rand() call.
void VXTiledGrid3DAction::shuffle(int32_t* array, uint32_t count) {
    if (!array) return;
    // Counted down without going below 0: an empty range draws nothing.
    for (uint32_t n = count; n > 0; n--) {
        const uint32_t i = n - 1;
        const uint32_t j = static_cast<uint32_t>(rand()) % n;
        std::swap(array[i], array[j]);
    }
}

// ---------------------------------------------------------------------------
// The amplitude wrappers

bool VXAmplitudeWrapper::initWithAction(VXActionInterval* action, vxTime d) {
    // Also what makes copy() and reverse() fail cleanly when the inner action yields no copy or no
    // interval reverse.
    if (!action) return false;
    if (!initWithDuration(d)) return false;
    other_ = action;
    rate_ = 1.0f;
    return true;
}

VXAmplitudeWrapper* VXAmplitudeWrapper::wrapperAround(VXActionInterval* action, vxTime d) const {
    return vxInitOrRelease(makeBlank(), [&](VXAmplitudeWrapper* w) { return w->initWithAction(action, d); });
}

void VXAmplitudeWrapper::startWithTarget(VXObject* target) {
    VXActionInterval::startWithTarget(target);
    if (other_) other_->startWithTarget(target);
}

void VXAmplitudeWrapper::stop() {
    if (other_) other_->stop();
    VXActionInterval::stop();
}

// The rate is set first so that the inner update of this frame already uses it. The inner action
// receives t unchanged, so it is spread over the wrapper's duration, whatever its own is. With
// rate_ 2, a factor of 0.5 becomes 0.25.
void VXAmplitudeWrapper::update(vxTime t) {
    if (!other_) return;
    other_->setAmplitudeRate(powf(amplitudeFactor(t), rate_));
    other_->update(t);
}

VXObject* VXAmplitudeWrapper::copy() {
    // Adopts the new copy's reference, which is released at the end of this method; the wrapper
    // holds its own through other_. The caller owns the returned wrapper, while reverse() returns
    // an autoreleased one.
    VXRef<VXActionInterval> inner = VXRef<VXActionInterval>::adopt(vxactiondetail::copyOf(other_.get()));
    VXAmplitudeWrapper* c = wrapperAround(inner, duration_);
    if (c) c->rate_ = rate_;
    return c;
}

VXFiniteTimeAction* VXAmplitudeWrapper::reverse() {
    auto* inner = other_ ? dynamic_cast<VXActionInterval*>(other_->reverse()) : nullptr;
    VXAmplitudeWrapper* r = wrapperAround(inner, duration_);
    if (r) r->autorelease();
    return r;
}

VXAccelDeccelAmplitude* VXAccelDeccelAmplitude::actionWithAction(VXActionInterval* action, vxTime d) {
    return vxNewAutoreleased<VXAccelDeccelAmplitude>(
        [&](VXAccelDeccelAmplitude* a) { return a->initWithAction(action, d); });
}

// Rises to 1 at the midpoint and falls back: t = 0.25 gives 0.5, and t = 0.75 gives f = 1.5, hence
// 0.5 again.
float VXAccelDeccelAmplitude::amplitudeFactor(vxTime t) const {
    float f = t * 2;
    return f > 1 ? 1.0f - (f - 1.0f) : f;
}

VXAccelAmplitude* VXAccelAmplitude::actionWithAction(VXActionInterval* action, vxTime d) {
    return vxNewAutoreleased<VXAccelAmplitude>([&](VXAccelAmplitude* a) { return a->initWithAction(action, d); });
}

float VXAccelAmplitude::amplitudeFactor(vxTime t) const { return t; }

VXDeccelAmplitude* VXDeccelAmplitude::actionWithAction(VXActionInterval* action, vxTime d) {
    return vxNewAutoreleased<VXDeccelAmplitude>([&](VXDeccelAmplitude* a) { return a->initWithAction(action, d); });
}

float VXDeccelAmplitude::amplitudeFactor(vxTime t) const { return 1.0f - t; }

// ---------------------------------------------------------------------------
// VXStopGrid, VXReuseGrid

VXStopGrid* VXStopGrid::action() {
    return vxNewAutoreleased<VXStopGrid>([](VXStopGrid* a) { return a->init(); });
}

void VXStopGrid::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    VXNode* node = dynamic_cast<VXNode*>(target);
    VXGridBase* grid = node ? node->grid() : nullptr;
    // The grid stays attached to the node, merely inactive.
    if (grid && grid->active()) grid->setActive(false);
}

VXObject* VXStopGrid::copy() {
    return copyMade(this, [](VXStopGrid* a) { return a->init(); });
}

VXReuseGrid* VXReuseGrid::actionWithTimes(int32_t times) {
    return vxNewAutoreleased<VXReuseGrid>([times](VXReuseGrid* a) { return a->initWithTimes(times); });
}

bool VXReuseGrid::initWithTimes(int32_t times) {
    if (!VXActionInstant::init()) return false;
    t_ = times;
    return true;
}

void VXReuseGrid::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    VXNode* node = dynamic_cast<VXNode*>(target);
    VXGridBase* grid = node ? node->grid() : nullptr;
    // Adds to the count instead of replacing it, so requests pile up: 2 on top of 1 makes 3.
    // Without an active grid the request is lost.
    if (grid && grid->active()) grid->setReuseGrid(grid->reuseGrid() + t_);
}

VXObject* VXReuseGrid::copy() {
    return copyMade(this, [this](VXReuseGrid* a) { return a->initWithTimes(t_); });
}
