// The run layer's ground generator and spawners: ground pieces with a gap
// before each, scarecrows dropped onto pieces, crows flying in from the
// right, corn hanging over the newest gap. The generator and the spawners
// are the phone classes' and the tablet twin's alike; each reads its
// layout's tables (the phone classes' here, the twin's in GameLayer_ipad.cpp).
//
// Pixel constants become metres by division by ptm_ratio: an integer
// division truncating towards zero where the tables give pixels (89 div 32
// is 2), a float division elsewhere. The phone classes' layout constants are
// phone points times g_fx (x) and g_fy (y).
#include <cstdint>
#include <type_traits>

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
#include "VXSpriteFrameCache.h"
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
// Row order matters: layGround uses a row's index to pick the picture from groundTextures_ as
// well, so moving a row pairs its edge with another image. Worked heights: 51 div 32 is 1, less
// 1.0 puts the edge at 0 m; 76 div 32 is 2, less 0.7 puts it at 1.3 m.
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
// Taken from the array's extent, so it counts the rows of both tables, the tablet's too.
constexpr int kPhonePieces = static_cast<int>(std::extent_v<decltype(GroundTable::pieces)>);
constexpr int32_t kGroundZ = 1;
// Lower than kGroundZ, so ground pieces are drawn over the scarecrows standing on them.
constexpr int32_t kScarecrowZ = 0;
constexpr int32_t kCrowZ = 100;
constexpr int32_t kCornZ = 50;

// The phone classes' spawners (phones and tablets alike), phone points and
// metres scaled by g_fx and g_fy, names through res.
constexpr SpawnTable kPhoneSpawns = {
    true,                // scaledByDevice
    true,                // namesThroughRes
    false,               // emptySpriteWhenMissing
    "scarecrow.png",     // scarecrowImage
    "cornlife.png",      // cornImage
    nullptr,             // crowSheet: the frames are image files
    "crow_00%d.png",     // crowFrameFormat
    "crow_001.png",      // crowFirstFrame
    4,                   // crowFrames
    0.08f,               // crowFrameDelay, s
    kScarecrowOutline,   // scarecrowOutline
    kCrowOutline,        // crowOutline
    kCornOutline,        // cornOutline
    60.0f,               // dropAboveMiddle, points
    -2.5f,               // crowSpeed, m/s
    1.5,                 // cornBack, m
    4.0f,                // cornHeight, m
    15.0f,               // cornInterval, s
    4.0f,                // enemyInterval, s
};
// How far ahead of the player crows start, window widths.
constexpr double kCrowLead = 1.5;

}  // namespace

// The half-width serves three times: as the body's offset from nextloc, as the edge's right end
// and as the advance, so the edge starts edgeInset past nextloc. Phone row 5 (89, 34, 0.7) gives
// half-width 2, an edge from -1.9 to 2 and height 1 - 0.7 = 0.3. The piece must be 0 to 7; nothing
// here checks it.
GroundRow GroundTable::row(int piece) const {
    const GroundPiece& p = pieces[piece];
    const int32_t halfWidth = p.halfWidth / ptm_ratio;
    return GroundRow{static_cast<float>(halfWidth),
                     static_cast<float>(static_cast<double>(-halfWidth) + edgeInset),
                     static_cast<float>(halfWidth),
                     static_cast<float>(static_cast<double>(p.height / ptm_ratio) - p.lowering),
                     static_cast<double>(halfWidth),
                     p.carriesScarecrow};
}

void GameLayer::createTerrain() { createTerrainWithTable(kPhoneGround); }

void GameLayer::createTerrainForIPad() { createTerrainWithTable(kTabletGround); }

// The converted rows live on the stack for this call only; layGround reads them and keeps no
// pointer. The last value, 0, keeps nextloc at height 0, so pieces differ in height only through
// their edges.
void GameLayer::createTerrainWithTable(const GroundTable& table) {
    GroundRow rows[kPhonePieces];
    for (int i = 0; i < kPhonePieces; ++i) rows[i] = table.row(i);
    layGround(GroundRows{rows, kPhonePieces, kFirstPiece, table.gap, 0.0f});
}

