// The touch dispatcher with real platform touches: one-touch handlers before
// multi-touch ones in ascending priority, claiming and swallowing, the
// deferral of changes made during a dispatch, dispatching switched off, the
// handlers' masks and references, and the assertions.
#include <gtest/gtest.h>

#include "touchFixture.h"
#include "testCasesFixture.h"

namespace {

using Touches = TouchFixture;

// A menu (one-touch, -128, swallowing, claims touches left of x = 100) and a
// layer (multi-touch, 0).
class MenuAndLayer : public TouchFixture {
protected:
    // The base SetUp runs first because the registrations below go through dispatcher(). Each test
    // on this fixture then starts with the menu and the layer registered and an empty log.
    void SetUp() override {
        TouchFixture::SetUp();
        menu = RecTargeted::make("menu", &log);
        // This is asked only when a touch begins. A touch that starts at x = 50 is claimed and
        // stays claimed wherever it moves, while one that starts at x = 300 is declined and passes
        // on.
        menu->claims = [](VXTouch* t) { return t->locationInView().x < 100.0f; };
        layer = RecStandard::make("layer", &log);
        // The last argument turns swallowing on: a touch the menu claims is taken out of what
        // later handlers receive. With false, the layer would hear it too.
        dispatcher()->addTargetedDelegate(menu, -128, true);
        dispatcher()->addStandardDelegate(layer, 0);
    }
    // The recorders keep a pointer to this log and write to it from their callbacks, so it is a
    // fixture member, which outlives the test body and TearDown.
    VXCallLog log;
    Fingers fingers;
    RecTargeted* menu = nullptr;
    RecStandard* layer = nullptr;
};

TEST_F(MenuAndLayer, TouchBeginningOnTheMenuNeverReachesTheLayer) {
    // Finger 0 appears in the log as A and finger 1 as B, so the expected strings show which touch
    // each handler heard.
    auto a = fingers.down(0, 50, 50);
    dispatcher()->touchesBegan(set({a}), fingers.event());
    fingers.move(0, 300, 60);  // moved off the menu: still the menu's
    // At x = 300 the claim condition would answer no. The expected movedA shows that the handler
    // goes by the claim it recorded at began and does not ask again.
    dispatcher()->touchesMoved(set({a}), fingers.event());
    fingers.up(0);
    dispatcher()->touchesEnded(set({a}), fingers.event());
    EXPECT_EQ(vxJoinCalls(log), "menu:beganA menu:movedA menu:endedA");
    // findHandler gives back the base handler type, and only the targeted handler has claimed
    // touches. The cast holds because the menu was registered as a targeted delegate and nothing
    // else.
    auto* h = static_cast<VXTargetedTouchHandler*>(dispatcher()->findHandler(menu));
    EXPECT_TRUE(h->claimedTouches().empty());
}

// One set carries both fingers, so the dispatcher has to split it: A (x = 50) goes to the menu and
// B (x = 300) to the layer, for the began and again for the moved.
TEST_F(MenuAndLayer, SecondFingerInTheSameEventReachesTheLayerAlone) {
    auto a = fingers.down(0, 50, 50);
    auto b = fingers.down(1, 300, 200);
    // The set has a name because its address and its count are checked after the dispatches; a
    // temporary could not be compared with what the layer received.
    VXTouchSet both = set({a, b});
    dispatcher()->touchesBegan(both, fingers.event());
    fingers.move(0, 60, 50);
    fingers.move(1, 310, 200);
    dispatcher()->touchesMoved(both, fingers.event());
    // The menu is offered both touches before the layer hears anything. On the move it hears only
    // A, the one it claimed, without a second "=no" for B.
    EXPECT_EQ(vxJoinCalls(log), "menu:beganA menu:beganB=no layer:beganB menu:movedA layer:movedB");
    // The layer got a copy with the swallowed touch taken out; the platform's
    // set is untouched.
    EXPECT_NE(layer->lastSet, &both);
    EXPECT_EQ(both.count(), 2u);
    // Only the set is replaced by a copy; the event reaches the layer as the same pointer.
    EXPECT_EQ(layer->lastEvent, fingers.event());
}

// The claim on A has to last across separate dispatches. B begins and ends in between without
// disturbing it, and the later end of A still goes to the menu and not to the layer.
TEST_F(MenuAndLayer, SecondFingerInItsOwnEventReachesTheLayer) {
    auto a = fingers.down(0, 50, 50);
    dispatcher()->touchesBegan(set({a}), fingers.event());
    auto b = fingers.down(1, 300, 200);
    dispatcher()->touchesBegan(set({b}), fingers.event());
    fingers.up(1);
    dispatcher()->touchesEnded(set({b}), fingers.event());
    fingers.up(0);
    dispatcher()->touchesEnded(set({a}), fingers.event());
    EXPECT_EQ(vxJoinCalls(log), "menu:beganA menu:beganB=no layer:beganB layer:endedB menu:endedA");
}

TEST_F(Touches, OnlyStandardHandlersReceiveThePlatformSetItself) {
    VXCallLog log;
    Fingers f;
    RecStandard* layer = RecStandard::make("layer", &log);
    dispatcher()->addStandardDelegate(layer, 0);
    // Kept in a variable so that its address can be compared below. With no targeted handler
    // registered nothing can be swallowed, so the layer gets this very set and not a copy.
    VXTouchSet s = set({f.down(0, 10, 10), f.down(1, 20, 20)});
    dispatcher()->touchesBegan(s, f.event());
    EXPECT_EQ(layer->lastSet, &s);
    EXPECT_EQ(vxJoinCalls(log), "layer:beganAB");
}

TEST_F(Touches, ClaimedTouchesWithoutTheOptionalOperations) {
    // "quiet" claims and swallows but implements no moved or ended; "loud"
    // after it declines. Neither hears what it did not claim or implement.
    VXCallLog log;
    Fingers f;
    // The last argument is the mask of optional operations. Zero leaves only began, which a
    // targeted handler always has, so this delegate can claim a touch but hears nothing more about
    // it.
    RecTargeted* quiet = RecTargeted::make("quiet", &log, 0);
    RecTargeted* loud = RecTargeted::make("loud", &log);
    RecStandard* layer = RecStandard::make("layer", &log);
    quiet->claims = [](VXTouch* t) { return t->locationInView().x < 100.0f; };
    loud->claims = [](VXTouch*) { return false; };
    dispatcher()->addTargetedDelegate(quiet, -10, true);
    dispatcher()->addTargetedDelegate(loud, -5, false);
    dispatcher()->addStandardDelegate(layer, 0);

    auto a = f.down(0, 50, 50);
    auto b = f.down(1, 200, 50);
    // A (x = 50) is claimed by "quiet" at -10 and swallowed, so "loud" at -5 is asked about B
    // alone. B (x = 200) is declined by both and is all the layer gets.
    dispatcher()->touchesBegan(set({a, b}), f.event());
    f.move(0, 55, 50);
    f.move(1, 205, 50);
    // A stays swallowed although "quiet" has no moved operation: the claim withholds the touch
    // from the layer, whether or not the claimer hears about it.
    dispatcher()->touchesMoved(set({a, b}), f.event());
    dispatcher()->touchesEnded(set({a, b}), f.event());
    EXPECT_EQ(vxJoinCalls(log),
              "quiet:beganA quiet:beganB=no loud:beganB=no layer:beganB "  // A swallowed before "loud"
              "layer:movedB layer:endedB");
    // The end removed A from the claimed set although "quiet" has no ended.
    auto* h = static_cast<VXTargetedTouchHandler*>(dispatcher()->findHandler(quiet));
    // If the removal depended on calling the delegate's ended, A would stay in the claimed set
    // here after its touch was over.
    EXPECT_TRUE(h->claimedTouches().empty());
}

// Claiming and swallowing are separate: "first" claims A and leaves it for "second", which claims
// it as well and swallows it. Several handlers can therefore hold the same touch.
TEST_F(Touches, NonSwallowingClaimLetsLaterHandlersSeeTheTouch) {
    VXCallLog log;
    Fingers f;
    RecTargeted* first = RecTargeted::make("first", &log);
    RecTargeted* second = RecTargeted::make("second", &log);
    RecStandard* layer = RecStandard::make("layer", &log);
    dispatcher()->addTargetedDelegate(first, 0, false);
    dispatcher()->addTargetedDelegate(second, 1, true);
    dispatcher()->addStandardDelegate(layer, -50);  // standard handlers always come after
    auto a = f.down(0, 50, 50);
    dispatcher()->touchesBegan(set({a}), f.event());
    dispatcher()->touchesCancelled(set({a}), f.event());
    // The cancel goes to both claimers in priority order. The layer is not called even with an
    // empty set, since its only touch was swallowed.
    EXPECT_EQ(vxJoinCalls(log), "first:beganA second:beganA first:cancelledA second:cancelledA");
}

// Who is asked first, for registrations made in order.
struct OrderCase {
    const char* name;
    // Name and priority of each delegate, in the order they are registered. That order matters
    // because it decides between equal priorities.
    std::vector<std::pair<std::string, int32_t>> registrations;
    const char* expected;
};
VX_PRINT_CASE(OrderCase)

class PriorityOrder : public TouchFixture, public ::testing::WithParamInterface<OrderCase> {};

// Runs the same registrations through the standard list and then the targeted one, and expects one
// order from both. A change to how either list is inserted into or sorted shows up here.
TEST_P(PriorityOrder, StandardAndTargetedListsAgree) {
    const OrderCase& c = GetParam();
    for (bool targeted : {false, true}) {
        // The dispatcher is shared, so each pass starts from a reset; handlers of an earlier pass
        // would otherwise add their names to this order.
        reset();
        VXCallLog log;
        Fingers f;
        for (const auto& r : c.registrations) {
            if (targeted) {
                RecTargeted* d = RecTargeted::make(r.first, &log);
                // Declining, with swallowing off as well, keeps the touch available, so each later
                // handler is still asked and the log holds the complete order.
                d->claims = [](VXTouch*) { return false; };
                dispatcher()->addTargetedDelegate(d, r.second, false);
            } else {
                dispatcher()->addStandardDelegate(RecStandard::make(r.first, &log), r.second);
            }
        }
        dispatcher()->touchesBegan(set({f.down(0, 1, 1)}), f.event());
        std::string order;
        // Cuts an entry at the colon, so "a:beganA" and "a:beganA=no" both give "a". The two kinds
        // of delegate can then be compared with the same expected string.
        for (const auto& e : log) order += e.substr(0, e.find(':'));
        EXPECT_EQ(order, c.expected) << (targeted ? "targeted" : "standard");
        // The recorders point at this pass's log, a local of the loop body, so the clean-up runs
        // before that log goes out of scope.
        reset();
        drain();
    }
}

// Lower numbers go first and, among equals, the latest registration does. In "Mixed", d (-128)
// leads, then b (0), then the two at 5 with c before the older a, which gives "dbca".
INSTANTIATE_TEST_SUITE_P(Touches, PriorityOrder,
                         ::testing::Values(OrderCase{"EqualNewestFirst", {{"a", 0}, {"b", 0}, {"c", 0}}, "cba"},
                                           OrderCase{"LowerAfterwardsFirst", {{"a", 0}, {"b", -1}}, "ba"},
                                           OrderCase{"HigherAfterwardsLast", {{"a", -1}, {"b", 0}}, "ab"},
                                           OrderCase{"Mixed", {{"a", 5}, {"b", 0}, {"c", 5}, {"d", -128}}, "dbca"}),
                         VXCaseName());

TEST_F(Touches, OneObjectMayHoldBothKindsOfRegistration) {
    // Declines every touch, so the standard registration of the same object is still reached in
    // the same dispatch. The log entry is written by hand to tell the one-touch call from the
    // recorder's own.
    struct Both : public RecStandard, public VXTargetedTouchDelegate {
        bool vxTouchBegan(VXTouch*, const VXTouchEvent*) override {
            if (log) log->push_back("both:one");
            return false;
        }
    };
    VXCallLog log;
    Fingers f;
    auto* both = new Both;
    both->name = "both";
    both->log = &log;
    {
        // Releases the temporary references to the new handlers at the end of the block. Without
        // it the handlers would outlive their removal from the lists, and the count would not be
        // back at 1 below.
        VXAutoreleasePool handlersOnlyInTheLists;
        dispatcher()->addTargetedDelegate(both, 0, true);
        dispatcher()->addStandardDelegate(both, 0);
    }
    EXPECT_EQ(both->retainCount(), 3u);  // ours and one per handler
    dispatcher()->touchesBegan(set({f.down(0, 1, 1)}), f.event());
    // The targeted registration swallows, yet the standard one still hears A: swallowing applies
    // only to touches that are claimed, and this one was declined.
    EXPECT_EQ(vxJoinCalls(log), "both:one both:beganA");
    // One removal takes the targeted registration first, the standard one
    // with it.
    dispatcher()->removeDelegate(both);
    EXPECT_EQ(dispatcher()->targetedHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 0u);
    // Both handlers were destroyed with their list entries and gave up the delegate. What is left
    // is the reference from new, released next.
    EXPECT_EQ(both->retainCount(), 1u);
    both->release();
}

TEST_F(Touches, DispatchingSwitchedOffDropsEventsAndKeepsClaims) {
    VXCallLog log;
    Fingers f;
    RecTargeted* menu = RecTargeted::make("menu", &log);
    RecStandard* layer = RecStandard::make("layer", &log);
    dispatcher()->addTargetedDelegate(menu, -128, true);
    dispatcher()->addStandardDelegate(layer, 0);
    auto a = f.down(0, 10, 10);
    // A is claimed while dispatching is still on, so there is a claim to preserve when it is
    // switched off.
    dispatcher()->touchesBegan(set({a}), f.event());
    EXPECT_TRUE(dispatcher()->dispatchEvents());
    dispatcher()->setDispatchEvents(false);
    EXPECT_FALSE(dispatcher()->dispatchEvents());
    auto b = f.down(1, 300, 10);
    dispatcher()->touchesBegan(set({b}), f.event());
    // The end of A is dropped before it reaches the handler, so its claim is not cleared either. A
    // dropped event is not replayed when dispatching is switched on again.
    dispatcher()->touchesEnded(set({a}), f.event());
    dispatcher()->touchesCancelled(set({b}), f.event());
    auto* h = static_cast<VXTargetedTouchHandler*>(dispatcher()->findHandler(menu));
    EXPECT_TRUE(h->claimedTouches().containsObject(a.get()));
    dispatcher()->setDispatchEvents(true);
    // The claim survived the pause, so this end is delivered to the menu and clears it. B appears
    // nowhere in the log, as both of its events were dropped.
    dispatcher()->touchesEnded(set({a}), f.event());
    EXPECT_EQ(vxJoinCalls(log), "menu:beganA menu:endedA");
    EXPECT_TRUE(h->claimedTouches().empty());
}

// ---------------------------------------------------------------------------
// Changes made from inside a dispatch.

struct Scene {
    VXCallLog log;
    Fingers fingers;
    RecTargeted* menu = nullptr;  // -128, declines everything
    RecStandard* first = nullptr;  // standard, -1: the one that acts
    RecStandard* second = nullptr;  // standard, 0
    RecStandard* extra = nullptr;  // not registered at first
};

struct DeferralCase {
    const char* name;
    // Receives the scene so that a case can change any of its delegates. It runs while the
    // dispatcher is locked, which is what makes the changes wait.
    std::function<void(Scene&)> during;  // runs inside "first"'s began
    const char* firstDispatch;
    const char* secondDispatch;  // a following began, when the changes are in
};
VX_PRINT_CASE(DeferralCase)

class Deferral : public TouchFixture, public ::testing::WithParamInterface<DeferralCase> {};

// Each case makes its changes in the middle of one dispatch, which must finish with the old
// handlers in the old order, and then sends a second touch to show the state after the changes
// were applied.
TEST_P(Deferral, ChangesWaitForTheEndOfTheDispatchRemovalsFirst) {
    const DeferralCase& c = GetParam();
    Scene s;
    s.menu = RecTargeted::make("menu", &s.log);
    s.menu->claims = [](VXTouch*) { return false; };
    s.first = RecStandard::make("first", &s.log);
    s.second = RecStandard::make("second", &s.log);
    s.extra = RecStandard::make("extra", &s.log);
    dispatcher()->addTargetedDelegate(s.menu, -128, true);
    dispatcher()->addStandardDelegate(s.second, 0);
    // Registered after "second" but sorted ahead of it by priority. It has to be called first, so
    // that "second" is still due when the change is made and its call shows whether the change
    // waited.
    dispatcher()->addStandardDelegate(s.first, -1);
    s.first->onCall = [&](RecStandard*) {
        EXPECT_TRUE(dispatcher()->isLocked());
        c.during(s);
    };

    dispatcher()->touchesBegan(set({s.fingers.down(0, 1, 1)}), s.fingers.event());
    // The lock is gone once the dispatch returns, so later changes act at once instead of being
    // queued.
    EXPECT_FALSE(dispatcher()->isLocked());
    EXPECT_EQ(vxJoinCalls(s.log), c.firstDispatch);
    // Cleared so that the second expected string describes the second dispatch alone.
    s.log.clear();
    dispatcher()->touchesBegan(set({s.fingers.down(1, 2, 2)}), s.fingers.event());
    EXPECT_EQ(vxJoinCalls(s.log), c.secondDispatch);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, Deferral,
    ::testing::Values(
        DeferralCase{"Add", [](Scene& s) { VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.extra, -5); },
                     "menu:beganA=no first:beganA second:beganA",
                     "menu:beganB=no extra:beganB first:beganB second:beganB"},
        DeferralCase{"RemoveLaterHandler",
                     [](Scene& s) { VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.second); },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no first:beganB"},
        DeferralCase{"RemoveItself", [](Scene& s) { VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.first); },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no second:beganB"},
        // The queued removal is applied before the queued addition.
        DeferralCase{"AddThenRemoveEndsRegistered",
                     [](Scene& s) {
                         // When the removal is applied "extra" is not in the list yet, so there is
                         // nothing to take out, and the addition that follows registers it at -5,
                         // ahead of "first" at -1.
                         VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.extra, -5);
                         VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.extra);
                     },
                     "menu:beganA=no first:beganA second:beganA",
                     "menu:beganB=no extra:beganB first:beganB second:beganB"},
        DeferralCase{"ReaddedAtAnotherPriorityThenRemovedEndsAtTheNewPriority",
                     [](Scene& s) {
                         // "second" is still registered at 0 at this point. Because the removal is
                         // applied first, the old entry is gone when the new one goes in, and this
                         // is no duplicate. At -9 it now precedes "first".
                         VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.second, -9);
                         VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.second);
                     },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no second:beganB first:beganB"},
        DeferralCase{"TargetedAddThenRemoveEndsRegistered",
                     [](Scene& s) {
                         // The menu's priority goes from -128 to 5 but it is still called first:
                         // targeted handlers come before standard ones whatever their numbers.
                         VXTouchDispatcher::sharedDispatcher()->addTargetedDelegate(s.menu, 5, true);
                         VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.menu);
                     },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no first:beganB second:beganB"},
        DeferralCase{"RemoveThenAddEndsAdded",
                     [](Scene& s) {
                         // Here the order of the calls is also the order in which they are
                         // applied. The result is the same as when the addition is made first.
                         VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.second);
                         VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.second, -9);
                     },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no second:beganB first:beganB"},
        DeferralCase{"RemoveTargetedDuringStandardPass",
                     [](Scene& s) { VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.menu); },
                     "menu:beganA=no first:beganA second:beganA", "first:beganB second:beganB"},
        DeferralCase{"PriorityAfterTheDispatch",
                     [](Scene& s) { VXTouchDispatcher::sharedDispatcher()->setPriority(10, s.first); },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no second:beganB first:beganB"},
        DeferralCase{"PriorityOfAHandlerAddedInTheSameDispatch",
                     [](Scene& s) {
                         VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.extra, 20);
                         // "extra" is not in the list yet, only waiting to be added, and its
                         // handler must be found all the same. It ends ahead of "first" at -20;
                         // had it kept 20 it would come last.
                         VXTouchDispatcher::sharedDispatcher()->setPriority(-20, s.extra);
                     },
                     "menu:beganA=no first:beganA second:beganA",
                     "menu:beganB=no extra:beganB first:beganB second:beganB"},
        // The handler takes its priority at once: a removal queued before
        // still finds it.
        DeferralCase{"RemoveThenPriority",
                     [](Scene& s) {
                         VXTouchDispatcher::sharedDispatcher()->removeDelegate(s.second);
                         VXTouchDispatcher::sharedDispatcher()->setPriority(-10, s.second);
                     },
                     "menu:beganA=no first:beganA second:beganA", "menu:beganB=no first:beganB"},
        DeferralCase{"RemoveAllAlsoTakesWhatWasAdded",
                     [](Scene& s) {
                         VXTouchDispatcher::sharedDispatcher()->addStandardDelegate(s.extra, -5);
                         // Takes the waiting addition along with the registered handlers, so the
                         // second dispatch reaches nobody. The current one still calls "second".
                         VXTouchDispatcher::sharedDispatcher()->removeAllDelegates();
                     },
                     "menu:beganA=no first:beganA second:beganA", ""}),
    VXCaseName());

