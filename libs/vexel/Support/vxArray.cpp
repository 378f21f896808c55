/*
 * Wraps one vxArray record in a reference-counted object and forwards most operations to the
 * vxArray functions, which do the retaining and releasing. The static creators pair a new object
 * with one of the init methods, and these all lead to initWithCapacity, where the record is made.
 * Until an init has succeeded data is null, and the accessors and mutators must not be called,
 * because they use it unchecked. Copying and decoding fill an array along the same init path,
 * while iteration exposes the record's own storage.
 */
#include "vxArray.h"

#include <typeinfo>

#include "vxRandom.h"

// ---------------------------------------------------------------------------
// VXArray

VXArray* VXArray::array() {
    return vxNewAutoreleased<VXArray>([](VXArray* a) { return a->init(); });
}

VXArray* VXArray::arrayWithCapacity(uint32_t capacity) {
    return vxNewAutoreleased<VXArray>([&](VXArray* a) { return a->initWithCapacity(capacity); });
}

VXArray* VXArray::arrayWithArray(VXArray* otherArray) {
    return vxNewAutoreleased<VXArray>([&](VXArray* a) { return a->initWithArray(otherArray); });
}

VXArray* VXArray::arrayWithNSArray(const std::vector<VXObject*>& otherArray) {
    return vxNewAutoreleased<VXArray>([&](VXArray* a) { return a->initWithNSArray(otherArray); });
}

bool VXArray::init() { return initWithCapacity(2); }

bool VXArray::initWithCapacity(uint32_t capacity) {
    // The new record is made before the old one goes, so a failed allocation leaves the present
    // contents alone. A repeated init releases the earlier elements; on the first one data is
    // null, which vxArrayFree accepts.
    vxArray* fresh = vxArrayNew(capacity);
    if (!fresh) return false;
    vxArrayFree(data);
    data = fresh;
    return true;
}

bool VXArray::initWithArray(VXArray* otherArray) {
    // A null source counts as empty: the record is still created and the init succeeds.
    if (!initWithCapacity(otherArray ? otherArray->count() : 0)) return false;
    addObjectsFromArray(otherArray);
    return true;
}

bool VXArray::initWithNSArray(const std::vector<VXObject*>& otherArray) {
    if (!initWithCapacity(static_cast<uint32_t>(otherArray.size()))) return false;
    addObjectsFromNSArray(otherArray);
    return true;
}

bool VXArray::initWithCoder(VXCoder* coder) {
    // The key must match the one in encodeWithCoder. A null coder or a missing entry gives an
    // empty array rather than a failed init.
    const std::vector<VXObject*>* stored = coder ? coder->decodeObjectForKey("nsarray") : nullptr;
    return initWithNSArray(stored ? *stored : std::vector<VXObject*>());
}

void VXArray::encodeWithCoder(VXCoder* coder) {
    if (coder) coder->encodeObject(getNSArray(), "nsarray");
}

VXArray::~VXArray() {
    // This releases each element once. It also works for an object whose init never ran, since
    // freeing a null record does nothing.
    vxArrayFree(data);
    data = nullptr;
}

uint32_t VXArray::count() const { return data->count; }

uint32_t VXArray::capacity() const { return data->capacity; }

uint32_t VXArray::indexOfObject(VXObject* object) const { return vxArrayGetIndexOfObject(data, object); }

VXObject* VXArray::objectAtIndex(uint32_t index) const {
    VXAssert(index < data->count, "index out of range in objectAtIndex(%d), index %i", data->count, index);
    // The test repeats the assertion's condition, so that a build or handler that carries on gets
    // null instead of a read past the count.
    if (index >= data->count) return nullptr;
    return data->items[index];
}

bool VXArray::containsObject(VXObject* object) const { return vxArrayContainsObject(data, object); }

// Slots may hold null, so a null result does not prove that the array is empty; count() does.
VXObject* VXArray::lastObject() const { return data->count > 0 ? data->items[data->count - 1] : nullptr; }

VXObject* VXArray::randomObject() const {
    if (data->count == 0) return nullptr;
    // The largest draws round to 1.0 in single precision; they take the last
    // element instead of one past it.
    const float r = vxFractionOfDraw(vxRandomInt());
    // The fraction picks the slot by truncation: with 4 elements, 0.6 gives 2.4 and so slot 2.
    uint32_t index = static_cast<uint32_t>(static_cast<float>(data->count) * r);
    if (index >= data->count) index = data->count - 1;
    return data->items[index];
}

std::vector<VXObject*> VXArray::getNSArray() const { return std::vector<VXObject*>(begin(), end()); }

void VXArray::addObject(VXObject* object) { vxArrayAppendObjectWithResize(data, object); }

void VXArray::addObjectsFromArray(VXArray* otherArray) {
    if (otherArray) vxArrayAppendArrayWithResize(data, otherArray->data);
}