void GameLayer::layGround(const GroundRows& ground) {
    // Drawn even when the first piece is about to replace it, so each piece takes one number here.
    int piece = static_cast<int>(vxp::random32() % static_cast<uint32_t>(ground.count));
    if (isFirstTerrain_) {
        piece = ground.firstPiece;
        isFirstTerrain_ = false;
    }
    const GroundRow& row = ground.rows[piece];
    b2Body* body = addGroundPiece(piece, b2Vec2(nextloc_.x + row.offset, nextloc_.y), b2Vec2(row.left, row.height),
                                  b2Vec2(row.right, row.height));

    // Must follow the creation of the body, whose position was worked out from the old nextloc.
    // tick compares the new value with the player's position to decide when the next piece is due,
    // and spawnCorn measures back from it.
    nextloc_.Set(static_cast<float>(static_cast<double>(body->GetPosition().x) + row.advance + ground.gap),
                 ground.nextHeight);

    // init starts the count at -10, so the tenth piece brings it to 0 and the eleventh is the
    // first that can carry a scarecrow. The first piece's row carries one, yet none drops there.
    visibleCnt_ += 1;
    if (visibleCnt_ > 0 && row.carriesScarecrow) spawnObstacleWithWorld(body->GetPosition());
}
b2Body* GameLayer::addGroundPiece(int piece, b2Vec2 position, b2Vec2 edgeFrom, b2Vec2 edgeTo) {
    VXTexture2D* texture = nullptr;
    // A missing array or an index past its end leads to an empty sprite instead of a failed
    // lookup, so the run still gets solid ground to land on.
    if (groundTextures_ && piece >= 0 && static_cast<uint32_t>(piece) < groundTextures_->count())
        texture = static_cast<VXTexture2D*>(groundTextures_->objectAtIndex(static_cast<uint32_t>(piece)));
    VXSprite* sprite = texture ? VXSprite::spriteWithTexture(texture) : emptySprite();
    sprite->setTag(kTagGround);
    // The body will hold only a raw pointer to the sprite; being a child of the layer is what
    // keeps the sprite alive while the body refers to it.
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
    // Box2D clones the shape into the fixture, so the local edge may go out of scope afterwards.
    body->CreateFixture(&fixtureDef);
    return body;
}

// The gravity scale decides the behaviour: 1 lets a scarecrow fall onto its piece, 0 keeps crows
// and corn at their height. The sprite must already be a child of the layer, since the body stores
// it as a raw pointer. It isn't positioned here; tick's syncSpriteWithBody does that.
b2Body* GameLayer::createSpawnedBody(VXSprite* sprite, b2Vec2 position, const RunOutline& outline, float gravityScale) {
    const CGPoint scale = spawnScale();
    const b2PolygonShape shape = polygonOfOutline(outline, scale.x, scale.y);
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
    // For two fixtures sharing a non-zero group, Box2D lets the group's sign decide, ahead of
    // category and mask bits: positive means they always collide, negative never.
    fixtureDef.filter.groupIndex = kRunBodiesGroup;
    body->CreateFixture(&fixtureDef);
    return body;
}

// Call it only outside a world step, as Box2D can't destroy bodies while the world is locked. tick
// does so after stepping, from its own list holding each body once, so no body is destroyed twice
// and the listener's changing pairs aren't being walked.
void GameLayer::destroyBodyWithSprite(b2Body* body) {
    // The world ends the body's contacts as it goes, so the listener drops
    // their records; the sprite goes in the same step.
    VXSprite* sprite = reinterpret_cast<VXSprite*>(body->GetUserData().pointer);
    // Cleared first, so code that looks up the sprite during the end-of-contact callbacks finds
    // null. The pointer was saved above because the body is gone after the next line.
    body->GetUserData().pointer = 0;
    world_->DestroyBody(body);
    if (sprite) removeChild(sprite, true);
}