// A delegate that removes itself may hold its last reference in its handler. Destroying that
// handler at once would delete the object while its own callback is running.
TEST_F(Touches, RemovedDelegateLivesUntilTheDispatchEnds) {
    VXCallLog log;
    Fingers f;
    auto* gone = new RecStandard;  // our reference is given up below
    gone->name = "gone";
    gone->log = &log;
    RecStandard* after = RecStandard::make("after", &log);
    {
        // Leaves the lists as the only owners of the two handlers, so that removing "gone"
        // destroys its handler, and the delegate with it, at a moment the test can observe.
        VXAutoreleasePool handlersOnlyInTheLists;
        dispatcher()->addStandardDelegate(gone, -1);
        dispatcher()->addStandardDelegate(after, 0);
    }
    gone->release();  // the handler holds the only reference now
    int liveDuring = -1;
    gone->onCall = [&](RecStandard* self) {
        dispatcher()->removeDelegate(self);
        liveDuring = RecStandard::live;
    };
    // Overwrites the value taken in the first callback, so the check below is about the later
    // moment, when "gone" has returned but the dispatch is still going on.
    after->onCall = [&](RecStandard*) { liveDuring = RecStandard::live; };
    // Taken when both recorders exist and before the dispatch, so exactly one fewer is expected
    // afterwards.
    int before = RecStandard::live;
    dispatcher()->touchesBegan(set({f.down(0, 1, 1)}), f.event());
    EXPECT_EQ(liveDuring, before);       // still alive while "after" was called
    EXPECT_EQ(RecStandard::live, before - 1);  // gone with its handler at the end
    EXPECT_EQ(vxJoinCalls(log), "gone:beganA after:beganA");
}

