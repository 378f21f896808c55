// The engine's object layer: reference-counted objects with deferred
// release, owned-field holders, operations named by member and closures that
// stand in as targets.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "vxDebug.h"

// A time step in seconds.
typedef float vxTime;

class VXNode;

// ---------------------------------------------------------------------------
// VXObject: the first base of every engine object.
//
// An object starts with one reference, owned by whoever made it with `new`.
// release() destroys it when the last reference goes. autorelease() hands a
// reference to the innermost deferred-release pool of the calling thread.
class VXObject {
public:
    VXObject() = default;
    VXObject(const VXObject&) = delete;
    VXObject& operator=(const VXObject&) = delete;

    void retain() { refs_.fetch_add(1, std::memory_order_relaxed); }
    void release();
    VXObject* autorelease();
    uint32_t retainCount() const { return static_cast<uint32_t>(refs_.load(std::memory_order_acquire)); }

    // The readable class name (the dynamic type's, without namespaces).
    virtual std::string className() const;
    // "<ClassName = 0x%08X>"-style one-line text; classes override.
    virtual std::string description() const;

    // A new reference to a copy of the receiver, of its own class. Classes
    // that cannot be copied assert.
    virtual VXObject* copy();

    // The per-frame operation ("update:") the scheduler calls on targets
    // registered for updates. Does nothing unless a class overrides it.
    virtual void update(vxTime dt);

    // Answered by every object; meaningful on closure objects
    // (VXCallbackBlock), which call themselves.
    virtual void vxCallbackBlock() {}
    virtual void vxCallbackBlockWithSender(VXObject* sender) { (void)sender; }

    // Numeric properties by name, for tweening. Classes extend the table by
    // overriding; an unknown name asserts.
    virtual void setValueForKey(const std::string& key, float value);
    virtual float valueForKey(const std::string& key);

protected:
    virtual ~VXObject() = default;

private:
    std::atomic<int32_t> refs_{1};
};

// The one way to make an object in two phases, `new T` then `init...()`:
// vxNewInitialized and vxNewAutoreleased make a new T and run `init(obj)` on
// it; vxInitOrRelease runs it on an object already made (by a virtual maker,
// say) whose reference the caller holds. The result is the object when init
// returns true, else null (the object released). When init throws (a failed
// assertion under a throwing handler) the object is released before the
// exception passes on, so no half-made object leaks.
template <class T, class Init>
T* vxInitOrRelease(T* obj, Init&& init) {
    if (!obj) return nullptr;
    bool ok = false;
    try {
        ok = init(obj);
    } catch (...) {
        obj->release();
        throw;
    }
    if (!ok) {
        obj->release();
        return nullptr;
    }
    return obj;
}
// A new T: the caller's reference, or null.
template <class T, class Init>
T* vxNewInitialized(Init&& init) {
    return vxInitOrRelease(new T, std::forward<Init>(init));
}
// A new T, autoreleased, or null.
template <class T, class Init>
T* vxNewAutoreleased(Init&& init) {
    T* obj = vxNewInitialized<T>(std::forward<Init>(init));
    if (obj) obj->autorelease();
    return obj;
}

// ---------------------------------------------------------------------------
// Deferred-release pools: a stack per thread. Pools nest; the innermost takes
// autoreleased objects. drain() releases them in the order they came (objects
// autoreleased while draining are drained too). The destructor drains and
// removes the pool; pools end in the reverse order of their creation.
class VXAutoreleasePool {
public:
    VXAutoreleasePool();
    ~VXAutoreleasePool();
    VXAutoreleasePool(const VXAutoreleasePool&) = delete;
    VXAutoreleasePool& operator=(const VXAutoreleasePool&) = delete;

    void drain();
    size_t count() const { return objects_.size(); }

    // The calling thread's innermost pool, or null.
    static VXAutoreleasePool* currentPool();
    // Adds a reference to the innermost pool; without a pool the object is
    // leaked with a log line.
    static void addObject(VXObject* obj);

private:
    std::vector<VXObject*> objects_;
};

// ---------------------------------------------------------------------------
// VXRef<T>: an owned reference. Assignment retains the new object before it
// releases the old one, so assigning an object to itself is safe.
template <class T>
class VXRef {
public:
    VXRef() = default;
    VXRef(std::nullptr_t) {}
    VXRef(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    VXRef(const VXRef& o) : VXRef(o.p_) {}
    VXRef(VXRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~VXRef() {
        if (p_) p_->release();
    }

    VXRef& operator=(T* p) {
        if (p) p->retain();
        T* old = p_;
        p_ = p;
        if (old) old->release();
        return *this;
    }
    VXRef& operator=(const VXRef& o) { return *this = o.p_; }
    VXRef& operator=(VXRef&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) old->release();
        }
        return *this;
    }
    VXRef& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }

    // Takes over a reference the caller already owns (from `new` or copy()).
    static VXRef adopt(T* p) {
        VXRef r;
        r.p_ = p;
        return r;
    }
    // Gives up the reference without releasing it.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// ---------------------------------------------------------------------------
