/*
 * Actions that finish the moment they start: the work is done in startWithTarget, while isDone is
 * true from the outset and update does nothing. Some change the target node's visibility or
 * position; the others run a callback, given as an object with a selector or as a closure, through
 * an execute method called after the base class's start. The factories build an object, run its
 * init method and hand it back autoreleased. A copy is built by the same init methods from the
 * stored parameters, so it takes over no running state.
 */
#include "VXInstantAction.h"

#include "VXIntervalAction.h"
#include "VXNode.h"

using vxactiondetail::nodeOf;

namespace {

// An instant action of class T made with init().
template <class T>
T* madeWithInit() {
    // Not autoreleased: the caller of copy owns the result, which is why reverse autoreleases the
    // copy it makes.
    return vxNewInitialized<T>([](T* a) { return a->init(); });
}

}  // namespace

// ---------------------------------------------------------------------------
// VXActionInstant

VXActionInstant* VXActionInstant::action() {
    return vxNewAutoreleased<VXActionInstant>([](VXActionInstant* a) { return a->init(); });
}

bool VXActionInstant::init() {
    if (!VXFiniteTimeAction::init()) return false;
    duration_ = 0.0f;
    return true;
}

VXObject* VXActionInstant::copy() {
    // The next line builds a plain VXActionInstant whatever the class of this object, so a
    // subclass that inherited this copy would lose its type and behaviour. The other copy methods
    // have the same check for the same reason.
    VX_REQUIRE_EXACT_CLASS(VXActionInstant, "copy");
    return madeWithInit<VXActionInstant>();
}

bool VXActionInstant::isDone() { return true; }

void VXActionInstant::step(vxTime dt) {
    (void)dt;
    // The elapsed time doesn't matter: a step of 0.016 s and one of 2 s both pass 1, the end of
    // the 0 to 1 progress.
    update(1.0f);
}

void VXActionInstant::update(vxTime t) { (void)t; }

// With no progress to run backwards, the reverse is simply an equal action. VXShow and VXHide have
// real opposites and return those instead.
VXFiniteTimeAction* VXActionInstant::reverse() {
    auto* c = dynamic_cast<VXFiniteTimeAction*>(copy());
    if (c) c->autorelease();
    return c;
}

// ---------------------------------------------------------------------------
// Show, hide, toggle, place

VXShow* VXShow::action() {
    return vxNewAutoreleased<VXShow>([](VXShow* a) { return a->init(); });
}

VXObject* VXShow::copy() {
    VX_REQUIRE_EXACT_CLASS(VXShow, "copy");
    return madeWithInit<VXShow>();
}

void VXShow::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    // A target that nodeOf gives no node for is left alone, without an error; hide, toggle and
    // place do the same.
    if (VXNode* node = nodeOf(target)) node->setVisible(true);
}

VXFiniteTimeAction* VXShow::reverse() { return VXHide::action(); }

VXHide* VXHide::action() {
    return vxNewAutoreleased<VXHide>([](VXHide* a) { return a->init(); });
}

VXObject* VXHide::copy() {
    VX_REQUIRE_EXACT_CLASS(VXHide, "copy");
    return madeWithInit<VXHide>();
}

void VXHide::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    if (VXNode* node = nodeOf(target)) node->setVisible(false);
}

VXFiniteTimeAction* VXHide::reverse() { return VXShow::action(); }

VXToggleVisibility* VXToggleVisibility::action() {
    return vxNewAutoreleased<VXToggleVisibility>([](VXToggleVisibility* a) { return a->init(); });
}

VXObject* VXToggleVisibility::copy() {
    VX_REQUIRE_EXACT_CLASS(VXToggleVisibility, "copy");
    return madeWithInit<VXToggleVisibility>();
}

void VXToggleVisibility::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    // The present visibility is read at the start, not when the action is made, so running the
    // action twice brings the node back to where it was.
    if (VXNode* node = nodeOf(target)) node->setVisible(!node->visible());
}

VXPlace* VXPlace::actionWithPosition(CGPoint position) {
    return vxNewAutoreleased<VXPlace>([&](VXPlace* a) { return a->initWithPosition(position); });
}

bool VXPlace::initWithPosition(CGPoint position) {
    if (!VXActionInstant::init()) return false;
    position_ = position;
    return true;
}

VXObject* VXPlace::copy() {
    VX_REQUIRE_EXACT_CLASS(VXPlace, "copy");
    return vxNewInitialized<VXPlace>([&](VXPlace* a) { return a->initWithPosition(position_); });
}

void VXPlace::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    // An absolute position, not an offset. The node's former position is not kept anywhere in the
    // action.
    if (VXNode* node = nodeOf(target)) node->setPosition(position_);
}

// ---------------------------------------------------------------------------
// VXCallFunc

VXCallFunc* VXCallFunc::actionWithTarget(VXObject* target, VXSelVoid selector) {
    return vxNewAutoreleased<VXCallFunc>([&](VXCallFunc* a) { return a->initWithTarget(target, selector); });
}

