#include "GameLayer.h"

#include <algorithm>
#include <vector>

#include "FullLayer.h"
#include "GameState.h"
#include "PauseMenu.h"
#include "Player.h"
#include "ReviveLayer.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXTextureCache.h"
#include "vxClock.h"
#include "GL/vxGL.h"
#include "vxNotificationCenter.h"
#include "vxNumbers.h"

namespace {

// World: gravity, m/s^2; solver iterations a step.
constexpr float kGravity = -36.0f;
constexpr int32_t kVelocityIterations = 5;
constexpr int32_t kPositionIterations = 2;

// Timers, seconds.
constexpr vxTime kLoadDelay = 0.5f;
constexpr vxTime kImmunityStep = 0.25f;
// Quarter seconds of immunity after a hit.
constexpr int32_t kImmunitySteps = 4;
constexpr float kHurtCountdownToGameOver = 0.5f;
constexpr float kHurtCountdownUnderOffer = 2.0f;
// The fade of pauseGame to the game-over screen.
constexpr float kGameOverFade = 0.2f;
// Two touch ends at most this far apart make the double jump, seconds.
constexpr double kDoubleTapWindow = 0.5;
// Blink: the phase runs 0 to 9; dimmed in phases 0 to 4.
constexpr int kBlinkPhases = 10;
constexpr int kBlinkDimmedUpTo = 4;
// Radians to clockwise degrees.
constexpr float kRadiansToClockwiseDegrees = -vxDegreesPerRadian;

// The first pieces of a run carry no scarecrow, however their rows say.
constexpr int32_t kPiecesWithoutScarecrows = 10;

// Children's z.
constexpr int32_t kBackgroundZ = 0;
constexpr int32_t kPlayerZ = 100;
constexpr int32_t kOverlayZ = 102;

// The pause area by the HUD's button (phone points): x is the portrait
// bounds' width times a factor (4-inch or other), then y, width, height.
constexpr double kPauseAreaXFactor4Inch = 1.45;
constexpr double kPauseAreaXFactor = 1.25;
constexpr float kPauseAreaY = 290.0f;
constexpr float kPauseAreaWidth = 45.0f;
constexpr float kPauseAreaHeight = 42.0f;

VXSprite* spriteOfBody(b2Body* body) {
    return reinterpret_cast<VXSprite*>(body->GetUserData().pointer);
}

}  // namespace

double& GameLayer::timeAccumulator() {
    static double value = 0.0;
    return value;
}

double& GameLayer::lastTapTime() {
    static double value = 0.0;
    return value;
}

VXScene* GameLayer::scene() { return sceneWithLayer<GameLayer>(); }

bool GameLayer::init() {
    vxp::NotificationCenter::defaultCenter().addObserver(this, "pause", nullptr,
                                                         [this](const vxp::Notification&) { actionPause(); });
    blinkTimer = 0;
    if (!VXLayer::init()) return false;

    setIsTouchEnabled(true);
    isFirstTerrain_ = true;
    isGrounded = false;
    isPlayerJump_ = false;
    currentposition_ = CGPointZero;
    lastposition_ = CGPointZero;
    nextloc_.Set(0.0f, 0.0f);
    isPaused = false;
    visibleCnt_ = -kPiecesWithoutScarecrows;

    createWorld();
    contactListener_ = std::make_unique<ContactListener>();
    world_->SetContactListener(contactListener_.get());

    isInvisible = 0;
    isLoadedData_ = false;
    schedule(vxSEL(GameLayer, loadData), kLoadDelay);
    return true;
}

void GameLayer::createWorld() { world_ = newRunWorld(); }

std::unique_ptr<b2World> GameLayer::newRunWorld() {
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, kGravity));
    world->SetAllowSleeping(true);
    world->SetAutoClearForces(true);
    world->SetWarmStarting(true);
    world->SetContinuousPhysics(true);
    return world;
}

