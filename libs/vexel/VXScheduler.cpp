#include "VXScheduler.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "Support/vxArrayRecord.h"

// The hash tables' out-of-memory path goes through the engine's assertion;
// the tables cannot continue after it, so a handler that returns still ends
// the program.
namespace {
[[noreturn]] void vxSchedulerHashFatal(const char* msg) {
    VXAssert(false, "VXScheduler: %@", msg);
    std::abort();
}
}  // namespace
#define uthash_fatal(msg) vxSchedulerHashFatal(msg)
#include <uthash.h>
#include <utlist.h>

// ---------------------------------------------------------------------------
// Records. A per-frame registration is a list entry, walked every tick, and
// a record of its target in hashForUpdates, each from a pool of the
// scheduler's: the entries lie side by side, in the order they were made,
// as small as they can be, and the hash records apart from them. The timer
// records are plain heap records (calloc/free), like the hash library's
// own.

// One per-frame registration, in one of the three priority lists. The tick
// calls the target's update() as the virtual call it is.
struct VXScheduler::_listEntry {
    _listEntry* prev;
    _listEntry* next;
    VXObject* target;             // not retained by the entry
    int32_t priority;
    bool paused;
    bool markedForDeletion;       // unscheduled during a tick; removed at its end

    // paused || markedForDeletion, the tick's test of every entry every
    // frame, in one load of the two flags side by side.
    bool skipsTick() const {
        static_assert(offsetof(_listEntry, markedForDeletion) == offsetof(_listEntry, paused) + 1,
                      "the two flags side by side");
        uint16_t flags;
        std::memcpy(&flags, reinterpret_cast<const unsigned char*>(this) + offsetof(_listEntry, paused), sizeof flags);
        return flags != 0;
    }
};

// The per-frame record of one target in hashForUpdates: its target,
// retained, is the key; its list entry is in the list its priority says.
struct VXScheduler::_hashUpdateEntry {
    _listEntry* node;
    VXObject* target;
    UT_hash_handle hh;
    _listEntry* entry() { return node; }
};

// The timer record of one target in hashForSelectors.
struct VXScheduler::_hashSelectorEntry {
    vxArray* timers;  // VXTimer objects in scheduling order; the only lasting references
    VXObject* target; // retained; the key
    uint32_t timerIndex;
    VXTimer* currentTimer;
    bool currentTimerSalvaged;
    bool paused;
    UT_hash_handle hh;
};

// ---------------------------------------------------------------------------
// VXTimer

VXTimer* VXTimer::timerWithTarget(VXObject* target, VXSelTime selector) {
    return vxNewAutoreleased<VXTimer>([&](VXTimer* t) { return t->initWithTarget(target, selector); });
}

VXTimer* VXTimer::timerWithTarget(VXObject* target, VXSelTime selector, vxTime interval) {
    return vxNewAutoreleased<VXTimer>([&](VXTimer* t) { return t->initWithTarget(target, selector, interval); });
}

// A false result makes the creating helper release the object.
bool VXTimer::init() {
    VXAssert(false, "VXTimer: Init not supported.");
    return false;
}

bool VXTimer::initWithTarget(VXObject* target, VXSelTime selector) { return initWithTarget(target, selector, 0.0f); }

bool VXTimer::initWithTarget(VXObject* target, VXSelTime selector, vxTime interval) {
    VXAssert(selector.isImplementedBy(target),
             "Signature not found for selector - does it have the following form? -(void) name: (vxTime) dt");
    if (!selector.isImplementedBy(target)) return false;
    target_ = target;
    selector_ = selector;
    impMethod_ = selector.method();
    elapsed_ = -1.0f;
    interval_ = interval;
    return true;
}

void VXTimer::update(vxTime dt) {
    if (elapsed_ == -1.0f) {
        elapsed_ = 0.0f;  // the first tick only starts the timer
    } else {
        elapsed_ += dt;
    }
    if (elapsed_ >= interval_) {
        if (target_ && impMethod_) (target_->*impMethod_)(elapsed_);
        elapsed_ = 0.0f;
    }
}

std::string VXTimer::description() const {
    return vxFormat("<%@ = %08X | target:%@ selector:(%@)>", className(), vxAddr(this),
                    target_ ? target_->className() : std::string("(null)"), selector_.name());
}

// ---------------------------------------------------------------------------
// VXScheduler

namespace {
VXScheduler* sharedInstance = nullptr;

// VXTimer's own update, called without virtual dispatch.
void timerUpdateImp(VXTimer* timer, vxTime dt) { timer->VXTimer::update(dt); }
}  // namespace