TEST_F(Touches, QueuedDuplicateFailsWhenApplied) {
    VXCallLog log;
    Fingers f;
    RecStandard* layer = RecStandard::make("layer", &log);
    dispatcher()->addStandardDelegate(layer, 0);
    bool queuedQuietly = false;
    layer->onCall = [&](RecStandard* self) {
        // During a dispatch the addition is only queued, and the check for duplicates is made when
        // the queue is applied. The assertion therefore comes out of touchesBegan and not out of
        // this call.
        dispatcher()->addStandardDelegate(self, 3);
        queuedQuietly = true;
    };
    EXPECT_VXASSERT(dispatcher()->touchesBegan(set({f.down(0, 1, 1)}), f.event()),
                    "Delegate already added to touch dispatcher.");
    // The flag is set on the line after the addition, so it shows that the call itself returned
    // normally.
    EXPECT_TRUE(queuedQuietly);
    // The lock must be released even though applying the changes failed; otherwise every later
    // change would only be queued.
    EXPECT_FALSE(dispatcher()->isLocked());
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 1u);
}

TEST_F(Touches, AssertionInADelegateLeavesTheDispatcherUsable) {
    VXCallLog log;
    Fingers f;
    RecStandard* layer = RecStandard::make("layer", &log);
    dispatcher()->addStandardDelegate(layer, 0);
    // The assertion leaves the callback and passes through the dispatch, which must restore the
    // dispatcher's state on that path as well as on a normal return.
    layer->onCall = [](RecStandard*) { VXAssert(false, "boom"); };
    EXPECT_VXASSERT(dispatcher()->touchesBegan(set({f.down(0, 1, 1)}), f.event()), "boom");
    EXPECT_FALSE(dispatcher()->isLocked());
    dispatcher()->removeDelegate(layer);  // applied at once again
    // A dispatcher still locked would only have queued the removal, and the count would be 1.
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 0u);
}

