#include "Player.h"

#include <algorithm>

#include "GameLayer.h"
#include "GameState.h"
#include "ImageFrames.h"
#include "RunShapes.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXAnimation.h"
#include "VXAnimationAction.h"
#include "VXDirector.h"
#include "VXRepeatSpeedFollow.h"
#include "vxNumbers.h"

namespace {

// The run's frames.
constexpr int kRunFrames = 4;

// Upward impulses, kg m/s: phone, tablet.
constexpr float kJumpImpulse = 20.0f;
constexpr float kJumpImpulseTablet = 140.0f;
constexpr float kDoubleJumpImpulse = 10.0f;
constexpr float kDoubleJumpImpulseTablet = 70.0f;

// Where the body starts: metres from the left (times g_fx), and points
// above the window's middle (times g_fy).
constexpr float kStartX = 2.0f;
constexpr float kDropAboveMiddle = 60.0f;
// The foot's offset below the body's origin, metres (times g_fy).
constexpr float kFootOffset = 0.53f;
// The sprite's opacity while blinking dim, and otherwise (0 to 255).
constexpr uint8_t kDimOpacity = 150;
constexpr uint8_t kFullOpacity = 255;
// Metres the hurt jump lifts the body first (times g_fy).
constexpr float kHurtLift = 3.0f;
// Running speed at tier 0, metres a second (times g_fx).
constexpr float kRunSpeed = 5.0f;
// Where the camera keeps the player: points from the left edge (times
// g_fx), and the view's vertical offset (times g_fy).
constexpr float kCameraLead = 120.0f;
constexpr float kCameraDrop = -20.0f;
// The countdown's frames per second of argument.
constexpr float kCountdownFramesPerSecond = 100.0f;
// The fade to the game-over screen, seconds.
constexpr float kGameOverFade = 0.5f;

}  // namespace

// The frame delays, seconds (the tablet twin's too).
const float Player::kRunFrameDelay = 0.08f;
const float Player::kJumpFrameDelay = 0.2f;
const float Player::kHurtFrameDelay = 0.1f;

bool Player::initWithWorld(b2World* world) {
    if (!VXLayer::init()) return false;
    const CGSize winSize = VXDirector::sharedDirector()->winSize();
    if (!makeSpriteAndActions()) return false;

    playerSprite_->runAction(walkAction_);
    playerSprite_->setTag(kTagPlayer);
    addChild(playerSprite_);

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.allowSleep = true;
    bodyDef.fixedRotation = true;
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(playerSprite_.get());
    bodyDef.position = startPosition(winSize);
    bodyDef.angle = 0.0f;
    body_ = world->CreateBody(&bodyDef);

    b2PolygonShape shape = bodyPolygon();
    fixtureDef_.shape = &shape;
    fixtureDef_.density = 1.0f;
    fixtureDef_.friction = 0.0f;
    fixtureDef_.restitution = 0.0f;
    fixtureDef_.filter.groupIndex = kRunBodiesGroup;
    actualBody_ = body_->CreateFixture(&fixtureDef_);

    b2FixtureDef sensorDef;
    sensorDef.shape = &shape;
    sensorDef.isSensor = true;
    body_->CreateFixture(&sensorDef);
    fixtureDef_.shape = nullptr;  // the shape was local
    return true;
}

bool Player::makeSpriteAndActions() {
    // The run's frames through res, applied to the format before the number.
    VXAnimation* run = animationOfNumberedFrames(FrameSource::ImageFiles, res("skitvo_00%d.png"), kRunFrames,
                                                 kRunFrameDelay);
    VXAnimation* jump = animationOfFrames(FrameSource::ImageFiles, {res("cornjump.png")}, kJumpFrameDelay);
    VXAnimation* hurt = animationOfFrames(FrameSource::ImageFiles, {res("cornhurt.png")}, kHurtFrameDelay);

    playerSprite_ = VXSprite::spriteWithFile("skitvo_001.png");
    if (!playerSprite_) return false;
    walkAction_ = VXRepeatForever::actionWithAction(VXAnimate::actionWithAnimation(run, false));
    jumpAction_ = VXAnimate::actionWithAnimation(jump, false);
    hurtAction_ = VXAnimate::actionWithAnimation(hurt, false);
    return true;
}