// Operations that make an object of the receiver's own class (copy, reverse,
// a blank to initialise) check that the receiver is exactly of the class
// that makes it, so that a subclass that does not make its own is caught
// instead of being made as its base: otherwise the assertion "<class> must
// override <what>" fails. `cls` is typeid of a class, or of an object made
// by a virtual maker (`typeid(*made)`).
bool vxIsExactClass(const VXObject* receiver, const std::type_info& cls, const char* what);

// That check as the first statement of such an operation of the receiver:
// `Class` is a class or an object made for it (`*made`), `what` the name of
// the operation the subclass must override ("copy", "reverse"). When it
// fails the operation gives null.
#define VX_REQUIRE_EXACT_CLASS(Class, what)                               \
    do {                                                                  \
        if (!::vxIsExactClass(this, typeid(Class), what)) return nullptr; \
    } while (0)

// ---------------------------------------------------------------------------
// Operations by name. A VXSelector holds a member function of some class
// derived from VXObject, cast to the base signature, with its name for
// descriptions and log lines, and a test of whether an object implements it
// (is of the class that declares it). Two operations are equal when their
// member pointers are equal. Build one with vxSEL(Class, method).
template <class Sig>
class VXSelector;

template <class... Args>
class VXSelector<void(Args...)> {
public:
    using Method = void (VXObject::*)(Args...);
    using Check = bool (*)(const VXObject*);

    VXSelector() = default;
    VXSelector(std::nullptr_t) {}
    VXSelector(Method m, const char* name, Check check) : method_(m), name_(name), check_(check) {}

    explicit operator bool() const { return method_ != nullptr; }
    bool operator==(const VXSelector& o) const { return method_ == o.method_; }
    bool operator!=(const VXSelector& o) const { return method_ != o.method_; }
    bool operator==(std::nullptr_t) const { return method_ == nullptr; }
    bool operator!=(std::nullptr_t) const { return method_ != nullptr; }

    // The operation's name, with one ':' per argument ("tick:").
    std::string name() const {
        if (!name_) return "(null)";
        std::string n = name_;
        for (size_t i = 0; i < sizeof...(Args); ++i) n += ':';
        return n;
    }
    bool isImplementedBy(const VXObject* target) const { return method_ && target && (!check_ || check_(target)); }
    Method method() const { return method_; }

    void operator()(VXObject* target, Args... args) const { (target->*method_)(args...); }

private:
    Method method_ = nullptr;
    const char* name_ = nullptr;
    Check check_ = nullptr;
};

// The kinds of operation the engine calls back.
using VXSelTime = VXSelector<void(vxTime)>;                // timers, per-frame updates
using VXSelVoid = VXSelector<void()>;                      // no argument
using VXSelSender = VXSelector<void(VXObject*)>;           // with the sender
using VXSelNode = VXSelector<void(VXNode*)>;               // with a node
using VXSelNodeData = VXSelector<void(VXNode*, void*)>;    // with a node and data

namespace vxdetail {
template <class C>
bool isKindOf(const VXObject* o) {
    return dynamic_cast<const C*>(o) != nullptr;
}
template <class C, class... Args>
VXSelector<void(Args...)> makeSelector(void (C::*m)(Args...), const char* name) {
    static_assert(std::is_base_of<VXObject, C>::value, "operations belong to engine objects");
    return VXSelector<void(Args...)>(static_cast<void (VXObject::*)(Args...)>(m), name, &isKindOf<C>);
}
}  // namespace vxdetail

#define vxSEL(Class, method) (::vxdetail::makeSelector(&Class::method, #method))

// ---------------------------------------------------------------------------
// A closure standing in as a target: its vxCallbackBlock operation calls the
// closure without arguments, vxCallbackBlockWithSender: calls the one-argument
// closure with the sender. copy() makes a new block of the same closures.
class VXCallbackBlock : public VXObject {
public:
    static VXCallbackBlock* blockWithFunction(std::function<void()> fn);
    static VXCallbackBlock* blockWithSenderFunction(std::function<void(VXObject*)> fn);

    bool initWithFunctions(std::function<void()> fn, std::function<void(VXObject*)> withSender);

    void vxCallbackBlock() override;
    void vxCallbackBlockWithSender(VXObject* sender) override;
    VXObject* copy() override;

private:
    std::function<void()> fn_;
    std::function<void(VXObject*)> withSender_;
};
