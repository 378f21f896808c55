// The object array (vxArray functions and the VXArray object) and the value
// array (vxCArray).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Support/vxArray.h"
#include "Support/vxObject.h"
#include "Support/vxArrayRecord.h"
#include "Support/vxMacros.h"
#include "Support/vxRandom.h"
#include "baseFixture.h"

namespace {

// Exercises two array kinds: the object array, first through free functions on the plain vxArray
// record and then through VXArray, and the vxCArray of unsigned values. Ownership is checked by
// counting references: the items() helper leaves one reference with the pool, and each array slot
// adds another. Item's destructor appends its id to g_arrDestroyed, which SetUp empties before
// each test, so the order of destruction can be compared. The ids() helpers turn an array's
// contents into plain numbers. Some failed assertions are run under a throwing handler and again
// under one that returns, to show what the code does after the check.
std::vector<int> g_arrDestroyed;

// Counts the calls made on it and logs its own destruction. The destructor is protected, so an
// Item must be made with new and ends through release(), not delete or scope exit.
class Item : public VXObject {
public:
    explicit Item(int id) : id(id) {}
    // Hands the creation reference to the pool, so the caller owns nothing and retainCount() reads
    // 1 until an array takes the item.
    static Item* item(int id) { return static_cast<Item*>((new Item(id))->autorelease()); }
    void poke() { pokes++; }
    void pokeWith(VXObject* sender) { senders.push_back(sender); }
    int id;
    int pokes = 0;
    // Bare pointers without a retain. They may be compared only while the sender is alive, so the
    // test checks them before releasing it.
    std::vector<VXObject*> senders;
    std::function<void()> onPoke;
    void pokeAndRun() {
        pokes++;
        // The callback can make the array drop this item, and the running function is stored
        // inside the item, so whoever calls pokeAndRun must hold a reference until it returns.
        if (onPoke) onPoke();
    }

protected:
    ~Item() override { g_arrDestroyed.push_back(id); }
};

// An object without Item's methods, used as a sender and as an element on which a selector of Item
// must fail.
class Stranger : public VXObject {};

// Installs an assertion handler that records and returns, as a release build
// with a logging handler would, so the code after a failed assertion runs.
class ReturningAsserts {
public:
    ReturningAsserts() {
        // The handler captures this, so it must be replaced before the object goes; the destructor
        // does that.
        vxSetAssertHandler([this](const char*, int, const char*, const std::string& m) { messages.push_back(m); });
    }
    ~ReturningAsserts() {
        // Installs the throwing handler instead of restoring the previous one. Instances must
        // therefore not be nested: the inner one's end would stop the outer one from recording.
        vxSetAssertHandler([](const char*, int, const char*, const std::string& m) { throw VXAssertionFailure(m); });
    }
    std::vector<std::string> messages;
};

// The cast is unchecked, so the array may hold Items only.
std::vector<int> ids(VXArray* a) {
    std::vector<int> out;
    for (VXObject* o : *a) out.push_back(static_cast<Item*>(o)->id);
    return out;
}
// Reads the record directly and stops at count, since slots between count and capacity hold no
// elements.
std::vector<int> ids(vxArray* a) {
    std::vector<int> out;
    for (uint32_t i = 0; i < a->count; ++i) out.push_back(static_cast<Item*>(a->items[i])->id);
    return out;
}

class ArrayTest : public BaseFixture {
protected:
    void SetUp() override { g_arrDestroyed.clear(); }
    // Items held only by the pool until an array retains them.
    std::vector<Item*> items(int n) {
        // Ids run from 0, so v[i] has id i and the expected lists below can be read as positions
        // in v.
        std::vector<Item*> v;
        for (int i = 0; i < n; ++i) v.push_back(Item::item(i));
        return v;
    }
    // The result is not the caller's to release. An item from items() then has two references, the
    // pool's and the slot's.
    VXArray* arrayOf(const std::vector<Item*>& v) {
        VXArray* a = VXArray::array();
        for (Item* i : v) a->addObject(i);
        return a;
    }
};

// ---------------------------------------------------------------------------
// vxArray functions

TEST_F(ArrayTest, NewWithZeroCapacityGetsOneAndDoublesAsItGrows) {
    // Doubling 0 would give 0 for ever, so a requested capacity of 0 becomes 1.
    vxArray* arr = vxArrayNew(0);
    EXPECT_EQ(arr->count, 0u);
    EXPECT_EQ(arr->capacity, 1u);
    auto v = items(3);
    std::vector<uint32_t> capacities;
    for (Item* i : v) {
        vxArrayAppendObjectWithResize(arr, i);
        // Taken after each append: the first item fits in 1, the second doubles 1 to 2, the third
        // doubles 2 to 4.
        capacities.push_back(arr->capacity);
    }
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4}));
    EXPECT_EQ(arr->count, 3u);
    for (Item* i : v) EXPECT_EQ(i->retainCount(), 2u);  // pool + array

    vxArrayEnsureExtraCapacity(arr, 6);  // needs 9: 4 -> 8 -> 16
    EXPECT_EQ(arr->capacity, 16u);
    vxArrayFree(arr);
    for (Item* i : v) EXPECT_EQ(i->retainCount(), 1u);
    // Freeing null does nothing.
    vxArrayFree(nullptr);
}

