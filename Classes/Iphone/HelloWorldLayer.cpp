/*
 * Runs a small physics sandbox in which each dynamic body is paired with a sprite. init() builds
 * the world, the frame and the sprite batch in that order, because the later steps use the earlier
 * ones, and then schedules tick(). Lifted touches feed addNewSpriteWithCoords(), which makes both
 * halves of a pair, and tick() steps the world and carries the results over to the sprites.
 * Accelerometer readings change only the world's gravity. Screen positions are in points and the
 * world's in metres, with kPointsPerMetre converting between them.
 */
#include "HelloWorldLayer.h"

#include <cstdlib>

#include "GameLayer.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXLabelTTF.h"
#include "VXSprite.h"
#include "VXSpriteBatchNode.h"
#include "Support/vxRandom.h"

namespace {

constexpr float kGravity = -10.0f;          // m/s^2 before the first reading
constexpr double kGravityPerG = 10.0;  // m/s^2 for a reading of 1 g
constexpr int32_t kVelocityIterations = 8;
constexpr int32_t kPositionIterations = 1;
constexpr uint32_t kBoxCapacity = 150;
// A box: a tile of the sheet, 32 points; half-extents in metres.
constexpr float kTile = 32.0f;
// Tied to kTile and kPointsPerMetre: twice 0.5 m at 32 points a metre is 32 points, one tile.
// Changing one alone makes the sprites and their bodies differ in size.
constexpr float kBoxHalfExtent = 0.5f;
constexpr float kBoxDensity = 1.0f;
constexpr float kBoxFriction = 0.3f;
constexpr float kLabelFontSize = 32.0f;
constexpr float kLabelBelowTop = 50.0f;

// A draw of random() (0 to 2^31 - 1) as a fraction of 2^31.
double randomFraction() { return vxFractionOfDraw<double>(static_cast<uint32_t>(random())); }

}  // namespace

VXScene* HelloWorldLayer::scene() { return sceneWithLayer<HelloWorldLayer>(); }

bool HelloWorldLayer::init() {
    if (!VXLayer::init()) return false;
    setIsTouchEnabled(true);
    setIsAccelerometerEnabled(true);

    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    vxLog("Screen width %0.2f screen height %0.2f", winSize.width, winSize.height);

    world_ = new b2World(b2Vec2(0.0f, kGravity));
    world_->SetAllowSleeping(true);
    world_->SetContinuousPhysics(true);

    m_debugDraw = new GLESDebugDraw(kPointsPerMetre);
    world_->SetDebugDraw(m_debugDraw);
    // Shapes only; joints, bounding boxes and centres of mass stay undrawn.
    m_debugDraw->SetFlags(b2Draw::e_shapeBit);

    createFrame(winSize);

    if (VXSpriteBatchNode* batch = VXSpriteBatchNode::batchNodeWithFile("blocks.png", kBoxCapacity))
        addChild(batch, 0, kTagBatchNode);

    // Comes after the batch is added, since the method looks the batch up by its tag and makes no
    // box without it.
    addNewSpriteWithCoords(CGPointMake(winSize.width / 2.0f, winSize.height / 2.0f));

    if (VXLabelTTF* label = VXLabelTTF::labelWithString("Tap screen", "Marker Felt", kLabelFontSize)) {
        addChild(label, 0);
        label->setColor(vxColor3B{0, 0, 255});
        label->setPosition(CGPointMake(winSize.width / 2.0f, winSize.height - kLabelBelowTop));
    }

    schedule(vxSEL(HelloWorldLayer, tick));
    return true;
}

