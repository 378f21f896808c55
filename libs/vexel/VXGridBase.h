// VXGridBase: the render target of a node that runs a grid effect.
//
// While a node's grid is active, the node visit hands the drawing of the
// node's whole subtree to the grid: beforeDraw switches to a 2D projection
// of the window's pixels and redirects drawing into the grid's texture
// through its grabber (a frame-buffer object); the node and its children
// draw as usual; afterDraw puts the frame buffer that was bound back, loads
// the 3D projection, applies the device orientation and the node's camera,
// and draws the texture as a mesh of textured triangles (blit). Grid effects
// (VXActionGrid.h) move the mesh's vertices every frame.
//
// Two mesh kinds derive from this base (VXGrid.h): VXGrid3D, a continuous
// mesh of shared vertices, and VXTiledGrid3D, one quad per cell. The base
// itself has no mesh: blit, reuse and calculateVertexPoints raise "GridBase".
//
//   VXGrid3D* g = VXGrid3D::gridWithSize(vxg(15, 10));  // window-sized
//   node->setGrid(g);
//   g->setActive(true);
//
// Grids are refused (null, with a log line, nothing allocated) when a side
// is below 1 or the mesh needs more points than 16-bit indices reach.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"
#include "vxTypes.h"

class VXNode;
class VXTexture2D;
class VXGrabber;

class VXGridBase : public VXObject {
public:
    // ---- Creation. Both factories give an autoreleased grid of the class
    // they are sent to (VXGrid3D::gridWithSize makes a VXGrid3D), or null.
    static VXGridBase* gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture);
    // A grid drawing into a new texture the size of the window.
    static VXGridBase* gridWithSize(vxGridSize gridSize);

    // Inactive, no reuse; keeps the texture, the step is the texture's
    // content size in pixels over the columns and rows; a new grabber
    // targets the texture (a frame buffer that can't take it raises "Frame
    // Grabber"); then calculateVertexPoints. A size the mesh kind refuses
    // (isValidGridSize) or a missing texture: a log line and false, before
    // anything is made.
    virtual bool initWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture);
    // A texture the size of the window's pixels on a power-of-two canvas,
    // RGB565 when the view is, RGBA8888 otherwise; then the form above.
    // False (with "vexel: VXGrid: not enough memory" or "vexel: VXGrid:
    // error creating texture") when it can't be made.
    virtual bool initWithSize(vxGridSize gridSize);

    // Whether this mesh kind can hold a grid of the size: here at least one
    // column and one row. Checked before anything is allocated.
    virtual bool isValidGridSize(vxGridSize gridSize) const;

    // "<VXGrid3D = 0812AB40 | Dimensions = 15x10>".
    std::string description() const override;

    // ---- The node's hook (VXNode::visit, VXSpriteBatchNode::visit).
    // The node visit uses the grid only while it is active.
    virtual bool active() { return active_; }
    // Stores the flag. Turning it off re-applies the director's projection
    // (afterDraw leaves the grid's 3D projection in place) and, while the
    // grid is capturing, ends the capture, so the frame buffer that was
    // bound before is bound again.
    virtual void setActive(bool active);
    // set2DProjection, then the grabber's beforeRender.
    virtual void beforeDraw();
    // The grabber's afterRender, set3DProjection, applyLandscape, the
    // target's camera when it is dirty, then the grid texture drawn with
    // blit. A grid that is not capturing (it got no beforeDraw, or was
    // turned off in between) leaves the frame-buffer binding alone.
    virtual void afterDraw(VXNode* target);

    // ---- The projections the hook uses, from the director's sizes.
    // Identity model-view, viewport and orthographic projection over the
    // window's pixels (near -1024, far 1024).
    virtual void set2DProjection();
    // Viewport over the display's pixels, a 60-degree perspective (0.5 to
    // 1500) and the eye at the director's z eye above the display's centre.
    virtual void set3DProjection();
    // The device orientation's turn about the display's centre.
    virtual void applyLandscape();

    // ---- The mesh, implemented by the two kinds; the base raises
    // "GridBase" / "Abstract class needs implementation".
    virtual void blit();
    // With a reuse count above 0: the mesh as it is becomes the mesh the
    // next effect starts from, and the count drops by one.
    virtual void reuse();
    // Allocates and fills the mesh arrays (flat mesh, texture coordinates,
    // indices).
    virtual void calculateVertexPoints();

    // ---- Properties.
    vxGridSize gridSize() const { return gridSize_; }
    CGPoint step() const { return step_; }
    void setStep(CGPoint step) { step_ = step; }
    VXTexture2D* texture() const;
    void setTexture(VXTexture2D* texture);
    VXGrabber* grabber() const;
    void setGrabber(VXGrabber* grabber);
    int32_t reuseGrid() const { return reuseGrid_; }
    void setReuseGrid(int32_t reuseGrid) { reuseGrid_ = reuseGrid; }
    bool isTextureFlipped() const { return isTextureFlipped_; }
    // A new value recalculates the mesh (which flattens it); the present
    // value changes nothing.
    virtual void setIsTextureFlipped(bool flipped);

    // Whether drawing goes into the texture now (between beforeDraw and
    // afterDraw).
    bool isCapturing() const { return capturing_; }

    // A number that changes whenever the mesh the effects start from does
    // (calculateVertexPoints, a reuse) and that no other grid's mesh ever
    // had: what an effect keeps about the starting mesh is good while this
    // stays the same.
    uint64_t meshVersion() const { return meshVersion_; }

    VXGridBase() = default;

protected:
    // Deactivates an active grid (restoring the director's projection and
    // any capture), then releases the texture and the grabber.
    ~VXGridBase() override;

    // Raises "GridBase" / "Abstract class needs implementation".
    [[noreturn]] void abstractOperation() const;

    // The mesh's GL buffers, made (or remade) by calculateVertexPoints:
    // room for the positions, which blit rewrites every frame, and the
    // texture coordinates and indices, which only a new mesh changes.
    // Without buffer names (a context that gives none) blit draws from
    // the arrays in memory.
    void storeMesh(size_t vertexBytes, const float* texCoordinates, size_t texCoordinateBytes,
                   const uint16_t* indices, size_t indexBytes);
    // Points as GL reads them; the two mesh kinds share the drawing.
    void drawMesh(const float* vertices, size_t vertexBytes, const float* texCoordinates, const uint16_t* indices);

    bool active_ = false;
    int32_t reuseGrid_ = 0;
    vxGridSize gridSize_;
    VXTexture2D* texture_ = nullptr;  // retained
    CGPoint step_;
    VXGrabber* grabber_ = nullptr;    // retained
    bool isTextureFlipped_ = false;
    bool capturing_ = false;
    // Positions, texture coordinates, indices; 0 for none.
    uint32_t meshBuffers_[3] = {0, 0, 0};
    // A new meshVersion, after the starting mesh changed.
    void startingMeshChanged();
    uint64_t meshVersion_ = 0;
};
