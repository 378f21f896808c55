// Three actions that derive from VXAction directly and wrap or steer other
// work: VXRepeatForever runs an interval action again and again and never
// finishes; VXSpeed runs an interval action with its time step multiplied by
// a factor; VXFollow moves its target every frame so that a followed node
// stays in the middle of the window, optionally kept inside a world
// rectangle.
#pragma once

#include <functional>

#include "Support/CGGeometry.h"
#include "VXAction.h"
#include "Support/vxObject.h"

class VXActionInterval;
class VXNode;

// ---------------------------------------------------------------------------
// VXRepeatForever: restarts its inner action (without stopping it) each time
// it is done. Stopping the wrapper does not stop the inner action.
class VXRepeatForever : public VXAction {
public:
    static VXRepeatForever* actionWithAction(VXActionInterval* action);
    virtual bool initWithAction(VXActionInterval* action);

    // A new VXRepeatForever around a copy of the inner action, tag -1.
    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // Steps the inner action; once it is done, restarts it and steps it with
    // what is left of dt (duration + dt - elapsed).
    void step(vxTime dt) override;
    // Never done.
    bool isDone() override;
    // Around the inner action's reverse (autoreleased; null when the inner
    // action cannot be reversed into an interval action).
    VXRepeatForever* reverse();

    VXActionInterval* innerAction() const { return innerAction_; }
    void setInnerAction(VXActionInterval* action);

    VXRepeatForever() = default;

protected:
    ~VXRepeatForever() override;

    VXRef<VXActionInterval> innerAction_;
};

// ---------------------------------------------------------------------------
// VXSpeed: steps its inner action with speed x dt; done when the inner action
// is.
class VXSpeed : public VXAction {
public:
    static VXSpeed* actionWithAction(VXActionInterval* action, float speed);
    virtual bool initWithAction(VXActionInterval* action, float speed);

    // A new VXSpeed around a copy of the inner action with the same factor,
    // tag -1.
    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // Stops the inner action, then the base stop.
    void stop() override;
    void step(vxTime dt) override;
    bool isDone() override;
    // Around the inner action's reverse, with the same factor.
    VXSpeed* reverse();

    VXActionInterval* innerAction() const { return innerAction_; }
    void setInnerAction(VXActionInterval* action);
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    VXSpeed() = default;

protected:
    ~VXSpeed() override;

    VXRef<VXActionInterval> innerAction_;
    float speed_ = 0.0f;
};

// ---------------------------------------------------------------------------
// VXFollow: keeps a followed node in the middle of the window by moving the
// node that runs the action (usually the layer holding the followed node).
// With a world rectangle the target's position is clamped so that no part
// outside the world shows; a world no larger than the window in both
// directions leaves the target where it is. A follow made without a world
// counts as fully covered: switching boundarySet on moves nothing.
//
// The window size (in points) is read once, when the action is made: the
// shared director's winSize, unless another source was installed (tests
// install a fixed size).
class VXFollow : public VXAction {
public:
    using WinSizeSource = std::function<CGSize()>;
    // Replaces the window-size source; an empty function restores the
    // default, the shared director's winSize.
    static void setWinSizeSource(WinSizeSource source);
    // The current window size, as the source answers it.
    static CGSize winSize();

    static VXFollow* actionWithTarget(VXNode* followedNode);
    static VXFollow* actionWithTarget(VXNode* followedNode, CGRect rect);
    virtual bool initWithTarget(VXNode* followedNode);
    virtual bool initWithTarget(VXNode* followedNode, CGRect rect);

    // A new VXFollow of the same node, with the same boundary and window
    // sizes, carrying the tag.
    VXObject* copy() override;
    // Moves the target (dt is not used).
    void step(vxTime dt) override;
    // True once the followed node is no longer running (and for a follow
    // without a followed node).
    bool isDone() override;
    void stop() override;

    VXNode* followedNode() const { return followedNode_; }
    bool boundarySet() const { return boundarySet_; }
    void setBoundarySet(bool set) { boundarySet_ = set; }
    bool boundaryFullyCovered() const { return boundaryFullyCovered_; }
    CGPoint halfScreenSize() const { return halfScreenSize_; }
    CGPoint fullScreenSize() const { return fullScreenSize_; }
    float leftBoundary() const { return leftBoundary_; }
    float rightBoundary() const { return rightBoundary_; }
    float topBoundary() const { return topBoundary_; }
    float bottomBoundary() const { return bottomBoundary_; }

    VXFollow() = default;

protected:
    ~VXFollow() override;

    VXRef<VXNode> followedNode_;
    bool boundarySet_ = false;
    bool boundaryFullyCovered_ = false;
    CGPoint halfScreenSize_;
    CGPoint fullScreenSize_;
    float leftBoundary_ = 0.0f;
    float rightBoundary_ = 0.0f;
    float topBoundary_ = 0.0f;
    float bottomBoundary_ = 0.0f;

private:
    bool initFollowing(VXNode* followedNode);
    // The last steps of both initialisers: a world smaller than the window
    // centred, and whether it covers the window (boundaryFullyCovered).
    void settleBoundaries();
};