// ---------------------------------------------------------------------------
// Priorities, lists and handlers.

TEST_F(Touches, SetPriorityResortsBothListsAtOnceOutsideADispatch) {
    VXCallLog log;
    RecStandard* a = RecStandard::make("a", &log);
    RecStandard* b = RecStandard::make("b", &log);
    RecTargeted* t = RecTargeted::make("t", &log);
    dispatcher()->addStandardDelegate(a, 0);
    dispatcher()->addStandardDelegate(b, 5);
    dispatcher()->addTargetedDelegate(t, 0, false);
    // Raises a from 0 to 10, past b at 5, so the list has to be sorted again: b is now at index 0
    // and a at index 1.
    dispatcher()->setPriority(10, a);
    VXArray* list = dispatcher()->standardHandlers();
    EXPECT_EQ(static_cast<VXTouchHandler*>(list->objectAtIndex(0))->delegate(), b);
    EXPECT_EQ(static_cast<VXTouchHandler*>(list->objectAtIndex(1))->delegate(), a);
    EXPECT_EQ(static_cast<VXTouchHandler*>(list->objectAtIndex(1))->priority(), 10);
    dispatcher()->setPriority(-3, t);
    EXPECT_EQ(dispatcher()->findHandler(t)->priority(), -3);
}

TEST_F(Touches, FindHandlerLooksAtTheTargetedListFirst) {
    struct Both : public RecStandard, public VXTargetedTouchDelegate {
        bool vxTouchBegan(VXTouch*, const VXTouchEvent*) override { return false; }
    };
    auto* both = new Both;
    dispatcher()->addStandardDelegate(both, 0);
    // With only the standard registration present, the search goes on past the targeted list and
    // finds this one. Once the object is in both lists, the targeted handler hides the standard
    // one.
    EXPECT_NE(dynamic_cast<VXStandardTouchHandler*>(dispatcher()->findHandler(both)), nullptr);
    dispatcher()->addTargetedDelegate(both, 0, false);
    EXPECT_NE(dynamic_cast<VXTargetedTouchHandler*>(dispatcher()->findHandler(both)), nullptr);
    EXPECT_EQ(dispatcher()->findHandler(nullptr), nullptr);
    dispatcher()->forceRemoveAllDelegates();
    EXPECT_EQ(dispatcher()->findHandler(both), nullptr);
    // Gives up the reference from new. The handlers hold references of their own, so this does not
    // depend on when they are destroyed.
    both->release();
}

