// VXArray: an object wrapping one vxArray, with the usual array operations,
// fast iteration, copying and keyed serialisation. The platform array it
// exchanges elements with is std::vector<VXObject*> (not retained by the
// vector itself).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vxCoder.h"
#include "vxObject.h"
#include "vxArrayRecord.h"

// The state of one fast iteration (see countByEnumeratingWithState).
struct VXFastEnumerationState {
    unsigned long state = 0;
    VXObject** itemsPtr = nullptr;
    unsigned long* mutationsPtr = nullptr;
};

class VXArray : public VXObject {
public:
    static VXArray* array();
    static VXArray* arrayWithCapacity(uint32_t capacity);
    static VXArray* arrayWithArray(VXArray* otherArray);
    static VXArray* arrayWithNSArray(const std::vector<VXObject*>& otherArray);

    VXArray() = default;

    virtual bool init();
    virtual bool initWithCapacity(uint32_t capacity);
    virtual bool initWithArray(VXArray* otherArray);
    virtual bool initWithNSArray(const std::vector<VXObject*>& otherArray);
    virtual bool initWithCoder(VXCoder* coder);
    virtual void encodeWithCoder(VXCoder* coder);

    uint32_t count() const;
    uint32_t capacity() const;
    uint32_t indexOfObject(VXObject* object) const;
    VXObject* objectAtIndex(uint32_t index) const;
    bool containsObject(VXObject* object) const;
    VXObject* lastObject() const;
    VXObject* randomObject() const;
    // A new platform array of the elements in order.
    std::vector<VXObject*> getNSArray() const;

    void addObject(VXObject* object);
    void addObjectsFromArray(VXArray* otherArray);
    void addObjectsFromNSArray(const std::vector<VXObject*>& otherArray);
    void insertObject(VXObject* object, uint32_t index);

    void removeObject(VXObject* object);
    void removeObjectAtIndex(uint32_t index);
    void fastRemoveObject(VXObject* object);
    void fastRemoveObjectAtIndex(uint32_t index);
    void removeObjectsInArray(VXArray* otherArray);
    void removeLastObject();
    void removeAllObjects();

    void exchangeObject(VXObject* object1, VXObject* object2);
    void exchangeObjectAtIndex(uint32_t index1, uint32_t index2);
    void reverseObjects();
    void reduceMemoryFootprint();

    void makeObjectsPerformSelector(VXSelVoid sel);
    void makeObjectsPerformSelector(VXSelSender sel, VXObject* object);

    // Fast iteration: the whole storage in one batch.
    //   for (VXObject* o : *array) ...
    // The array must not gain or lose elements during the loop.
    VXObject** begin() const;
    VXObject** end() const;
    // The batch protocol behind it: state 0 hands out the storage and its
    // count, state 1 ends the iteration. The mutation marker never changes.
    uint32_t countByEnumeratingWithState(VXFastEnumerationState* state, VXObject** stackbuf, uint32_t len);

    // A new array of the receiver's class with the same references, each
    // retained again. A subclass takes part through newArrayOfThisClass; one
    // that does not fails "%@ must override newArrayOfThisClass" rather than
    // being copied as its base class.
    VXObject* copy() override;
    std::string description() const override;

    vxArray* data = nullptr;

protected:
    ~VXArray() override;

    // A new, uninitialised array of the receiver's own class, for copy().
    // Each subclass overrides it with `return new Subclass();`.
    virtual VXArray* newArrayOfThisClass() const;
};