b2Vec2 Player::startPosition(CGSize winSize) const {
    return b2Vec2(kStartX * g_fx, (winSize.height / 2.0f + kDropAboveMiddle * g_fy) / static_cast<float>(ptm_ratio));
}

b2PolygonShape Player::bodyPolygon() const { return polygonOfOutline(kPlayerOutline); }

float Player::jumpImpulse() const { return isTabletIdiom() ? kJumpImpulseTablet : kJumpImpulse; }

float Player::doubleJumpImpulse() const { return isTabletIdiom() ? kDoubleJumpImpulseTablet : kDoubleJumpImpulse; }

float Player::hurtLift() const { return kHurtLift * g_fy; }

float Player::runningSpeed() const {
    const double speed =
        static_cast<double>(g_fx * kRunSpeed) + static_cast<double>(static_cast<float>(additionalSpeed) * g_fx);
    return static_cast<float>(speed);
}

float Player::cameraLead() const { return kCameraLead * g_fx; }

float Player::cameraY() const { return kCameraDrop * g_fy; }

float Player::footOffset() const { return kFootOffset * g_fy; }

const ScreenFlow& Player::flow() const { return phoneFlow(); }

Player::~Player() {
    purgeUnusedCaches();
    playerSprite_ = nullptr;
    walkAction_ = nullptr;
    jumpAction_ = nullptr;
    hurtAction_ = nullptr;
    removeAllChildrenWithCleanup(true);
}

void Player::playerJumps() {
    playerSprite_->stopAllActions();
    playerSprite_->runAction(jumpAction_);
    body_->ApplyLinearImpulse(b2Vec2(0.0f, jumpImpulse()), body_->GetWorldCenter(), true);
}

void Player::playerDoubleJumps() {
    body_->ApplyLinearImpulse(b2Vec2(0.0f, doubleJumpImpulse()), body_->GetWorldCenter(), true);
}

void Player::playerHurtJumps() {
    playerSprite_->stopAllActions();
    playerSprite_->runAction(jumpAction_);
    b2Vec2 p = body_->GetPosition();
    body_->SetTransform(b2Vec2(p.x, p.y + hurtLift()), body_->GetAngle());
    body_->ApplyLinearImpulse(b2Vec2(0.0f, jumpImpulse()), body_->GetWorldCenter(), true);
}

void Player::updatePlayer() {
    if (isGrounded && playerSprite_->numberOfRunningActions() == 0) {
        playerSprite_->stopAllActions();
        playerSprite_->runAction(walkAction_);
    }
    body_->SetLinearVelocity(b2Vec2(runningSpeed(), body_->GetLinearVelocity().y));
}

void Player::followWithCameraFromLayer(VXLayer* layer) {
    const float px = body_->GetPosition().x * static_cast<float>(ptm_ratio);
    const float x = px - cameraLead();
    const float y = cameraY();
    layer->camera()->setEyeX(x, y, 1.0f);
    layer->camera()->setCenterX(x, y, 0.0f);
}

CGPoint Player::getPosition() {
    b2Vec2 p = body_->GetPosition();
    return CGPointMake(p.x * static_cast<float>(ptm_ratio), p.y * static_cast<float>(ptm_ratio));
}

void Player::blink(bool dim) { playerSprite_->setOpacity(dim ? kDimOpacity : kFullOpacity); }

int8_t Player::footPosition() {
    // Held within int32_t (NaN as 0), then cut to its low byte.
    return static_cast<int8_t>(vxTruncateClamped<int32_t>(body_->GetPosition().y - footOffset()));
}

void Player::playerHurt(float seconds) {
    isPlayerRunning = false;
    playerSprite_->stopAllActions();
    playerSprite_->runAction(hurtAction_);
    countTime2 = static_cast<int>(seconds * kCountdownFramesPerSecond);
    schedule(vxSEL(Player, countDown));
}

void Player::countDown(vxTime dt) {
    (void)dt;
    if (!isPaused) {
        // A revive resumed the run.
        unschedule(vxSEL(Player, countDown));
        return;
    }
    countTime2 -= 1;
    // Ends at 0 or below: a countdown started at 0 (or driven past it)
    // still reaches the game-over screen.
    if (countTime2 <= 0) {
        unschedule(vxSEL(Player, countDown));
        fadeToScene(flow().gameOver(), kGameOverFade);
    }
}
