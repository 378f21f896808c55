// The node tree: children in z order, tags, the lifecycle passed down the
// tree, the scheduling and action hooks, and numeric properties by name.
// Geometry, transforms and drawing are in VXNodeGeometry.cpp.
#include "VXNode.h"

#include <cmath>
#include <cstring>

#include "VXAction.h"
#include "VXActionManager.h"
#include "VXProtocols.h"
#include "VXScheduler.h"
#include "vxNumbers.h"

namespace {
// Checks neither the index nor the type: callers keep i below data->count, and the array must hold
// nothing but nodes.
inline VXNode* childAt(VXArray* children, uint32_t i) { return static_cast<VXNode*>(children->data->items[i]); }
}  // namespace

// ---------------------------------------------------------------------------
// Creation and destruction

VXNode* VXNode::node() {
    return vxNewAutoreleased<VXNode>([](VXNode* n) { return n->init(); });
}

bool VXNode::init() {
    isRunning_ = false;

    skewX_ = skewY_ = 0.0f;
    rotation_ = 0.0f;
    scaleX_ = scaleY_ = 1.0f;
    positionInPixels_ = position_ = CGPointZero;
    anchorPointInPixels_ = anchorPoint_ = CGPointZero;
    contentSizeInPixels_ = contentSize_ = CGSizeZero;

    // "whole screen" nodes (layers, scenes) turn this off.
    isRelativeAnchorPoint_ = true;

    // All three caches start stale, so the first request computes them instead of reading extras
    // that hold no result yet.
    isTransformDirty_ = isInverseDirty_ = isTransformGLDirty_ = true;

    vertexZ_ = 0.0f;
    visible_ = true;
    // -1 stands for "no tag", which is why the lookups by tag refuse it.
    tag_ = -1;
    zOrder_ = 0;
    userData_ = nullptr;
    parent_ = nullptr;
    return true;
}

VXNode::~VXNode() {
    // Only the camera is dropped here; the extras block itself goes with its unique_ptr after this
    // body.
    if (extras_) extras_->camera = nullptr;
    grid_ = nullptr;

    // The children lose their parent before they are released.
    if (VXArray* children = children_.get()) {
        // parent_ is a raw pointer: a child that someone else still holds would otherwise keep the
        // address of a destroyed node.
        for (uint32_t i = 0; i < children->data->count; i++) childAt(children, i)->setParent(nullptr);
    }
    children_ = nullptr;
}

std::string VXNode::description() const { return vxFormat("<%@ = %08X | Tag = %i>", className(), vxAddr(this), tag_); }

// ---------------------------------------------------------------------------
// Plain properties

VXGridBase* VXNode::grid() const { return grid_.get(); }

void VXNode::setGrid(VXGridBase* grid) { grid_ = grid; }

VXArray* VXNode::children() const { return children_.get(); }

VXCamera* VXNode::camera() {
    Extras& e = extras();
    // Later calls return the same camera. Asking for it also creates the extras, and from then on
    // transform() uses the cached matrix instead of working it out afresh.
    if (!e.camera) {
        e.camera = VXRef<VXCamera>::adopt(vxNewInitialized<VXCamera>([](VXCamera* c) { return c->init(); }));
    }
    return e.camera.get();
}

void VXNode::setVisible(bool visible) { visible_ = visible; }

// ---------------------------------------------------------------------------
// Children

void VXNode::childrenAlloc() {
    if (VXArray* children = vxNewInitialized<VXArray>([](VXArray* a) { return a->initWithCapacity(4); }))
        children_ = VXRef<VXArray>::adopt(children);
}

VXNode* VXNode::getChildByTag(int32_t tag) {
    VXAssert(tag != -1, "Invalid tag");
    // Repeats the asserted condition, so that the call still returns null where the assertion does
    // not stop the program.
    if (tag == -1 || !children_) return nullptr;
    for (uint32_t i = 0; i < children_->data->count; i++) {
        VXNode* child = childAt(children_, i);
        if (child->tag() == tag) return child;
    }
    return nullptr;
}

void VXNode::addChild(VXNode* child, int32_t z, int32_t tag) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    VXAssert(child->parent_ == nullptr, "child already added. It can't be added again");
    // A child is never moved silently between parents: it must be removed from the old one before
    // it is added here.
    if (child->parent_) return;

    if (!children_) childrenAlloc();

    insertChild(child, z);

    child->setTag(tag);
    child->setParent(this);

    // By now the child is in the array with its tag and parent set, so its onEnter can rely on
    // them. If this node is not running, the child hears onEnter later, when this node's own
    // onEnter walks the array.
    if (isRunning_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void VXNode::addChild(VXNode* child, int32_t z) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    addChild(child, z, child->tag_);
}

