// Animation frames by name. The player's run, jump and hurt frames and the
// crow's wing beats come either straight from image files, decoded by name
// from the application's resources through the platform's image decoder,
// each into a texture of its own (not through the texture cache) and shown
// whole; or, for the tablet twins, from a sprite sheet already loaded into
// the sprite-frame cache.
#pragma once

#include <string>
#include <vector>

class VXAnimation;
class VXSpriteFrame;
class VXTexture2D;

// A new texture (owned by the caller) of the named resource image, exactly
// as named; null after one log line when there is no such image or it can't
// be decoded.
VXTexture2D* newTextureOfImageNamed(const std::string& name);

// An autoreleased frame covering the whole of that texture, or null.
VXSpriteFrame* frameOfImageNamed(const std::string& name);

// Where an animation's frames come from.
enum class FrameSource {
    ImageFiles,   // frameOfImageNamed
    SheetFrames,  // the sprite-frame cache's frame of that name
};

// An autoreleased animation of the frames of those names with the delay
// (seconds a frame); a frame that can't be had is left out (after the
// decoder's or the cache's log line).
VXAnimation* animationOfFrames(FrameSource source, const std::vector<std::string>& names, float delay);
// The same of the frames numbered 1 to count through the format (one %d).
VXAnimation* animationOfNumberedFrames(FrameSource source, const std::string& format, int count, float delay);
