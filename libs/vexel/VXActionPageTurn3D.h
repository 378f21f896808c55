// VXPageTurn3D: bends a node's image like a page being turned. The grid
// points roll around a cone whose apex lies on the line x = 0 below the
// bottom edge; points farther right roll further, and the cone narrows and
// its apex drops as the action runs, from the flat page at t = 0 to the
// page turned fully over at t = 1, where the whole page lies folded on the
// left edge.
//
// A continuous-grid effect, made with actionWithSize(grid size, duration)
// and copied, reversed and started as every grid action is. As every grid
// action does, it leaves its grid up with the last curl when it ends: a page
// played to its end stays turned away (every point folded onto the left
// edge, the page drawn as nothing) until a stop-grid action takes the grid
// down. The page-turn transition appends one.
#pragma once

#include "VXActionGrid.h"

class VXPageTurn3D : public VXGrid3DAction {
public:
    static VXPageTurn3D* actionWithSize(vxGridSize gridSize, vxTime d);

    void update(vxTime t) override;
    VXObject* copy() override;

    VXPageTurn3D() = default;

protected:
    ~VXPageTurn3D() override = default;
};
