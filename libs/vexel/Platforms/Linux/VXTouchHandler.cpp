/*
 * Builds the records that the dispatcher keeps for its delegates. Each factory makes an
 * autoreleased handler through initWithDelegate(), where the subclasses first run the base step
 * that stores the delegate and then turn the delegate's reported operations into
 * enabledSelectors_. The delegate is kept as a plain VXObject and cast to its touch interface
 * whenever that is needed.
 */
#include "VXTouchHandler.h"

VXTouchHandler* VXTouchHandler::handlerWithDelegate(VXObject* delegate, int32_t priority) {
    return vxNewAutoreleased<VXTouchHandler>(
        [&](VXTouchHandler* h) { return h->initWithDelegate(delegate, priority); });
}

bool VXTouchHandler::initWithDelegate(VXObject* delegate, int32_t priority) {
    VXAssert(delegate != nullptr, "Touch delegate may not be nil");
    if (!delegate) return false;
    delegate_ = delegate;
    priority_ = priority;
    // The subclasses add their bits with OR, so the mask has to start from zero.
    enabledSelectors_ = 0;
    return true;
}

std::string VXTouchHandler::description() const {
    return vxFormat("<%s = %08X | Priority = %d | Delegate = %@>", className().c_str(), vxAddr(this), priority_,
                    delegate_.get());
}

// ---------------------------------------------------------------------------

VXStandardTouchHandler* VXStandardTouchHandler::handlerWithDelegate(VXObject* delegate, int32_t priority) {
    return vxNewAutoreleased<VXStandardTouchHandler>(
        [&](VXStandardTouchHandler* h) { return h->initWithDelegate(delegate, priority); });
}

bool VXStandardTouchHandler::initWithDelegate(VXObject* delegate, int32_t priority) {
    // The base step comes first because standardDelegate() reads the delegate_ it stores.
    if (!VXTouchHandler::initWithDelegate(delegate, priority)) return false;
    // Bits outside the four phases are masked off: a report of 21 becomes 5, began and ended. An
    // object that is no standard delegate keeps a mask of 0, so the dispatcher skips it.
    if (VXStandardTouchDelegate* d = standardDelegate())
        enabledSelectors_ |= d->standardTouchSelectors() & VXTouchSelectorAllBits;
    return true;
}

VXStandardTouchDelegate* VXStandardTouchHandler::standardDelegate() const {
    return dynamic_cast<VXStandardTouchDelegate*>(delegate_.get());
}

// ---------------------------------------------------------------------------

VXTargetedTouchHandler* VXTargetedTouchHandler::handlerWithDelegate(VXObject* delegate, int32_t priority,
                                                                    bool swallowsTouches) {
    return vxNewAutoreleased<VXTargetedTouchHandler>(
        [&](VXTargetedTouchHandler* h) { return h->initWithDelegate(delegate, priority, swallowsTouches); });
}

bool VXTargetedTouchHandler::initWithDelegate(VXObject* delegate, int32_t priority) {
    // Going through the longer form means this one also empties the claimed set and sets the began
    // bit.
    return initWithDelegate(delegate, priority, false);
}

bool VXTargetedTouchHandler::initWithDelegate(VXObject* delegate, int32_t priority, bool swallowsTouches) {
    if (!VXTouchHandler::initWithDelegate(delegate, priority)) return false;
    claimedTouches_.removeAllObjects();
    swallowsTouches_ = swallowsTouches;
    if (VXTargetedTouchDelegate* d = targetedDelegate()) {
        // vxTouchBegan is required, so every one-touch delegate has it.
        enabledSelectors_ |= VXTouchSelectorBeganBit;
        // The began bit does not depend on the report: a delegate that reports 0 ends with 1, and
        // one that reports only moved ends with 3.
        enabledSelectors_ |= d->targetedTouchSelectors() &
                             (VXTouchSelectorMovedBit | VXTouchSelectorEndedBit | VXTouchSelectorCancelledBit);
    }
    return true;
}

// Cast anew on each call, so the result follows a delegate replaced through setDelegate().
VXTargetedTouchDelegate* VXTargetedTouchHandler::targetedDelegate() const {
    return dynamic_cast<VXTargetedTouchDelegate*>(delegate_.get());
}
