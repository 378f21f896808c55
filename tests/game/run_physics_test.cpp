// The run's physics pieces on their own: the outlines as Box2D 2.4.1 turns
// them into polygons, and the contact listener's record of touching pairs in
// a real world.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <memory>

#include "ContactListener.h"
#include "GameState.h"
#include "RunShapes.h"

namespace {

// Sets the layout factors and the physics scale for a case, and puts the
// launch's values back afterwards.
class LayoutFactors {
public:
    LayoutFactors(float fx, float fy) : fx_(g_fx), fy_(g_fy), ptm_(ptm_ratio) {
        g_fx = fx;
        g_fy = fy;
        ptm_ratio = 32;
    }
    ~LayoutFactors() {
        g_fx = fx_;
        g_fy = fy_;
        ptm_ratio = ptm_;
    }

private:
    float fx_, fy_;
    int ptm_;
};

struct OutlineCase {
    const char* name;
    RunOutline outline;
};
const OutlineCase kOutlines[] = {
    {"player", kPlayerOutline}, {"scarecrow", kScarecrowOutline}, {"crow", kCrowOutline}, {"corn", kCornOutline}};

}  // namespace

// Box2D builds the hull of the vertices it is given, starting from the
// rightmost (lowest of equals); every outline must come out with all its
// vertices, in its own counter-clockwise order, on phones and tablets.
TEST(RunShapes, EveryOutlineKeepsItsVerticesInOrderThroughTheHull) {
    for (const auto& factors : {std::make_pair(1.0f, 1.0f), std::make_pair(kTabletFx, kTabletFy)}) {
        LayoutFactors layout(factors.first, factors.second);
        for (const OutlineCase& c : kOutlines) {
            SCOPED_TRACE(std::string(c.name) + (factors.first == 1.0f ? " phone" : " tablet"));
            b2PolygonShape shape = polygonOfOutline(c.outline);
            ASSERT_EQ(shape.m_count, c.outline.count);
            // Find where the hull starts in the outline, then walk both.
            int start = -1;
            for (int i = 0; i < c.outline.count; ++i) {
                if (shape.m_vertices[0].x == c.outline.points[i][0] * g_fx / 32.0f &&
                    shape.m_vertices[0].y == c.outline.points[i][1] * g_fy / 32.0f)
                    start = i;
            }
            ASSERT_GE(start, 0);
            for (int k = 0; k < c.outline.count; ++k) {
                const int i = (start + k) % c.outline.count;
                EXPECT_FLOAT_EQ(shape.m_vertices[k].x, c.outline.points[i][0] * g_fx / 32.0f) << k;
                EXPECT_FLOAT_EQ(shape.m_vertices[k].y, c.outline.points[i][1] * g_fy / 32.0f) << k;
            }
        }
    }
}

TEST(RunShapes, ThePlayersMassIsItsOutlinesArea) {
    LayoutFactors layout(1.0f, 1.0f);
    b2PolygonShape shape = polygonOfOutline(kPlayerOutline);
    b2MassData mass;
    shape.ComputeMass(&mass, 1.0f);
    // The shoelace area of the outline, in square metres.
    double area = 0.0;
    for (int i = 0; i < 5; ++i) {
        const float* a = kPlayerOutlinePoints[i];
        const float* b = kPlayerOutlinePoints[(i + 1) % 5];
        area += static_cast<double>(a[0]) * static_cast<double>(b[1]) -
                static_cast<double>(b[0]) * static_cast<double>(a[1]);
    }
    area = area / 2.0 / (32.0 * 32.0);
    EXPECT_NEAR(mass.mass, area, 1e-4);
}

