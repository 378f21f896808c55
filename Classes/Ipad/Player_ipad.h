// Player_ipad: the runner of the tablet twins (the tablet run layer and the
// tablet attract-mode world). It is the run's Player with a tablet layout of
// its own, everything else alike (the table at the top of Player_ipad.cpp,
// points and metres as they stand):
//   frames     sprite frames of the sheet "corn-hd.plist" (loaded into the
//              sprite-frame cache first): numbered run and jump frames and
//              the hurt frame; the sprite made from the first run frame
//   body       its start and its outline in unscaled "-hd" pixels
//   values     impulses, the hurt jump's lift, the base speed, the camera's
//              lead and height, the foot's offset: unscaled
//   countdown  ends in the twins' game-over screen (flow())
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
