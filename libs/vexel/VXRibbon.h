// VXRibbon: a node that draws a textured strip through the points added to
// it. Each point is widened into an edge (two vertices) across the direction
// of travel; u runs across the strip (0 on the left of the direction of
// travel, 1 on the right), v along it by distance / texture length, repeating.
//
// Edges live in segments of at most 50, each drawn as one strip straight
// from its fixed arrays; consecutive segments share an edge, so the strip
// has no gap. When the ribbon's clock runs (update(), called every frame by
// whoever drives the ribbon: the motion streak), every edge fades out over
// the fade time after it was added; a segment whose 50 edges have all faded
// is finished, pooled at the next added point, and reused as the newest
// segment. Segments are never freed while the ribbon lives. A ribbon whose
// clock never runs draws every edge in its colour and alpha, unfaded.
//
// Locations are given in points and kept in pixels; widths are in pixels.
#pragma once

#include <cstdint>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxArray.h"
#include "VXNode.h"
#include "VXProtocols.h"
#include "VXTexture2D.h"
#include "vxTypes.h"

// Edges a segment holds.
constexpr uint32_t VXRibbonSegmentEdges = 50;

// One segment of a ribbon: up to 50 edges in arrays the drawing calls take
// as they are (edge i: floats 6i..6i+5 of verts, 4i..4i+3 of coords, bytes
// 8i..8i+7 of colors).
class VXRibbonSegment : public VXObject {
public:
    VXRibbonSegment() = default;

    // reset().
    virtual bool init();
    // No edges, nothing faded, not finished.
    void reset();
    // Draws the edges from `begin` on at the clock `curTime`: in the
    // constant colour while the clock has never run (0), else each edge
    // faded by its age over `fadeTime` (edges older than that are skipped
    // from then on; a fade time of 0 or less fades every edge at once). A
    // segment whose 50 edges have all faded becomes finished and draws
    // nothing.
    void draw(float curTime, float fadeTime, vxColor4B color);

    // "<VXRibbonSegment = 0x%08X | end = %u, begin = %u>".
    std::string description() const override;

    float verts[VXRibbonSegmentEdges * 6] = {};        // per edge two (x, y, z), pixels; z 0
    float coords[VXRibbonSegmentEdges * 4] = {};       // per edge two (u, v)
    uint8_t colors[VXRibbonSegmentEdges * 8] = {};     // per edge two (r, g, b, a)
    float creationTime[VXRibbonSegmentEdges] = {};     // the ribbon's clock when each edge came
    bool finished = false;                             // all 50 edges have faded
    uint32_t end = 0;                                  // edges in use (0..50)
    uint32_t begin = 0;                                // first edge not faded out

protected:
    ~VXRibbonSegment() override = default;
};

class VXRibbon : public VXNode, public VXTextureProtocol {
public:
    VXRibbon() = default;

    // ---- Creation: the full width in pixels, the image file (through the
    // shared texture cache), the length in pixels over which the texture
    // repeats once (a negative length runs the texture backwards along the
    // strip), the colour and the fade time in seconds. Refused with a log
    // line (null, false): a texture length of 0 or NaN (every point divides
    // by it), an image that can't be loaded. The texture gets linear
    // filtering and repeats in both directions (its sides must be powers of
    // two).
    static VXRibbon* ribbonWithWidth(float width, const std::string& image, float length, vxColor4B color,
                                     float fade);
    virtual bool initWithWidth(float width, const std::string& image, float length, vxColor4B color, float fade);

    // ---- Building and running.
    // Extends the strip to `location` (points) with an edge `width` pixels
    // wide. The first point only records where the strip starts.
    void addPointAt(CGPoint location, float width);
    // Advances the ribbon's clock by dt seconds.
    void update(vxTime dt) override;
    // Every segment, oldest first, with the ribbon's texture and blend
    // function; the colour array is off meanwhile and on again afterwards.
    void draw() override;

    // ---- Texture and blending (VXTextureProtocol). The texture's pixel
    // size becomes the node's content size; no texture, a size of zero.
    VXTexture2D* texture() override { return texture_.get(); }
    void setTexture(VXTexture2D* texture) override;
    vxBlendFunc blendFunc() override { return blendFunc_; }
    void setBlendFunc(vxBlendFunc blendFunc) override { blendFunc_ = blendFunc; }

    // ---- Properties. A texture length of 0 or NaN is ignored (logged).
    float textureLength() const { return textureLength_; }
    void setTextureLength(float length);
    vxColor4B color() const { return color_; }
    void setColor(vxColor4B color) { color_ = color; }
    float fadeTime() const { return fadeTime_; }
    // The clock (the sum of all update steps) and its last step.
    float curTime() const { return curTime_; }
    float delta() const { return delta_; }
    // The live segments, oldest first (never empty), and the pool.
    VXArray* segments() const { return segments_.get(); }
    VXArray* deletedSegments() const { return deletedSegments_.get(); }
    CGPoint lastLocation() const { return lastLocation_; }
    float texVPos() const { return texVPos_; }

    // ---- Geometry helpers.
    // (x cos r - y sin r, x sin r + y cos r), r in radians.
    static CGPoint rotatePoint(CGPoint point, float rotation);
    // The dot product of (p - l1) with the perpendicular (-d.y, d.x) of
    // d = l1 - l2: its sign tells the side of the line p lies on.
    static float sideOfLine(CGPoint p, CGPoint l1, CGPoint l2);

protected:
    // Releases both segment arrays and the texture.
    ~VXRibbon() override = default;

    VXRef<VXArray> segments_;
    VXRef<VXArray> deletedSegments_;
    CGPoint lastLocation_;
    float texVPos_ = 0.0f;
    float curTime_ = 0.0f;
    float fadeTime_ = 0.0f;
    float delta_ = 0.0f;
    float lastWidth_ = 0.0f;
    bool pastFirstPoint_ = false;
    VXRef<VXTexture2D> texture_;
    float textureLength_ = 0.0f;
    vxColor4B color_;
    vxBlendFunc blendFunc_;
};