VXScheduler* VXScheduler::sharedScheduler() {
    if (!sharedInstance) {
        sharedInstance = vxNewInitialized<VXScheduler>([](VXScheduler* s) { return s->init(); });
    }
    return sharedInstance;
}

void VXScheduler::purgeSharedScheduler() {
    // The instance stays the shared one while it is being destroyed.
    if (sharedInstance) sharedInstance->release();
    sharedInstance = nullptr;
}

VXScheduler::VXScheduler() : listEntries_(sizeof(_listEntry)), updateRecords_(sizeof(_hashUpdateEntry)) {
    VXAssert(sharedInstance == nullptr, "Attempted to allocate a second instance of a singleton.");
}

bool VXScheduler::init() {
    timeScale_ = 1.0f;
    updatesNeg = nullptr;
    updates0 = nullptr;
    updatesPos = nullptr;
    hashForUpdates = nullptr;
    hashForSelectors = nullptr;
    currentTarget = nullptr;
    currentTargetSalvaged = false;
    updateHashLocked = false;
    updatesMarked = 0;
    updateSelector = vxSEL(VXObject, update);
    impMethod = &timerUpdateImp;
    return true;
}

VXScheduler::~VXScheduler() {
    vxLog("vexel: deallocing %@", this);
    unscheduleAllSelectors();
    if (sharedInstance == this) sharedInstance = nullptr;
}

// Records are taken out of their table before their target is released, so
// a destructor that runs on that release finds a consistent scheduler.
void VXScheduler::removeHashElement(_hashSelectorEntry* element) {
    vxArrayFree(element->timers);
    VXObject* target = element->target;
    HASH_DEL(hashForSelectors, element);
    std::free(element);
    target->release();
}

void VXScheduler::scheduleSelector(VXSelTime selector, VXObject* target, vxTime interval, bool paused) {
    VXAssert(selector, "Argument selector must be non-nil");
    VXAssert(target, "Argument target must be non-nil");
    if (!selector || !target) return;
    // Checked before any record is made, so a refused operation leaves
    // nothing behind.
    VXAssert(selector.isImplementedBy(target),
             "Signature not found for selector - does it have the following form? -(void) name: (vxTime) dt");
    if (!selector.isImplementedBy(target)) return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    if (!element) {
        element = static_cast<_hashSelectorEntry*>(std::calloc(1, sizeof(_hashSelectorEntry)));
        VXAssert(element != nullptr, "VXScheduler: out of memory");
        if (!element) return;
        element->target = target;
        target->retain();
        HASH_ADD_PTR(hashForSelectors, target, element);
        element->paused = paused;
    } else {
        VXAssert(element->paused == paused,
                 "VXScheduler. Trying to schedule a selector with a pause value different than the target");
    }

    if (!element->timers) {
        element->timers = vxArrayNew(10);
    } else {
        for (uint32_t i = 0; i < element->timers->count; ++i) {
            VXTimer* timer = static_cast<VXTimer*>(element->timers->items[i]);
            if (timer->selector() == selector) {
                vxLog("VXScheduler#scheduleSelector. Selector already scheduled. Updating interval from: %.2f to %.2f",
                      timer->interval(), interval);
                timer->setInterval(interval);
                return;
            }
        }
        vxArrayEnsureExtraCapacity(element->timers, 1);
    }

    VXTimer* timer =
        vxNewInitialized<VXTimer>([&](VXTimer* t) { return t->initWithTarget(target, selector, interval); });
    if (!timer) return;
    vxArrayAppendObject(element->timers, timer);
    timer->release();  // the array's reference is the only one
}

void VXScheduler::unscheduleSelector(VXSelTime selector, VXObject* target) {
    if (!target && !selector) return;
    VXAssert(target, "Target MUST not be nil");
    VXAssert(selector, "Selector MUST not be NULL");
    if (!target || !selector) return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    if (!element) return;

    for (uint32_t i = 0; i < element->timers->count; ++i) {
        VXTimer* timer = static_cast<VXTimer*>(element->timers->items[i]);
        if (timer->selector() != selector) continue;

        // The running timer stays alive until its call returns.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        vxArrayRemoveObjectAtIndex(element->timers, i);

        // The timer that moved into the removed place runs next (the index
        // may wrap below 0; the running step's increment brings it back).
        if (i <= element->timerIndex) element->timerIndex--;

        if (element->timers->count == 0) {
            if (currentTarget == element)
                currentTargetSalvaged = true;
            else
                removeHashElement(element);
        }
        return;
    }
}

