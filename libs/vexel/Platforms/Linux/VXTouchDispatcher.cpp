/*
 * Takes the touches of one event through two lists of handlers kept in ascending priority. The
 * four phase entry points pass their touches to touches(), which offers each touch to the targeted
 * handlers, then hands what was not swallowed to the standard handlers. What to call in each phase
 * comes from a table that init() fills, so init() must succeed before anything else is used. While
 * touches() walks the lists locked_ is set, and registration, removal and sorting only leave
 * queued entries or flags. applyPendingChanges() carries these out once the walk is over, so list
 * indexes stay valid during it.
 */
#include "VXTouchDispatcher.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// The lock on the class: taken by sharedDispatcher() and again by the
// constructor it calls.
std::recursive_mutex& dispatcherClassLock() {
    // Built on the first call, so it is ready even if the shared dispatcher is asked for during
    // static initialisation.
    static std::recursive_mutex lock;
    return lock;
}
// A plain pointer, not a VXRef: the destructor sets it back to null, after which
// sharedDispatcher() makes a new dispatcher.
VXTouchDispatcher* g_sharedDispatcher = nullptr;

// These wrappers give the four one-touch operations one signature. vxTouchBegan returns bool and
// the others void, so pointers to the operations themselves could not share one table field.
bool callTouchBegan(VXTargetedTouchDelegate* d, VXTouch* t, const VXTouchEvent* e) { return d->vxTouchBegan(t, e); }
bool callTouchMoved(VXTargetedTouchDelegate* d, VXTouch* t, const VXTouchEvent* e) {
    d->vxTouchMoved(t, e);
    return false;
}
bool callTouchEnded(VXTargetedTouchDelegate* d, VXTouch* t, const VXTouchEvent* e) {
    d->vxTouchEnded(t, e);
    return false;
}
bool callTouchCancelled(VXTargetedTouchDelegate* d, VXTouch* t, const VXTouchEvent* e) {
    d->vxTouchCancelled(t, e);
    return false;
}

// Owned arrays of the dispatcher.
VXArray* newArray(uint32_t capacity) {
    return vxNewInitialized<VXArray>([&](VXArray* a) { return a->initWithCapacity(capacity); });
}

}  // namespace

VXTouchDispatcher* VXTouchDispatcher::sharedDispatcher() {
    std::lock_guard<std::recursive_mutex> guard(dispatcherClassLock());
    if (!g_sharedDispatcher) {
        // The pointer is stored only after the constructor and init() have run. The constructor
        // asserts that it is still null, so storing it earlier would trip that check.
        g_sharedDispatcher = vxNewInitialized<VXTouchDispatcher>([](VXTouchDispatcher* d) { return d->init(); });
    }
    return g_sharedDispatcher;
}

VXTouchDispatcher::VXTouchDispatcher() {
    std::lock_guard<std::recursive_mutex> guard(dispatcherClassLock());
    VXAssert(g_sharedDispatcher == nullptr, "Attempted to allocate a second instance of a singleton.");
}

VXTouchDispatcher::~VXTouchDispatcher() {
    // Another instance may be destroyed while the shared one lives, hence the comparison before
    // clearing.
    if (g_sharedDispatcher == this) g_sharedDispatcher = nullptr;
}

bool VXTouchDispatcher::init() {
    targetedHandlers_ = VXRef<VXArray>::adopt(newArray(8));
    standardHandlers_ = VXRef<VXArray>::adopt(newArray(4));
    handlersToAdd_ = VXRef<VXArray>::adopt(newArray(8));
    handlersToRemove_ = VXRef<VXArray>::adopt(newArray(8));
    if (!targetedHandlers_ || !standardHandlers_ || !handlersToAdd_ || !handlersToRemove_) return false;
    toRemove_ = false;
    toAdd_ = false;
    toQuit_ = false;
    locked_ = false;
    dispatchEvents_ = true;
    toRearrange_ = false;

    // The table is indexed by phase, and each entry's bit is 1 shifted by that index: VXTouchEnded
    // is 2 and its bit is 4. touches() depends on this pairing to test a handler's mask.
    handlerHelperData_[VXTouchBegan] = {&VXStandardTouchDelegate::vxTouchesBegan, &callTouchBegan,
                                        VXTouchSelectorBeganBit};
    handlerHelperData_[VXTouchMoved] = {&VXStandardTouchDelegate::vxTouchesMoved, &callTouchMoved,
                                        VXTouchSelectorMovedBit};
    handlerHelperData_[VXTouchEnded] = {&VXStandardTouchDelegate::vxTouchesEnded, &callTouchEnded,
                                        VXTouchSelectorEndedBit};
    handlerHelperData_[VXTouchCancelled] = {&VXStandardTouchDelegate::vxTouchesCancelled, &callTouchCancelled,
                                            VXTouchSelectorCancelledBit};
    return true;
}