TEST_F(Touches, SortByPriority) {
    VXCallLog log;
    RecStandard* d = RecStandard::make("d", &log);
    // The three handlers share one delegate and are not registered, as the comparison looks at
    // nothing but their priorities.
    VXTouchHandler* low = VXStandardTouchHandler::handlerWithDelegate(d, -1);
    VXTouchHandler* high = VXStandardTouchHandler::handlerWithDelegate(d, 1);
    VXTouchHandler* same = VXStandardTouchHandler::handlerWithDelegate(d, 1);
    EXPECT_EQ(VXTouchDispatcher::sortByPriority(low, high), -1);
    EXPECT_EQ(VXTouchDispatcher::sortByPriority(high, low), 1);
    // Equal priorities compare as 0, so the newest-first order among equals comes from where a
    // handler is inserted, not from this function.
    EXPECT_EQ(VXTouchDispatcher::sortByPriority(high, same), 0);
}

TEST_F(Touches, MasksAreReadOnceAtRegistration) {
    VXCallLog log;
    Fingers f;
    RecStandard* layer = RecStandard::make("layer", &log, VXTouchSelectorBeganBit | VXTouchSelectorEndedBit);
    RecTargeted* menu = RecTargeted::make("menu", &log, VXTouchSelectorEndedBit | VXTouchSelectorBeganBit);
    dispatcher()->addStandardDelegate(layer, 0);
    dispatcher()->addTargetedDelegate(menu, 0, false);
    EXPECT_EQ(dispatcher()->findHandler(layer)->enabledSelectors(), VXTouchSelectorBeganBit | VXTouchSelectorEndedBit);
    EXPECT_EQ(dispatcher()->findHandler(menu)->enabledSelectors(), VXTouchSelectorBeganBit | VXTouchSelectorEndedBit);
    // The handler copied the mask when it was registered. Changing the delegate's own mask later
    // does not enable the moved and cancelled calls made below.
    layer->mask = VXTouchSelectorAllBits;  // too late
    menu->mask = VXTouchSelectorAllBits;
    auto a = f.down(0, 1, 1);
    dispatcher()->touchesBegan(set({a}), f.event());
    dispatcher()->touchesMoved(set({a}), f.event());
    dispatcher()->touchesCancelled(set({a}), f.event());
    // The menu did claim A, yet it hears neither the move nor the cancel, because a claim does not
    // override the mask. It does not swallow, so the layer hears the began as well.
    EXPECT_EQ(vxJoinCalls(log), "menu:beganA layer:beganA");
}