uint32_t GameLayer::stepWorld(b2World* world, double& accumulator, vxTime dt) {
    accumulator += static_cast<double>(dt);
    if (kMaxCyclesPerFrame * kUpdateInterval < accumulator) accumulator = kUpdateInterval;
    uint32_t steps = 0;
    while (accumulator >= kUpdateInterval) {
        accumulator -= kUpdateInterval;
        world->Step(static_cast<float>(kUpdateInterval), kVelocityIterations, kPositionIterations);
        world->ClearForces();
        ++steps;
    }
    return steps;
}

void GameLayer::syncSpriteWithBody(b2Body* body) { syncSpriteWithBody(body, static_cast<float>(ptm_ratio)); }

void GameLayer::syncSpriteWithBody(b2Body* body, float pointsPerMetre) {
    VXSprite* sprite = spriteOfBody(body);
    if (!sprite) return;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(CGPointMake(p.x * pointsPerMetre, p.y * pointsPerMetre));
    sprite->setRotation(body->GetAngle() * kRadiansToClockwiseDegrees);
}

GameLayer::~GameLayer() {
    vxp::NotificationCenter::defaultCenter().removeObserver(this);
    purgeUnusedCaches();
    groundTextures_ = nullptr;
    if (world_) {
        // Body by body, so the listener hears every touching contact end and
        // keeps no record of a body that is gone.
        while (b2Body* body = world_->GetBodyList()) world_->DestroyBody(body);
        world_.reset();
    }
    contactListener_.reset();
    background_ = nullptr;
    removeAllChildrenWithCleanup(true);
}

FullLayer* GameLayer::container() const { return dynamic_cast<FullLayer*>(parent()); }

void GameLayer::playEffect(const char* name) {
    playEffectIfOn(name);
}

void GameLayer::loadData(vxTime dt) {
    (void)dt;
    if (isLoadedData_) return;
    isLoadedData_ = true;

    background_ = VXRef<BackgroundLayer>::adopt(newBackground());
    if (background_) {
        background_->setVisible(true);
        addChild(background_, kBackgroundZ);
    }
    loadGroundTextures();
    addHudToContainer();
    createTerrainForDevice();

    if (Player* player = vxInitOrRelease(newPlayer(), [this](Player* p) { return p->initWithWorld(world_.get()); })) {
        player1_ = player;
        addChild(player, kPlayerZ);
        player->release();
    }

    schedule(vxSEL(GameLayer, tick));
    scheduleSpawners();
    unschedule(vxSEL(GameLayer, loadData));
}

BackgroundLayer* GameLayer::newBackground() { return newInitializedLayer<BackgroundLayer>(); }

void GameLayer::loadGroundTextures() {
    groundTextures_ = VXArray::arrayWithCapacity(8);
    const std::string stageFormat = res("stage%d.png");
    for (int i = 1; i <= 8; ++i) {
        VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(vxFormat(stageFormat.c_str(), i));
        if (texture) groundTextures_->addObject(texture);
    }
}

void GameLayer::addHudToContainer() {
    if (FullLayer* full = container()) full->addHudLayer();
}

Player* GameLayer::newPlayer() { return new Player(); }

void GameLayer::scheduleSpawners() {
    schedule(vxSEL(GameLayer, spawnCorn), spawnTable().cornInterval);
    schedule(vxSEL(GameLayer, spawnEnemies), spawnTable().enemyInterval);
}

VXLayer* GameLayer::newPauseMenu() { return newInitializedLayer<PauseMenu>(); }

VXLayer* GameLayer::newReviveOffer() { return newInitializedLayer<ReviveLayer>(); }

void GameLayer::createTerrainForDevice() {
    if (isTabletIdiom())
        createTerrainForIPad();
    else
        createTerrain();
}