TEST_F(ArrayTest, IdentityLookupAndNotFoundIndex) {
    auto v = items(3);
    vxArray* arr = vxArrayNew(4);
    vxArrayAppendObject(arr, v[0]);
    vxArrayAppendObject(arr, v[1]);
    vxArrayAppendObject(arr, v[0]);
    // Comparison is by pointer and the first match wins: v[0] sits in slots 0 and 2, and 0 is
    // returned.
    EXPECT_EQ(vxArrayGetIndexOfObject(arr, v[0]), 0u);
    EXPECT_EQ(vxArrayGetIndexOfObject(arr, v[1]), 1u);
    EXPECT_EQ(vxArrayGetIndexOfObject(arr, v[2]), VXNotFound);
    // This is the largest signed 32-bit value, not the all-ones unsigned one, so callers must
    // compare with VXNotFound and not with -1.
    EXPECT_EQ(VXNotFound, 2147483647u);
    EXPECT_TRUE(vxArrayContainsObject(arr, v[1]));
    EXPECT_FALSE(vxArrayContainsObject(arr, v[2]));
    EXPECT_EQ(v[0]->retainCount(), 3u);  // once per slot
    vxArrayFree(arr);
    EXPECT_EQ(v[0]->retainCount(), 1u);
}

TEST_F(ArrayTest, RemovalsKeepOrExchangeOrder) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they reach the
        // items through the array they are given.
        void (*remove)(vxArray*);
        std::vector<int> left;
    };
    const Case cases[] = {
        {"remove at 0 keeps order", [](vxArray* a) { vxArrayRemoveObjectAtIndex(a, 0); }, {1, 2}},
        {"remove at 1 keeps order", [](vxArray* a) { vxArrayRemoveObjectAtIndex(a, 1); }, {0, 2}},
        {"remove the last", [](vxArray* a) { vxArrayRemoveObjectAtIndex(a, 2); }, {0, 1}},
        {"fast remove at 0 moves the last in", [](vxArray* a) { vxArrayFastRemoveObjectAtIndex(a, 0); }, {2, 1}},
        {"fast remove the last", [](vxArray* a) { vxArrayFastRemoveObjectAtIndex(a, 2); }, {0, 1}},
        {"remove by object", [](vxArray* a) { vxArrayRemoveObject(a, a->items[1]); }, {0, 2}},
        {"fast remove by object", [](vxArray* a) { vxArrayFastRemoveObject(a, a->items[0]); }, {2, 1}},
        {"swap", [](vxArray* a) { vxArraySwapObjectsAtIndexes(a, 0, 2); }, {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = items(3);
        vxArray* arr = vxArrayNew(3);
        // Each case starts from {0, 1, 2}. An ordinary removal at 0 moves both later slots down
        // and gives {1, 2}; a fast one puts 2 into slot 0 and gives {2, 1}.
        for (Item* i : v) vxArrayAppendObject(arr, i);
        c.remove(arr);
        EXPECT_EQ(ids(arr), c.left);
        // Whatever left the array was released exactly once.
        uint32_t held = 0;
        // One reference per item is the pool's, so the rest are slots. The sum must match count: 2
        // after a removal, 3 after the swap. A missed or doubled release would break the equality.
        for (Item* i : v) held += i->retainCount() - 1;
        EXPECT_EQ(held, arr->count);
        vxArrayFree(arr);
    }
}

TEST_F(ArrayTest, RemoveObjectTakesOnlyTheFirstSlotAndIgnoresAbsentObjects) {
    auto v = items(3);
    vxArray* arr = vxArrayNew(2);
    vxArrayAppendObjectWithResize(arr, v[0]);
    vxArrayAppendObjectWithResize(arr, v[1]);
    vxArrayAppendObjectWithResize(arr, v[0]);
    // From {0, 1, 0} slot 0 goes and the others move down. The item's references fall from 3 to 2.
    vxArrayRemoveObject(arr, v[0]);
    EXPECT_EQ(ids(arr), (std::vector<int>{1, 0}));
    EXPECT_EQ(v[0]->retainCount(), 2u);  // still held for the second slot
    // Neither variant finds v[2], and the not-found index must not be used as a slot: contents
    // stay as they were.
    vxArrayRemoveObject(arr, v[2]);
    vxArrayFastRemoveObject(arr, v[2]);
    EXPECT_EQ(ids(arr), (std::vector<int>{1, 0}));
    vxArrayFree(arr);
}

TEST_F(ArrayTest, AppendArrayRetainsAgainAndRemoveArrayTakesOneSlotPerOccurrence) {
    auto v = items(3);
    vxArray* a = vxArrayNew(1);
    vxArray* b = vxArrayNew(1);
    vxArrayAppendObjectWithResize(a, v[0]);
    vxArrayAppendObjectWithResize(b, v[1]);
    vxArrayAppendObjectWithResize(b, v[0]);
    vxArrayAppendObjectWithResize(b, v[2]);
    // One element plus three needs room for 4, so the capacity goes 1, 2, 4.
    vxArrayAppendArrayWithResize(a, b);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 0, 2}));
    EXPECT_EQ(a->capacity, 4u);
    // The pool, two slots in a and one in b.
    EXPECT_EQ(v[0]->retainCount(), 4u);

    vxArray* minus = vxArrayNew(2);
    vxArrayAppendObject(minus, v[0]);
    vxArrayAppendObject(minus, v[2]);
    // Each element of minus removes one match: {0, 1, 0, 2} loses its first 0 to become {1, 0, 2},
    // then loses 2. The second 0 stays because minus names it once.
    vxArrayRemoveArray(a, minus);
    EXPECT_EQ(ids(a), (std::vector<int>{1, 0}));
    vxArrayFree(minus);
    vxArrayFree(b);
    vxArrayFree(a);
    for (Item* i : v) EXPECT_EQ(i->retainCount(), 1u);
}