// A new record for the target with its list entry (target not retained by
// the entry, `paused` as passed, not marked), or null when there is no
// memory.
VXScheduler::_hashUpdateEntry* VXScheduler::newUpdateRecord(VXObject* target, int32_t priority, bool paused) {
    static_assert(sizeof(void*) != 8 || sizeof(_listEntry) == 32, "two list entries a cache line");
    auto* record = static_cast<_hashUpdateEntry*>(updateRecords_.allocate());
    auto* listElement = record ? static_cast<_listEntry*>(listEntries_.allocate()) : nullptr;
    VXAssert(listElement != nullptr, "VXScheduler: out of memory");
    if (!listElement) {
        updateRecords_.release(record);
        return nullptr;
    }
    record->node = listElement;
    record->target = target;
    listElement->target = target;
    listElement->priority = priority;
    listElement->paused = paused;
    listElement->markedForDeletion = false;
    return record;
}

VXScheduler::_listEntry** VXScheduler::listFor(int32_t priority) {
    return priority == 0 ? &updates0 : (priority < 0 ? &updatesNeg : &updatesPos);
}

// The record into hashForUpdates, keyed by its target, which it retains.
void VXScheduler::addUpdateRecord(_hashUpdateEntry* record) {
    record->target->retain();
    HASH_ADD_PTR(hashForUpdates, target, record);
}

void VXScheduler::appendIn(_listEntry** list, VXObject* target, bool paused) {
    _hashUpdateEntry* record = newUpdateRecord(target, 0, paused);
    if (!record) return;
    DL_APPEND(*list, record->entry());
    addUpdateRecord(record);
}

void VXScheduler::priorityIn(_listEntry** list, VXObject* target, int32_t priority, bool paused) {
    _hashUpdateEntry* record = newUpdateRecord(target, priority, paused);
    if (!record) return;
    _listEntry* listElement = record->entry();

    // Before the first entry of a strictly greater priority: after every
    // entry of the same priority.
    _listEntry* before = nullptr;
    for (_listEntry* e = *list; e; e = e->next) {
        if (e->priority > priority) {
            before = e;
            break;
        }
    }
    if (before) {
        DL_PREPEND_ELEM(*list, before, listElement);
    } else {
        DL_APPEND(*list, listElement);
    }
    addUpdateRecord(record);
}

void VXScheduler::scheduleUpdateForTarget(VXObject* target, int32_t priority, bool paused) {
    VXAssert(target, "Argument target must be non-nil");
    if (!target) return;

    _hashUpdateEntry* hashElement = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, hashElement);
    if (hashElement) {
        // Unscheduled earlier in this tick: it simply stays, with its old
        // place, priority and paused flag.
        if (hashElement->entry()->markedForDeletion) {
            hashElement->entry()->markedForDeletion = false;
            --updatesMarked;
            return;
        }
        VXAssert(false, "VXScheduler: You can't re-schedule an 'update' selector'. Unschedule it first");
        return;
    }

    if (priority == 0)
        appendIn(&updates0, target, paused);
    else if (priority < 0)
        priorityIn(&updatesNeg, target, priority, paused);
    else
        priorityIn(&updatesPos, target, priority, paused);
}

void VXScheduler::removeUpdateFromHash(_listEntry* entry) {
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &entry->target, element);
    if (!element) return;
    DL_DELETE(*listFor(element->node->priority), element->entry());
    VXObject* target = element->target;
    HASH_DEL(hashForUpdates, element);
    listEntries_.release(element->node);
    updateRecords_.release(element);
    target->release();
}

void VXScheduler::unscheduleUpdateForTarget(VXObject* target) {
    if (!target) return;
    _hashUpdateEntry* element = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, element);
    if (!element) return;
    if (updateHashLocked) {
        if (!element->entry()->markedForDeletion) ++updatesMarked;
        element->entry()->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry());
    }
}

