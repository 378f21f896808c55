/*
 * Implements two growable arrays on malloc storage, one of retained object references and one of
 * plain 32-bit values, both created through one template. In the object array, growth goes through
 * growTo, appends end in vxArrayAppendObject, and removals by object look up the slot and then
 * remove by index. Room is secured before an object is retained, and slots and count are updated
 * before one is released, so the record is consistent whenever an object's own code runs. A failed
 * growth is asserted and the addition dropped, with no status for the caller. Apart from the two
 * free functions, the record worked on must not be null.
 */
#include "vxArrayRecord.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// A slot may hold null, which takes up a place but has no reference to count; releaseIf is the
// counterpart when it leaves.
inline void retainIf(VXObject* o) {
    if (o) o->retain();
}
inline void releaseIf(VXObject* o) {
    if (o) o->release();
}

template <class T>
T* allocSlots(uint32_t capacity) {
    // Widening before the multiplication matters where size_t has 64 bits: 2^30 slots of 8 bytes
    // need 2^33 bytes, which 32-bit arithmetic would wrap to 0.
    return static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacity)));
}

// A new record of either kind with count 0 and room for `capacity` slots (0
// becomes 1); null after the assertion `failure` when memory runs out.
template <class Record>
Record* newRecord(uint32_t capacity, const char* failure) {
    // Capacity must start at 1 or more because growth works by doubling, and twice 0 is still 0.
    if (capacity == 0) capacity = 1;
    Record* arr = static_cast<Record*>(std::malloc(sizeof(Record)));
    VXAssert(arr != nullptr, "%@", failure);
    if (!arr) return nullptr;
    arr->count = 0;
    arr->capacity = capacity;
    // The slot type is read off the items field, so the same code allocates references for vxArray
    // and 32-bit values for vxCArray.
    arr->items = allocSlots<std::remove_pointer_t<decltype(arr->items)>>(capacity);
    VXAssert(arr->items != nullptr, "%@", failure);
    if (!arr->items) {
        // Without its storage the record is useless, so it is freed rather than leaked or handed
        // out half built.
        std::free(arr);
        return nullptr;
    }
    return arr;
}

// Grows by doubling until `needed` slots fit; false when the storage could
// not grow (the assertion of vxArrayDoubleCapacity has fired then).
bool growTo(vxArray* arr, uint64_t needed) {
    // A capacity of 3 that must hold 10 goes to 6 and then 12. The needed count has 64 bits, so a
    // sum past the 32-bit range compares as too large instead of wrapping to a small number.
    while (arr->capacity < needed) {
        uint32_t before = arr->capacity;
        vxArrayDoubleCapacity(arr);
        // vxArrayDoubleCapacity returns nothing, so an unchanged capacity is the sign of failure;
        // without this test the loop would never end.
        if (arr->capacity <= before) return false;
    }
    return true;
}

}  // namespace

vxArray* vxArrayNew(uint32_t capacity) { return newRecord<vxArray>(capacity, "vxArrayNew failed. Not enough memory"); }

void vxArrayFree(vxArray* arr) {
    if (!arr) return;
    // The elements must be released while the storage that lists them still exists.
    vxArrayRemoveAllObjects(arr);
    std::free(arr->items);
    std::free(arr);
}

void vxArrayDoubleCapacity(vxArray* arr) {
    // A capacity that cannot double within 32 bits is treated like a failed
    // allocation.
    VXObject** grown = nullptr;
    // The largest capacity that may double is 2147483647, giving 4294967294; one more would wrap
    // to 0.
    if (arr->capacity <= UINT32_MAX / 2) {
        // The result goes into a separate variable because a failed realloc returns null but
        // leaves the old block valid, and items must go on pointing to it.
        grown = static_cast<VXObject**>(
            std::realloc(arr->items, sizeof(VXObject*) * static_cast<size_t>(arr->capacity) * 2));
    }
    VXAssert(grown != nullptr, "vxArrayDoubleCapacity failed. Not enough memory");
    if (!grown) return;  // the old storage and capacity stay
    arr->capacity *= 2;
    arr->items = grown;
}

void vxArrayEnsureExtraCapacity(vxArray* arr, uint32_t extra) {
    // The outcome of growTo is dropped here, so a caller that depends on the room has to compare
    // count with capacity afterwards.
    growTo(arr, static_cast<uint64_t>(arr->count) + extra);
}

void vxArrayShrink(vxArray* arr) {
    // Skips the reallocation when there is nothing to give back: the storage is full, or it is
    // already the single slot an empty array keeps.
    if (arr->count >= arr->capacity || (arr->count == 0 && arr->capacity == 1)) return;
    uint32_t newCapacity = arr->count ? arr->count : 1;
    VXObject** shrunk =
        static_cast<VXObject**>(std::realloc(arr->items, sizeof(VXObject*) * static_cast<size_t>(newCapacity)));
    VXAssert(shrunk != nullptr, "could not reallocate the memory");
    if (!shrunk) return;
    arr->capacity = newCapacity;
    arr->items = shrunk;
}

