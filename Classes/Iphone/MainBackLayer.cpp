#include "MainBackLayer.h"

#include "GameLayer.h"
#include "GameState.h"
#include "Player.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXSprite.h"
#include "VXTextureCache.h"

namespace {

constexpr MainBackLayer::Table kPhoneTable = {"stage4.png", 550, 671};

// Ground pieces, metres: half their length, the surface's height above the
// body, the gap after each.
constexpr double kHalfLength = 8.98;
constexpr float kSurface = 0.48f;
constexpr double kGap = 3.0;
// The foot counts as airborne this far above the surface, metres.
constexpr double kAirborneMargin = 0.1;
constexpr int32_t kGroundZ = 1;
constexpr int32_t kRunnerZ = 100;

}  // namespace

double& MainBackLayer::timeAccumulator() {
    static double value = 0.0;
    return value;
}

const MainBackLayer::Table& MainBackLayer::table() const { return kPhoneTable; }

Player* MainBackLayer::newRunner() const { return new Player(); }

VXScene* MainBackLayer::scene() { return sceneWithLayer<MainBackLayer>(); }

bool MainBackLayer::init() {
    if (!VXLayer::init()) return false;
    terrainY_ = kSurface;
    jumpPos_ = table().firstJumpMark;
    nextloc_.Set(0.0f, 0.0f);
    additionalSpeed = 0;

    createWorld();

    // The first main menu of a launch finds the texture the loading screen
    // cached; either way the cache gives it (and loads it when it is not
    // there, as it is not on a tablet, whose loading screen caches the
    // "-ipad" sheet).
    isFirstMain = false;
    groundTex_ = VXTextureCache::sharedTextureCache()->addImage(table().groundImage);

    createTerrain();

    if (Player* runner = vxInitOrRelease(newRunner(), [this](Player* p) { return p->initWithWorld(world_.get()); })) {
        player1_ = runner;
        addChild(runner, kRunnerZ);
        runner->release();
    }

    schedule(vxSEL(MainBackLayer, tick));
    return true;
}

void MainBackLayer::createWorld() { world_ = GameLayer::newRunWorld(); }

MainBackLayer::~MainBackLayer() {
    purgeUnusedCaches();
    world_.reset();
    player1_ = nullptr;
    groundTex_ = nullptr;
    removeAllChildrenWithCleanup(true);
}

void MainBackLayer::createTerrain() {
    VXSprite* sprite = groundTex_ ? VXSprite::spriteWithTexture(groundTex_) : emptySprite();
    addChild(sprite, kGroundZ);

    b2BodyDef bodyDef;
    bodyDef.type = b2_staticBody;
    bodyDef.position.Set(static_cast<float>(static_cast<double>(nextloc_.x) + kHalfLength), nextloc_.y);
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world_->CreateBody(&bodyDef);

    b2EdgeShape edge;
    const float half = static_cast<float>(kHalfLength);
    edge.SetTwoSided(b2Vec2(-half, kSurface), b2Vec2(half, kSurface));
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.density = 0.0f;
    body->CreateFixture(&fixtureDef);

    nextloc_.Set(static_cast<float>(static_cast<double>(body->GetPosition().x) + kHalfLength + kGap), 0.0f);
}

void MainBackLayer::tick(vxTime dt) {
    if (!player1_) return;

    // 1. On the ground unless the foot is clear of the surface.
    isGrounded = !(static_cast<double>(player1_->footPosition()) > static_cast<double>(terrainY_) + kAirborneMargin);

    // 2. Whole fixed steps, as the run takes them.
    GameLayer::stepWorld(world_.get(), stepAccumulator(), dt);

    // 3. Camera, run animation and speed.
    player1_->followWithCameraFromLayer(this);
    player1_->updatePlayer();

    const CGSize winSize = VXDirector::sharedDirector()->winSize();

    // 4. The jump before each gap.
    if (player1_->getPosition().x > static_cast<float>(jumpPos_)) {
        jumpPos_ += table().jumpMarkStep;
        player1_->playerJumps();
    }

    // 5. Ground ahead, one piece a frame at most.
    if (player1_->getPosition().x > nextloc_.x * static_cast<float>(ptm_ratio) - winSize.width) createTerrain();

    // 6. Sprites follow their bodies.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) GameLayer::syncSpriteWithBody(body);
}