TEST_F(ArrayTest, AppendingAnArrayToItselfDoublesIt) {
    auto v = items(2);
    vxArray* a = vxArrayNew(1);
    for (Item* i : v) vxArrayAppendObjectWithResize(a, i);
    // Source and destination are the same record, so growing may move the storage being read and
    // count rises during the append. A walk bounded by the live count would not end; the source
    // length has to be the 2 from before the call.
    vxArrayAppendArrayWithResize(a, a);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 0, 1}));
    vxArrayFree(a);
}

TEST_F(ArrayTest, InsertMovesLaterSlotsUpAndChecksTheIndex) {
    auto v = items(4);
    vxArray* arr = vxArrayNew(1);
    // Capacity starts at 1, so these inserts must also grow the storage: the second makes it 2 and
    // the third 4. The contents go {0}, {0, 1}, {2, 0, 1}, {2, 0, 3, 1}.
    vxArrayInsertObjectAtIndex(arr, v[0], 0);   // into an empty array
    vxArrayInsertObjectAtIndex(arr, v[1], 1);   // at count: appends
    vxArrayInsertObjectAtIndex(arr, v[2], 0);   // at the front
    vxArrayInsertObjectAtIndex(arr, v[3], 2);   // in the middle
    EXPECT_EQ(ids(arr), (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(arr->capacity, 4u);
    // With four elements, index 4 would still be a valid append; 5 is the first that would leave a
    // hole.
    EXPECT_VXASSERT(vxArrayInsertObjectAtIndex(arr, v[0], 5), "Invalid index. Out of bounds");
    EXPECT_EQ(arr->count, 4u);
    // The refused insert must not have retained its object: only the pool and the one slot hold
    // v[0].
    EXPECT_EQ(v[0]->retainCount(), 2u);
    vxArrayFree(arr);
}

TEST_F(ArrayTest, RemoveAllReleasesLastFirstAndKeepsTheStorage) {
    vxArray* arr = vxArrayNew(8);
    for (int i = 0; i < 3; ++i) {
        Item* it = new Item(i);
        vxArrayAppendObject(arr, it);
        it->release();  // the array holds the only reference
    }
    vxArrayRemoveAllObjects(arr);
    // Ids were added as 0, 1, 2, so the reversed list shows that slots are released from the end.
    EXPECT_EQ(g_arrDestroyed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(arr->count, 0u);
    EXPECT_EQ(arr->capacity, 8u);
    vxArrayFree(arr);
}

TEST_F(ArrayTest, ShrinkCases) {
    struct Case {
        uint32_t count, capacity, after;
    };
    // Capacity drops to count but not below 1, so {0, 8} gives 1. {4, 4} and {0, 1} are already at
    // their limit and stay.
    const Case cases[] = {{3, 8, 3}, {0, 8, 1}, {0, 1, 1}, {4, 4, 4}, {1, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " capacity " << c.capacity);
        vxArray* arr = vxArrayNew(c.capacity);
        auto v = items(static_cast<int>(c.count));
        for (Item* i : v) vxArrayAppendObject(arr, i);
        vxArrayShrink(arr);
        EXPECT_EQ(arr->capacity, c.after);
        EXPECT_EQ(ids(arr).size(), c.count);
        vxArrayFree(arr);
    }
}

TEST_F(ArrayTest, MakeObjectsPerformReadsTheCountAgainAndHoldsEachObject) {
    auto v = items(3);
    VXArray* a = arrayOf(v);
    a->makeObjectsPerformSelector(vxSEL(Item, poke));
    for (Item* i : v) EXPECT_EQ(i->pokes, 1);

    Stranger* s = new Stranger;
    // The optional argument is passed on to every element's method.
    a->makeObjectsPerformSelector(vxSEL(Item, pokeWith), s);
    for (Item* i : v) EXPECT_EQ(i->senders, (std::vector<VXObject*>{s}));
    s->release();

    // The first item removes itself while it is being called, as the only
    // holder; it survives its call, and the walk goes on without reading
    // past the shrunken count.
    Item* first = new Item(10);
    a->insertObject(first, 0);
    // Gives up the creation reference, which leaves the array as sole holder. Without this the
    // item would outlive its removal and the test would show nothing.
    first->release();
    // Raw captures, so the callback adds no reference to the item that stores it.
    first->onPoke = [a, first] { a->removeObject(first); };
    // The walk starts on {10, 0, 1, 2}. Index 0 calls item 10, which removes itself and leaves {0,
    // 1, 2}; index 1 then calls item 1, index 2 calls item 2, and index 3 is past the new count.
    a->makeObjectsPerformSelector(vxSEL(Item, pokeAndRun));
    EXPECT_EQ(g_arrDestroyed, (std::vector<int>{10}));
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(v[0]->pokes, 1);  // moved into the visited slot: skipped this round
    EXPECT_EQ(v[1]->pokes, 2);

    a->addObject(new Stranger);
    // Drops the creation reference so that the array alone owns the Stranger.
    static_cast<VXObject*>(a->lastObject())->release();
    EXPECT_VXASSERT(a->makeObjectsPerformSelector(vxSEL(Item, poke)), "Stranger does not implement poke");
}

// ---------------------------------------------------------------------------
// Out-of-bounds use: the unchecked operations of the plain record are guarded.

TEST_F(ArrayTest, PlainAppendsGrowInsteadOfWritingPastTheStorage) {
    auto v = items(5);
    vxArray* arr = vxArrayNew(1);
    // Five appends from capacity 1 double it through 2 and 4 to 8.
    for (Item* i : v) vxArrayAppendObject(arr, i);
    EXPECT_EQ(arr->count, 5u);
    EXPECT_EQ(arr->capacity, 8u);
    vxArray* other = vxArrayNew(1);
    // The bulk append must grow too: five elements go into a record made for one.
    vxArrayAppendArray(other, arr);
    EXPECT_EQ(ids(other), (std::vector<int>{0, 1, 2, 3, 4}));
    vxArrayFree(other);
    vxArrayFree(arr);
}

TEST_F(ArrayTest, IndexOutOfRangeIsAnAssertionAndTouchesNothing) {
    struct Case {
        const char* what;
        void (*op)(vxArray*);
        const char* message;
    };
    // For removals and swaps count itself is already out of range, while an insert accepts it, so
    // the insert case uses count + 1.
    const Case cases[] = {
        {"remove at count", [](vxArray* a) { vxArrayRemoveObjectAtIndex(a, a->count); },
         "Invalid index. Out of bounds"},
        {"remove far out", [](vxArray* a) { vxArrayRemoveObjectAtIndex(a, 1000000); }, "Invalid index. Out of bounds"},
        {"fast remove at count", [](vxArray* a) { vxArrayFastRemoveObjectAtIndex(a, a->count); },
         "Invalid index. Out of bounds"},
        {"insert past count", [](vxArray* a) { vxArrayInsertObjectAtIndex(a, a->items[0], a->count + 1); },
         "Invalid index. Out of bounds"},
        {"swap, first index", [](vxArray* a) { vxArraySwapObjectsAtIndexes(a, 3, 0); },
         "(1) Invalid index. Out of bounds"},
        {"swap, second index", [](vxArray* a) { vxArraySwapObjectsAtIndexes(a, 0, 3); },
         "(2) Invalid index. Out of bounds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = items(3);
        vxArray* arr = vxArrayNew(3);  // full: a stray write would land outside
        for (Item* i : v) vxArrayAppendObject(arr, i);
        // The throwing handler leaves the function at the check. The block below repeats the call
        // with a handler that returns, where the function itself has to stop.
        EXPECT_VXASSERT(c.op(arr), c.message);
        {
            ReturningAsserts returning;
            c.op(arr);
            // Exactly one message per call: the operation gives up at its first failed check.
            EXPECT_EQ(returning.messages.size(), 1u);
        }
        EXPECT_EQ(ids(arr), (std::vector<int>{0, 1, 2}));
        // Pool and slot, as before both calls: no reference was gained or lost.
        for (Item* i : v) EXPECT_EQ(i->retainCount(), 2u);
        vxArrayFree(arr);
    }
}

// ---------------------------------------------------------------------------
// VXArray

TEST_F(ArrayTest, InitialCapacities) {
    // An array made without a size starts with 2 slots. A size of 0 or an empty source gives 1,
    // the smallest capacity.
    EXPECT_EQ(VXArray::array()->capacity(), 2u);
    EXPECT_EQ(VXArray::arrayWithCapacity(7)->capacity(), 7u);
    EXPECT_EQ(VXArray::arrayWithCapacity(0)->capacity(), 1u);
    EXPECT_EQ(VXArray::arrayWithArray(VXArray::array())->capacity(), 1u);
    EXPECT_EQ(VXArray::arrayWithNSArray({})->capacity(), 1u);
    auto v = items(3);
    VXArray* a = VXArray::arrayWithArray(arrayOf(v));
    // Sized by the source's count, not its capacity: the source started at 2 and doubled to 4 for
    // its third element.
    EXPECT_EQ(a->capacity(), 3u);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2}));
}

TEST_F(ArrayTest, ElementAccess) {
    auto v = items(3);
    VXArray* a = arrayOf(v);
    EXPECT_EQ(a->count(), 3u);
    EXPECT_EQ(a->objectAtIndex(1), v[1]);
    EXPECT_EQ(a->lastObject(), v[2]);
    EXPECT_EQ(a->indexOfObject(v[2]), 2u);
    EXPECT_TRUE(a->containsObject(v[0]));
    EXPECT_FALSE(a->containsObject(Item::item(9)));
    // The number in parentheses matches the count and not the requested index: it is still 3 when
    // index 5 is asked for below.
    EXPECT_VXASSERT(a->objectAtIndex(3), "index out of range in objectAtIndex(3), index 3");
    {
        ReturningAsserts returning;
        // When the handler returns, the caller gets null instead of whatever lies past the last
        // element.
        EXPECT_EQ(a->objectAtIndex(5), nullptr);
        EXPECT_EQ(returning.messages, (std::vector<std::string>{"index out of range in objectAtIndex(3), index 5"}));
    }
}

TEST_F(ArrayTest, EmptyArrayCases) {
    VXArray* a = VXArray::array();
    EXPECT_EQ(a->lastObject(), nullptr);
    EXPECT_EQ(a->randomObject(), nullptr);
    EXPECT_VXASSERT(a->removeLastObject(), "no objects added");
    {
        ReturningAsserts returning;
        // The count is unsigned, so taking one from 0 would wrap to 4294967295. It has to stay 0.
        a->removeLastObject();
        EXPECT_EQ(a->count(), 0u);
    }
    // Reversing nothing must be harmless, although a last index computed as count - 1 would wrap
    // here.
    a->reverseObjects();
    EXPECT_EQ(a->description(), vxFormat("<VXArray = %08X> = ( )", vxAddr(a)));
}

TEST_F(ArrayTest, RandomObjectStaysInsideForEveryDraw) {
    auto v = items(4);
    VXArray* a = arrayOf(v);
    // Four elements split the range of 2^31 into steps of 536870912. That draw gives id 1, while
    // 536870880, the nearest lower single-precision value, still gives 0. The other pairs test the
    // later borders in the same way.
    struct Case {
        uint32_t draw;
        int id;
    };
    // 2147483647 and its neighbours round to 2^31 in single precision: the
    // draw is then 1.0 and takes the last element.
    const Case cases[] = {{0, 0},          {536870880, 0},  {536870912, 1},  {1073741824, 2},
                          {1610612608, 2}, {1610612736, 3}, {2147483520, 3}, {2147483647, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // The source refers to this iteration's case, so it must be replaced before c goes out of
        // scope.
        vxSetRandomSource([&c] { return c.draw; });
        VXObject* o = a->randomObject();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(static_cast<Item*>(o)->id, c.id);
    }
    vxSetRandomSource([] { return 2147483647u; });
    // With one element a draw of 1.0 scales to index 1, which must be brought back to 0.
    VXArray* one = arrayOf({v[2]});
    EXPECT_EQ(one->randomObject(), v[2]);
    // The random source is shared by the whole program, so the fixed one is taken out again.
    vxSetRandomSource(nullptr);
}

TEST_F(ArrayTest, RemoveObjectOnDuplicatesAndTheOrderOfRemovals) {
    auto v = items(3);
    VXArray* a = arrayOf({v[0], v[1], v[0]});
    a->removeObject(v[0]);
    EXPECT_EQ(ids(a), (std::vector<int>{1, 0}));
    EXPECT_EQ(v[0]->retainCount(), 2u);

    VXArray* b = arrayOf(v);
    b->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(ids(b), (std::vector<int>{2, 1}));
    VXArray* c = arrayOf(v);
    c->removeObjectAtIndex(0);
    EXPECT_EQ(ids(c), (std::vector<int>{1, 2}));
    VXArray* d = arrayOf(v);
    // The last element fills the gap in the middle: {0, 1, 2} becomes {0, 2}.
    d->fastRemoveObject(v[1]);
    EXPECT_EQ(ids(d), (std::vector<int>{0, 2}));
    d->removeLastObject();
    EXPECT_EQ(ids(d), (std::vector<int>{0}));
    VXArray* e = arrayOf({v[0], v[1], v[2], v[1]});
    // From {0, 1, 2, 1} the first 1 goes, then 2, leaving {0, 1}. One entry in the argument
    // removes one slot.
    e->removeObjectsInArray(arrayOf({v[1], v[2]}));
    EXPECT_EQ(ids(e), (std::vector<int>{0, 1}));
    e->removeAllObjects();
    EXPECT_EQ(e->count(), 0u);
    // Growth for four elements took the capacity from 2 to 4, and emptying keeps it; only the
    // explicit reduction below brings it to 1.
    EXPECT_EQ(e->capacity(), 4u);
    e->reduceMemoryFootprint();
    EXPECT_EQ(e->capacity(), 1u);
}

TEST_F(ArrayTest, ExchangeAndReverse) {
    auto v = items(5);
    VXArray* a = arrayOf(v);
    // Item 7 is not in the array. It is passed on either side, so a failed lookup of either object
    // must leave the order alone.
    a->exchangeObject(v[0], Item::item(7));
    a->exchangeObject(Item::item(7), v[0]);
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2, 3, 4}));
    a->exchangeObject(v[0], v[3]);
    EXPECT_EQ(ids(a), (std::vector<int>{3, 1, 2, 0, 4}));
    a->exchangeObjectAtIndex(1, 4);
    EXPECT_EQ(ids(a), (std::vector<int>{3, 4, 2, 0, 1}));
    EXPECT_VXASSERT(a->exchangeObjectAtIndex(5, 0), "(1) Invalid index. Out of bounds");

    struct Case {
        int n;
        std::vector<int> reversed;
    };
    // Odd lengths keep their middle element in place, even ones also exchange the middle pair, and
    // a single element has no partner.
    const Case cases[] = {{5, {4, 3, 2, 1, 0}}, {4, {3, 2, 1, 0}}, {2, {1, 0}}, {1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        VXArray* r = arrayOf(items(c.n));
        r->reverseObjects();
        EXPECT_EQ(ids(r), c.reversed);
    }
}

