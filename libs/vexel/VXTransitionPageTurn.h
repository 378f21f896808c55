// VXTransitionPageTurn: the outgoing scene's page curls away like a page
// being turned (VXPageTurn3D), uncovering the incoming scene below; turned
// backwards, the incoming scene's page uncurls over the outgoing one.
//
//   director->replaceScene(VXTransitionPageTurn::transitionWithDuration(1.0f, next, false));
//
// The page is a grid of 16 x 12 cells on a landscape window (wider than
// high), 12 x 16 otherwise. The grid is on the scene that turns; it is
// stopped at the end, so that scene is left without an active grid.
#pragma once

#include "VXTransition.h"

class VXTransitionPageTurn : public VXTransitionScene {
public:
    static VXTransitionPageTurn* transitionWithDuration(vxTime t, VXScene* s, bool backwards);

    // Stores the direction, then the base initialisation (whose sceneOrder
    // reads it).
    virtual bool initWithDuration(vxTime t, VXScene* s, bool backwards);
    // Forwards.
    bool initWithDuration(vxTime t, VXScene* s) override;

    // The incoming scene on top when turning backwards, below otherwise.
    void sceneOrder() override;
    // Forwards the outgoing scene runs [page turn, finish, stop grid];
    // backwards the incoming scene is hidden and runs [show, the page turn
    // in reverse, finish, stop grid], so it shows from the moment its page
    // starts to uncurl.
    void onEnter() override;
    // A page turn for a grid of the size over d, in reverse time when
    // turning backwards.
    virtual VXActionInterval* actionWithSize(vxGridSize size);

    bool back() const { return back_; }

    VXTransitionPageTurn() = default;

protected:
    ~VXTransitionPageTurn() override = default;

    bool back_ = false;
};