// ---------------------------------------------------------------------------
// Registration

void VXTouchDispatcher::forceAddHandler(VXTouchHandler* handler, VXArray* array) {
    if (!handler || !array) return;
    uint32_t i = 0;
    // Counts the handlers of lower priority to get the insertion index, which is right only if the
    // list is already ascending. With priorities -1, 0, 0, 5 a new handler of 0 gets index 1,
    // ahead of both equals. The loop does not stop at the first higher priority, because the
    // duplicate check has to see the rest of the list too.
    for (VXObject* o : *array) {
        VXTouchHandler* h = static_cast<VXTouchHandler*>(o);
        if (h->priority() < handler->priority()) ++i;
        VXAssert(h->delegate() != handler->delegate(), "Delegate already added to touch dispatcher.");
        if (h->delegate() == handler->delegate()) return;
    }
    array->insertObject(handler, i);
}

void VXTouchDispatcher::addStandardDelegate(VXStandardTouchDelegate* delegate, int32_t priority) {
    // The delegate interfaces do not derive from VXObject, so this casts across to the object
    // behind them. A null delegate, or one that is no VXObject, gives null, which the handler's
    // initWithDelegate() refuses.
    VXObject* object = dynamic_cast<VXObject*>(delegate);
    // The handler is made at once even during a dispatch, so the delegate's mask is read now and
    // not when the queue is applied.
    VXTouchHandler* handler = VXStandardTouchHandler::handlerWithDelegate(object, priority);
    if (!handler) return;
    if (!locked_) {
        forceAddHandler(handler, standardHandlers_);
    } else {
        handlersToAdd_->addObject(handler);
        toAdd_ = true;
    }
}

void VXTouchDispatcher::addTargetedDelegate(VXTargetedTouchDelegate* delegate, int32_t priority,
                                            bool swallowsTouches) {
    VXObject* object = dynamic_cast<VXObject*>(delegate);
    VXTouchHandler* handler = VXTargetedTouchHandler::handlerWithDelegate(object, priority, swallowsTouches);
    if (!handler) return;
    if (!locked_) {
        forceAddHandler(handler, targetedHandlers_);
    } else {
        handlersToAdd_->addObject(handler);
        toAdd_ = true;
    }
}

void VXTouchDispatcher::forceRemoveDelegate(VXObject* delegate) {
    if (!delegate) return;
    // Held while its handlers go, in case they hold its last references.
    VXRef<VXObject> keep(delegate);
    // One delegate may be registered in both lists, so both are searched. The duplicate check in
    // forceAddHandler() allows one handler per delegate in a list, which is why the inner loop can
    // stop at the first match, before the shifted indexes matter.
    VXArray* lists[2] = {targetedHandlers_, standardHandlers_};
    for (VXArray* list : lists) {
        for (uint32_t i = 0; i < list->count(); ++i) {
            VXTouchHandler* h = static_cast<VXTouchHandler*>(list->objectAtIndex(i));
            if (h->delegate() == delegate) {
                list->removeObjectAtIndex(i);
                break;
            }
        }
    }
}

void VXTouchDispatcher::removeDelegate(VXObject* delegate) {
    if (!delegate) return;
    if (!locked_) {
        forceRemoveDelegate(delegate);
    } else {
        // Queues the delegate rather than its handler. The lookup happens when the queue is
        // applied, so a delegate that is not registered by then is passed over.
        handlersToRemove_->addObject(delegate);
        toRemove_ = true;
    }
}

void VXTouchDispatcher::forceRemoveAllDelegates() {
    standardHandlers_->removeAllObjects();
    targetedHandlers_->removeAllObjects();
}

void VXTouchDispatcher::removeAllDelegates() {
    // During a dispatch only a flag is set. It is acted on after the queued additions, so handlers
    // registered in the same dispatch are removed as well.
    if (!locked_)
        forceRemoveAllDelegates();
    else
        toQuit_ = true;
}

// ---------------------------------------------------------------------------
// Priorities

VXTouchHandler* VXTouchDispatcher::findHandler(VXObject* delegate) {
    for (VXObject* o : *targetedHandlers_) {
        VXTouchHandler* h = static_cast<VXTouchHandler*>(o);
        if (h->delegate() == delegate) return h;
    }
    for (VXObject* o : *standardHandlers_) {
        VXTouchHandler* h = static_cast<VXTouchHandler*>(o);
        if (h->delegate() == delegate) return h;
    }
    return nullptr;
}

