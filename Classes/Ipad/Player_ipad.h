// Player_ipad: the runner of the tablet twins (the tablet run layer and the
// tablet attract-mode world). It is the run's Player with a tablet layout of
// its own, everything else alike:
//   frames     sprite frames of the sheet "corn-hd.plist" (loaded into the
//              sprite-frame cache first): run "skitvo_00%d.png" 1 to 8, jump
//              "cornjump_00%d.png" 1 to 2, hurt "cornhurt.png"; the sprite
//              made from the frame "skitvo_001.png"
//   body       starts at (2, (H / 2 + 60) / ptm_ratio) m; its outline in
//              unscaled "-hd" pixels
//   impulses   jump and hurt jump (0, 15), double jump (0, 5); the hurt
//              jump lifts 3 m
//   speed      6 + additionalSpeed m/s
//   camera     eye and centre (px - 120, 0)
//   foot       y - 0.53 m
//   countdown  ends in the GameOver_ipad scene
#pragma once

#include "Player.h"

class Player_ipad : public Player {
public:
    Player_ipad() = default;

protected:
    bool makeSpriteAndActions() override;
    b2Vec2 startPosition(CGSize winSize) const override;
    b2PolygonShape bodyPolygon() const override;
    float jumpImpulse() const override;
    float doubleJumpImpulse() const override;
    float hurtLift() const override;
    float runningSpeed() const override;
    float cameraLead() const override;
    float cameraY() const override;
    float footOffset() const override;
    const ScreenFlow& flow() const override;
};