void VXNode::addChild(VXNode* child) {
    VXAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    // detachChild leaves z and tag as they were, so a child removed from z 3 and added again this
    // way returns to z 3, after the children already there.
    addChild(child, child->zOrder_, child->tag_);
}

void VXNode::removeFromParentAndCleanup(bool cleanup) {
    // The parent's array may hold the last reference to this node, so a caller without its own
    // must not touch the node afterwards.
    if (parent_) parent_->removeChild(this, cleanup);
}

void VXNode::removeChild(VXNode* child, bool cleanup) {
    // Not an error: nothing happens.
    if (!child || !children_) return;
    // detachChild takes membership for granted, and would call onExit and clear the parent link of
    // another node's child; this test guards it.
    if (children_->containsObject(child)) detachChild(child, cleanup);
}

void VXNode::removeChildByTag(int32_t tag, bool cleanup) {
    VXAssert(tag != -1, "Invalid tag");
    if (tag == -1) return;
    // Finds the first match only: with two children tagged 7, one call removes the one earlier in
    // the array and the other stays.
    VXNode* child = getChildByTag(tag);
    if (!child) {
        vxLog("vexel: removeChildByTag: child not found!");
    } else {
        removeChild(child, cleanup);
    }
}

void VXNode::removeAllChildrenWithCleanup(bool cleanup) {
    if (!children_) return;
    // The count is read at each step, so a callee that changes the children
    // cannot make this walk read past the end.
    for (uint32_t i = 0; i < children_->data->count; i++) {
        VXNode* child = childAt(children_, i);
        // Running children "exit" first; then clean-up if asked.
        if (isRunning_) child->onExit();
        if (cleanup) child->cleanup();
        child->setParent(nullptr);
    }
    // Emptying the array in one go after the walk keeps the indexes steady and the children held
    // while their onExit and cleanup run.
    children_->removeAllObjects();
}

// Without clean-up the child's timers and actions stay registered but paused, so adding it to a
// running node again resumes them through onEnter.
void VXNode::detachChild(VXNode* child, bool doCleanup) {
    // A running child "exits" first: its timers and actions pause.
    if (isRunning_) child->onExit();
    // With clean-up its actions stop and its timers go.
    if (doCleanup) child->cleanup();
    child->setParent(nullptr);
    // Last, because the array's reference may be the only one: the child may be destroyed here.
    children_->removeObject(child);
}

void VXNode::insertChild(VXNode* child, int32_t z) {
    vxArray* a = children_->data;
    // The common case, appending, needs no scan. Otherwise the last child has a greater z, so the
    // loop below is sure to find a place. With z values 0, 0, 2, a new 2 goes to the end and a new
    // 0 goes in at index 2, before the 2.
    if (a->count == 0 || static_cast<VXNode*>(a->items[a->count - 1])->zOrder() <= z) {
        children_->addObject(child);
    } else {
        for (uint32_t i = 0; i < a->count; i++) {
            if (static_cast<VXNode*>(a->items[i])->zOrder() > z) {
                children_->insertObject(child, i);
                // The insertion moves the greater child to i + 1; without the break the next step
                // would meet it again and insert the node twice.
                break;
            }
        }
    }
    // The array relies on this stored value: later insertions compare against it, so it must match
    // the place just chosen.
    child->_setZOrder(z);
}

void VXNode::reorderChild(VXNode* child, int32_t z) {
    VXAssert(child != nullptr, "Child must be non-nil");
    if (!child) return;
    // Re-inserting a node that is not a child would add it to this node's
    // array while it belongs to another parent, or to none.
    bool isChild = children_ && child->parent_ == this && children_->containsObject(child);
    VXAssert(isChild, "Child must be a child of this node");
    if (!isChild) return;

    // The array may hold the only reference, and removeObject would then destroy the child before
    // it is inserted again.
    child->retain();
    children_->removeObject(child);
    // No onExit or onEnter is sent, so timers and actions carry on undisturbed. Even an unchanged
    // z can alter the order: with A and B both at 0, moving A to 0 gives B, A.
    insertChild(child, z);
    child->release();
}

// ---------------------------------------------------------------------------
// Lifecycle

void VXNode::onEnter() {
    if (children_) {
        for (uint32_t i = 0; i < children_->data->count; i++) childAt(children_, i)->onEnter();
    }
    // Comes after the children's walk, so a timer that a child's onEnter registers on this node,
    // paused because isRunning_ is still false, is resumed here too.
    resumeSchedulerAndActions();
    isRunning_ = true;
}

