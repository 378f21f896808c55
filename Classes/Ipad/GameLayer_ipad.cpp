#include "GameLayer_ipad.h"

#include "BackgroundLayer_ipad.h"
#include "FullLayer_ipad.h"
#include "GameState.h"
#include "PauseMenu_ipad.h"
#include "Player_ipad.h"
#include "ReviveLayer_ipad.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "TabletShapes.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXDirector.h"
#include "VXRepeatSpeedFollow.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "vxGameRandom.h"
#include "vxNotificationCenter.h"

namespace {

// One ground piece of the tablet table, metres: the body's offset from
// nextloc, the edge's ends and height in the body's frame, and how far
// nextloc moves on besides the gap.
struct TabletGroundPiece {
    float offset;
    float left, right, height;
    double advance;
    bool carriesScarecrow;
};
constexpr TabletGroundPiece kGround[9] = {
    {11.13f, -10.13f, 11.13f, 1.3f, 11.125, true},  {8.98f, -7.98f, 8.98f, 1.05f, 8.98, false},
    {4.08f, -3.08f, 4.08f, 1.05f, 4.08, false},     {11.13f, -10.13f, 11.13f, 0.48f, 11.125, true},
    {8.98f, -7.98f, 8.98f, 0.48f, 8.98, false},     {3.92f, -2.92f, 3.92f, 0.59f, 3.92, false},
    {11.06f, -10.06f, 11.06f, -0.1f, 11.06, true},  {8.92f, -7.92f, 8.92f, -0.1f, 8.92, false},
    {3.45f, -2.45f, 3.45f, -0.1f, 3.45, false},
};
constexpr int kPieces = 9;
constexpr int kFirstPiece = 6;
constexpr double kGap = 3.0;       // m
constexpr float kPieceHeight = 1.0f;  // m, every piece after the first

constexpr int32_t kScarecrowZ = 0;
constexpr int32_t kCrowZ = 100;
constexpr int32_t kCornZ = 50;
constexpr float kDropAboveMiddle = 60.0f;  // points
constexpr int kCrowFrames = 7;
constexpr float kCrowFrameDelay = 0.08f;
constexpr float kCrowSpeed = -2.5f;  // m/s
constexpr double kCornBack = 1.5;    // m left of the newest gap's end
constexpr float kCornHeight = 4.0f;  // m
constexpr vxTime kCornInterval = 20.0f;
constexpr vxTime kEnemyInterval = 3.0f;
constexpr CGRect kPauseArea = {{860.0f, 648.0f}, {167.0f, 117.0f}};

}  // namespace

VXScene* GameLayer_ipad::scene() { return sceneWithLayer<GameLayer_ipad>(); }

CGRect GameLayer_ipad::tabletPauseArea() { return kPauseArea; }

bool GameLayer_ipad::init() {
    if (!GameLayer::init()) return false;
    // Its HUD posts nothing; its touches pause the run themselves.
    vxp::NotificationCenter::defaultCenter().removeObserver(this);
    debugDraw_ = std::make_unique<GLESDebugDraw>(static_cast<float>(ptm_ratio));
    return true;
}

BackgroundLayer* GameLayer_ipad::newBackground() {
    auto* background = new BackgroundLayer_ipad();
    return vxInitialized(background, background->init());
}

void GameLayer_ipad::loadGroundTextures() {
    groundTextures_ = VXArray::arrayWithCapacity(kPieces);
    for (int i = 1; i <= kPieces; ++i) {
        if (VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(vxFormat("stage%d-hd.png", i)))
            groundTextures_->addObject(texture);
    }
}

void GameLayer_ipad::addHudToContainer() {
    if (auto* full = dynamic_cast<FullLayer_ipad*>(parent())) full->addHudLayer_ipad();
}

Player* GameLayer_ipad::newPlayer() { return new Player_ipad(); }

void GameLayer_ipad::scheduleSpawners() {
    schedule(vxSEL(GameLayer, spawnCorn), kCornInterval);
    schedule(vxSEL(GameLayer, spawnEnemies), kEnemyInterval);
}

void GameLayer_ipad::touchBeganInPauseArea() { actionPause(); }

VXLayer* GameLayer_ipad::newPauseMenu() {
    auto* menu = new PauseMenu_ipad();
    return vxInitialized(menu, menu->init());
}

VXLayer* GameLayer_ipad::newReviveOffer() {
    auto* offer = new ReviveLayer_ipad();
    return vxInitialized(offer, offer->init());
}

const ScreenFlow& GameLayer_ipad::flow() const { return tabletTwinFlow(); }

void GameLayer_ipad::createTerrain() {
    int piece = static_cast<int>(vxp::random32() % static_cast<uint32_t>(kPieces));
    if (isFirstTerrain_) {
        piece = kFirstPiece;
        isFirstTerrain_ = false;
    }
    const TabletGroundPiece& row = kGround[piece];
    b2Body* body = addGroundPiece(piece, b2Vec2(nextloc_.x + row.offset, nextloc_.y), b2Vec2(row.left, row.height),
                                  b2Vec2(row.right, row.height));

    nextloc_.Set(static_cast<float>(static_cast<double>(body->GetPosition().x) + row.advance + kGap), kPieceHeight);

    visibleCnt_ += 1;
    if (visibleCnt_ > 0 && row.carriesScarecrow) spawnObstacleWithWorld(body->GetPosition());
}

void GameLayer_ipad::spawnObstacleWithWorld(b2Vec2 p) {
    VXSprite* sprite = spriteOfCachedImage("scarecrow-hd.png");
    sprite->setTag(kTagScarecrow);
    addChild(sprite, kScarecrowZ);
    createSpawnedBody(sprite, scarecrowStart(p, kDropAboveMiddle), unscaledPolygonOfOutline(kTabletScarecrowOutline),
                      1.0f);
}

void GameLayer_ipad::spawnEnemies(vxTime dt) {
    (void)dt;
    if (vxp::random32() % 3u != 0u) return;
    if (!player1_) return;

    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("crow-hd.plist");
    VXArray* frames = VXArray::arrayWithCapacity(kCrowFrames);
    for (int i = 1; i <= kCrowFrames; ++i) {
        if (VXSpriteFrame* frame = cache->spriteFrameByName(vxFormat("crow_00%d.png", i))) frames->addObject(frame);
    }
    VXSpriteFrame* first = cache->spriteFrameByName("crow_001.png");
    if (!first) return;  // no sheet (the cache has logged why)
    VXSprite* sprite = VXSprite::spriteWithSpriteFrame(first);
    if (!sprite) return;
    VXAnimation* flap = VXAnimation::animationWithFrames(frames, kCrowFrameDelay);
    sprite->runAction(VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(flap, false)));
    sprite->setTag(kTagCrow);
    addChild(sprite, kCrowZ);

    b2Body* body = createSpawnedBody(sprite, crowStart(), unscaledPolygonOfOutline(kTabletCrowOutline), 0.0f);
    body->SetLinearVelocity(b2Vec2(kCrowSpeed, body->GetLinearVelocity().y));
}

void GameLayer_ipad::spawnCorn(vxTime dt) {
    (void)dt;
    if (vxp::random32() % 3u != 0u) return;
    VXSprite* sprite = spriteOfCachedImage("cornlife-hd.png");
    sprite->setTag(kTagCorn);
    addChild(sprite, kCornZ);
    const float x = static_cast<float>(static_cast<double>(nextloc_.x) - kCornBack);
    createSpawnedBody(sprite, b2Vec2(x, kCornHeight), unscaledPolygonOfOutline(kTabletCornOutline), 0.0f);
}
