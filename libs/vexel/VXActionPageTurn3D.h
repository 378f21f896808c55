// VXPageTurn3D: bends a node's image like a page being turned. The grid
// points roll around a cone whose apex lies on the line x = 0 below the
// bottom edge; points farther right roll further, and the cone narrows and
// its apex drops as the action runs, from the flat page at t = 0 to the
// page turned fully over at t = 1, where the whole page lies folded on the
// left edge.
//
// A continuous-grid effect, made with actionWithSize(grid size, duration)
// and copied, reversed and started as every grid action is. Unlike the
// other effects it takes its grid down when it has played to its end: a
// page that has been turned away leaves no grid behind.
#pragma once

#include "VXActionGrid.h"

class VXPageTurn3D : public VXGrid3DAction {
public:
    static VXPageTurn3D* actionWithSize(vxGridSize gridSize, vxTime d);

    void startWithTarget(VXObject* target) override;
    void update(vxTime t) override;
    // After an update at t = 1, turns the target's grid off; then the base
    // stop.
    void stop() override;
    VXObject* copy() override;

    VXPageTurn3D() = default;

protected:
    ~VXPageTurn3D() override = default;

    // The page was last shown turned fully over.
    bool turned_ = false;
};
