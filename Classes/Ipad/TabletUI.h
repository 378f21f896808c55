// Small pieces the tablet twins' layouts share: pictures from the texture
// cache placed by an anchor, black system-font labels in a box, and buttons
// of one image for both states. Names are used as they stand: the tablet
// layouts name their "-hd" and "-ipad" files directly, not through res.
#pragma once

#include <string>

#include "CGGeometry.h"
#include "VXLabelTTF.h"
#include "VXMenuItem.h"
#include "VXSprite.h"

// The anchors the layouts use.
constexpr CGPoint kAnchorTopLeft = {0.0f, 1.0f};
constexpr CGPoint kAnchorBottomLeft = {0.0f, 0.0f};
constexpr CGPoint kAnchorCentre = {0.5f, 0.5f};

// A point given as (x, distance below the window's top), for a window
// `height` points high.
inline CGPoint belowTop(CGPoint p, float height) { return CGPointMake(p.x, height - p.y); }

// A sprite of the cached image with the anchor at the position (an empty
// sprite, after the cache's log line, when the image can't be loaded).
VXSprite* placedSprite(const std::string& image, CGPoint anchor, CGPoint position);

// A left-aligned black label of the text in the box, at the position with
// the label's default (centre) anchor; null when it can't be made.
VXLabelTTF* blackLabel(const std::string& text, const std::string& font, float fontSize, CGSize box, CGPoint position);

// The "off" mark of a sound switch: "soundoff-hd.png" hung at the point,
// shown while the switch is off, laid on the layer at z 11.
VXSprite* addOffMark(VXNode* layer, CGPoint upperLeft, bool on);

// A button showing the one cached image whether pressed or not, at the
// position (relative to its menu).
VXMenuItemSprite* oneImageButton(const std::string& image, CGPoint position, VXObject* target, VXSelSender selector);