TEST_F(Touches, HandlersHoldTheirDelegates) {
    VXCallLog log;
    RecTargeted* d = RecTargeted::make("d", &log, 0);
    // Read rather than assumed, so that the checks below measure only what the handler adds or
    // gives back.
    uint32_t base = d->retainCount();
    {
        // Ends the handler's life at the closing brace, which lets the count after the block show
        // that a destroyed handler releases its delegate.
        VXAutoreleasePool inner;
        VXTargetedTouchHandler* h = VXTargetedTouchHandler::handlerWithDelegate(d, 7, true);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->delegate(), d);
        EXPECT_EQ(h->priority(), 7);
        EXPECT_TRUE(h->swallowsTouches());
        EXPECT_TRUE(h->claimedTouches().empty());
        // The began operation is required, so its bit is there with an empty mask.
        EXPECT_EQ(h->enabledSelectors(), VXTouchSelectorBeganBit);
        EXPECT_EQ(d->retainCount(), base + 1);
        RecTargeted* other = RecTargeted::make("other", &log);
        // Replacing the delegate must release the old one, so the count of d is back at its
        // starting value while the handler lives on.
        h->setDelegate(other);
        EXPECT_EQ(d->retainCount(), base);
        // Puts d back so that the handler holds it again when destroyed. Without this line the
        // check after the block would pass without testing that release.
        h->setDelegate(d);
        h->setSwallowsTouches(false);
        EXPECT_FALSE(h->swallowsTouches());
        h->setEnabledSelectors(VXTouchSelectorAllBits);
        EXPECT_EQ(h->enabledSelectors(), VXTouchSelectorAllBits);
    }
    EXPECT_EQ(d->retainCount(), base);
    // The plain base handler enables nothing.
    VXTouchHandler* plain = VXTouchHandler::handlerWithDelegate(d, 0);
    EXPECT_EQ(plain->enabledSelectors(), 0);
}

