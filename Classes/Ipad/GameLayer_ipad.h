// GameLayer_ipad: the tablet run layer. The run's GameLayer (the same
// world, fixed step, contacts, hits, pickups, lives, fall, revive offer,
// jumps and double jumps, ground generator and spawners) with tablet tables
// of its own, at the top of GameLayer_ipad.cpp:
//   loading     a BackgroundLayer_ipad; nine ground textures "stage%d-hd.png"
//               as named; the HUD through the container's addHudLayer_ipad;
//               a Player_ipad
//   ground      always the tablet table (nine pieces in metres, its own
//               first piece, nextloc rising to a fixed height)
//   spawners    "-hd" pictures as named, the crows' frames from their sheet,
//               outlines in unscaled "-hd" pixels, speeds and intervals of
//               its own
//   touches     no "pause" notification: a touch beginning in the fixed
//               rectangle over the HUD's pause picture pauses the run and
//               lays a PauseMenu_ipad over it; any other began touch jumps
//               when grounded
//   end         the revive offer is a ReviveLayer_ipad; the screens it leads
//               to are the twins' (flow())
// It also keeps a debug drawer at ptm_ratio, never attached to its world.
#pragma once

#include <memory>

#include "GLES-Render.h"
#include "GameLayer.h"

class GameLayer_ipad : public GameLayer {
public:
    // A new scene holding a new tablet run layer.
    static VXScene* scene();

    GameLayer_ipad() = default;

    // The run layer's set-up without observing "pause", and the debug
    // drawer.
    bool init() override;

    // ---- The run layer's generator with the tablet ground table.
    void createTerrain() override;

    // The tablet pause rectangle.
    static CGRect tabletPauseArea();

    GLESDebugDraw* debugDraw() const { return debugDraw_.get(); }

protected:
    // pauseGame and the runner's countdown lead to the tablet game-over
    // screen.
    const ScreenFlow& flow() const override;
    BackgroundLayer* newBackground() override;
    void loadGroundTextures() override;
    void addHudToContainer() override;
    Player* newPlayer() override;
    const SpawnTable& spawnTable() const override;
    void createTerrainForDevice() override { createTerrain(); }
    CGRect pauseAreaForTouch() override { return tabletPauseArea(); }
    void touchBeganInPauseArea() override;
    VXLayer* newPauseMenu() override;
    VXLayer* newReviveOffer() override;

    std::unique_ptr<GLESDebugDraw> debugDraw_;
};