TEST_F(ArrayTest, IterationHandsOutTheStorageInOneBatch) {
    auto v = items(3);
    VXArray* a = arrayOf(v);
    VXFastEnumerationState state;
    // No buffer is needed, because the array hands out a pointer to its own slots instead of
    // copying them.
    EXPECT_EQ(a->countByEnumeratingWithState(&state, nullptr, 0), 3u);
    EXPECT_EQ(state.state, 1u);
    EXPECT_EQ(state.itemsPtr, a->data->items);
    unsigned long* marker = state.mutationsPtr;
    ASSERT_NE(marker, nullptr);
    unsigned long before = *marker;
    // The third element had already grown the capacity to 4, so this append does not move the
    // storage that itemsPtr refers to.
    a->addObject(Item::item(3));
    // The state says the single batch was delivered, so the walk ends without the new object. The
    // marker stays equal, so an addition is not reported as a mutation.
    EXPECT_EQ(a->countByEnumeratingWithState(&state, nullptr, 0), 0u);
    EXPECT_EQ(*state.mutationsPtr, before);

    std::vector<VXObject*> seen;
    for (VXObject* o : *a) seen.push_back(o);
    EXPECT_EQ(seen, a->getNSArray());
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(ArrayTest, PlatformArraysAndCopies) {
    auto v = items(3);
    std::vector<VXObject*> platform(v.begin(), v.end());
    VXArray* a = VXArray::arrayWithNSArray(platform);
    EXPECT_EQ(a->getNSArray(), platform);
    // Duplicates are kept: v[2] now fills two slots.
    a->addObjectsFromNSArray({v[2]});
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2, 2}));
    a->addObjectsFromArray(arrayOf({v[0]}));
    EXPECT_EQ(ids(a), (std::vector<int>{0, 1, 2, 2, 0}));

    // The copy is shallow: it retains the same objects in slots of its own. The caller owns it and
    // must release it.
    VXArray* c = static_cast<VXArray*>(a->copy());
    EXPECT_NE(c, a);
    EXPECT_EQ(c->className(), "VXArray");
    EXPECT_EQ(c->getNSArray(), a->getNSArray());
    EXPECT_EQ(v[1]->retainCount(), 3u);  // pool, a, the copy
    c->release();
    EXPECT_EQ(v[1]->retainCount(), 2u);
}

