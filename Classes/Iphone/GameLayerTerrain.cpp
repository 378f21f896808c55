// The run layer's ground generator and spawners: ground pieces with a gap
// before each, scarecrows dropped onto pieces, crows flying in from the
// right, corn hanging over the newest gap.
//
// Pixel constants become metres by division by ptm_ratio: an integer
// division truncating towards zero where the tables give pixels (89 div 32
// is 2), a float division elsewhere. Layout constants are phone points times
// g_fx (x) and g_fy (y).
#include <cstdint>

#include "GameLayer.h"
#include "GameState.h"
#include "ScreenSupport.h"
#include "ImageFrames.h"
#include "Player.h"
#include "RunShapes.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXDirector.h"
#include "VXRepeatSpeedFollow.h"
#include "VXTextureCache.h"
#include "vxGameRandom.h"

//                                    W    H  lowering  scarecrow
const GroundTable kPhoneGround = {{{91, 21, 0.0, false},
                                   {131, 23, 0.0, false},
                                   {276, 22, 0.0, true},
                                   {190, 24, 0.0, true},
                                   {276, 34, 0.7, true},
                                   {89, 34, 0.7, false},
                                   {197, 35, 0.7, true},
                                   {139, 35, 0.7, false}},
                                  0.1,
                                  3.0};
const GroundTable kTabletGround = {{{270, 77, 1.0, false},
                                    {294, 51, 1.0, false},
                                    {617, 49, 1.0, true},
                                    {420, 54, 0.5, true},
                                    {617, 76, 0.7, true},
                                    {199, 77, 0.7, false},
                                    {199, 77, 0.7, false},
                                    {312, 79, 1.0, true}},
                                   0.2,
                                   6.0};

namespace {

// The first piece of every run.
constexpr int kFirstPiece = 2;
constexpr int32_t kGroundZ = 1;
constexpr int32_t kScarecrowZ = 0;
constexpr int32_t kCrowZ = 100;
constexpr int32_t kCornZ = 50;
// Where spawned bodies start, phone points above the window's middle.
constexpr float kDropAboveMiddle = 60.0f;
// Crows: flying speed (m/s, times g_fx), wing-beat frame delay (s), how far
// ahead of the player they start (window widths).
constexpr float kCrowSpeed = -2.5f;
constexpr float kCrowFrameDelay = 0.08f;
constexpr double kCrowLead = 1.5;
// Corn: metres left of the newest gap's end (times g_fx), height (times
// g_fy).
constexpr double kCornBack = 1.5;
constexpr float kCornHeight = 4.0f;
// The spawned bodies' collision group: they never collide with one another.
constexpr int16_t kSpawnedGroup = -3;

}  // namespace

void GameLayer::createTerrain() { createTerrainWithTable(kPhoneGround); }

void GameLayer::createTerrainForIPad() { createTerrainWithTable(kTabletGround); }

void GameLayer::createTerrainWithTable(const GroundTable& table) {
    int piece = static_cast<int>(vxp::random32() & 7u);
    if (isFirstTerrain_) {
        piece = kFirstPiece;
        isFirstTerrain_ = false;
    }
    const GroundPiece& row = table.pieces[piece];
    const int32_t halfWidth = row.halfWidth / ptm_ratio;
    const float e = static_cast<float>(static_cast<double>(row.height / ptm_ratio) - row.lowering);
    b2Body* body = addGroundPiece(piece, b2Vec2(nextloc_.x + static_cast<float>(halfWidth), nextloc_.y),
                                  b2Vec2(static_cast<float>(static_cast<double>(-halfWidth) + table.edgeInset), e),
                                  b2Vec2(static_cast<float>(halfWidth), e));

    nextloc_.Set(static_cast<float>(static_cast<double>(body->GetPosition().x + static_cast<float>(halfWidth)) + table.gap),
                 0.0f);

    visibleCnt_ += 1;
    if (visibleCnt_ > 0 && row.carriesScarecrow) spawnObstacleWithWorld(body->GetPosition());
}

b2Body* GameLayer::addGroundPiece(int piece, b2Vec2 position, b2Vec2 edgeFrom, b2Vec2 edgeTo) {
    VXTexture2D* texture = nullptr;
    if (groundTextures_ && piece >= 0 && static_cast<uint32_t>(piece) < groundTextures_->count())
        texture = static_cast<VXTexture2D*>(groundTextures_->objectAtIndex(static_cast<uint32_t>(piece)));
    VXSprite* sprite = texture ? VXSprite::spriteWithTexture(texture) : emptySprite();
    sprite->setTag(kTagGround);
    addChild(sprite, kGroundZ);

    b2BodyDef bodyDef;
    bodyDef.type = b2_staticBody;
    bodyDef.position = position;
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world_->CreateBody(&bodyDef);

    b2EdgeShape edge;
    edge.SetTwoSided(edgeFrom, edgeTo);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.density = 0.0f;
    body->CreateFixture(&fixtureDef);
    return body;
}

b2Body* GameLayer::createSpawnedBody(VXSprite* sprite, b2Vec2 position, const RunOutline& outline, float gravityScale) {
    return createSpawnedBody(sprite, position, polygonOfOutline(outline), gravityScale);
}

b2Body* GameLayer::createSpawnedBody(VXSprite* sprite, b2Vec2 position, const b2PolygonShape& shape, float gravityScale) {
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.fixedRotation = true;
    bodyDef.gravityScale = gravityScale;
    bodyDef.position = position;
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world_->CreateBody(&bodyDef);

    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.friction = 0.0f;
    fixtureDef.restitution = 0.0f;
    fixtureDef.density = 1.0f;
    fixtureDef.filter.groupIndex = kSpawnedGroup;
    body->CreateFixture(&fixtureDef);
    return body;
}

