// VXScene: the root of what the director draws, a node that covers the
// window. Its anchor point is the centre and it does not place itself by its
// anchor.
#pragma once

#include "VXNode.h"

class VXScene : public VXNode {
public:
    // A new autoreleased scene made with init().
    static VXScene* node();

    // The node's defaults, then: no relative anchor point, anchor (0.5, 0.5)
    // and the content size of the window (the director's winSize, points).
    bool init() override;
};