// Subclasses: one that says how it is made, one that does not.
class VXTaggedArray : public VXArray {
protected:
    // The hook copy() uses to get an array of the receiver's class. A subclass has to override it
    // to be copyable.
    VXArray* newArrayOfThisClass() const override { return new VXTaggedArray(); }
};
class VXPlainSubArray : public VXArray {};

TEST_F(ArrayTest, ACopyIsOfTheReceiversOwnClass) {
    auto v = items(2);
    // adopt() takes over the reference from new without another retain, so the VXRef's end is the
    // matching release.
    VXRef<VXTaggedArray> tagged = VXRef<VXTaggedArray>::adopt(new VXTaggedArray());
    ASSERT_TRUE(tagged->initWithNSArray({v[0], v[1]}));
    VXRef<VXObject> c = VXRef<VXObject>::adopt(tagged->copy());
    // A copy made as a plain VXArray would give null here, even with the right elements.
    auto* copied = dynamic_cast<VXTaggedArray*>(c.get());
    ASSERT_NE(copied, nullptr) << c->className();
    EXPECT_EQ(copied->getNSArray(), tagged->getNSArray());
    EXPECT_EQ(v[0]->retainCount(), 3u);  // pool, the array, the copy

    // Never a copy of the base class in place of the subclass's.
    VXRef<VXPlainSubArray> plain = VXRef<VXPlainSubArray>::adopt(new VXPlainSubArray());
    ASSERT_TRUE(plain->init());
    EXPECT_VXASSERT(plain->copy(), plain->className() + " must override newArrayOfThisClass");
}

