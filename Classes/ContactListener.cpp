/*
 * Mirrors Box2D's contact callbacks into a list of touching fixture pairs, with both callbacks
 * building their record through pairOf so that an end matches what its begin stored.
 */
#include "ContactListener.h"

#include <algorithm>

namespace {
MyContact pairOf(b2Contact* contact) {
    MyContact pair;
    pair.firstFixture = contact->GetFixtureA();
    pair.secondFixture = contact->GetFixtureB();
    return pair;
}
}  // namespace

void ContactListener::BeginContact(b2Contact* contact) { touchingPairs.push_back(pairOf(contact)); }

void ContactListener::EndContact(b2Contact* contact) {
    // Two contacts may share both fixtures (a chain shape's edges do), leaving equal records, so
    // each end erases one.
    auto it = std::find(touchingPairs.begin(), touchingPairs.end(), pairOf(contact));
    if (it != touchingPairs.end()) touchingPairs.erase(it);
}

void ContactListener::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    (void)contact;
    (void)oldManifold;
}

void ContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    (void)contact;
    (void)impulse;
}
