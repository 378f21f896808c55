// The autopilot that plays a run for the benchmark and the program's
// end-to-end test: it taps (through the window's mouse events, as a player
// would) when the grounded player is near the end of the ground piece it
// runs on, so the jump clears the gap ahead.
#pragma once

#include <box2d/box2d.h>

#include "GameLayer.h"
#include "GameState.h"
#include "Player.h"

// Whether the grounded player should jump now: the right end of the ground
// under it is less than `lead` metres ahead.
inline bool runNearTheEndOfItsGround(GameLayer* layer, float lead) {
    if (!layer || !layer->player() || !isGrounded) return false;
    const float px = layer->player()->getPosition().x / static_cast<float>(ptm_ratio);
    for (b2Body* body = layer->world()->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_staticBody) continue;
        b2Fixture* f = body->GetFixtureList();
        if (!f || f->GetType() != b2Shape::e_edge) continue;
        const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
        const float left = body->GetPosition().x + edge->m_vertex1.x;
        const float right = body->GetPosition().x + edge->m_vertex2.x;
        if (px >= left && px <= right) return right - px < lead;
    }
    return false;
}

// The lead that clears a gap at the run's speeds: metres before the end.
inline float runJumpLead() { return isTabletIdiom() ? 1.5f : 0.6f; }