void GameLayer::tick(vxTime dt) {
    runEndedThisTick_ = false;
    if (!player1_) return;

    // 1. A revived player that fell is thrown back up.
    if (isPlayerRunning && player1_->getPosition().y < 0.0f) player1_->playerHurtJumps();

    // 2. Blink while immune.
    blinkTimer += 1;
    if (blinkTimer >= kBlinkPhases) blinkTimer = 0;
    player1_->blink(isInvisible != 0 && blinkTimer <= kBlinkDimmedUpTo);

    // 3. Whole fixed steps; a backlog of more than five collapses to one.
    worldSteps_ += stepWorld(world_.get(), timeAccumulator(), dt);

    // 4. Camera, run animation and speed.
    player1_->followWithCameraFromLayer(this);
    player1_->updatePlayer();

    // 5. The bodies the player touches, each once, in order of first entry.
    std::vector<b2Body*> touchedBodies;
    auto enter = [&touchedBodies](b2Body* body) {
        if (std::find(touchedBodies.begin(), touchedBodies.end(), body) == touchedBodies.end())
            touchedBodies.push_back(body);
    };
    auto isEnemy = [](int32_t tag) { return tag == kTagScarecrow || tag == kTagCrow; };
    for (const MyContact& pair : contactListener_->touchingPairs) {
        b2Body* bodyA = pair.firstFixture->GetBody();
        b2Body* bodyB = pair.secondFixture->GetBody();
        VXSprite* spriteA = spriteOfBody(bodyA);
        VXSprite* spriteB = spriteOfBody(bodyB);
        if (!spriteA || !spriteB) continue;
        const int32_t tA = spriteA->tag();
        const int32_t tB = spriteB->tag();
        if (tA == kTagPlayer && isEnemy(tB))
            enter(bodyB);
        else if (isEnemy(tA) && tB == kTagPlayer)
            enter(bodyA);
        if (tA == kTagPlayer && tB == kTagCorn) enter(bodyB);
        if (tA == kTagCorn && tB == kTagPlayer) enter(bodyA);
        if (tA == kTagPlayer && tB == kTagGround) enter(bodyB);
        if (tA == kTagGround && tB == kTagPlayer) enter(bodyA);
    }

    // 6. Hits, pickups, landings.
    bool onTheGround = false;
    for (b2Body* body : touchedBodies) {
        VXSprite* sprite = spriteOfBody(body);
        if (!sprite) continue;
        const int32_t tag = sprite->tag();
        if (isEnemy(tag)) {
            if (isInvisible != 0) continue;
            invisibleCnt_ = kImmunitySteps;
            isInvisible = 1;
            player1_->updatePlayer();
            playEffect("hit.mp3");
            schedule(vxSEL(GameLayer, mort), kImmunityStep);
            if (lifesLeft > 0) lifesLeft -= 1;
            if (lifesLeft <= 0) {
                vxLog("gameover");
                endRun();
            }
        } else if (tag == kTagCorn) {
            lifesLeft += 1;
            destroyBodyWithSprite(body);
        } else if (tag == kTagGround) {
            onTheGround = true;
        }
    }
    isGrounded = onTheGround;

    // 7. Ground ahead, one piece a tick at most.
    const float winWidth = VXDirector::sharedDirector()->winSize().width;
    if (player1_->getPosition().x > nextloc_.x * static_cast<float>(ptm_ratio) - winWidth) createTerrainForDevice();

    // 8. Sprites follow their bodies; the fall; the background's drift.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        if (VXSprite* sprite = spriteOfBody(body)) {
            syncSpriteWithBody(body);
            if (sprite->tag() == kTagPlayer && body->GetPosition().y < 0.0f && !runEndedThisTick_) {
                playEffect("dead.mp3");
                vxLog("gameover");
                endRun();
            }
        }
        currentposition_ = player1_->getPosition();
        if (background_) background_->updateWithPlayerPosition(lastposition_, currentposition_);
        lastposition_ = currentposition_;
    }
}

