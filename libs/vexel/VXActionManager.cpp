/*
 * Keeps one record per target in a uthash table keyed by the target's address, and walks that
 * table in update() to step the actions and to stop and drop those that are done. addAction()
 * makes a record with a target's first action, and the record goes when its list runs empty.
 * Stepped code may call back into these methods, so a removal that hits the action or record in
 * use is partly put off: the action gets an extra retain and a flag, the record just a flag, and
 * update() settles both once the call has returned. Outside update(), currentTarget is null.
 */
#include "VXActionManager.h"

#include <cstdlib>

#include "VXAction.h"
#include "VXScheduler.h"
#include "Support/vxArrayRecord.h"

// The hash library reports an allocation failure through the engine's
// assertion; it cannot go on after one.
#define uthash_fatal(msg)                  \
    do {                                   \
        VXAssert(false, "%@", (msg));      \
        std::abort();                      \
    } while (0)
#include <uthash.h>

// The record of one target: its actions in the order they were added, and
// the state of its turn during update().
struct VXActionManager::_hashElement {
    vxArray* actions;
    VXObject* target;  // retained; the hash key
    // Place of the action being stepped; removeActionAtIndex() lowers it when the list shifts.
    // update() starts it from 0, so its value between frames has no meaning.
    uint32_t actionIndex;
    // Set while an action is stepped, asked or stopped; null between frames.
    VXAction* currentAction;
    // Tells update() that the current action was removed while in use and that one extra retain is
    // waiting to be released.
    bool currentActionSalvaged;
    bool paused;
    // uthash's links; hh.next follows the order in which the targets were added.
    UT_hash_handle hh;
};

namespace {
VXActionManager* sharedManager_ = nullptr;
}

// ---------------------------------------------------------------------------
// The shared instance

VXActionManager* VXActionManager::sharedManager() {
    if (!sharedManager_) {
        // Shared while it initialises; a refusal (or a throw) releases it,
        // and its destructor clears the shared instance again.
        sharedManager_ = new VXActionManager;
        sharedManager_ = vxInitOrRelease(sharedManager_, [](VXActionManager* m) { return m->init(); });
    }
    return sharedManager_;
}

void VXActionManager::purgeSharedManager() {
    if (!sharedManager_) return;
    VXActionManager* m = sharedManager_;
    VXScheduler::sharedScheduler()->unscheduleUpdateForTarget(m);
    // Forgotten before the release, so code run by the destruction finds no shared instance rather
    // than a dying one.
    sharedManager_ = nullptr;
    m->release();
}

VXActionManager::VXActionManager() {
    // The constructor runs before sharedManager() stores the new pointer, so the first instance
    // passes.
    VXAssert(sharedManager_ == nullptr, "Attempted to allocate a second instance of a singleton.");
}

// To be run before any action is added: it empties the table pointer without freeing records.
bool VXActionManager::init() {
    targets = nullptr;
    currentTarget = nullptr;
    currentTargetSalvaged = false;
    VXScheduler::sharedScheduler()->scheduleUpdateForTarget(this, 0, false);
    return true;
}

VXActionManager::~VXActionManager() {
    removeAllActions();
    if (sharedManager_ == this) sharedManager_ = nullptr;
}

// ---------------------------------------------------------------------------
// Records

void VXActionManager::actionAllocWithHashElement(_hashElement* element) {
    // 4 actions per target to begin with; doubled whenever full.
    if (!element->actions) {
        element->actions = vxArrayNew(4);
    } else if (element->actions->count == element->actions->capacity) {
        vxArrayDoubleCapacity(element->actions);
    }
}

void VXActionManager::removeActionAtIndex(uint32_t index, _hashElement* element) {
    VXObject* action = element->actions->items[index];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        // Removed during its own step: kept alive until the step returns.
        element->currentAction->retain();
        // The flag also prevents a second retain if the action is added and removed again within
        // the same step.
        element->currentActionSalvaged = true;
    }

    // With three actions and item 1 being stepped, removing item 0 slides the old item 2 into
    // place 1; the index drops to 0 and the loop's increment returns it to 1, so that action is
    // not skipped.
    vxArrayRemoveObjectAtIndex(element->actions, index);

    // The action that moved into the removed place is stepped next (from 0
    // the index wraps; the loop's increment brings it back).
    if (element->actionIndex >= index) element->actionIndex--;

    if (element->actions->count == 0) {
        if (currentTarget == element) {
            // update() still reads this record, so it does the deleting itself after the turn,
            // provided the list is still empty then.
            currentTargetSalvaged = true;
        } else {
            deleteHashElement(element);
        }
    }
}

// Callers have emptied the list before this. The record leaves the table before the target is
// released, so code run by the target's destruction cannot look it up; the record's own memory
// goes last because the release reads it.
void VXActionManager::deleteHashElement(_hashElement* element) {
    vxArrayFree(element->actions);
    element->actions = nullptr;
    HASH_DEL(targets, element);
    element->target->release();
    std::free(element);
}

// ---------------------------------------------------------------------------
// Adding and removing

