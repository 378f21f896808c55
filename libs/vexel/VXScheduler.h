// The scheduler: the engine's single source of per-frame work. A tick first
// calls update() on every object registered for per-frame updates, in
// ascending priority, then runs the interval timers target by target.
// Callbacks run inside a tick may schedule and unschedule anything, the
// running timer or target included.
#pragma once

#include <cstdint>

#include "Support/vxBlockPool.h"
#include "Support/vxObject.h"

class VXTimer;

// The implementation the tick calls every timer through (VXTimer's own
// update, never an override).
using VXTimerUpdateImp = void (*)(VXTimer* timer, vxTime dt);

// One timer: calls an operation of its target whenever enough time has
// accumulated. The target is not retained.
class VXTimer : public VXObject {
public:
    static VXTimer* timerWithTarget(VXObject* target, VXSelTime selector);
    static VXTimer* timerWithTarget(VXObject* target, VXSelTime selector, vxTime interval);

    VXTimer() = default;

    // Refused: "VXTimer: Init not supported."; the result is false.
    virtual bool init();
    virtual bool initWithTarget(VXObject* target, VXSelTime selector);
    virtual bool initWithTarget(VXObject* target, VXSelTime selector, vxTime interval);

    // Advances the timer and fires it when due.
    void update(vxTime dt) override;

    vxTime interval() const { return interval_; }
    void setInterval(vxTime interval) { interval_ = interval; }

    VXObject* target() const { return target_; }
    VXSelTime selector() const { return selector_; }
    // Time accumulated since the last firing; -1 before the first tick.
    vxTime elapsed() const { return elapsed_; }

    std::string description() const override;

protected:
    VXObject* target_ = nullptr;              // not retained
    VXSelTime::Method impMethod_ = nullptr;   // resolved when the timer is made
    vxTime elapsed_ = 0.0f;
    vxTime interval_ = 0.0f;
    VXSelTime selector_;
};

class VXScheduler : public VXObject {
public:
    // The shared instance, made on first use.
    static VXScheduler* sharedScheduler();
    // Releases the shared instance; the next sharedScheduler() makes a new one.
    static void purgeSharedScheduler();

    // A second instance while the shared one exists fails the assertion
    // "Attempted to allocate a second instance of a singleton.".
    VXScheduler();
    virtual bool init();

    // Runs one frame.
    void tick(vxTime dt);

    void scheduleSelector(VXSelTime selector, VXObject* target, vxTime interval, bool paused);
    void unscheduleSelector(VXSelTime selector, VXObject* target);
    // Calls target->update(dt) every tick from now on.
    void scheduleUpdateForTarget(VXObject* target, int32_t priority, bool paused);
    void unscheduleUpdateForTarget(VXObject* target);
    void unscheduleAllSelectorsForTarget(VXObject* target);
    void unscheduleAllSelectors();

    void pauseTarget(VXObject* target);
    void resumeTarget(VXObject* target);
    // The paused flag of the target's timers (false without timers).
    bool isTargetPaused(VXObject* target);

    float timeScale() const { return timeScale_; }
    void setTimeScale(float timeScale) { timeScale_ = timeScale; }

protected:
    ~VXScheduler() override;

private:
    struct _listEntry;
    struct _hashUpdateEntry;
    struct _hashSelectorEntry;

    _hashUpdateEntry* newUpdateRecord(VXObject* target, int32_t priority, bool paused);
    void addUpdateRecord(_hashUpdateEntry* record);
    // The list head for a priority: negative, zero or positive.
    _listEntry** listFor(int32_t priority);
    void priorityIn(_listEntry** list, VXObject* target, int32_t priority, bool paused);
    void appendIn(_listEntry** list, VXObject* target, bool paused);
    void removeUpdateFromHash(_listEntry* entry);
    void removeHashElement(_hashSelectorEntry* element);
    static void updateList(_listEntry* list, vxTime dt);

    float timeScale_ = 1.0f;
    _listEntry* updatesNeg = nullptr;
    _listEntry* updates0 = nullptr;
    _listEntry* updatesPos = nullptr;
    _hashUpdateEntry* hashForUpdates = nullptr;
    _hashSelectorEntry* hashForSelectors = nullptr;
    _hashSelectorEntry* currentTarget = nullptr;
    bool currentTargetSalvaged = false;
    VXTimerUpdateImp impMethod = nullptr;
    VXSelTime updateSelector;
    bool updateHashLocked = false;
    // Entries marked for deletion during the tick under way.
    uint32_t updatesMarked = 0;
    // Where the per-frame registrations live: the list entries side by side,
    // in the order they were made, for the walk every tick makes over them;
    // their records in hashForUpdates apart.
    vxBlockPool listEntries_;
    vxBlockPool updateRecords_;
};