void GameLayer::endRun() {
    // A fatal hit and a fall in one tick end the run once: one revive spent,
    // one offer laid, and no tick unscheduled beneath a waiting offer.
    if (runEndedThisTick_) return;
    runEndedThisTick_ = true;
    if (revivesLeft > 0) {
        gameOverForRevive();
        return;
    }
    isPaused = true;
    unscheduleAllSelectors();
    player1_->playerHurt(kHurtCountdownToGameOver);
}

void GameLayer::mort(vxTime dt) {
    (void)dt;
    invisibleCnt_ -= 1;
    isInvisible = 1;
    if (invisibleCnt_ <= 0) {
        isInvisible = 0;
        unschedule(vxSEL(GameLayer, mort));
    }
}

void GameLayer::gameOverForRevive() {
    isPaused = true;
    if (FullLayer* full = container()) {
        full->pauseSchedulerAndActionsRecursive(full);
        if (VXLayer* offer = newReviveOffer()) {
            full->addChild(offer, kOverlayZ);
            offer->release();
        }
    }
    if (player1_) player1_->playerHurt(kHurtCountdownUnderOffer);
}

void GameLayer::actionPause() {
    // A second press while paused would stack a second pause screen; one
    // while the run is ending (revive offer or countdown) would skip the
    // offer or cancel the countdown.
    if (isPaused) return;
    playEffect("button.mp3");
    isPaused = true;
    if (FullLayer* full = container()) {
        full->pauseSchedulerAndActionsRecursive(full);
        if (VXLayer* menu = newPauseMenu()) {
            full->addChild(menu, kOverlayZ);
            menu->release();
        }
    }
}

const ScreenFlow& GameLayer::flow() const { return phoneFlow(); }

void GameLayer::pauseGame(VXObject* sender) {
    (void)sender;
    fadeToScene(flow().gameOver(), kGameOverFade);
}

VXTouchSelectorMask GameLayer::standardTouchSelectors() { return VXTouchSelectorBeganBit | VXTouchSelectorEndedBit; }

CGRect GameLayer::pauseAreaForTouch() {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    const float boundsWidth = mainScreenBounds().size.width;
    const double factor = is4InchSize(winSize) ? kPauseAreaXFactor4Inch : kPauseAreaXFactor;
    return CGRectMake(static_cast<float>(static_cast<double>(boundsWidth) * factor), kPauseAreaY * g_fy,
                      kPauseAreaWidth * g_fx, kPauseAreaHeight * g_fy);
}

void GameLayer::touchBeganInPauseArea() {}

void GameLayer::vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    if (isPaused || !event) return;
    for (const vxp::TouchPtr& touch : event->allTouches) {
        if (!touch || touch->phase() != vxp::TouchPhase::Began) continue;
        const CGPoint location = glLocationOfTouch(*touch);
        pause_ = pauseAreaForTouch();
        if (CGRectContainsPoint(pause_, location)) {
            touchBeganInPauseArea();
            if (isPaused) return;
            continue;
        }
        // The ground test changes only in the next tick: every touch that
        // begins before it jumps.
        if (isGrounded && player1_) {
            playEffect("jump.mp3");
            player1_->playerJumps();
            isPlayerJump_ = true;
        }
    }
}

void GameLayer::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)touches;
    (void)event;
    double& last = lastTapTime();
    const double now = vxp::Clock::secondsSinceReferenceDate();
    if (last != 0.0) {
        const double d = now - last;
        vxLog("tap time = %f", d);
        // No pause test: a touch ending during a pause gives the paused
        // player its double jump, which shows once the run goes on.
        if (d <= kDoubleTapWindow && isPlayerJump_ && player1_) {
            isPlayerJump_ = false;
            player1_->playerDoubleJumps();
        }
    }
    last = vxp::Clock::secondsSinceReferenceDate();
}

void GameLayer::draw() {
    VXLayer::draw();
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    world_->DebugDraw();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}