TEST_F(ArrayTest, KeyedArchiveRoundTrip) {
    auto v = items(3);
    // Deliberately out of id order, so the round trip shows that positions are kept.
    VXArray* a = arrayOf({v[2], v[0], v[1]});
    {
        VXCoder coder;
        a->encodeWithCoder(&coder);
        EXPECT_TRUE(coder.containsValueForKey("nsarray"));
        EXPECT_EQ(v[0]->retainCount(), 3u);  // the archive holds its own
        VXArray* back = new VXArray;
        ASSERT_TRUE(back->initWithCoder(&coder));
        EXPECT_EQ(ids(back), (std::vector<int>{2, 0, 1}));
        back->release();

        VXCoder empty;
        VXArray* none = new VXArray;
        // A missing key is not a failure: initialisation succeeds with no elements.
        ASSERT_TRUE(none->initWithCoder(&empty));
        EXPECT_EQ(none->count(), 0u);
        none->release();
    }
    // The coder went with the block and gave back its reference; the pool and a remain.
    EXPECT_EQ(v[0]->retainCount(), 2u);
}

// The archive keeps a rectangle (a view's frame) under a key as well; a
// key holds one kind of value at a time.
TEST_F(ArrayTest, TheKeyedArchiveHoldsRectanglesToo) {
    auto v = items(1);
    VXCoder coder;
    // An absent key reads as the zero rectangle, so containsValueForKey is needed to tell it from
    // a stored one. The line below shows that reading creates no entry.
    EXPECT_TRUE(CGRectEqualToRect(coder.decodeCGRectForKey("frame"), CGRectZero));
    EXPECT_FALSE(coder.containsValueForKey("frame"));
    coder.encodeCGRect(CGRectMake(1, 2, 30, 40), "frame");
    EXPECT_TRUE(coder.containsValueForKey("frame"));
    EXPECT_TRUE(CGRectEqualToRect(coder.decodeCGRectForKey("frame"), CGRectMake(1, 2, 30, 40)));
    EXPECT_EQ(coder.decodeObjectForKey("frame"), nullptr);

    // Objects in its place, then a rectangle in theirs: each lets go of the
    // other.
    coder.encodeObject({v[0]}, "frame");
    EXPECT_EQ(v[0]->retainCount(), 2u);  // the pool and the archive
    EXPECT_TRUE(CGRectEqualToRect(coder.decodeCGRectForKey("frame"), CGRectZero));
    coder.encodeCGRect(CGRectMake(5, 6, 7, 8), "frame");
    // Overwriting the key released the archived object, leaving the pool's reference.
    EXPECT_EQ(v[0]->retainCount(), 1u);
    EXPECT_EQ(coder.decodeObjectForKey("frame"), nullptr);
    EXPECT_TRUE(CGRectEqualToRect(coder.decodeCGRectForKey("frame"), CGRectMake(5, 6, 7, 8)));
}