// ---------------------------------------------------------------------------
// The listener in a world: a static floor edge, a sensor box and a solid box
// dropped onto it.
class ContactListenerWorld : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<b2World>(b2Vec2(0.0f, -10.0f));
        world->SetContactListener(&listener);
        b2BodyDef floorDef;
        floor = world->CreateBody(&floorDef);
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(-10.0f, 0.0f), b2Vec2(10.0f, 0.0f));
        floorFixture = floor->CreateFixture(&edge, 0.0f);
    }
    b2Body* dropBox(float x, float y, bool sensor) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(x, y);
        def.gravityScale = sensor ? 0.0f : 1.0f;  // a sensor would fall through the floor
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1.0f;
        fd.isSensor = sensor;
        body->CreateFixture(&fd);
        return body;
    }
    void step(int n) {
        for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f, 5, 2);
    }
    bool listed(b2Fixture* a, b2Fixture* b) const {
        for (const MyContact& c : listener.touchingPairs)
            if ((c.firstFixture == a && c.secondFixture == b) || (c.firstFixture == b && c.secondFixture == a))
                return true;
        return false;
    }

    ContactListener listener;
    std::unique_ptr<b2World> world;
    b2Body* floor = nullptr;
    b2Fixture* floorFixture = nullptr;
};

TEST_F(ContactListenerWorld, PairsComeWhenTheyTouchAndGoWhenTheyPartOrTheirBodyGoes) {
    b2Body* solid = dropBox(0.0f, 0.6f, false);
    b2Body* sensor = dropBox(3.0f, 0.4f, true);
    EXPECT_TRUE(listener.touchingPairs.empty());
    step(1);
    // A sensor overlapping the floor is listed like any touching pair.
    EXPECT_TRUE(listed(sensor->GetFixtureList(), floorFixture));
    step(30);
    EXPECT_TRUE(listed(solid->GetFixtureList(), floorFixture));
    EXPECT_EQ(listener.touchingPairs.size(), 2u);

    // Lifted clear of the floor: the world ends the contact.
    solid->SetTransform(b2Vec2(0.0f, 5.0f), 0.0f);
    step(1);
    EXPECT_FALSE(listed(solid->GetFixtureList(), floorFixture));
    EXPECT_EQ(listener.touchingPairs.size(), 1u);

    // Destroying a touching body ends its contacts: no record outlives it.
    world->DestroyBody(sensor);
    EXPECT_TRUE(listener.touchingPairs.empty());
}

TEST_F(ContactListenerWorld, AnEndForAPairNotListedChangesNothingAndAnEndKeepsTheOthersInOrder) {
    for (float x : {-3.0f, 0.0f, 3.0f}) dropBox(x, 0.4f, true);
    step(1);
    ASSERT_EQ(listener.touchingPairs.size(), 3u);
    // The box's fixture of a record (compared, never followed: a stale
    // record names a destroyed fixture).
    auto boxOf = [this](const MyContact& c) {
        return c.firstFixture == floorFixture ? c.secondFixture : c.firstFixture;
    };
    b2Fixture* order[3];
    for (int i = 0; i < 3; ++i) order[i] = boxOf(listener.touchingPairs[i]);

    // The middle record taken out by hand: its contact's end finds nothing
    // (a pair and its swapped pair are different values) and changes nothing.
    const MyContact middle = listener.touchingPairs[1];
    EXPECT_FALSE(middle == (MyContact{middle.secondFixture, middle.firstFixture}));
    listener.touchingPairs.erase(listener.touchingPairs.begin() + 1);
    world->DestroyBody(order[1]->GetBody());
    ASSERT_EQ(listener.touchingPairs.size(), 2u);

    // With the last record listed twice, its end removes the first of them
    // and keeps the rest in order.
    listener.touchingPairs.insert(listener.touchingPairs.begin(), listener.touchingPairs[1]);
    world->DestroyBody(order[2]->GetBody());
    ASSERT_EQ(listener.touchingPairs.size(), 2u);
    EXPECT_EQ(boxOf(listener.touchingPairs[0]), order[0]);
    EXPECT_EQ(boxOf(listener.touchingPairs[1]), order[2]);
    listener.touchingPairs.clear();  // the stale copy names a destroyed body
}
