// The two ways of receiving touches from the touch dispatcher.
//
// A standard (multi-touch) delegate receives the whole set of touches of each
// event, less what one-touch delegates swallowed. A targeted (one-touch)
// delegate is offered each touch alone when it begins, claims it or not, and
// then hears only of the touches it claimed.
//
// Every operation but vxTouchBegan is optional. A delegate says which of them
// it implements with a mask of VXTouchSelectorMask bits; the dispatcher reads
// the mask once, when the delegate is registered, and calls only those
// operations.
#pragma once

#include <cstdint>

#include "EAGLTouchDelegate.h"

// The index of a touch phase.
typedef uint32_t VXTouchType;
enum : uint32_t {
    VXTouchBegan = 0,
    VXTouchMoved = 1,
    VXTouchEnded = 2,
    VXTouchCancelled = 3,
    VXTouchMax = 4,
};

// Which operations a delegate implements, one bit per phase.
typedef int32_t VXTouchSelectorMask;
enum : int32_t {
    VXTouchSelectorBeganBit = 1 << 0,
    VXTouchSelectorMovedBit = 1 << 1,
    VXTouchSelectorEndedBit = 1 << 2,
    VXTouchSelectorCancelledBit = 1 << 3,
    VXTouchSelectorAllBits = VXTouchSelectorBeganBit | VXTouchSelectorMovedBit | VXTouchSelectorEndedBit |
                             VXTouchSelectorCancelledBit,
};

// Multi-touch: every operation is optional.
class VXStandardTouchDelegate {
public:
    virtual ~VXStandardTouchDelegate() = default;

    // The operations below that this delegate implements. Read once, when
    // the delegate is registered. None by default.
    virtual VXTouchSelectorMask standardTouchSelectors() { return 0; }

    virtual void vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void vxTouchesMoved(const VXTouchSet& touches, const VXTouchEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
        (void)touches;
        (void)event;
    }
    virtual void vxTouchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event) {
        (void)touches;
        (void)event;
    }
};

// One touch at a time: vxTouchBegan is required and answers whether the
// delegate claims the touch; the other three are optional.
class VXTargetedTouchDelegate {
public:
    virtual ~VXTargetedTouchDelegate() = default;

    // The optional operations (moved, ended, cancelled bits) this delegate
    // implements. Read once, when the delegate is registered; the began bit
    // is always set, since vxTouchBegan is required. None by default.
    virtual VXTouchSelectorMask targetedTouchSelectors() { return 0; }

    virtual bool vxTouchBegan(VXTouch* touch, const VXTouchEvent* event) = 0;
    virtual void vxTouchMoved(VXTouch* touch, const VXTouchEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void vxTouchEnded(VXTouch* touch, const VXTouchEvent* event) {
        (void)touch;
        (void)event;
    }
    virtual void vxTouchCancelled(VXTouch* touch, const VXTouchEvent* event) {
        (void)touch;
        (void)event;
    }
};