int VXTouchDispatcher::sortByPriority(VXTouchHandler* first, VXTouchHandler* second) {
    if (first->priority() < second->priority()) return -1;
    if (first->priority() > second->priority()) return 1;
    return 0;
}

void VXTouchDispatcher::rearrangeHandlers(VXArray* array) {
    if (!array || array->count() < 2) return;
    // Sorts the array's own storage in place. The same pointers are only moved about, so no
    // reference is gained or lost.
    VXObject** items = array->data->items;
    std::stable_sort(items, items + array->count(), [](VXObject* a, VXObject* b) {
        return sortByPriority(static_cast<VXTouchHandler*>(a), static_cast<VXTouchHandler*>(b)) < 0;
    });
}

VXTouchHandler* VXTouchDispatcher::findHandlerOrQueued(VXObject* delegate) {
    if (VXTouchHandler* handler = findHandler(delegate)) return handler;
    for (VXObject* o : *handlersToAdd_) {
        VXTouchHandler* h = static_cast<VXTouchHandler*>(o);
        if (h->delegate() == delegate) return h;
    }
    return nullptr;
}

void VXTouchDispatcher::setPriority(int32_t priority, VXObject* delegate) {
    VXAssert(delegate != nullptr, "Got nil touch delegate!");
    if (!delegate) return;
    // During a dispatch a handler registered in it may be given its
    // priority before it is added.
    VXTouchHandler* handler = locked_ ? findHandlerOrQueued(delegate) : findHandler(delegate);
    VXAssert(handler != nullptr, "Delegate not found!");
    if (!handler) return;
    // For a delegate in both lists this is its targeted handler, since findHandler() looks there
    // first.
    handler->setPriority(priority);
    if (locked_) {
        // The lists are being walked: sorting them now would reorder the
        // walk. Sorted when the dispatch ends, before the queued changes.
        toRearrange_ = true;
        return;
    }
    // The search does not tell which list the handler came from, so both are sorted. The list that
    // did not change keeps its order because the sort is stable.
    rearrangeHandlers(targetedHandlers_);
    rearrangeHandlers(standardHandlers_);
}

// ---------------------------------------------------------------------------
// Dispatch

void VXTouchDispatcher::touches(const VXTouchSet& touches, const VXTouchEvent* event, VXTouchType touchType) {
    VXAssert(touchType < VXTouchMax, "Invalid idx value");
    // touchType indexes a table of VXTouchMax entries, so a larger value must not get further.
    if (touchType >= VXTouchMax) return;

    // Held for the whole dispatch: a delegate may end the last use of the
    // dispatcher elsewhere.
    VXRef<VXTouchDispatcher> keepSelf(this);

    // Cleared again however the dispatch ends (an assertion in a delegate
    // must not leave the dispatcher deferring forever).
    struct Unlock {
        bool& locked;
        ~Unlock() { locked = false; }
    } unlock{locked_};
    // unlock is declared after keepSelf and so is destroyed before it: the flag it refers to still
    // belongs to a live dispatcher.
    locked_ = true;

    const uint32_t targetedCount = targetedHandlers_->count();
    const uint32_t standardCount = standardHandlers_->count();
    // Swallowing matters to the standard handlers alone, so the copy is made only when both lists
    // have entries. Otherwise the caller's set is used as it is.
    const bool needsMutableSet = targetedCount != 0 && standardCount != 0;

    // What swallowing shrinks: a copy when both kinds are registered.
    VXTouchSet mutableTouches;
    if (needsMutableSet) mutableTouches = touches;
    const VXTouchSet& working = needsMutableSet ? mutableTouches : touches;

    const vxTouchHandlerHelperData& helper = handlerHelperData_[touchType];

    if (targetedCount != 0) {
        // The touches received, in their order (a snapshot, so the walk does
        // not depend on what the delegates do with the set).
        const std::vector<vxp::TouchPtr> received = touches.allObjects();
        for (const vxp::TouchPtr& touchPtr : received) {
            VXTouch* touch = touchPtr.get();
            for (uint32_t i = 0; i < targetedHandlers_->count(); ++i) {
                // The reference keeps the handler, and through it the delegate, alive while the
                // delegate's code runs.
                VXRef<VXTargetedTouchHandler> handler(
                    static_cast<VXTargetedTouchHandler*>(targetedHandlers_->objectAtIndex(i)));
                VXTargetedTouchDelegate* delegate = handler->targetedDelegate();
                bool claimed = false;
                if (touchType == VXTouchBegan) {
                    // The mask is not consulted here, because every targeted delegate has
                    // vxTouchBegan.
                    if (delegate) claimed = helper.touchSel(delegate, touch, event);
                    if (claimed) handler->claimedTouches().addObject(touchPtr);
                } else if (handler->claimedTouches().containsObject(touch)) {
                    // The touch counts as claimed even when the delegate lacks this phase's
                    // operation, so a swallowing handler goes on hiding it from the others.
                    claimed = true;
                    if ((handler->enabledSelectors() & helper.type) && delegate)
                        helper.touchSel(delegate, touch, event);
                    // Ended is 4 and cancelled 8, so the test is against 12: moved, which is 2,
                    // keeps the claim. The claim is dropped after the call, whether or not the
                    // delegate implements the operation.
                    if (helper.type & (VXTouchSelectorCancelledBit | VXTouchSelectorEndedBit))
                        handler->claimedTouches().removeObject(touch);
                }
                // With touches A and B and a swallowing handler that claims only A, later targeted
                // handlers are not offered A and the standard handlers receive only B. If it
                // claims both, the working set is empty and the standard pass is skipped.
                if (claimed && handler->swallowsTouches()) {
                    if (needsMutableSet) mutableTouches.removeObject(touch);
                    break;
                }
            }
        }
    }

    if (standardCount != 0 && !working.empty()) {
        for (uint32_t i = 0; i < standardHandlers_->count(); ++i) {
            VXRef<VXStandardTouchHandler> handler(
                static_cast<VXStandardTouchHandler*>(standardHandlers_->objectAtIndex(i)));
            if (!(handler->enabledSelectors() & helper.type)) continue;
            VXStandardTouchDelegate* delegate = handler->standardDelegate();
            if (delegate) (delegate->*helper.touchesSel)(working, event);
        }
    }

    // Unlocked before the changes are applied, so that registrations made by code running in
    // applyPendingChanges() take effect directly.
    locked_ = false;
    applyPendingChanges();
}