// The first step of the init methods of the selector actions. A null target is accepted here;
// execute then does nothing.
bool VXCallFunc::initWithCallbackTarget(VXObject* target) {
    if (!VXActionInstant::init()) return false;
    targetCallback_ = target;
    return true;
}

// Whether the target implements the selector is not tested until execute; VXCallFuncND tests it
// already in its init.
bool VXCallFunc::initWithTarget(VXObject* target, VXSelVoid selector) {
    if (!initWithCallbackTarget(target)) return false;
    selector_ = selector;
    return true;
}

VXObject* VXCallFunc::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallFunc, "copy");
    return vxNewInitialized<VXCallFunc>([&](VXCallFunc* a) { return a->initWithTarget(targetCallback_, selector_); });
}

void VXCallFunc::startWithTarget(VXObject* target) {
    // Must come before execute, because the execute of VXCallFuncN and VXCallFuncND reads target_,
    // and nothing in these classes sets it.
    VXActionInstant::startWithTarget(target);
    execute();
}

// A template because each kind of callback has its own selector type. The result is returned as
// well as asserted, so that execute skips the call if the assertion lets control go on.
template <class Sel>
bool VXCallFunc::checkImplemented(const Sel& sel) const {
    bool ok = sel.isImplementedBy(targetCallback_);
    VXAssert(ok, "%@: the callback object %@ does not implement %@", className(),
             targetCallback_ ? targetCallback_->className() : std::string("(null)"), sel.name());
    return ok;
}

void VXCallFunc::execute() {
    // The order matters: a missing target or an empty selector ends quietly, and only a selector
    // that was really given gets as far as the assertion.
    if (!targetCallback_ || !selector_ || !checkImplemented(selector_)) return;
    // The callee may drop this action (and with it the callback object).
    VXRef<VXObject> keepSelf(this);
    VXRef<VXObject> callee = targetCallback_;
    selector_(callee);
}

std::string VXCallFunc::selectorName() const { return selector_.name(); }

std::string VXCallFunc::description() const {
    // Goes through selectorName so that the subclasses, which keep their selectors in fields of
    // their own, can use this same text.
    return vxFormat("<%@ = %08X | Tag = %i | target = %@ | selector = %@>", className(), vxAddr(this), tag_,
                    targetCallback_ ? targetCallback_->className() : std::string("(null)"), selectorName());
}

// ---------------------------------------------------------------------------
// VXCallFuncN

VXCallFuncN* VXCallFuncN::actionWithTarget(VXObject* target, VXSelNode selector) {
    return vxNewAutoreleased<VXCallFuncN>([&](VXCallFuncN* a) { return a->initWithTarget(target, selector); });
}

VXCallFuncN* VXCallFuncN::actionWithTarget(VXObject* target, VXSelSender selector) {
    return vxNewAutoreleased<VXCallFuncN>([&](VXCallFuncN* a) { return a->initWithTarget(target, selector); });
}

bool VXCallFuncN::initWithTarget(VXObject* target, VXSelNode selector) {
    if (!initWithCallbackTarget(target)) return false;
    nodeSelector_ = selector;
    // At most one of the two selectors may be set. execute looks at the node form first, but copy
    // and selectorName look at the sender form first, so with both set they would disagree.
    senderSelector_ = nullptr;
    return true;
}

bool VXCallFuncN::initWithTarget(VXObject* target, VXSelSender selector) {
    if (!initWithCallbackTarget(target)) return false;
    senderSelector_ = selector;
    nodeSelector_ = nullptr;
    return true;
}

VXObject* VXCallFuncN::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallFuncN, "copy");
    // The selector's type picks the initWithTarget overload, so the copy calls back in the same
    // form. With neither set, the copy gets an empty node selector and calls nothing.
    if (senderSelector_)
        return vxNewInitialized<VXCallFuncN>(
            [&](VXCallFuncN* a) { return a->initWithTarget(targetCallback_, senderSelector_); });
    return vxNewInitialized<VXCallFuncN>(
        [&](VXCallFuncN* a) { return a->initWithTarget(targetCallback_, nodeSelector_); });
}

void VXCallFuncN::execute() {
    if (!targetCallback_) return;
    VXRef<VXObject> keepSelf(this);
    VXRef<VXObject> callee = targetCallback_;
    if (nodeSelector_) {
        // The call is made even when the target is no node; the callee must then expect a null
        // node. The sender form below passes the target as it is.
        if (checkImplemented(nodeSelector_)) nodeSelector_(callee, nodeOf(target_));
    } else if (senderSelector_) {
        if (checkImplemented(senderSelector_)) senderSelector_(callee, target_);
    }
}

std::string VXCallFuncN::selectorName() const {
    return senderSelector_ ? senderSelector_.name() : nodeSelector_.name();
}

// ---------------------------------------------------------------------------
// VXCallFuncND