void HelloWorldLayer::createFrame(CGSize winSize) {
    // A polygon without vertices is no shape the physics library can use:
    // the demo's ground is the window's frame instead.
    b2BodyDef groundDef;
    groundDef.position.Set(0.0f, 0.0f);
    b2Body* ground = world_->CreateBody(&groundDef);

    // World size in metres: a 480 x 320 window gives 15 x 10.
    const float w = winSize.width / kPointsPerMetre;
    const float h = winSize.height / kPointsPerMetre;
    const b2Vec2 corners[4] = {b2Vec2(0.0f, 0.0f), b2Vec2(w, 0.0f), b2Vec2(w, h), b2Vec2(0.0f, h)};
    b2EdgeShape edge;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &edge;
    fixtureDef.density = 0.0f;
    for (int i = 0; i < 4; ++i) {
        // The modulo closes the loop: at i = 3 the edge runs from corner 3 back to corner 0. One
        // edge object serves all four sides because CreateFixture copies the shape it is given.
        edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
        ground->CreateFixture(&fixtureDef);
    }
}

// The world goes before the drawer because it holds a plain pointer to it.
HelloWorldLayer::~HelloWorldLayer() {
    delete world_;
    world_ = nullptr;
    delete m_debugDraw;
    m_debugDraw = nullptr;
    removeAllChildrenWithCleanup(true);
}

void HelloWorldLayer::addNewSpriteWithCoords(CGPoint p) {
    vxLog("Add sprite %0.2f x %02.f", p.x, p.y);
    auto* batch = dynamic_cast<VXSpriteBatchNode*>(getChildByTag(kTagBatchNode));
    if (!batch) return;

    // One of the four tiles, column and row from two draws.
    const int column = randomFraction() > 0.5 ? 0 : 1;
    // A fraction above 0.5 picks 0, anything else 1. Column 1 with row 0 cuts the tile at (32, 0).
    const int row = randomFraction() > 0.5 ? 0 : 1;
    VXSprite* sprite = VXSprite::spriteWithBatchNode(
        batch, CGRectMake(kTile * static_cast<float>(column), kTile * static_cast<float>(row), kTile, kTile));
    // Leaving before the body is created keeps the pairing whole: no box falls without a sprite.
    if (!sprite) return;
    batch->addChild(sprite);
    sprite->setPosition(p);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(p.x / kPointsPerMetre, p.y / kPointsPerMetre);
    // A plain pointer without ownership: the sprite belongs to the batch and must stay there as
    // long as the body is stepped.
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    b2Body* body = world_->CreateBody(&bodyDef);

    b2PolygonShape box;
    // SetAsBox takes half-widths, so this is a 1 x 1 m box, and at density 1 its mass is 1 kg.
    box.SetAsBox(kBoxHalfExtent, kBoxHalfExtent);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &box;
    fixtureDef.density = kBoxDensity;
    fixtureDef.friction = kBoxFriction;
    body->CreateFixture(&fixtureDef);
}

void HelloWorldLayer::tick(vxTime dt) {
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    // The list also holds the frame's static body, whose user data was never set, so the sync call
    // meets a body without a sprite.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
        GameLayer::syncSpriteWithBody(body, kPointsPerMetre);
}

VXTouchSelectorMask HelloWorldLayer::standardTouchSelectors() { return VXTouchSelectorEndedBit; }

void HelloWorldLayer::vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) {
    (void)event;
    for (const vxp::TouchPtr& touch : touches) {
        // Fingers lifted together give one box each.
        if (touch) addNewSpriteWithCoords(glLocationOfTouch(*touch));
    }
}

void HelloWorldLayer::accelerometer(vxp::Accelerometer* accelerometer, const vxp::Acceleration& acceleration) {
    (void)accelerometer;
    // The axes are swapped to suit a device held sideways: a reading of x = -1, y = 0 gives (0,
    // -10), the same pull as the starting gravity.
    const b2Vec2 gravity(static_cast<float>(-kGravityPerG * acceleration.y),
                         static_cast<float>(kGravityPerG * acceleration.x));
    // An unchanged reading stops here, so resting boxes may stay asleep.
    if (gravity == world_->GetGravity()) return;
    world_->SetGravity(gravity);
    // A box at rest has gone to sleep, and a sleeping body feels no new
    // gravity: every box wakes to follow the tilt.
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) body->SetAwake(true);
}

void HelloWorldLayer::draw() {
    VXLayer::draw();
    drawDebugDataOf(world_);
}
