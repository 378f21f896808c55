#include "GameLayer_ipad.h"

#include <iterator>

#include "BackgroundLayer_ipad.h"
#include "FullLayer_ipad.h"
#include "GameState.h"
#include "PauseMenu_ipad.h"
#include "Player_ipad.h"
#include "ReviveLayer_ipad.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "TabletShapes.h"
#include "VXTextureCache.h"
#include "vxNotificationCenter.h"

namespace {

// The tablet ground, metres: nine pieces, the first of every run piece 6,
// every piece after the first at 1.0 m.
//                                offset    left    right  height  advance  scarecrow
constexpr GroundRow kGroundRows[] = {
    {11.13f, -10.13f, 11.13f, 1.3f,   11.125, true},
    {8.98f,  -7.98f,  8.98f,  1.05f,  8.98,   false},
    {4.08f,  -3.08f,  4.08f,  1.05f,  4.08,   false},
    {11.13f, -10.13f, 11.13f, 0.48f,  11.125, true},
    {8.98f,  -7.98f,  8.98f,  0.48f,  8.98,   false},
    {3.92f,  -2.92f,  3.92f,  0.59f,  3.92,   false},
    {11.06f, -10.06f, 11.06f, -0.1f,  11.06,  true},
    {8.92f,  -7.92f,  8.92f,  -0.1f,  8.92,   false},
    {3.45f,  -2.45f,  3.45f,  -0.1f,  3.45,   false},
};
constexpr int kPieces = static_cast<int>(std::size(kGroundRows));
constexpr GroundRows kGround = {
    kGroundRows,  // rows
    kPieces,      // count
    6,            // firstPiece
    3.0,          // gap, m
    1.0f,         // nextHeight, m
};

// The tablet spawners: points and metres as they stand, "-hd" names as
// written; the crows' frames from their sheet.
constexpr SpawnTable kSpawns = {
    false,                     // scaledByDevice
    false,                     // namesThroughRes
    true,                      // emptySpriteWhenMissing
    "scarecrow-hd.png",        // scarecrowImage
    "cornlife-hd.png",         // cornImage
    "crow-hd.plist",           // crowSheet
    "crow_00%d.png",           // crowFrameFormat
    "crow_001.png",            // crowFirstFrame
    7,                         // crowFrames
    0.08f,                     // crowFrameDelay, s
    kTabletScarecrowOutline,   // scarecrowOutline, "-hd" pixels
    kTabletCrowOutline,        // crowOutline
    kTabletCornOutline,        // cornOutline
    60.0f,                     // dropAboveMiddle, points
    -2.5f,                     // crowSpeed, m/s
    1.5,                       // cornBack, m
    4.0f,                      // cornHeight, m
    20.0f,                     // cornInterval, s
    3.0f,                      // enemyInterval, s
};

// The rectangle over the HUD's pause picture, points.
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

BackgroundLayer* GameLayer_ipad::newBackground() { return newInitializedLayer<BackgroundLayer_ipad>(); }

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

void GameLayer_ipad::touchBeganInPauseArea() { actionPause(); }

VXLayer* GameLayer_ipad::newPauseMenu() { return newInitializedLayer<PauseMenu_ipad>(); }

VXLayer* GameLayer_ipad::newReviveOffer() { return newInitializedLayer<ReviveLayer_ipad>(); }

const ScreenFlow& GameLayer_ipad::flow() const { return tabletTwinFlow(); }

void GameLayer_ipad::createTerrain() { layGround(kGround); }

const SpawnTable& GameLayer_ipad::spawnTable() const { return kSpawns; }