void GameLayer::destroyBodyWithSprite(b2Body* body) {
    // The world ends the body's contacts as it goes, so the listener drops
    // their records; the sprite goes in the same step.
    VXSprite* sprite = reinterpret_cast<VXSprite*>(body->GetUserData().pointer);
    body->GetUserData().pointer = 0;
    world_->DestroyBody(body);
    if (sprite) removeChild(sprite, true);
}

b2Vec2 GameLayer::scarecrowStart(b2Vec2 piece, float dropAboveMiddle) {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    const uint32_t range = static_cast<uint32_t>(winSize.width / 5.0f);
    const uint32_t r1 = vxp::random32();
    const uint32_t r2 = vxp::random32();
    const int32_t magnitude = range ? static_cast<int32_t>(r1 % range) : 0;
    const int32_t off = (r2 % 2u == 0u) ? magnitude : -magnitude;
    prevObstacle = static_cast<int>(piece.x * static_cast<float>(ptm_ratio));
    return b2Vec2(static_cast<float>((prevObstacle + off) / ptm_ratio),
                  (winSize.height / 2.0f + dropAboveMiddle) / static_cast<float>(ptm_ratio));
}

void GameLayer::spawnObstacleWithWorld(b2Vec2 p) {
    VXSprite* sprite = VXSprite::spriteWithTexture(VXTextureCache::sharedTextureCache()->addImage(res("scarecrow.png")));
    if (!sprite) return;
    sprite->setTag(kTagScarecrow);
    addChild(sprite, kScarecrowZ);
    createSpawnedBody(sprite, scarecrowStart(p, kDropAboveMiddle * g_fy), kScarecrowOutline, 1.0f);
}

b2Vec2 GameLayer::crowStart() {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    const uint32_t halfWidth = static_cast<uint32_t>(winSize.width / 2.0f);
    const uint32_t draw1 = vxp::random32();
    const uint32_t r1 = halfWidth ? draw1 % halfWidth : 0u;
    prevObstacle = static_cast<int>(static_cast<double>(player1_->getPosition().x) +
                                    static_cast<double>(winSize.width) * kCrowLead);
    const uint32_t q = static_cast<uint32_t>(winSize.height / 4.0f);
    const uint32_t r2 = vxp::random32();
    const uint32_t r3 = vxp::random32();
    const int32_t rise = q ? static_cast<int32_t>(r2 % q) : 0;
    const int32_t sign = (r3 % 2u == 0u) ? 1 : -1;
    return b2Vec2(static_cast<float>((prevObstacle + static_cast<int32_t>(r1)) / ptm_ratio),
                  static_cast<float>((static_cast<double>(winSize.height) / 2.0 + static_cast<double>(rise * sign)) /
                                     static_cast<double>(ptm_ratio)));
}

void GameLayer::spawnEnemies(vxTime dt) {
    (void)dt;
    if (vxp::random32() % 3u != 0u) return;
    if (!player1_) return;

    VXArray* frames = VXArray::arrayWithCapacity(4);
    const std::string frameFormat = res("crow_00%d.png");
    for (int i = 1; i <= 4; ++i) {
        if (VXSpriteFrame* frame = frameOfImageNamed(vxFormat(frameFormat.c_str(), i))) frames->addObject(frame);
    }
    VXAnimation* flap = VXAnimation::animationWithFrames(frames, kCrowFrameDelay);

    VXSprite* sprite = VXSprite::spriteWithFile(res("crow_001.png"));
    if (!sprite) return;
    sprite->runAction(VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(flap, false)));
    sprite->setTag(kTagCrow);
    addChild(sprite, kCrowZ);

    b2Body* body = createSpawnedBody(sprite, crowStart(), kCrowOutline, 0.0f);
    body->SetLinearVelocity(b2Vec2(kCrowSpeed * g_fx, body->GetLinearVelocity().y));
}

void GameLayer::spawnCorn(vxTime dt) {
    (void)dt;
    if (vxp::random32() % 3u != 0u) return;
    VXSprite* sprite = VXSprite::spriteWithTexture(VXTextureCache::sharedTextureCache()->addImage(res("cornlife.png")));
    if (!sprite) return;
    sprite->setTag(kTagCorn);
    addChild(sprite, kCornZ);

    const float x = static_cast<float>(static_cast<double>(nextloc_.x) - kCornBack * static_cast<double>(g_fx));
    createSpawnedBody(sprite, b2Vec2(x, kCornHeight * g_fy), kCornOutline, 0.0f);
}

void GameLayer::addRamp(CGPoint p) {
    b2BodyDef bodyDef;
    bodyDef.position.Set(p.x, p.y);
    b2Body* body = world_->CreateBody(&bodyDef);
    b2FixtureDef fixtureDef;
    fixtureDef.density = 0.0f;
    b2EdgeShape edge;
    fixtureDef.shape = &edge;
    for (int i = 0; i < 5; ++i) {
        const float x0 = static_cast<float>(i), x1 = static_cast<float>(i + 1);
        edge.SetTwoSided(b2Vec2(x0, 4.0f * x0 * x0 / 32.0f), b2Vec2(x1, 4.0f * x1 * x1 / 32.0f));
        body->CreateFixture(&fixtureDef);
    }
    edge.SetTwoSided(b2Vec2(5.0f, 3.125f), b2Vec2(8.0f, 3.125f));
    body->CreateFixture(&fixtureDef);
}
