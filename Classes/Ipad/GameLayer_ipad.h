// GameLayer_ipad: the tablet run layer. The run's GameLayer (the same
// world, fixed step, contacts, hits, pickups, lives, fall, revive offer,
// jumps and double jumps) with a tablet table of its own:
//   loading     a BackgroundLayer_ipad; nine ground textures
//               "stage%d-hd.png" 1 to 9 as named; the HUD through the
//               container's addHudLayer_ipad; a Player_ipad; corn every
//               20 s, crows every 3 s
//   ground      always its own nine-piece generator (the table in the
//               source): piece = random mod 9, the first piece 6, a
//               scarecrow on pieces 0, 3 and 6 once visibleCnt is above 0,
//               every piece after the first at 1.0 m
//   scarecrow   "scarecrow-hd.png", dropped from (H / 2 + 60) / ptm_ratio
//   crow        frames "crow_00%d.png" 1 to 7 of the sheet "crow-hd.plist",
//               flying at -2.5 m/s
//   corn        "cornlife-hd.png" at (the newest gap's end - 1.5, 4.0) m
//   touches     no "pause" notification: a touch beginning in the fixed
//               rectangle (860, 648, 167, 117), over the HUD's pause
//               picture, pauses the run and lays a PauseMenu_ipad over it;
//               any other began touch jumps when grounded
//   end         the revive offer is a ReviveLayer_ipad; pauseGame fades to
//               the GameOver_ipad scene
// Its outlines are in unscaled "-hd" pixels. It also keeps a debug drawer
// at ptm_ratio, never attached to its world.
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
