// The radial wipes: a snapshot of the outgoing scene, taken when the
// transition enters, is wiped away around the window's centre from 12
// o'clock by a progress timer (VXProgressTimer) running from 100 to 0
// percent, uncovering the live incoming scene drawn below.
// VXTransitionRadialCCW sweeps counter-clockwise, VXTransitionRadialCW
// clockwise: half-way the counter-clockwise wipe still shows the snapshot's
// left half, the clockwise one its right half.
#pragma once

#include <cstdint>

#include "VXTransition.h"

// The tag of the progress timer a radial wipe adds to itself.
constexpr int32_t kSceneRadialTimer = 0xC001;

class VXTransitionRadialCCW : public VXTransitionScene {
public:
    static VXTransitionRadialCCW* transitionWithDuration(vxTime t, VXScene* s);

    // The incoming scene below.
    void sceneOrder() override;
    // The progress timer's type: VXProgressRadialCCW.
    virtual int32_t radialType();
    // The base onEnter; a window-sized render texture cleared to opaque
    // black takes the outgoing scene; hideOutShowIn; a progress timer on
    // its texture (flipped in y, so upright) of radialType() at 100
    // percent, centred, runs [100 to 0 over d, finish] and goes in at z 2
    // with tag kSceneRadialTimer. The render texture itself is let go.
    void onEnter() override;
    // The timer removed without cleanup, then the base onExit.
    void onExit() override;

    VXTransitionRadialCCW() = default;

protected:
    ~VXTransitionRadialCCW() override = default;
};

class VXTransitionRadialCW : public VXTransitionRadialCCW {
public:
    static VXTransitionRadialCW* transitionWithDuration(vxTime t, VXScene* s);
    // VXProgressRadialCW.
    int32_t radialType() override;
    VXTransitionRadialCW() = default;

protected:
    ~VXTransitionRadialCW() override = default;
};