void VXScheduler::unscheduleAllSelectorsForTarget(VXObject* target) {
    if (!target) return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    if (element) {
        if (element->currentTimer && vxArrayContainsObject(element->timers, element->currentTimer) &&
            !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        vxArrayRemoveAllObjects(element->timers);
        if (currentTarget == element)
            currentTargetSalvaged = true;
        else
            removeHashElement(element);
    }

    unscheduleUpdateForTarget(target);
}

void VXScheduler::unscheduleAllSelectors() {
    for (_hashSelectorEntry* element = hashForSelectors; element;) {
        _hashSelectorEntry* next = static_cast<_hashSelectorEntry*>(element->hh.next);
        unscheduleAllSelectorsForTarget(element->target);
        element = next;
    }

    _listEntry *entry, *tmp;
    DL_FOREACH_SAFE(updates0, entry, tmp) { unscheduleUpdateForTarget(entry->target); }
    DL_FOREACH_SAFE(updatesNeg, entry, tmp) { unscheduleUpdateForTarget(entry->target); }
    DL_FOREACH_SAFE(updatesPos, entry, tmp) { unscheduleUpdateForTarget(entry->target); }
}

void VXScheduler::pauseTarget(VXObject* target) {
    VXAssert(target, "target must be non nil");
    if (!target) return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    if (element) element->paused = true;

    _hashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, elementUpdate);
    if (elementUpdate) {
        VXAssert(elementUpdate->entry() != nullptr, "pauseTarget: unknown error");
        if (_listEntry* entry = elementUpdate->entry()) entry->paused = true;
    }
}

void VXScheduler::resumeTarget(VXObject* target) {
    VXAssert(target, "target must be non nil");
    if (!target) return;

    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    if (element) element->paused = false;

    _hashUpdateEntry* elementUpdate = nullptr;
    HASH_FIND_PTR(hashForUpdates, &target, elementUpdate);
    if (elementUpdate) {
        VXAssert(elementUpdate->entry() != nullptr, "resumeTarget: unknown error");
        if (_listEntry* entry = elementUpdate->entry()) entry->paused = false;
    }
}

bool VXScheduler::isTargetPaused(VXObject* target) {
    VXAssert(target, "target must be non nil");
    if (!target) return false;
    _hashSelectorEntry* element = nullptr;
    HASH_FIND_PTR(hashForSelectors, &target, element);
    return element ? element->paused : false;
}

// Calls update() on every entry of a list that is neither paused nor
// marked. The successor is read before each call; removals during the walk
// only mark entries, so every record stays until the tick's end. The
// entries lie side by side in their pool, in the order they were made.
void VXScheduler::updateList(_listEntry* list, vxTime dt) {
    _listEntry *entry, *tmp;
    DL_FOREACH_SAFE(list, entry, tmp) {
        if (!entry->skipsTick()) entry->target->update(dt);
    }
}

void VXScheduler::tick(vxTime dt) {
    // Held for the whole tick: a callback may purge the shared instance.
    retain();
    updateHashLocked = true;

    if (timeScale_ != 1.0f) dt *= timeScale_;

    // Per-frame updates, by priority. The successor is read before each
    // call; removals during the walk only mark entries.
    updateList(updatesNeg, dt);
    updateList(updates0, dt);
    updateList(updatesPos, dt);

    // Timers, target by target in the order the records were added.
    for (_hashSelectorEntry* elt = hashForSelectors; elt;) {
        currentTarget = elt;
        currentTargetSalvaged = false;

        if (!elt->paused) {
            // The count is read anew at each step: timers may come and go.
            for (elt->timerIndex = 0; elt->timerIndex < elt->timers->count; elt->timerIndex++) {
                elt->currentTimer = static_cast<VXTimer*>(elt->timers->items[elt->timerIndex]);
                elt->currentTimerSalvaged = false;

                impMethod(elt->currentTimer, dt);

                if (elt->currentTimerSalvaged) {
                    // Unscheduled during its own call: the extra reference
                    // taken then is the last one.
                    elt->currentTimer->release();
                }
                elt->currentTimer = nullptr;
            }
        }

        // Only now: the timers may have removed the records that followed.
        _hashSelectorEntry* next = static_cast<_hashSelectorEntry*>(elt->hh.next);

        if (currentTargetSalvaged && elt->timers->count == 0) {
            currentTarget = nullptr;
            removeHashElement(elt);
        }
        elt = next;
    }

    // Updates unscheduled during the tick go now (the lists are walked only
    // when some were).
    if (updatesMarked > 0) {
        _listEntry *entry, *tmp;
        DL_FOREACH_SAFE(updatesNeg, entry, tmp) {
            if (entry->markedForDeletion) removeUpdateFromHash(entry);
        }
        DL_FOREACH_SAFE(updates0, entry, tmp) {
            if (entry->markedForDeletion) removeUpdateFromHash(entry);
        }
        DL_FOREACH_SAFE(updatesPos, entry, tmp) {
            if (entry->markedForDeletion) removeUpdateFromHash(entry);
        }
        updatesMarked = 0;
    }

    updateHashLocked = false;
    currentTarget = nullptr;
    release();
}
