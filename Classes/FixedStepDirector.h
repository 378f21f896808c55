// FixedStepDirector: the display-link director with a time step of exactly
// 1/60 s every frame (0 where the director asks for a zero step, after a
// resume), whatever the clock says, so that a run driven frame by frame (the
// program's --fixed-step, the game's tests) plays the same way every time.
//
// Made the shared director before the launch asks for one; the launch's
// request for the display-link kind then keeps it.
#pragma once

#include "VXDirectorIOS.h"

class FixedStepDirector : public VXDirectorDisplayLink {
public:
    static constexpr float kStep = 1 / 60.0f;

    // The shared director, made as a fixed-step one when none exists yet.
    static VXDirectorIOS* sharedDirector();

    void calculateDeltaTime() override;
};
