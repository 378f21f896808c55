// The action manager: holds every action running on a target and advances
// them once per frame, from the scheduler's zero-priority band. Actions, or
// code they call back, may add and remove actions on any target, their own
// included, while a step is under way.
#pragma once

#include <cstdint>

#include "Support/vxObject.h"

class VXAction;

class VXActionManager : public VXObject {
public:
    // The shared instance, made with init() on first use. It registers for
    // per-frame updates with the shared scheduler (priority 0, not paused).
    static VXActionManager* sharedManager();
    // Ends the shared instance's per-frame update, releases the instance and
    // forgets it; the next sharedManager() makes a new one.
    static void purgeSharedManager();

    // A second instance while the shared one exists fails the assertion
    // "Attempted to allocate a second instance of a singleton.".
    VXActionManager();
    virtual bool init();

    // Starts the action on the target and keeps it until it is done or
    // removed. A target that already has actions keeps its paused flag.
    void addAction(VXAction* action, VXObject* target, bool paused);
    // Removing never sends the action stop(); only an action that finishes in
    // update() is stopped.
    void removeAllActions();
    void removeAllActionsFromTarget(VXObject* target);
    void removeAction(VXAction* action);
    void removeActionByTag(int32_t tag, VXObject* target);
    // The target's first action with that tag, or null.
    VXAction* getActionByTag(int32_t tag, VXObject* target);
    // 0 when the target has none.
    uint32_t numberOfRunningActionsInTarget(VXObject* target);

    // Set or clear the paused flag of the target's record; a target without
    // actions: nothing happens and nothing is remembered.
    void pauseTarget(VXObject* target);
    void resumeTarget(VXObject* target);

    // Steps every running action (called by the scheduler every tick).
    void update(vxTime dt) override;

protected:
    ~VXActionManager() override;

private:
    struct _hashElement;

    void actionAllocWithHashElement(_hashElement* element);
    void removeActionAtIndex(uint32_t index, _hashElement* element);
    void deleteHashElement(_hashElement* element);

    _hashElement* targets = nullptr;
    _hashElement* currentTarget = nullptr;
    bool currentTargetSalvaged = false;
};