uint32_t vxArrayGetIndexOfObject(vxArray* arr, VXObject* object) {
    // A linear search from slot 0, so its cost grows with the count and the earliest duplicate
    // wins. Searching for null finds a null slot.
    for (uint32_t i = 0; i < arr->count; ++i)
        if (arr->items[i] == object) return i;
    return VXNotFound;
}

bool vxArrayContainsObject(vxArray* arr, VXObject* object) {
    return vxArrayGetIndexOfObject(arr, object) != VXNotFound;
}

void vxArrayAppendObject(vxArray* arr, VXObject* object) {
    // Callers are meant to have made room; without it the storage grows
    // instead of being written past its end.
    if (arr->count >= arr->capacity && !growTo(arr, static_cast<uint64_t>(arr->count) + 1)) return;
    // The retain comes after the room check, so an append that is given up leaves the object's
    // count unchanged.
    retainIf(object);
    arr->items[arr->count] = object;
    arr->count++;
}

void vxArrayAppendObjectWithResize(vxArray* arr, VXObject* object) {
    vxArrayEnsureExtraCapacity(arr, 1);
    vxArrayAppendObject(arr, object);
}

void vxArrayAppendArray(vxArray* arr, vxArray* plusArr) {
    if (!plusArr) return;
    // Read the other's count once: appending an array to itself doubles it.
    const uint32_t n = plusArr->count;
    // Room for all n is made first, so a failed growth appends nothing rather than a part. In a
    // self-append this may move the storage, which is why the loop reads plusArr->items afresh
    // each time.
    if (!growTo(arr, static_cast<uint64_t>(arr->count) + n)) return;
    for (uint32_t i = 0; i < n; ++i) vxArrayAppendObject(arr, plusArr->items[i]);
}

void vxArrayAppendArrayWithResize(vxArray* arr, vxArray* plusArr) {
    if (!plusArr) return;
    vxArrayEnsureExtraCapacity(arr, plusArr->count);
    vxArrayAppendArray(arr, plusArr);
}

void vxArrayInsertObjectAtIndex(vxArray* arr, VXObject* object, uint32_t index) {
    VXAssert(index <= arr->count, "Invalid index. Out of bounds");
    if (index > arr->count) return;
    vxArrayEnsureExtraCapacity(arr, 1);
    // The call above does not report failure, so a still full array is recognised here, before any
    // slot moves.
    if (arr->count >= arr->capacity) return;
    const uint32_t remaining = arr->count - index;
    // Source and target overlap, which memmove allows and memcpy does not. Inserting at 1 among 4
    // objects moves slots 1 to 3 into 2 to 4.
    if (remaining > 0) std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(VXObject*) * remaining);
    retainIf(object);
    arr->items[index] = object;
    arr->count++;
}

// The removals take the slot out first and release afterwards, so a
// destructor that runs on the release sees a consistent array.
void vxArrayRemoveObjectAtIndex(vxArray* arr, uint32_t index) {
    VXAssert(index < arr->count, "Invalid index. Out of bounds");
    if (index >= arr->count) return;
    VXObject* object = arr->items[index];
    arr->count--;
    // The count is already lowered, so this is the number of objects behind the removed one: of 5
    // with index 1, 4 - 1 = 3 move down.
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) std::memmove(&arr->items[index], &arr->items[index + 1], sizeof(VXObject*) * remaining);
    releaseIf(object);
}

void vxArrayFastRemoveObjectAtIndex(vxArray* arr, uint32_t index) {
    VXAssert(index < arr->count, "Invalid index. Out of bounds");
    if (index >= arr->count) return;
    VXObject* object = arr->items[index];
    arr->count--;
    // Takes constant time at the price of the order: removing index 1 from A B C D leaves A D C.
    // For the last index the slot is copied onto itself and already lies outside the count.
    arr->items[index] = arr->items[arr->count];
    releaseIf(object);
}

void vxArrayRemoveObject(vxArray* arr, VXObject* object) {
    uint32_t index = vxArrayGetIndexOfObject(arr, object);
    if (index != VXNotFound) vxArrayRemoveObjectAtIndex(arr, index);
}

void vxArrayFastRemoveObject(vxArray* arr, VXObject* object) {
    uint32_t index = vxArrayGetIndexOfObject(arr, object);
    if (index != VXNotFound) vxArrayFastRemoveObjectAtIndex(arr, index);
}