void VXNode::onEnterTransitionDidFinish() {
    if (children_) {
        for (uint32_t i = 0; i < children_->data->count; i++) childAt(children_, i)->onEnterTransitionDidFinish();
    }
}

void VXNode::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so anything their onExit registers on this node is
    // registered paused. onEnter has the opposite order: children first, then this node.
    isRunning_ = false;
    if (children_) {
        for (uint32_t i = 0; i < children_->data->count; i++) childAt(children_, i)->onExit();
    }
}

// Works on the whole subtree but leaves the tree itself alone: child arrays, parent links and
// isRunning_ keep their values, and taking nodes out is left to the remove methods.
void VXNode::cleanup() {
    // Actions stop, timers go, then the children.
    stopAllActions();
    unscheduleAllSelectors();
    if (children_) {
        for (uint32_t i = 0; i < children_->data->count; i++) childAt(children_, i)->cleanup();
    }
}

// ---------------------------------------------------------------------------
// Actions

VXAction* VXNode::runAction(VXAction* action) {
    VXAssert(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    VXActionManager::sharedManager()->addAction(action, this, !isRunning_);
    return action;
}

void VXNode::stopAllActions() { VXActionManager::sharedManager()->removeAllActionsFromTarget(this); }

// The manager gets the action without this node, so nothing here checks that the action belongs to
// it; the calls by tag do pass the node.
void VXNode::stopAction(VXAction* action) { VXActionManager::sharedManager()->removeAction(action); }

void VXNode::stopActionByTag(int32_t tag) {
    VXAssert(tag != -1, "Invalid tag");
    if (tag == -1) return;
    VXActionManager::sharedManager()->removeActionByTag(tag, this);
}

VXAction* VXNode::getActionByTag(int32_t tag) {
    VXAssert(tag != -1, "Invalid tag");
    if (tag == -1) return nullptr;
    return VXActionManager::sharedManager()->getActionByTag(tag, this);
}

uint32_t VXNode::numberOfRunningActions() {
    return VXActionManager::sharedManager()->numberOfRunningActionsInTarget(this);
}

// ---------------------------------------------------------------------------
// Scheduling

void VXNode::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void VXNode::scheduleUpdateWithPriority(int32_t priority) {
    VXScheduler::sharedScheduler()->scheduleUpdateForTarget(this, priority, !isRunning_);
}

void VXNode::unscheduleUpdate() { VXScheduler::sharedScheduler()->unscheduleUpdateForTarget(this); }

void VXNode::schedule(VXSelTime selector) { schedule(selector, 0.0f); }

void VXNode::schedule(VXSelTime selector, vxTime interval) {
    VXAssert(selector != nullptr, "Argument must be non-nil");
    // A NaN interval fails too.
    VXAssert(interval >= 0.0f, "Arguemnt must be positive");
    // Written as a negated >= because every ordered comparison with NaN is false: a test for
    // interval < 0.0f would let NaN through to the scheduler.
    if (selector == nullptr || !(interval >= 0.0f)) return;
    VXScheduler::sharedScheduler()->scheduleSelector(selector, this, interval, !isRunning_);
}

void VXNode::unschedule(VXSelTime selector) {
    // Explicit null protection.
    if (selector == nullptr) return;
    VXScheduler::sharedScheduler()->unscheduleSelector(selector, this);
}

void VXNode::unscheduleAllSelectors() { VXScheduler::sharedScheduler()->unscheduleAllSelectorsForTarget(this); }

void VXNode::resumeSchedulerAndActions() {
    VXScheduler::sharedScheduler()->resumeTarget(this);
    VXActionManager::sharedManager()->resumeTarget(this);
}

void VXNode::pauseSchedulerAndActions() {
    VXScheduler::sharedScheduler()->pauseTarget(this);
    VXActionManager::sharedManager()->pauseTarget(this);
}

// ---------------------------------------------------------------------------
// Numeric properties by name

namespace {

// One property. The functions take the node as an argument, so the lambdas in the table capture
// nothing and convert to plain function pointers. Compound values change one part at a time:
// "position.x" set to 5 on a node at (2, 3) calls setPosition with (5, 3).
struct NodeKey {
    const char* name;
    float (*get)(VXNode*);
    void (*set)(VXNode*, float);
};

// The setters go through the overridable operations, so subclasses see every
// change made by name.
const NodeKey kNodeKeys[] = {
    {"rotation", [](VXNode* n) { return n->rotation(); }, [](VXNode* n, float v) { n->setRotation(v); }},
    {"scale", [](VXNode* n) { return n->scale(); }, [](VXNode* n, float v) { n->setScale(v); }},
    {"scaleX", [](VXNode* n) { return n->scaleX(); }, [](VXNode* n, float v) { n->setScaleX(v); }},
    {"scaleY", [](VXNode* n) { return n->scaleY(); }, [](VXNode* n, float v) { n->setScaleY(v); }},
    {"skewX", [](VXNode* n) { return n->skewX(); }, [](VXNode* n, float v) { n->setSkewX(v); }},
    {"skewY", [](VXNode* n) { return n->skewY(); }, [](VXNode* n, float v) { n->setSkewY(v); }},
    {"vertexZ", [](VXNode* n) { return n->vertexZ(); }, [](VXNode* n, float v) { n->setVertexZ(v); }},
    {"position.x", [](VXNode* n) { return n->position().x; },
     [](VXNode* n, float v) { n->setPosition(CGPointMake(v, n->position().y)); }},
    {"position.y", [](VXNode* n) { return n->position().y; },
     [](VXNode* n, float v) { n->setPosition(CGPointMake(n->position().x, v)); }},
    {"positionInPixels.x", [](VXNode* n) { return n->positionInPixels().x; },
     [](VXNode* n, float v) { n->setPositionInPixels(CGPointMake(v, n->positionInPixels().y)); }},
    {"positionInPixels.y", [](VXNode* n) { return n->positionInPixels().y; },
     [](VXNode* n, float v) { n->setPositionInPixels(CGPointMake(n->positionInPixels().x, v)); }},
    {"anchorPoint.x", [](VXNode* n) { return n->anchorPoint().x; },
     [](VXNode* n, float v) { n->setAnchorPoint(CGPointMake(v, n->anchorPoint().y)); }},
    {"anchorPoint.y", [](VXNode* n) { return n->anchorPoint().y; },
     [](VXNode* n, float v) { n->setAnchorPoint(CGPointMake(n->anchorPoint().x, v)); }},
    {"contentSize.width", [](VXNode* n) { return n->contentSize().width; },
     [](VXNode* n, float v) { n->setContentSize(CGSizeMake(v, n->contentSize().height)); }},
    {"contentSize.height", [](VXNode* n) { return n->contentSize().height; },
     [](VXNode* n, float v) { n->setContentSize(CGSizeMake(n->contentSize().width, v)); }},
    {"tag", [](VXNode* n) { return static_cast<float>(n->tag()); },
     [](VXNode* n, float v) { n->setTag(vxTruncateSaturated<int32_t>(v)); }},
    {"visible", [](VXNode* n) { return n->visible() ? 1.0f : 0.0f; },
     [](VXNode* n, float v) { n->setVisible(v != 0.0f); }},
};

// Names must match exactly, case included. The result points into the static table, so it stays
// valid; null sends the caller on to "opacity" and then to the base class.
const NodeKey* findNodeKey(const std::string& key) {
    for (const NodeKey& k : kNodeKeys)
        if (key == k.name) return &k;
    return nullptr;
}

// "opacity", offered by the nodes that have colour and opacity: a float is
// clamped to [0, 255] (NaN as 0), then truncated.
VXRGBAProtocol* opacityOwner(VXNode* node, const std::string& key) {
    // The cast looks at the object's real type, since VXNode itself does not offer the protocol.
    // Null therefore means either another key or a node without opacity.
    return key == "opacity" ? dynamic_cast<VXRGBAProtocol*>(node) : nullptr;
}
uint8_t clampToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    // Both bounds are tested first because converting a float outside the target's range is
    // undefined in C++. So -3 gives 0, 254.9 gives 254 and 300 gives 255.
    return static_cast<uint8_t>(v);
}

}  // namespace

void VXNode::setValueForKey(const std::string& key, float value) {
    if (const NodeKey* k = findNodeKey(key)) {
        k->set(this, value);
    } else if (VXRGBAProtocol* rgba = opacityOwner(this, key)) {
        rgba->setOpacity(clampToByte(value));
    } else {
        VXObject::setValueForKey(key, value);
    }
}

float VXNode::valueForKey(const std::string& key) {
    // Values come back as float, which holds every whole number exactly only up to 16777216: a tag
    // of 16777217 reads back as 16777216.
    if (const NodeKey* k = findNodeKey(key)) return k->get(this);
    if (VXRGBAProtocol* rgba = opacityOwner(this, key)) return static_cast<float>(rgba->opacity());
    return VXObject::valueForKey(key);
}
