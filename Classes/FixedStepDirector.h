// FixedStepDirector: the display-link director with a time step of exactly
// 1/60 s every frame (0 where the director asks for a zero step, after a
// resume), whatever the clock says, so that a run driven frame by frame (the
// program's --fixed-step, the game's tests) plays the same way every time.
//
// Made the shared director before the launch asks for one; the launch's
// request for the display-link kind then keeps it.
#pragma once

#include "Platforms/Linux/VXDirectorIOS.h"
#include "vxClock.h"

class FixedStepDirector : public VXDirectorDisplayLink {
public:
    static constexpr float kStep = vxp::kFrameSecondsFloat;

    // The shared director, made as a fixed-step one when none exists yet.
    static VXDirectorIOS* sharedDirector();

    void calculateDeltaTime() override;

    // The next frame's step only (tests of catching up after a slow frame);
    // a step above 0.2 s counts as 1/60 s, as ever.
    static void setNextStep(float seconds);

    // One frame of a run driven frame by frame (the run loop in manual
    // mode): a loading screen waiting for its worker first gets the report,
    // waited for in real time within the budget, then the clock moves to the
    // next frame and the run loop makes a pass. The report thus comes at the
    // same frame every run.
    static void advanceFrame();
    // Whether advanceFrame keeps to the real clock too, a frame at most every
    // 1/60 s of it (a run shown in a window, which would otherwise race), or
    // lets frames follow back to back (headless: off, as at start). The
    // pacing is here, with the run driven frame by frame, and not in the run
    // loop: its manual mode is the tests' clock and never waits on the real
    // one.
    static void setPaced(bool paced);
    // The real time all frames together may spend waiting (10 s at start);
    // the budget starts again when set.
    static void setWaitBudget(double seconds);
};
