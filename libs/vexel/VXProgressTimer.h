// VXProgressTimer: a node that shows a share (0 to 100 percent) of a
// sprite's image, either as a wedge swept around a centre from 12 o'clock
// (the radial shapes) or as a bar growing from one edge (the bar shapes).
//
// The timer never draws its sprite: it borrows the sprite's texture, colour,
// opacity, flips and blend function and draws a vertex array of its own,
// built in texture space (u to the right, v downward, the image covering
// (0, 0) to (maxS, maxT)) and turned into positions in pixels with the
// image's bottom-left corner at (0, 0). The node's content size is the
// sprite's; its anchor is the centre.
//
// Geometry is built by setPercentage() when the value changes. A radial
// shape is a fan of the centre, the 12 o'clock point, the corners the sweep
// has passed and the point where the sweep meets the border; while the
// sweep passes no new corner only that last point moves. A bar is a strip
// of four vertices of which only the two on the moving edge change.
// setType() and setSprite() drop the geometry without rebuilding it:
// nothing is drawn until the next change of percentage.
//
// The radial transitions wipe a snapshot of the outgoing scene away with a
// timer on a render texture's texture, its sprite flipped in y.
#pragma once

#include <cstdint>
#include <string>

#include "Support/CGGeometry.h"
#include "VXNode.h"
#include "VXSprite.h"
#include "VXTexture2D.h"
#include "vxTypes.h"

// The shown part (the values of the timer's type).
enum VXProgressShape : int32_t {
    VXProgressRadialCCW = 0,  // wedge from 12 o'clock turning counter-clockwise on screen
    VXProgressRadialCW = 1,   // wedge from 12 o'clock turning clockwise on screen
    VXProgressBarLR = 2,      // bar anchored at the left edge, growing to the right
    VXProgressBarRL = 3,      // bar anchored at the right edge, growing to the left
    VXProgressBarBT = 4,      // bar anchored at the bottom edge, growing upward
    VXProgressBarTB = 5,      // bar anchored at the top edge, growing downward
};

class VXProgressTimer : public VXNode {
public:
    VXProgressTimer() = default;

    // ---- Creation. The texture the shared texture cache gives for the
    // file, or the texture itself; a missing texture fails the sprite's
    // assertion "Invalid texture for sprite" and gives null.
    static VXProgressTimer* progressWithFile(const std::string& filename);
    static VXProgressTimer* progressWithTexture(VXTexture2D* texture);
    virtual bool initWithFile(const std::string& filename);
    // A new sprite on the texture, 0 percent, radial counter-clockwise,
    // anchor (0.5, 0.5), the sprite's content size, no geometry yet.
    virtual bool initWithTexture(VXTexture2D* texture);

    // ---- The shown share. A value different from the current one (exact
    // comparison) is clamped into 0..100 and the geometry brought up to
    // date; the current value does nothing at all.
    float percentage() const { return percentage_; }
    void setPercentage(float percentage);

    // ---- Shape and source. Both setters drop the geometry when the value
    // changes (and rebuild nothing); the content size stays.
    int32_t type() const { return type_; }
    void setType(int32_t type);
    VXSprite* sprite() const { return sprite_.get(); }
    void setSprite(VXSprite* sprite);

    // The fan (radial) or strip (bar) of the geometry, with the sprite's
    // texture and blend function; nothing without geometry or sprite.
    void draw() override;

    // ---- The steps of the geometry, answered on their own as well.
    // The builder of the current type (nothing for a type outside 0..5).
    void updateProgress();
    void updateRadial();
    void updateBar();
    // The sprite's colour and opacity (colours multiplied by the opacity for
    // a premultiplied texture) into every vertex.
    void updateColor();
    // A point of texture space to a position in pixels ((0, 0) without a
    // texture).
    vxVertex2F vertexFromTexCoord(CGPoint texCoord);
    // Corner `index` (0..3) of the radial sweep in units of (maxS, maxT),
    // in the order the sweep passes them; (0, 0) for other indices and for
    // bar types.
    CGPoint boundaryTexCoord(int8_t index);

    // ---- The geometry as built (none: count 0 and null).
    int32_t vertexDataCount() const { return vertexDataCount_; }
    const vxV2F_C4B_T2F* vertexData() const { return vertexData_; }

    // "percentage" by name (for the progress actions), besides the node's.
    void setValueForKey(const std::string& key, float value) override;
    float valueForKey(const std::string& key) override;

protected:
    // Frees the geometry; the sprite goes with its reference.
    ~VXProgressTimer() override;

    // Frees the vertex block; the count becomes 0.
    void freeVertexData();
    // Allocates `count` records (asserting "VXProgressTimer. Not enough
    // memory" on failure) and colours them; false when there is no block.
    bool allocVertexData(int32_t count);
    // Mirrors a texture point as the sprite's flips ask.
    CGPoint flipped(CGPoint texCoord, CGPoint tMax) const;
    // Record `i` = texture point and its position, then mirrored.
    void setVertex(int32_t i, CGPoint texCoord, CGPoint tMax);

    int32_t type_ = VXProgressRadialCCW;
    float percentage_ = 0.0f;
    VXRef<VXSprite> sprite_;
    int32_t vertexDataCount_ = 0;
    vxV2F_C4B_T2F* vertexData_ = nullptr;
};