// With a 480 x 320 window, a piece at 8 m and a drop of 60: the range is 96, so the offset is -95
// to 95 points around 256, and integer division gives whole metres from 5 to 10. The height keeps
// its fraction: 220 / 32 = 6.875.
b2Vec2 GameLayer::scarecrowStart(b2Vec2 piece, float dropAboveMiddle) {
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    const uint32_t range = static_cast<uint32_t>(winSize.width / 5.0f);
    const uint32_t r1 = vxp::random32();
    const uint32_t r2 = vxp::random32();
    // Both numbers are drawn before this test, so a zero range avoids the division by zero without
    // changing how many draws are used.
    const int32_t magnitude = range ? static_cast<int32_t>(r1 % range) : 0;
    const int32_t off = (r2 % 2u == 0u) ? magnitude : -magnitude;
    prevObstacle = static_cast<int>(piece.x * static_cast<float>(ptm_ratio));
    return b2Vec2(static_cast<float>((prevObstacle + off) / ptm_ratio),
                  (winSize.height / 2.0f + dropAboveMiddle) / static_cast<float>(ptm_ratio));
}

const SpawnTable& GameLayer::spawnTable() const { return kPhoneSpawns; }

CGPoint GameLayer::spawnScale() const {
    return spawnTable().scaledByDevice ? CGPointMake(g_fx, g_fy) : CGPointMake(1.0f, 1.0f);
}

// With the phone table's intervals this averages one crow in 12 s and one corn in 45 s.
bool GameLayer::spawnsThisTime() { return vxp::random32() % kSpawnOneIn == 0u; }

// May return null when the table doesn't ask for empty sprites, so callers test the result before
// tagging it.
VXSprite* GameLayer::spawnedPicture(const char* image) const {
    const SpawnTable& table = spawnTable();
    const std::string name = table.namesThroughRes ? res(image) : std::string(image);
    if (table.emptySpriteWhenMissing) return spriteOfCachedImage(name);
    return VXSprite::spriteWithTexture(VXTextureCache::sharedTextureCache()->addImage(name));
}

// Builds the wing-beat animation from image files or from a sheet and runs it forever on the
// sprite. The format goes through the naming step with its %d still in place; the frame numbers
// are filled in later.
VXSprite* GameLayer::newCrowSprite() const {
    const SpawnTable& table = spawnTable();
    auto named = [&table](const char* name) { return table.namesThroughRes ? res(name) : std::string(name); };
    if (!table.crowSheet) {
        VXAnimation* flap = animationOfNumberedFrames(FrameSource::ImageFiles, named(table.crowFrameFormat),
                                                      table.crowFrames, table.crowFrameDelay);
        VXSprite* sprite = VXSprite::spriteWithFile(named(table.crowFirstFrame));
        if (sprite) sprite->runAction(VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(flap, false)));
        return sprite;
    }
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    // The sheet has to be in the cache before the two lookups below, which find their frames there
    // by name.
    cache->addSpriteFramesWithFile(named(table.crowSheet));
    VXAnimation* flap = animationOfNumberedFrames(FrameSource::SheetFrames, named(table.crowFrameFormat),
                                                  table.crowFrames, table.crowFrameDelay);
    VXSpriteFrame* first = cache->spriteFrameByName(named(table.crowFirstFrame));
    if (!first) return nullptr;  // no sheet (the cache has logged why)
    VXSprite* sprite = VXSprite::spriteWithSpriteFrame(first);
    if (sprite) sprite->runAction(VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(flap, false)));
    return sprite;
}

// The sprite is checked before scarecrowStart runs, so a failed picture takes no random numbers.
// When tick lays the piece, the sprite is placed in that same tick, because bodies are synced
// after ground is laid.
void GameLayer::spawnObstacleWithWorld(b2Vec2 p) {
    const SpawnTable& table = spawnTable();
    VXSprite* sprite = spawnedPicture(table.scarecrowImage);
    if (!sprite) return;
    sprite->setTag(kTagScarecrow);
    addChild(sprite, kScarecrowZ);
    createSpawnedBody(sprite, scarecrowStart(p, table.dropAboveMiddle * spawnScale().y), table.scarecrowOutline, 1.0f);
}

