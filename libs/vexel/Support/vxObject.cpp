/*
 * Carries out reference counting, per-thread deferred release and closures that act as targets. An
 * autoreleased object joins the calling thread's innermost pool, which later gives up that
 * reference through release(), and the last release deletes the object. The block makers hand back
 * autoreleased objects, while a block's copy() hands back a reference the caller owns.
 */
#include "vxObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

// ---------------------------------------------------------------------------
// VXObject

void VXObject::release() {
    // fetch_sub gives the count before the decrement, so 1 means this call dropped the last
    // reference. Acquire-release order makes other threads' writes before their own releases
    // visible here before the delete.
    int32_t before = refs_.fetch_sub(1, std::memory_order_acq_rel);
    VXAssert(before > 0, "release of an object that has no references left");
    if (before == 1) delete this;
}

// Adds no reference: the pool takes over one the caller holds, so each call needs a reference of
// its own to give away.
VXObject* VXObject::autorelease() {
    VXAutoreleasePool::addObject(this);
    return this;
}

std::string VXObject::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence free as the deleter; when it fails, the
    // mangled name stands in.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    size_t colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

std::string VXObject::description() const { return vxFormat("<%@ = %08X>", className(), vxAddr(this)); }

VXObject* VXObject::copy() {
    VXAssert(false, "%@ does not support copying", className());
    return nullptr;
}

void VXObject::update(vxTime dt) { (void)dt; }

void VXObject::setValueForKey(const std::string& key, float value) {
    (void)value;
    VXAssert(false, "%@ has no numeric property named '%@'", className(), key);
}

float VXObject::valueForKey(const std::string& key) {
    VXAssert(false, "%@ has no numeric property named '%@'", className(), key);
    return 0.0f;
}

// ---------------------------------------------------------------------------
// VXAutoreleasePool

namespace {
std::vector<VXAutoreleasePool*>& poolStack() {
    thread_local std::vector<VXAutoreleasePool*> stack;
    return stack;
}
}  // namespace

VXAutoreleasePool::VXAutoreleasePool() { poolStack().push_back(this); }

VXAutoreleasePool::~VXAutoreleasePool() {
    // Drains while the pool is still on the stack, so that what destructors autorelease meanwhile
    // can land here and be released too.
    drain();
    auto& stack = poolStack();
    VXAssert(!stack.empty() && stack.back() == this, "deferred-release pools must end in reverse order");
    if (!stack.empty() && stack.back() == this) stack.pop_back();
}

void VXAutoreleasePool::drain() {
    // Releasing may autorelease further objects into this pool: take batches
    // until the pool stays empty.
    while (!objects_.empty()) {
        std::vector<VXObject*> batch;
        // The swap leaves objects_ free to grow while the batch is walked; pushing into the vector
        // being iterated could invalidate its iterators.
        batch.swap(objects_);
        for (VXObject* o : batch) o->release();
    }
}

VXAutoreleasePool* VXAutoreleasePool::currentPool() {
    auto& stack = poolStack();
    return stack.empty() ? nullptr : stack.back();
}

void VXAutoreleasePool::addObject(VXObject* obj) {
    if (!obj) return;
    VXAutoreleasePool* pool = currentPool();
    if (!pool) {
        vxLog("vexel: %@ autoreleased with no pool in place - just leaking", obj->className());
        return;
    }
    pool->objects_.push_back(obj);
}

// ---------------------------------------------------------------------------
// VXCallbackBlock

VXCallbackBlock* VXCallbackBlock::blockWithFunction(std::function<void()> fn) {
    return vxNewAutoreleased<VXCallbackBlock>(
        [&](VXCallbackBlock* b) { return b->initWithFunctions(std::move(fn), nullptr); });
}

VXCallbackBlock* VXCallbackBlock::blockWithSenderFunction(std::function<void(VXObject*)> fn) {
    return vxNewAutoreleased<VXCallbackBlock>(
        [&](VXCallbackBlock* b) { return b->initWithFunctions(nullptr, std::move(fn)); });
}

bool VXCallbackBlock::initWithFunctions(std::function<void()> fn, std::function<void(VXObject*)> withSender) {
    fn_ = std::move(fn);
    withSender_ = std::move(withSender);
    return true;
}

void VXCallbackBlock::vxCallbackBlock() {
    // A block made for a sender still runs when called without one, and receives null.
    if (fn_) {
        fn_();
    } else if (withSender_) {
        withSender_(nullptr);
    }
}

void VXCallbackBlock::vxCallbackBlockWithSender(VXObject* sender) {
    if (withSender_) {
        withSender_(sender);
    } else if (fn_) {
        fn_();
    }
}

VXObject* VXCallbackBlock::copy() {
    // The closures are copied, not moved, so the receiver keeps its own.
    return vxNewInitialized<VXCallbackBlock>(
        [&](VXCallbackBlock* b) { return b->initWithFunctions(fn_, withSender_); });
}

bool vxIsExactClass(const VXObject* receiver, const std::type_info& cls, const char* what) {
    // typeid of the dereferenced object gives its dynamic type, so a subclass does not match its
    // base.
    if (typeid(*receiver) == cls) return true;
    VXAssert(false, "%@ must override %@", receiver->className(), what);
    return false;
}