TEST_F(ArrayTest, DescriptionListsTheElements) {
    auto v = items(2);
    VXArray* a = arrayOf(v);
    // The separator follows each element, the last one included, which is why a comma stands
    // before the closing bracket.
    EXPECT_EQ(a->description(), vxFormat("<VXArray = %08X> = ( %@, %@, )", vxAddr(a), v[0], v[1]));
}

TEST_F(ArrayTest, DestructionReleasesEachSlotOnceLastFirst) {
    VXArray* a = new VXArray;
    ASSERT_TRUE(a->init());
    Item* x = new Item(1);
    Item* y = new Item(2);
    a->addObject(x);
    a->addObject(y);
    a->addObject(x);
    // Once the creation references are gone, the array alone decides when both items die: x has
    // two slots, y one.
    x->release();
    y->release();
    EXPECT_EQ(x->retainCount(), 2u);
    a->release();
    EXPECT_EQ(g_arrDestroyed, (std::vector<int>{2, 1}));  // x lost its second slot first, then y, then x
}

// ---------------------------------------------------------------------------
// vxCArray

TEST_F(ArrayTest, ValueArrayInsertAndRemove) {
    vxCArray* c = vxCArrayNew(0);
    EXPECT_EQ(c->capacity, 1u);
    vxCArrayFree(c);
    vxCArrayFree(nullptr);

    c = vxCArrayNew(4);
    vxCArrayInsertValueAtIndex(c, 10, 0);
    vxCArrayInsertValueAtIndex(c, 30, 1);
    // Inserting at 1 moves 30 up to make {10, 20, 30}; the next insert at 0 moves all three.
    vxCArrayInsertValueAtIndex(c, 20, 1);
    vxCArrayInsertValueAtIndex(c, 5, 0);
    EXPECT_EQ(std::vector<uint32_t>(c->items, c->items + c->count), (std::vector<uint32_t>{5, 10, 20, 30}));
    vxCArrayRemoveValueAtIndex(c, 1);
    EXPECT_EQ(std::vector<uint32_t>(c->items, c->items + c->count), (std::vector<uint32_t>{5, 20, 30}));
    // Index 2 is the last of three, so no value has to move.
    vxCArrayRemoveValueAtIndex(c, 2);
    EXPECT_EQ(std::vector<uint32_t>(c->items, c->items + c->count), (std::vector<uint32_t>{5, 20}));
    vxCArrayRemoveAllValues(c);
    EXPECT_EQ(c->count, 0u);
    EXPECT_EQ(c->capacity, 4u);
    vxCArrayFree(c);
}

