// Animation frames made straight from image files: the player's run, jump
// and hurt frames and the crow's wing beats are decoded by name from the
// application's resources through the platform's image decoder, each into a
// texture of its own (not through the texture cache), and shown whole.
#pragma once

#include <string>

class VXSpriteFrame;
class VXTexture2D;

// A new texture (owned by the caller) of the named resource image, exactly
// as named; null after one log line when there is no such image or it can't
// be decoded.
VXTexture2D* newTextureOfImageNamed(const std::string& name);

// An autoreleased frame covering the whole of that texture, or null.
VXSpriteFrame* frameOfImageNamed(const std::string& name);
