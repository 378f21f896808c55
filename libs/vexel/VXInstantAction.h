// Instant actions: no duration, their whole effect happens when they are
// started. Run on their own they show, hide or toggle a node, place it, or
// call back into other code; inside a sequence or spawn they mark the moment
// at which something happens.
//
// The call-backs name a target object and an operation of it:
//   VXCallFunc     operation without argument           (VXSelVoid)
//   VXCallFuncN    operation with the node the action runs on
//                  (VXSelNode, or VXSelSender with the node as the sender)
//   VXCallFuncND   operation with the node and an opaque pointer (VXSelNodeData)
//   VXCallFuncO    operation with a held argument object (VXSelSender)
// or a closure: VXCallBlock (no argument), VXCallBlockN (the node).
// The callback object, argument object or closure is held for the action's
// whole life; the opaque pointer is never owned.
#pragma once

#include <functional>
#include <string>

#include "Support/CGGeometry.h"
#include "VXAction.h"
#include "Support/vxObject.h"

class VXNode;

// ---------------------------------------------------------------------------
// VXActionInstant: duration exactly 0 (the interval rule that replaces 0 does
// not apply), always done; step() applies update(1), update() does nothing.
// Each subclass does its work in startWithTarget(), after the base start.
class VXActionInstant : public VXFiniteTimeAction {
public:
    static VXActionInstant* action();

    // The base initialisation (no target, tag -1), then duration 0.
    bool init() override;

    // A new, unstarted action of the receiver's class made with init (tag -1).
    VXObject* copy() override;
    bool isDone() override;
    void step(vxTime dt) override;
    void update(vxTime t) override;
    // A copy of the receiver (autoreleased).
    VXFiniteTimeAction* reverse() override;

    VXActionInstant() = default;

protected:
    ~VXActionInstant() override = default;
};

// Makes the target visible. Reverses into a VXHide.
class VXShow : public VXActionInstant {
public:
    static VXShow* action();
    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    VXFiniteTimeAction* reverse() override;

protected:
    ~VXShow() override = default;
};

// Hides the target. Reverses into a VXShow.
class VXHide : public VXActionInstant {
public:
    static VXHide* action();
    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    VXFiniteTimeAction* reverse() override;

protected:
    ~VXHide() override = default;
};

// Negates the target's visibility. Reverses into a copy.
class VXToggleVisibility : public VXActionInstant {
public:
    static VXToggleVisibility* action();
    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;

protected:
    ~VXToggleVisibility() override = default;
};

// Places the target at a point (in points). Reverses into a copy.
class VXPlace : public VXActionInstant {
public:
    static VXPlace* actionWithPosition(CGPoint position);
    virtual bool initWithPosition(CGPoint position);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;

    CGPoint position() const { return position_; }

protected:
    ~VXPlace() override = default;

    CGPoint position_;
};

// ---------------------------------------------------------------------------
// Call-backs

// Calls an operation without argument on the callback object. The operation
// is looked up when execute() calls it: a callback object without it fails an
// assertion then and nothing is called.
class VXCallFunc : public VXActionInstant {
public:
    static VXCallFunc* actionWithTarget(VXObject* target, VXSelVoid selector);
    virtual bool initWithTarget(VXObject* target, VXSelVoid selector);

    VXObject* copy() override;
    // The base start, then execute().
    void startWithTarget(VXObject* target) override;
    // Runs the call-back.
    virtual void execute();
    // "<VXCallFunc = 0x... | Tag = -1 | target = Class | selector = name>".
    std::string description() const override;

    VXObject* targetCallback() const { return targetCallback_; }
    void setTargetCallback(VXObject* target) { targetCallback_ = target; }
    VXSelVoid selector() const { return selector_; }

protected:
    ~VXCallFunc() override = default;

    // The shared part of every call-back initialisation: the base instant
    // initialisation and the callback object held.
    bool initWithCallbackTarget(VXObject* target);
    // The name of the operation called, for descriptions.
    virtual std::string selectorName() const;
    // Asserts that the callback object implements an operation.
    template <class Sel>
    bool checkImplemented(const Sel& sel) const;

    VXRef<VXObject> targetCallback_;
    VXSelVoid selector_;
};

// Calls an operation with the node the action runs on (or, with the sender
// form, the node as the sender).
class VXCallFuncN : public VXCallFunc {
public:
    static VXCallFuncN* actionWithTarget(VXObject* target, VXSelNode selector);
    static VXCallFuncN* actionWithTarget(VXObject* target, VXSelSender selector);
    virtual bool initWithTarget(VXObject* target, VXSelNode selector);
    virtual bool initWithTarget(VXObject* target, VXSelSender selector);

    VXObject* copy() override;
    void execute() override;

protected:
    ~VXCallFuncN() override = default;
    using VXCallFunc::initWithTarget;
    std::string selectorName() const override;

    VXSelNode nodeSelector_;
    VXSelSender senderSelector_;
};

// Calls an operation with the node and an opaque pointer. The callback
// object must implement it when the action is made: "Signature not found for
// selector - does it have the following form? -(void)name:(id)sender
// data:(void*)data".
class VXCallFuncND : public VXCallFuncN {
public:
    static VXCallFuncND* actionWithTarget(VXObject* target, VXSelNodeData selector, void* data);
    virtual bool initWithTarget(VXObject* target, VXSelNodeData selector, void* data);

    VXObject* copy() override;
    void execute() override;

    // The operation resolved when the action was made.
    VXSelNodeData callbackMethod() const { return callbackMethod_; }
    void setCallbackMethod(VXSelNodeData method) { callbackMethod_ = method; }
    void* data() const { return data_; }

protected:
    ~VXCallFuncND() override = default;
    using VXCallFuncN::initWithTarget;
    std::string selectorName() const override;

    void* data_ = nullptr;
    VXSelNodeData callbackMethod_;
};

// Calls an operation with a held argument object; copies share it.
class VXCallFuncO : public VXCallFunc {
public:
    static VXCallFuncO* actionWithTarget(VXObject* target, VXSelSender selector, VXObject* object);
    virtual bool initWithTarget(VXObject* target, VXSelSender selector, VXObject* object);

    VXObject* copy() override;
    void execute() override;

    VXObject* object() const { return object_; }
    void setObject(VXObject* object) { object_ = object; }

protected:
    ~VXCallFuncO() override = default;
    using VXCallFunc::initWithTarget;
    std::string selectorName() const override;

    VXRef<VXObject> object_;
    VXSelSender objectSelector_;
};

// Runs a closure without arguments.
class VXCallBlock : public VXActionInstant {
public:
    static VXCallBlock* actionWithBlock(std::function<void()> block);
    virtual bool initWithBlock(std::function<void()> block);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    virtual void execute();

    const std::function<void()>& block() const { return block_; }

protected:
    ~VXCallBlock() override = default;

    std::function<void()> block_;
};

// Runs a closure with the node the action runs on.
class VXCallBlockN : public VXActionInstant {
public:
    static VXCallBlockN* actionWithBlock(std::function<void(VXNode*)> block);
    virtual bool initWithBlock(std::function<void(VXNode*)> block);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    virtual void execute();

    const std::function<void(VXNode*)>& block() const { return block_; }

protected:
    ~VXCallBlockN() override = default;

    std::function<void(VXNode*)> block_;
};