TEST_F(ArrayTest, ValueArrayOutOfRangeUse) {
    vxCArray* c = vxCArrayNew(2);
    vxCArrayInsertValueAtIndex(c, 1, 0);
    // Index 2 is past the count of 1 and also past the storage of 2.
    EXPECT_VXASSERT(vxCArrayInsertValueAtIndex(c, 9, 2), "vxCArrayInsertValueAtIndex: invalid index");
    EXPECT_VXASSERT(vxCArrayInsertValueAtIndex(c, 9, 7), "vxCArrayInsertValueAtIndex: invalid index");
    vxCArray* gap = vxCArrayNew(8);
    // Index 3 fits the storage of 8 but not the count of 0. The limit is the count, since a hole
    // would expose values never set.
    EXPECT_VXASSERT(vxCArrayInsertValueAtIndex(gap, 9, 3), "vxCArrayInsertValueAtIndex: invalid index");
    EXPECT_EQ(gap->count, 0u);
    vxCArrayFree(gap);
    EXPECT_VXASSERT(vxCArrayRemoveValueAtIndex(c, 1), "Invalid index. Out of bounds");
    EXPECT_EQ(c->count, 1u);

    // A full array grows instead of moving its last value past the storage.
    vxCArrayInsertValueAtIndex(c, 2, 1);
    // Count and capacity are both 2 here, so the storage must double to 4 before the values move
    // up.
    vxCArrayInsertValueAtIndex(c, 0, 0);
    EXPECT_EQ(c->capacity, 4u);
    EXPECT_EQ(std::vector<uint32_t>(c->items, c->items + c->count), (std::vector<uint32_t>{0, 1, 2}));
    vxCArrayFree(c);
}

}  // namespace
