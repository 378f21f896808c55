// The director's frame-rate display: a character-map label over the
// resource "fps_images.png" (cells of 16 x 24 points holding '.', '/' and
// the digits, from '.'), and the purge of the label caches the director
// empties with its other caches.
//
// The director makes the label once, when its view is set, shows every
// measured rate on it and draws it at the frame's bottom-left corner.
#pragma once

class VXNode;

// A new autoreleased frame-rate label showing "00.0", its texture made in
// 16-bit RGBA 4-4-4-4 whatever the texture class's default format is (the
// default is put back afterwards); null when the map can't be loaded.
VXNode* vxDirectorMakeFPSLabel();

// Shows a rate on the label, with one decimal ("59.9"). Nothing for a node
// that is not a label.
void vxDirectorSetFPSLabelRate(VXNode* label, float frameRate);

// Empties the caches of the labels (the bitmap-font configurations), for the
// director's purgeCachedData and end.
void vxDirectorPurgeLabelCaches();