TEST_F(Touches, HelperTable) {
    const vxTouchHandlerHelperData& began = dispatcher()->handlerHelperData(VXTouchBegan);
    const vxTouchHandlerHelperData& moved = dispatcher()->handlerHelperData(VXTouchMoved);
    const vxTouchHandlerHelperData& ended = dispatcher()->handlerHelperData(VXTouchEnded);
    const vxTouchHandlerHelperData& cancelled = dispatcher()->handlerHelperData(VXTouchCancelled);
    // The four types are separate bits, so several of them can be combined in one mask and tested
    // one by one.
    EXPECT_EQ(began.type, 1);
    EXPECT_EQ(moved.type, 2);
    EXPECT_EQ(ended.type, 4);
    EXPECT_EQ(cancelled.type, 8);
    EXPECT_TRUE(began.touchesSel == &VXStandardTouchDelegate::vxTouchesBegan);
    EXPECT_TRUE(moved.touchesSel == &VXStandardTouchDelegate::vxTouchesMoved);
    EXPECT_TRUE(ended.touchesSel == &VXStandardTouchDelegate::vxTouchesEnded);
    EXPECT_TRUE(cancelled.touchesSel == &VXStandardTouchDelegate::vxTouchesCancelled);
    // The one-touch entries call the matching operation; began answers the claim.
    VXCallLog log;
    Fingers f;
    RecTargeted* d = RecTargeted::make("d", &log);
    auto a = f.down(0, 1, 1);
    // Called straight from the table, without a handler, so no claim is recorded. Began returns
    // the delegate's answer, which is yes here as no claim condition is set; moved returns false.
    EXPECT_TRUE(began.touchSel(d, a.get(), f.event()));
    EXPECT_FALSE(moved.touchSel(d, a.get(), f.event()));
    ended.touchSel(d, a.get(), f.event());
    cancelled.touchSel(d, a.get(), f.event());
    EXPECT_EQ(vxJoinCalls(log), "d:beganA d:movedA d:endedA d:cancelledA");
}