void VXTouchDispatcher::applyPendingChanges() {
    // Taken out first: applying may run code (a delegate's destruction) that
    // registers again, which then applies at once.
    VXRef<VXArray> adds = handlersToAdd_;
    VXRef<VXArray> removes = handlersToRemove_;
    handlersToAdd_ = VXRef<VXArray>::adopt(newArray(8));
    handlersToRemove_ = VXRef<VXArray>::adopt(newArray(8));
    const bool toRemove = toRemove_, toAdd = toAdd_, toRearrange = toRearrange_;
    toRemove_ = false;
    toAdd_ = false;
    toRearrange_ = false;

    // Sorting must precede the additions, since forceAddHandler() expects ascending order. If a
    // list of 0, 5 has become 9, 5, adding 7 unsorted would give 9, 7, 5; sorted first, it gives
    // 5, 7, 9.
    if (toRearrange) {
        rearrangeHandlers(targetedHandlers_);
        rearrangeHandlers(standardHandlers_);
    }
    // The removals first, then the additions: a delegate added and removed
    // in one dispatch, in either order, ends up registered.
    if (toRemove) {
        // Removing first also lets a registered delegate be removed and added again in one
        // dispatch: its old handler is gone before the duplicate check sees the new one.
        for (VXObject* delegate : *removes) forceRemoveDelegate(delegate);
    }
    if (toAdd) {
        for (VXObject* o : *adds) {
            VXTouchHandler* h = static_cast<VXTouchHandler*>(o);
            // Both kinds share one queue, so the handler's runtime type picks the list.
            if (dynamic_cast<VXTargetedTouchHandler*>(h))
                forceAddHandler(h, targetedHandlers_);
            else
                forceAddHandler(h, standardHandlers_);
        }
    }
    if (toQuit_) {
        toQuit_ = false;
        forceRemoveAllDelegates();
    }
}

void VXTouchDispatcher::touchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) {
    // dispatchEvents_ is tested only in these four entry points. A direct call of touches()
    // ignores it, and switching it off inside a delegate does not stop the walk under way.
    if (dispatchEvents_) this->touches(touches, event, VXTouchBegan);
}
void VXTouchDispatcher::touchesMoved(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (dispatchEvents_) this->touches(touches, event, VXTouchMoved);
}
void VXTouchDispatcher::touchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (dispatchEvents_) this->touches(touches, event, VXTouchEnded);
}
void VXTouchDispatcher::touchesCancelled(const VXTouchSet& touches, const VXTouchEvent* event) {
    if (dispatchEvents_) this->touches(touches, event, VXTouchCancelled);
}