void VXArray::addObjectsFromNSArray(const std::vector<VXObject*>& otherArray) {
    // Room for the whole batch is made once, so the appends below normally run without
    // reallocating.
    vxArrayEnsureExtraCapacity(data, static_cast<uint32_t>(otherArray.size()));
    for (VXObject* o : otherArray) vxArrayAppendObject(data, o);
}

void VXArray::insertObject(VXObject* object, uint32_t index) { vxArrayInsertObjectAtIndex(data, object, index); }

void VXArray::removeObject(VXObject* object) { vxArrayRemoveObject(data, object); }

void VXArray::removeObjectAtIndex(uint32_t index) { vxArrayRemoveObjectAtIndex(data, index); }

void VXArray::fastRemoveObject(VXObject* object) { vxArrayFastRemoveObject(data, object); }

void VXArray::fastRemoveObjectAtIndex(uint32_t index) { vxArrayFastRemoveObjectAtIndex(data, index); }

void VXArray::removeObjectsInArray(VXArray* otherArray) {
    if (otherArray) vxArrayRemoveArray(data, otherArray->data);
}

void VXArray::removeLastObject() {
    VXAssert(data->count > 0, "no objects added");
    // On an empty array count - 1 would wrap round to the largest 32-bit index.
    if (data->count == 0) return;
    vxArrayRemoveObjectAtIndex(data, data->count - 1);
}

void VXArray::removeAllObjects() { vxArrayRemoveAllObjects(data); }

// Both objects are looked up before anything moves, so if either is missing the order is
// untouched. With duplicates the first slot of each is exchanged.
void VXArray::exchangeObject(VXObject* object1, VXObject* object2) {
    uint32_t index1 = vxArrayGetIndexOfObject(data, object1);
    if (index1 == VXNotFound) return;
    uint32_t index2 = vxArrayGetIndexOfObject(data, object2);
    if (index2 == VXNotFound) return;
    vxArraySwapObjectsAtIndexes(data, index1, index2);
}

void VXArray::exchangeObjectAtIndex(uint32_t index1, uint32_t index2) {
    vxArraySwapObjectsAtIndexes(data, index1, index2);
}

void VXArray::reverseObjects() {
    if (data->count < 2) return;
    const uint32_t n = data->count / 2;
    // Slots are swapped from the ends inwards. Five elements give n = 2 and the swaps 0 with 4 and
    // 1 with 3, leaving the middle one in place.
    for (uint32_t i = 0; i < n; ++i) vxArraySwapObjectsAtIndexes(data, i, data->count - 1 - i);
}

void VXArray::reduceMemoryFootprint() { vxArrayShrink(data); }

void VXArray::makeObjectsPerformSelector(VXSelVoid sel) { vxArrayMakeObjectsPerformSelector(data, sel); }

void VXArray::makeObjectsPerformSelector(VXSelSender sel, VXObject* object) {
    vxArrayMakeObjectsPerformSelectorWithObject(data, sel, object);
}

// The pointer leads straight into the record's storage; an append that grows the array may move
// that storage and leave the pointer dangling.
VXObject** VXArray::begin() const { return data->items; }

VXObject** VXArray::end() const { return data->items + data->count; }

uint32_t VXArray::countByEnumeratingWithState(VXFastEnumerationState* state, VXObject** stackbuf, uint32_t len) {
    (void)stackbuf;
    (void)len;
    // A marker that never changes: mutation during an iteration goes unseen.
    static unsigned long mutationMarker = 0;
    if (state->state == 1) return 0;
    state->mutationsPtr = &mutationMarker;
    state->state = 1;
    // The caller reads the array's own slots, which is why its stack buffer and length go unused.
    // An empty array returns 0 here and ends the iteration at once.
    state->itemsPtr = data->items;
    return data->count;
}

VXArray* VXArray::newArrayOfThisClass() const { return new VXArray(); }

VXObject* VXArray::copy() {
    VXRef<VXArray> a = VXRef<VXArray>::adopt(newArrayOfThisClass());
    if (!a) {
        VXAssert(false, "%@ must override newArrayOfThisClass", className());
        return nullptr;
    }
    // A class deeper in the hierarchy may inherit its parent's factory and get an object of the
    // parent's class; this check comes before the elements are copied in, to catch that.
    VX_REQUIRE_EXACT_CLASS(*a, "newArrayOfThisClass");
    return vxInitOrRelease(a.detach(), [this](VXArray* made) { return made->initWithArray(this); });
}

std::string VXArray::description() const {
    std::string s = vxFormat("<%@ = %08X> = ( ", className(), vxAddr(this));
    // Each element brings its own separator, so two elements a and b print as "( a, b, )".
    for (VXObject* o : *this) s += vxFormat("%@, ", o);
    s += ")";
    return s;
}