TEST_F(Touches, Assertions) {
    VXCallLog log;
    Fingers f;
    RecStandard* d = RecStandard::make("d", &log);
    EXPECT_VXASSERT(VXStandardTouchHandler::handlerWithDelegate(nullptr, 0), "Touch delegate may not be nil");
    EXPECT_VXASSERT(VXTargetedTouchHandler::handlerWithDelegate(nullptr, 0, true), "Touch delegate may not be nil");
    EXPECT_VXASSERT(dispatcher()->addStandardDelegate(nullptr, 0), "Touch delegate may not be nil");
    // A null delegate is reported with its own message, before the search that would report
    // "Delegate not found!" for an object without a handler, as in the next line.
    EXPECT_VXASSERT(dispatcher()->setPriority(1, nullptr), "Got nil touch delegate!");
    EXPECT_VXASSERT(dispatcher()->setPriority(1, d), "Delegate not found!");
    dispatcher()->addStandardDelegate(d, 0);
    // The same object may not be registered twice in one list, even at a different priority. The
    // count below shows that the failed attempt left the list as it was.
    EXPECT_VXASSERT(dispatcher()->addStandardDelegate(d, 4), "Delegate already added to touch dispatcher.");
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 1u);
    // The phases are numbered 0 to 3, so 4 is the first index outside the table. No delegate is
    // called, though d is registered, and the dispatcher is not left locked.
    EXPECT_VXASSERT(dispatcher()->touches(set({f.down(0, 1, 1)}), f.event(), 4), "Invalid idx value");
    EXPECT_FALSE(dispatcher()->isLocked());
    EXPECT_TRUE(log.empty());
    // The fixture's dispatcher already exists, so constructing another one directly must fail.
    EXPECT_VXASSERT((void)new VXTouchDispatcher(), "Attempted to allocate a second instance of a singleton.");
    // Removing what is not registered, or nothing, is no error.
    dispatcher()->removeDelegate(nullptr);
    dispatcher()->removeDelegate(RecStandard::make("stranger", &log));
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 1u);
}

TEST_F(Touches, ForceRemoveAllAndSharedInstance) {
    VXCallLog log;
    dispatcher()->addStandardDelegate(RecStandard::make("a", &log), 0);
    dispatcher()->addTargetedDelegate(RecTargeted::make("b", &log), 0, true);
    // Outside a dispatch this takes effect at once, and on both lists, as the counts show.
    dispatcher()->removeAllDelegates();
    EXPECT_EQ(dispatcher()->standardHandlers()->count(), 0u);
    EXPECT_EQ(dispatcher()->targetedHandlers()->count(), 0u);
    EXPECT_EQ(VXTouchDispatcher::sharedDispatcher(), dispatcher());
    // The view talks to it through its touch-delegate interface.
    EAGLTouchDelegate* asViewDelegate = dispatcher();
    // The cast back from the interface must give the same object, which shows that the dispatcher
    // itself can be handed to the view as its touch delegate.
    EXPECT_EQ(dynamic_cast<VXTouchDispatcher*>(asViewDelegate), dispatcher());
}

}  // namespace