// Needs a player; spawnEnemies checks for one first. With a 480 x 320 window and the player at 96
// points, x is 816 plus 0 to 239, giving whole metres from 25 to 32, and y is 160 plus or minus up
// to 79 points, about 2.5 to 7.5 m.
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
    // Made signed here because it is multiplied by -1 below; an unsigned value would wrap to a
    // huge height.
    const int32_t rise = q ? static_cast<int32_t>(r2 % q) : 0;
    const int32_t sign = (r3 % 2u == 0u) ? 1 : -1;
    return b2Vec2(static_cast<float>((prevObstacle + static_cast<int32_t>(r1)) / ptm_ratio),
                  static_cast<float>((static_cast<double>(winSize.height) / 2.0 + static_cast<double>(rise * sign)) /
                                     static_cast<double>(ptm_ratio)));
}

void GameLayer::spawnEnemies(vxTime dt) {
    (void)dt;
    if (!spawnsThisTime()) return;
    if (!player1_) return;
    const SpawnTable& table = spawnTable();
    VXSprite* sprite = newCrowSprite();
    if (!sprite) return;
    sprite->setTag(kTagCrow);
    addChild(sprite, kCrowZ);

    b2Body* body = createSpawnedBody(sprite, crowStart(), table.crowOutline, 0.0f);
    // With no gravity on the body, this one push to the left carries the crow on in level flight.
    body->SetLinearVelocity(b2Vec2(table.crowSpeed * spawnScale().x, body->GetLinearVelocity().y));
}

void GameLayer::spawnCorn(vxTime dt) {
    (void)dt;
    if (!spawnsThisTime()) return;
    const SpawnTable& table = spawnTable();
    VXSprite* sprite = spawnedPicture(table.cornImage);
    if (!sprite) return;
    sprite->setTag(kTagCorn);
    addChild(sprite, kCornZ);

    const CGPoint scale = spawnScale();
    // On the phone table the gap is 3 m, so 1.5 m back is its middle at scale 1: after a first
    // piece nextloc is 19, the gap spans 16 to 19 and the corn hangs at 17.5.
    const float x = static_cast<float>(static_cast<double>(nextloc_.x) - table.cornBack * static_cast<double>(scale.x));
    createSpawnedBody(sprite, b2Vec2(x, table.cornHeight * scale.y), table.cornOutline, 0.0f);
}

// Five edges follow y = x * x / 8, through heights 0, 0.125, 0.5, 1.125, 2 and 3.125, and a flat
// edge continues from x 5 to 8. The body is static by default and carries no sprite, so tick's
// contact and sync loops pass over it.
void GameLayer::addRamp(CGPoint p) {
    b2BodyDef bodyDef;
    bodyDef.position.Set(p.x, p.y);
    b2Body* body = world_->CreateBody(&bodyDef);
    b2FixtureDef fixtureDef;
    fixtureDef.density = 0.0f;
    b2EdgeShape edge;
    // One edge object serves all six fixtures: it is refilled before each CreateFixture, which
    // takes its own copy.
    fixtureDef.shape = &edge;
    for (int i = 0; i < 5; ++i) {
        const float x0 = static_cast<float>(i), x1 = static_cast<float>(i + 1);
        edge.SetTwoSided(b2Vec2(x0, 4.0f * x0 * x0 / 32.0f), b2Vec2(x1, 4.0f * x1 * x1 / 32.0f));
        body->CreateFixture(&fixtureDef);
    }
    edge.SetTwoSided(b2Vec2(5.0f, 3.125f), b2Vec2(8.0f, 3.125f));
    body->CreateFixture(&fixtureDef);
}
