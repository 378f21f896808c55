// Where the run's pieces stand on each device profile: the run container's
// backdrop and loading picture, the HUD's pause button and the run layer's
// pause area, the background's decorations and how they drift and wrap, the
// player's start, speed and impulses.
#include <cmath>

#include "VXTextureCache.h"
#include "runFixture.h"
#include "testCasesFixture.h"

namespace {

struct DeviceCase {
    const char* device;
    const char* backdrop;  // before res
    float pauseButtonX;
    float pauseAreaX;
    float cloud1X, cloud1Y;  // upper-left corner
    float topSpeed;          // m/s at tier 5
};
VX_PRINT_CASE(DeviceCase)

const DeviceCase kDevices[] = {
    {"phone", "bg1.png", 416.0f, 400.0f, 140.0f, 280.0f, 10.0f},
    {"phone-4in", "bg1-iphone5.png", 480.0f, 464.0f, 140.0f, 280.0f, 10.0f},
    {"tablet", "bg1.png", 844.8f, 960.0f, 298.66668f, 672.0f, 21.333334f},
};

// The run layer's pause area, worked out as for each touch.
class PauseAreaProbe : public GameLayer {
public:
    using GameLayer::pauseAreaForTouch;
};

}  // namespace

class RunLayout : public RunFixture, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(RunLayout, ThePiecesOfARunStandWhereTheDeviceWantsThem) {
    const DeviceCase& c = GetParam();
    launch(c.device, 1);

    // The container: its backdrop hung from the top left, the loading
    // picture, the run-start values.
    runMeters = 77;
    lifesLeft = 2;
    additionalSpeed = 3;
    VXScene* scene = FullLayer::scene();
    auto* full = dynamic_cast<FullLayer*>(static_cast<VXNode*>(scene->children()->objectAtIndex(0)));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(runMeters, 0);
    EXPECT_EQ(lifesLeft, 10);
    EXPECT_EQ(additionalSpeed, 0);
    EXPECT_TRUE(isPlayerRunning);
    auto* backdrop = dynamic_cast<VXSprite*>(static_cast<VXNode*>(full->children()->objectAtIndex(0)));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->texture(), VXTextureCache::sharedTextureCache()->addImage(res(c.backdrop)));
    EXPECT_EQ(backdrop->position().y, winSize().height);
    EXPECT_FLOAT_EQ(full->loading()->position().x, 240.0f * g_fx);
    EXPECT_FLOAT_EQ(full->loading()->position().y, 145.0f * g_fy);

    // The pause button and the area by it where touches never jump.
    EXPECT_FLOAT_EQ(HudLayer::pauseButtonPosition().x, c.pauseButtonX);
    EXPECT_FLOAT_EQ(HudLayer::pauseButtonPosition().y, 290.0f * g_fy);
    auto* layer = new PauseAreaProbe();
    ASSERT_TRUE(layer->init());
    EXPECT_FLOAT_EQ(layer->pauseAreaForTouch().origin.x, c.pauseAreaX);
    EXPECT_FLOAT_EQ(layer->pauseAreaForTouch().size.width, 45.0f * g_fx);
    layer->cleanup();  // its loading timer goes
    layer->release();
    scene->cleanup();

    // The background: cloud1's corner, and the drift and wrap of cloud5.
    auto* background = new BackgroundLayer();
    ASSERT_TRUE(background->init());
    EXPECT_FLOAT_EQ(background->cloud1->position().x, c.cloud1X);
    EXPECT_FLOAT_EQ(background->cloud1->position().y, c.cloud1Y);
    VXSprite* cloud = background->cloud5;
    const CGPoint start = cloud->position();
    background->updateCloudPosition(cloud, CGPointMake(0, 0), CGPointMake(0, 0));
    EXPECT_EQ(cloud->position().x, start.x) << "no movement, no drift";
    background->updateCloudPosition(cloud, CGPointMake(10, 0), CGPointMake(0, 0));
    EXPECT_FLOAT_EQ(cloud->position().x, start.x - 10.0f * 0.88f) << "backwards by the factor of tag 4";
    const float edge = cloud->position().x + cloud->contentSize().width + 120.0f * g_fx;
    background->updateCloudPosition(cloud, CGPointMake(edge, 0), CGPointMake(edge, 0));
    EXPECT_FLOAT_EQ(cloud->position().x, start.x - 8.8f) << "exactly at the margin: no wrap yet";
    const float before = cloud->position().x;
    background->updateCloudPosition(cloud, CGPointMake(edge + 1, 0), CGPointMake(edge + 1, 0));
    EXPECT_FLOAT_EQ(cloud->position().x, before + 480.0f * g_fx + cloud->contentSize().width) << "past it: the wrap";
    EXPECT_EQ(cloud->position().y, start.y);
    background->release();

    // The player: its start, its speed at the top tier, its impulses.
    b2World world(b2Vec2(0.0f, -36.0f));
    auto* p = new Player();
    ASSERT_TRUE(p->initWithWorld(&world));
    EXPECT_FLOAT_EQ(p->body()->GetPosition().x, 2.0f * g_fx);
    EXPECT_FLOAT_EQ(p->body()->GetPosition().y, (winSize().height / 2.0f + 60.0f * g_fy) / 32.0f);
    additionalSpeed = 5;
    p->updatePlayer();
    EXPECT_FLOAT_EQ(p->body()->GetLinearVelocity().x, c.topSpeed);
    const float mass = p->body()->GetMass();
    const float vy = p->body()->GetLinearVelocity().y;
    p->playerJumps();
    EXPECT_NEAR(p->body()->GetLinearVelocity().y - vy, (isTabletIdiom() ? 140.0f : 20.0f) / mass, 1e-3f);
    p->playerDoubleJumps();
    EXPECT_NEAR(p->body()->GetLinearVelocity().y - vy, (isTabletIdiom() ? 210.0f : 30.0f) / mass, 1e-3f);
    const float y = p->body()->GetPosition().y;
    p->playerHurtJumps();
    EXPECT_FLOAT_EQ(p->body()->GetPosition().y, y + 3.0f * g_fy);
    // The foot: y less 0.53 g_fy, truncated.
    EXPECT_EQ(p->footPosition(), static_cast<int8_t>(static_cast<int>(p->body()->GetPosition().y - 0.53f * g_fy)));
    p->release();
    drain();
}

INSTANTIATE_TEST_SUITE_P(Devices, RunLayout, ::testing::ValuesIn(kDevices), VXCaseName());