VXCallFuncND* VXCallFuncND::actionWithTarget(VXObject* target, VXSelNodeData selector, void* data) {
    return vxNewAutoreleased<VXCallFuncND>([&](VXCallFuncND* a) { return a->initWithTarget(target, selector, data); });
}

bool VXCallFuncND::initWithTarget(VXObject* target, VXSelNodeData selector, void* data) {
    if (!initWithCallbackTarget(target)) return false;
    // A bare pointer that is only passed along: whoever supplies it must keep what it points to
    // valid for as long as this action or a copy can run.
    data_ = data;
    bool found = selector.isImplementedBy(target);
    VXAssert(found,
             "Signature not found for selector - does it have the following form? -(void)name:(id)sender "
             "data:(void*)data");
    // Leaves callbackMethod_ unset, so execute on such an object would return at its first test.
    if (!found) return false;
    callbackMethod_ = selector;
    return true;
}

VXObject* VXCallFuncND::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallFuncND, "copy");
    return vxNewInitialized<VXCallFuncND>(
        [&](VXCallFuncND* a) { return a->initWithTarget(targetCallback_, callbackMethod_, data_); });
}

void VXCallFuncND::execute() {
    if (!targetCallback_ || !callbackMethod_ || !checkImplemented(callbackMethod_)) return;
    VXRef<VXObject> keepSelf(this);
    VXRef<VXObject> callee = targetCallback_;
    callbackMethod_(callee, nodeOf(target_), data_);
}

std::string VXCallFuncND::selectorName() const { return callbackMethod_.name(); }

// ---------------------------------------------------------------------------
// VXCallFuncO

VXCallFuncO* VXCallFuncO::actionWithTarget(VXObject* target, VXSelSender selector, VXObject* object) {
    return vxNewAutoreleased<VXCallFuncO>([&](VXCallFuncO* a) { return a->initWithTarget(target, selector, object); });
}

bool VXCallFuncO::initWithTarget(VXObject* target, VXSelSender selector, VXObject* object) {
    if (!initWithCallbackTarget(target)) return false;
    objectSelector_ = selector;
    object_ = object;
    return true;
}

VXObject* VXCallFuncO::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallFuncO, "copy");
    return vxNewInitialized<VXCallFuncO>(
        [&](VXCallFuncO* a) { return a->initWithTarget(targetCallback_, objectSelector_, object_); });
}

void VXCallFuncO::execute() {
    if (!targetCallback_ || !objectSelector_ || !checkImplemented(objectSelector_)) return;
    VXRef<VXObject> keepSelf(this);
    VXRef<VXObject> callee = targetCallback_;
    // Holds the argument through the call, even if the callee drops this action. The callee
    // receives this object, not the target the action was started on.
    VXRef<VXObject> argument = object_;
    objectSelector_(callee, argument);
}

std::string VXCallFuncO::selectorName() const { return objectSelector_.name(); }

// ---------------------------------------------------------------------------
// Closures

VXCallBlock* VXCallBlock::actionWithBlock(std::function<void()> block) {
    // The closure is a by-value parameter, so it can be moved on into the action without another
    // copy.
    return vxNewAutoreleased<VXCallBlock>([&](VXCallBlock* a) { return a->initWithBlock(std::move(block)); });
}

bool VXCallBlock::initWithBlock(std::function<void()> block) {
    if (!VXActionInstant::init()) return false;
    block_ = std::move(block);
    return true;
}

VXObject* VXCallBlock::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallBlock, "copy");
    // Copies the closure rather than moving it, since this action must still be able to run.
    // Values captured by copy are duplicated as they stand now, so later changes to them in one
    // action don't show in the other.
    return vxNewInitialized<VXCallBlock>([&](VXCallBlock* a) { return a->initWithBlock(block_); });
}

void VXCallBlock::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    execute();
}

void VXCallBlock::execute() {
    if (!block_) return;
    // The closure lives inside this action; if it dropped the last reference while running, it
    // would destroy itself in mid-call.
    VXRef<VXObject> keepSelf(this);
    block_();
}

VXCallBlockN* VXCallBlockN::actionWithBlock(std::function<void(VXNode*)> block) {
    return vxNewAutoreleased<VXCallBlockN>([&](VXCallBlockN* a) { return a->initWithBlock(std::move(block)); });
}

bool VXCallBlockN::initWithBlock(std::function<void(VXNode*)> block) {
    if (!VXActionInstant::init()) return false;
    block_ = std::move(block);
    return true;
}

VXObject* VXCallBlockN::copy() {
    VX_REQUIRE_EXACT_CLASS(VXCallBlockN, "copy");
    return vxNewInitialized<VXCallBlockN>([&](VXCallBlockN* a) { return a->initWithBlock(block_); });
}

void VXCallBlockN::startWithTarget(VXObject* target) {
    VXActionInstant::startWithTarget(target);
    execute();
}

void VXCallBlockN::execute() {
    if (!block_) return;
    VXRef<VXObject> keepSelf(this);
    // The closure runs even without a node and then gets null, so it must test its argument if the
    // action can be started on other objects.
    block_(nodeOf(target_));
}
