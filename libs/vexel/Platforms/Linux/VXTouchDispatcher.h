// VXTouchDispatcher: routes the view's touches to the objects registered for
// them. It is the view's touch delegate; the director installs it.
//
// One-touch (targeted) handlers come first, then multi-touch (standard)
// handlers, each list in ascending priority, the newest of equal priority
// first. Changes made while a dispatch is under way (from inside a delegate's
// operation) are queued and applied when the dispatch ends: the removals
// first, then the additions, then a removal of everything. So a delegate
// registered and removed in one dispatch ends up registered.
#pragma once

#include <cstdint>

#include "EAGLTouchDelegate.h"
#include "Support/vxArray.h"
#include "Support/vxObject.h"
#include "VXTouchDelegateProtocol.h"
#include "VXTouchHandler.h"

// Per touch phase: the multi-touch operation, the one-touch operation and the
// phase's mask bit.
typedef void (VXStandardTouchDelegate::*VXStandardTouchSel)(const VXTouchSet& touches, const VXTouchEvent* event);
// Calls one one-touch operation; answers the delegate's claim for the began
// phase, false for the others.
typedef bool (*VXTargetedTouchSel)(VXTargetedTouchDelegate* delegate, VXTouch* touch, const VXTouchEvent* event);
struct vxTouchHandlerHelperData {
    VXStandardTouchSel touchesSel = nullptr;
    VXTargetedTouchSel touchSel = nullptr;
    int32_t type = 0;
};

class VXTouchDispatcher : public VXObject, public EAGLTouchDelegate {
public:
    // The shared dispatcher, made on first use under a lock on the class.
    static VXTouchDispatcher* sharedDispatcher();

    // Under the same lock: fails "Attempted to allocate a second instance of
    // a singleton." while the shared dispatcher exists.
    VXTouchDispatcher();
    // Empty lists, dispatching on, the phase table filled.
    virtual bool init();

    // ---- Registration (queued while a dispatch is under way).
    void addStandardDelegate(VXStandardTouchDelegate* delegate, int32_t priority);
    void addTargetedDelegate(VXTargetedTouchDelegate* delegate, int32_t priority, bool swallowsTouches);
    // Null: nothing. Not registered: nothing.
    void removeDelegate(VXObject* delegate);
    // Every delegate; from inside a dispatch, once it ends (after the other
    // queued changes).
    void removeAllDelegates();
    // A null delegate fails "Got nil touch delegate!", an unregistered one
    // "Delegate not found!". Both lists are sorted again. From inside a
    // dispatch the handler (or one queued there) takes the priority at once
    // and the lists being walked are sorted when the dispatch ends, before
    // the queued changes.
    void setPriority(int32_t priority, VXObject* delegate);

    bool dispatchEvents() const { return dispatchEvents_; }
    void setDispatchEvents(bool dispatchEvents) { dispatchEvents_ = dispatchEvents; }

    // ---- From the view: dispatched when dispatching is on, dropped
    // otherwise.
    void touchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) override;
    void touchesMoved(const VXTouchSet& touches, const VXTouchEvent* event) override;
    void touchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;
    void touchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event) override;

    // The dispatch of one phase. A type above VXTouchCancelled fails
    // "Invalid idx value".
    void touches(const VXTouchSet& touches, const VXTouchEvent* event, VXTouchType touchType);

    // ---- The immediate forms.
    // Inserts in ascending priority, before the handlers of equal priority.
    // A second handler of the same delegate in the list fails "Delegate
    // already added to touch dispatcher.".
    void forceAddHandler(VXTouchHandler* handler, VXArray* array);
    // The delegate's first targeted handler, then its first standard one.
    void forceRemoveDelegate(VXObject* delegate);
    // The standard list, then the targeted list.
    void forceRemoveAllDelegates();
    // The first handler of the delegate in the targeted list, else in the
    // standard list, else null.
    VXTouchHandler* findHandler(VXObject* delegate);
    // Sorts by sortByPriority (stable: equal priorities keep their order).
    void rearrangeHandlers(VXArray* array);
    // -1 when the first priority is lower, 1 when it is higher, 0 when equal.
    static int sortByPriority(VXTouchHandler* first, VXTouchHandler* second);

    // ---- State, for inspection.
    VXArray* targetedHandlers() const { return targetedHandlers_.get(); }
    VXArray* standardHandlers() const { return standardHandlers_.get(); }
    bool isLocked() const { return locked_; }
    const vxTouchHandlerHelperData& handlerHelperData(VXTouchType type) const { return handlerHelperData_[type]; }

protected:
    ~VXTouchDispatcher() override;

private:
    void applyPendingChanges();
    // findHandler, then the handlers queued for adding.
    VXTouchHandler* findHandlerOrQueued(VXObject* delegate);

    VXRef<VXArray> targetedHandlers_;
    VXRef<VXArray> standardHandlers_;
    bool locked_ = false;
    bool toAdd_ = false;
    bool toRemove_ = false;
    // Handlers registered during a dispatch, in order.
    VXRef<VXArray> handlersToAdd_;
    // Delegates removed during a dispatch, in order.
    VXRef<VXArray> handlersToRemove_;
    bool toQuit_ = false;
    bool dispatchEvents_ = true;
    vxTouchHandlerHelperData handlerHelperData_[VXTouchMax];
    // A priority changed during a dispatch: the lists are sorted when it
    // ends.
    bool toRearrange_ = false;
};
