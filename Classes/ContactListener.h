// ContactListener: the run's record of which fixtures touch right now.
//
// The run layer registers one with its physics world. The world calls
// BeginContact and EndContact while it steps (and EndContact while a body is
// destroyed, for that body's touching contacts); the listener keeps the
// touching pairs in the order their contacts began. The run layer reads
// touchingPairs once a frame, after the last step, and decides what each
// pair means (a hit, a pickup, a landing). The listener decides nothing.
#pragma once

#include <box2d/box2d.h>

#include <vector>

// One touching pair: the contact's fixture A and fixture B as the world
// reports them. Equal when both pointers are equal, in order (a pair and its
// swapped pair differ).
struct MyContact {
    b2Fixture* firstFixture = nullptr;
    b2Fixture* secondFixture = nullptr;

    bool operator==(const MyContact& other) const {
        return firstFixture == other.firstFixture && secondFixture == other.secondFixture;
    }
};

class ContactListener : public b2ContactListener {
public:
    ContactListener() = default;
    ~ContactListener() override = default;

    // Appends {A, B} of the contact.
    void BeginContact(b2Contact* contact) override;
    // Removes the first record equal to {A, B} of the contact, keeping the
    // order of the others; nothing when there is none.
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // The pairs touching now, oldest contact first. Read by the run layer,
    // which never changes it.
    std::vector<MyContact> touchingPairs;
};
