// A left-button mouse event as SDL reports it to a window: press, drag (with
// the button held) or release at window points.
#pragma once

#include <SDL.h>

#include <cstdint>

inline SDL_Event vxMouseEvent(uint32_t type, uint32_t windowID, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowID;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.windowID = windowID;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
