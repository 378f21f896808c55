// The engine's growable arrays of objects (vxArray) and of plain 32-bit
// values (vxCArray): plain records with small free functions over contiguous
// storage. A vxArray retains every object it stores, once per slot, and
// releases it when it leaves; a vxCArray neither retains nor releases.
// Lookups compare identity (the reference itself), never equality.
#pragma once

#include <cstdint>

#include "vxObject.h"
#include "vxMacros.h"

struct vxArray {
    uint32_t count;     // objects occupy slots 0 .. count-1 without gaps
    uint32_t capacity;  // slots in the storage; never below 1
    VXObject** items;   // heap storage of capacity slots
};

struct vxCArray {
    uint32_t count;
    uint32_t capacity;
    uint32_t* items;
};

// A new record with count 0; a capacity of 0 becomes 1.
vxArray* vxArrayNew(uint32_t capacity);
// Releases every object, frees the storage and the record. Null: nothing.
void vxArrayFree(vxArray* arr);

// Doubles the capacity and reallocates the storage.
void vxArrayDoubleCapacity(vxArray* arr);
// Doubles until there is room for `extra` more objects.
void vxArrayEnsureExtraCapacity(vxArray* arr, uint32_t extra);
// Shrinks the storage to the count (1 slot when empty).
void vxArrayShrink(vxArray* arr);

// The first slot holding this very reference, or VXNotFound.
uint32_t vxArrayGetIndexOfObject(vxArray* arr, VXObject* object);
bool vxArrayContainsObject(vxArray* arr, VXObject* object);

// Appends (retained). The plain variants are meant for callers that ensured
// room beforehand; when there is none they grow the storage rather than
// write past it.
void vxArrayAppendObject(vxArray* arr, VXObject* object);
void vxArrayAppendObjectWithResize(vxArray* arr, VXObject* object);
// Appends every object of `plusArr` in its order, each retained again.
void vxArrayAppendArray(vxArray* arr, vxArray* plusArr);
void vxArrayAppendArrayWithResize(vxArray* arr, vxArray* plusArr);

// Inserts at index (0..count); later objects move up by one.
void vxArrayInsertObjectAtIndex(vxArray* arr, VXObject* object, uint32_t index);

// Removes the object at index, keeping the order of the others.
void vxArrayRemoveObjectAtIndex(vxArray* arr, uint32_t index);
// Removes the object at index and moves the last object into its slot.
void vxArrayFastRemoveObjectAtIndex(vxArray* arr, uint32_t index);
// Removes the first slot holding the object; nothing when absent.
void vxArrayRemoveObject(vxArray* arr, VXObject* object);
void vxArrayFastRemoveObject(vxArray* arr, VXObject* object);
// For each object of `minusArr` in its order, vxArrayRemoveObject.
void vxArrayRemoveArray(vxArray* arr, vxArray* minusArr);
// Releases every object, the last first; capacity and storage stay.
void vxArrayRemoveAllObjects(vxArray* arr);

// Exchanges two slots (retain counts unchanged).
void vxArraySwapObjectsAtIndexes(vxArray* arr, uint32_t index1, uint32_t index2);

// Calls the operation on each object, slot 0 first; the count is read again
// before each step, so a callee may remove objects.
void vxArrayMakeObjectsPerformSelector(vxArray* arr, VXSelVoid sel);
void vxArrayMakeObjectsPerformSelectorWithObject(vxArray* arr, VXSelSender sel, VXObject* object);

// Arrays of plain 32-bit values.
vxCArray* vxCArrayNew(uint32_t capacity);
void vxCArrayFree(vxCArray* arr);
void vxCArrayRemoveAllValues(vxCArray* arr);
// Inserts the value at index (0..count); later values move up by one.
void vxCArrayInsertValueAtIndex(vxCArray* arr, uint32_t value, uint32_t index);
// Removes the value at index (below count); later values move down by one.
void vxCArrayRemoveValueAtIndex(vxCArray* arr, uint32_t index);
