// Shared pieces of the tiled-grid tests: the grid tests' canvas of four
// quadrants on a 480 x 320 window, started by hand (no action manager) or
// run through the director's frames, and the checks of tiles.
#pragma once

#include <cstdlib>
#include <vector>

#include "gridFixture.h"
#include "VXActionTiledGrid.h"

namespace tiledtest {

using gridtest::sameVertex;

inline bool sameQuad(const vxQuad3& a, const vxQuad3& b) {
    return sameVertex(a.bl, b.bl) && sameVertex(a.br, b.br) && sameVertex(a.tl, b.tl) && sameVertex(a.tr, b.tr);
}
inline bool isOff(const vxQuad3& q) { return sameQuad(q, vxQuad3{}); }

// The quad moved by (dx, dy).
inline vxQuad3 moved(vxQuad3 q, float dx, float dy) {
    for (vxVertex3F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->x += dx;
        v->y += dy;
    }
    return q;
}

// The order a seeded shuffle of `count` numbers gives, replayed from the C
// generator as it stands (reseed it first for a seed).
inline std::vector<int32_t> replayedOrder(uint32_t count) {
    std::vector<int32_t> order(count);
    for (uint32_t k = 0; k < count; k++) order[k] = static_cast<int32_t>(k);
    for (uint32_t n = count; n > 0; n--) std::swap(order[n - 1], order[static_cast<uint32_t>(rand()) % n]);
    return order;
}

class TiledGridFixture : public gridtest::GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        if (HasFatalFailure()) return;
        runCanvas();
    }
    VXTiledGrid3D* tiled() const { return canvas ? dynamic_cast<VXTiledGrid3D*>(canvas->grid()) : nullptr; }
    // Starts the action on the canvas by hand and applies one update.
    VXTiledGrid3D* startAndUpdate(VXActionInterval* action, float t) {
        action->startWithTarget(canvas);
        action->update(t);
        return tiled();
    }
    // Runs the action on the canvas through the director: one frame starts
    // it at t = 0, each further frame adds 1/16 s.
    void runFor(VXAction* action, int framesAfterStart) {
        canvas->runAction(action);
        frames(1 + framesAfterStart);
    }
};

}  // namespace tiledtest
