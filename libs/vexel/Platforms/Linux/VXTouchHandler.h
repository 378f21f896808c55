// The touch dispatcher's record of one registration: the delegate (held, so a
// registered object lives until it is removed), its priority and the mask of
// operations it implements.
#pragma once

#include <cstdint>

#include "Support/vxObject.h"
#include "VXTouchDelegateProtocol.h"

class VXTouchHandler : public VXObject {
public:
    // Autoreleased. A null delegate fails "Touch delegate may not be nil".
    static VXTouchHandler* handlerWithDelegate(VXObject* delegate, int32_t priority);
    // Stores and retains the delegate, stores the priority; no operations
    // enabled.
    virtual bool initWithDelegate(VXObject* delegate, int32_t priority);

    VXObject* delegate() const { return delegate_.get(); }
    // Retains the new delegate, releases the old one.
    void setDelegate(VXObject* delegate) { delegate_ = delegate; }
    int32_t priority() const { return priority_; }
    void setPriority(int32_t priority) { priority_ = priority; }
    VXTouchSelectorMask enabledSelectors() const { return enabledSelectors_; }
    void setEnabledSelectors(VXTouchSelectorMask selectors) { enabledSelectors_ = selectors; }

    std::string description() const override;

protected:
    ~VXTouchHandler() override = default;

    VXRef<VXObject> delegate_;
    int32_t priority_ = 0;
    VXTouchSelectorMask enabledSelectors_ = 0;
};

// A multi-touch registration.
class VXStandardTouchHandler : public VXTouchHandler {
public:
    static VXStandardTouchHandler* handlerWithDelegate(VXObject* delegate, int32_t priority);
    // The base initialisation, then the bits of the vxTouches... operations
    // the delegate reports (none when it is no VXStandardTouchDelegate).
    bool initWithDelegate(VXObject* delegate, int32_t priority) override;

    // The delegate as a multi-touch delegate, or null.
    VXStandardTouchDelegate* standardDelegate() const;
};

// A one-touch registration, with the touches it claimed and whether it
// swallows them.
class VXTargetedTouchHandler : public VXTouchHandler {
public:
    static VXTargetedTouchHandler* handlerWithDelegate(VXObject* delegate, int32_t priority, bool swallowsTouches);
    // The base initialisation, an empty claimed set, the swallow flag, then
    // the began bit and the bits of the optional vxTouch... operations the
    // delegate reports.
    virtual bool initWithDelegate(VXObject* delegate, int32_t priority, bool swallowsTouches);
    // As above, not swallowing.
    bool initWithDelegate(VXObject* delegate, int32_t priority) override;

    // The delegate as a one-touch delegate, or null.
    VXTargetedTouchDelegate* targetedDelegate() const;

    bool swallowsTouches() const { return swallowsTouches_; }
    void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
    // The touches claimed at their beginning and not yet ended or cancelled.
    VXTouchSet& claimedTouches() { return claimedTouches_; }
    const VXTouchSet& claimedTouches() const { return claimedTouches_; }

protected:
    ~VXTargetedTouchHandler() override = default;

    bool swallowsTouches_ = false;
    VXTouchSet claimedTouches_;
};
