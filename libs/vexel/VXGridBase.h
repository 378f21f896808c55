// What a node needs of a grid effect's grid. A node holds its grid with a
// reference, asks it whether it is active, and lets it capture the drawing of
// the node's subtree (beforeDraw) and show it warped (afterDraw). Grid effects
// make grids and set them on their target node.
#pragma once

#include "Support/VXObject.h"

class VXNode;

class VXGridBase : public VXObject {
public:
    // The grid's active flag. The node's visit asks it before and after
    // drawing its subtree; its transform asks it to decide whether to apply
    // its own camera (an active grid applies the camera in afterDraw).
    virtual bool active() = 0;
    // Switches to the 2D projection and starts capturing everything drawn
    // into the grid's texture. Called by visit right after pushing the
    // model-view matrix, before the ancestors' transforms and the drawing.
    virtual void beforeDraw() = 0;
    // Ends the capture, restores the projection, applies the target's camera
    // when it is dirty, and draws the warped image of the captured texture.
    // Called by visit after the drawing, before popping the matrix.
    virtual void afterDraw(VXNode* target) = 0;

protected:
    ~VXGridBase() override = default;
};