void VXActionManager::addAction(VXAction* action, VXObject* target, bool paused) {
    VXAssert(action != nullptr, "Argument action must be non-nil");
    VXAssert(target != nullptr, "Argument target must be non-nil");
    if (!action || !target) return;

    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (!element) {
        // Zeroed memory matters: the null list makes actionAllocWithHashElement() create one, and
        // no action counts as current.
        element = static_cast<_hashElement*>(std::calloc(1, sizeof(_hashElement)));
        VXAssert(element != nullptr, "VXActionManager: out of memory");
        if (!element) return;
        element->paused = paused;
        target->retain();
        element->target = target;
        // The second argument names the record's field, not the parameter, so element->target must
        // be set before this.
        HASH_ADD_PTR(targets, target, element);
    }

    actionAllocWithHashElement(element);

    VXAssert(!vxArrayContainsObject(element->actions, action), "runAction: Action already running");
    // Repeats the asserted condition so that a duplicate stays out even if execution goes on past
    // the assertion.
    if (vxArrayContainsObject(element->actions, action)) return;
    vxArrayAppendObject(element->actions, action);

    // Started after it is listed, so code run by the start can already find the action by its tag.
    action->startWithTarget(target);
}

void VXActionManager::removeAllActions() {
    for (_hashElement* element = targets; element;) {
        // Read first, because the call below may free the record.
        _hashElement* next = static_cast<_hashElement*>(element->hh.next);
        removeAllActionsFromTarget(element->target);
        element = next;
    }
}

void VXActionManager::removeAllActionsFromTarget(VXObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (!element) return;

    if (element->currentAction && !element->currentActionSalvaged &&
        vxArrayContainsObject(element->actions, element->currentAction)) {
        // The list gives up its actions below, so the one in use needs a reference of its own
        // until update() is finished with it.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }

    vxArrayRemoveAllObjects(element->actions);
    if (currentTarget == element) {
        currentTargetSalvaged = true;
    } else {
        deleteHashElement(element);
    }
}

// The record is found through originalTarget(), which must still name the target after stop(),
// since update() calls this for an action it has just stopped.
void VXActionManager::removeAction(VXAction* action) {
    if (!action) return;
    VXObject* target = action->originalTarget();
    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (!element) return;
    uint32_t index = vxArrayGetIndexOfObject(element->actions, action);
    if (index != VXNotFound) removeActionAtIndex(index, element);
}

void VXActionManager::removeActionByTag(int32_t tag, VXObject* target) {
    VXAssert(tag != -1, "Invalid tag");
    VXAssert(target != nullptr, "Target should be ! nil");
    if (tag == -1 || !target) return;

    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (!element) return;

    uint32_t limit = element->actions->count;
    for (uint32_t i = 0; i < limit; i++) {
        auto* a = static_cast<VXAction*>(element->actions->items[i]);
        if (a->tag() == tag && a->originalTarget() == target) {
            removeActionAtIndex(i, element);
            // Leaving at once is required: the removal may have freed the record, and the limit no
            // longer fits the list.
            break;
        }
    }
}

// The returned action is not retained for the caller. A null target finds nothing, as addAction()
// refuses null keys.
VXAction* VXActionManager::getActionByTag(int32_t tag, VXObject* target) {
    VXAssert(tag != -1, "Invalid tag");
    if (tag == -1) return nullptr;

    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (!element || !element->actions) return nullptr;

    for (uint32_t i = 0; i < element->actions->count; i++) {
        auto* a = static_cast<VXAction*>(element->actions->items[i]);
        if (a->tag() == tag) return a;
    }
    return nullptr;
}

// Counts the list as it stands, so actions of a paused target are included.
uint32_t VXActionManager::numberOfRunningActionsInTarget(VXObject* target) {
    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (element && element->actions) return element->actions->count;
    return 0;
}

// ---------------------------------------------------------------------------
// Pausing

void VXActionManager::pauseTarget(VXObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (element) element->paused = true;
}

void VXActionManager::resumeTarget(VXObject* target) {
    if (!target) return;
    _hashElement* element = nullptr;
    HASH_FIND_PTR(targets, &target, element);
    if (element) element->paused = false;
}

// ---------------------------------------------------------------------------
// The frame

void VXActionManager::update(vxTime dt) {
    // Records join at the end of the table and the successor is read late, so a target added
    // during the pass still gets its turn in this frame.
    for (_hashElement* element = targets; element;) {
        currentTarget = element;
        currentTargetSalvaged = false;

        // Looked at once per turn: a target paused by one of its own actions still has the rest of
        // them stepped in this frame.
        if (!element->paused) {
            // The count is read anew at each step: actions may be added and
            // removed while one is stepped.
            for (element->actionIndex = 0; element->actionIndex < element->actions->count; element->actionIndex++) {
                element->currentAction = static_cast<VXAction*>(element->actions->items[element->actionIndex]);
                element->currentActionSalvaged = false;

                element->currentAction->step(dt);

                if (element->currentActionSalvaged) {
                    // Removed during its own step: neither asked nor stopped.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    VXAction* action = element->currentAction;
                    action->stop();
                    // Cleared before removeAction(), which would otherwise take the action for one
                    // in use and add a retain that nobody releases.
                    element->currentAction = nullptr;
                    if (element->currentActionSalvaged) {
                        // Its stop removed it already; drop the reference
                        // taken for the step instead of leaking it.
                        element->currentActionSalvaged = false;
                        action->release();
                    } else {
                        removeAction(action);
                    }
                }
                element->currentAction = nullptr;
            }
        }

        // The successor only now, after this target's actions ran.
        _hashElement* next = static_cast<_hashElement*>(element->hh.next);

        // The count is checked as well because the actions may have been removed and new ones
        // added within the same turn; the record then lives on.
        if (currentTargetSalvaged && element->actions->count == 0) deleteHashElement(element);

        element = next;
    }
    currentTarget = nullptr;
}