void vxArrayRemoveArray(vxArray* arr, vxArray* minusArr) {
    if (!minusArr) return;
    // Each entry removes at most one slot, so an object stored twice in arr and listed once in
    // minusArr stays once.
    for (uint32_t i = 0; i < minusArr->count; ++i) vxArrayRemoveObject(arr, minusArr->items[i]);
}

void vxArrayRemoveAllObjects(vxArray* arr) {
    // The count is read again on each pass, so an object that a destructor appends meanwhile is
    // released too.
    while (arr->count > 0) {
        arr->count--;
        releaseIf(arr->items[arr->count]);
    }
}

void vxArraySwapObjectsAtIndexes(vxArray* arr, uint32_t index1, uint32_t index2) {
    VXAssert(index1 < arr->count, "(1) Invalid index. Out of bounds");
    VXAssert(index2 < arr->count, "(2) Invalid index. Out of bounds");
    if (index1 >= arr->count || index2 >= arr->count) return;
    VXObject* object1 = arr->items[index1];
    arr->items[index1] = arr->items[index2];
    arr->items[index2] = object1;
}

namespace {

// Sends `sel` to every object through `send`. Each object is held for the
// duration of its call, so the callee may remove it from the array.
template <typename Sel, typename Send>
void performOnEach(vxArray* arr, const Sel& sel, Send send) {
    for (uint32_t i = 0; i < arr->count; ++i) {
        VXObject* object = arr->items[i];
        if (!object) continue;
        VXAssert(sel.isImplementedBy(object), "%@ does not implement %@", object->className(), sel.name());
        // An object without the operation is passed over after the assertion, and the rest still
        // get their call.
        if (!sel.isImplementedBy(object)) continue;
        object->retain();
        send(object);
        object->release();
    }
}

}  // namespace

void vxArrayMakeObjectsPerformSelector(vxArray* arr, VXSelVoid sel) {
    performOnEach(arr, sel, [&](VXObject* object) { sel(object); });
}

void vxArrayMakeObjectsPerformSelectorWithObject(vxArray* arr, VXSelSender sel, VXObject* argument) {
    // The argument is handed to every call without being retained here, so the caller must keep it
    // alive until the loop is done.
    performOnEach(arr, sel, [&](VXObject* object) { sel(object, argument); });
}

// ---------------------------------------------------------------------------
// vxCArray

vxCArray* vxCArrayNew(uint32_t capacity) {
    return newRecord<vxCArray>(capacity, "vxCArrayNew failed. Not enough memory");
}

void vxCArrayFree(vxCArray* arr) {
    if (!arr) return;
    // The values are plain numbers with no references to give back, so freeing the two blocks is
    // enough.
    arr->count = 0;
    std::free(arr->items);
    std::free(arr);
}

// The storage and capacity stay for reuse; old values remain in memory, but the count no longer
// covers them.
void vxCArrayRemoveAllValues(vxCArray* arr) { arr->count = 0; }

void vxCArrayInsertValueAtIndex(vxCArray* arr, uint32_t value, uint32_t index) {
    VXAssert(index < arr->capacity, "vxCArrayInsertValueAtIndex: invalid index");
    if (index >= arr->capacity) return;
    // Past the count there would be a gap of meaningless slots.
    VXAssert(index <= arr->count, "vxCArrayInsertValueAtIndex: invalid index");
    if (index > arr->count) return;
    // Shifting needs one free slot behind the last value. Inserting at index 2 into a full array
    // of 4 first doubles it to 8 and then moves two values up.
    if (arr->count >= arr->capacity) {
        // Full: grow rather than move the last value past the storage.
        uint32_t* grown = nullptr;
        if (arr->capacity <= UINT32_MAX / 2)
            grown = static_cast<uint32_t*>(
                std::realloc(arr->items, sizeof(uint32_t) * static_cast<size_t>(arr->capacity) * 2));
        VXAssert(grown != nullptr, "vxCArrayInsertValueAtIndex failed. Not enough memory");
        if (!grown) return;
        arr->items = grown;
        arr->capacity *= 2;
    }
    const uint32_t remaining = arr->count - index;
    if (remaining > 0) std::memmove(&arr->items[index + 1], &arr->items[index], sizeof(uint32_t) * remaining);
    arr->count++;
    arr->items[index] = value;
}

void vxCArrayRemoveValueAtIndex(vxCArray* arr, uint32_t index) {
    VXAssert(index < arr->count, "Invalid index. Out of bounds");
    if (index >= arr->count) return;
    arr->count--;
    // With 7 8 9 and index 0, last is 2: 8 and then 9 are copied down. The final read is of the
    // former last slot, still inside the storage.
    for (uint32_t last = arr->count; index < last; ++index) arr->items[index] = arr->items[index + 1];
}
