// The two mesh kinds of a grid (VXGridBase.h): the continuous VXGrid3D and
// the tiled VXTiledGrid3D. Both cover the texture's content area in pixels
// and keep four arrays, made once per grid (again only when the texture's
// flip changes):
//   vertices          the mesh as drawn; effects write here every frame
//   originalVertices  the mesh every effect starts from each frame
//   texCoordinates    one (u, v) pair per vertex
//   indices           the triangle list, 16-bit
// The texture coordinates and indices also go into GL buffers with the
// mesh; blit copies only the present positions to the driver each frame.
//
// VXGrid3D of gx columns and gy rows: (gx + 1) * (gy + 1) shared points, the
// point (i, j) at index i * (gy + 1) + j (a column's points are
// consecutive), at (i * step.x, j * step.y, 0); cell (i, j) is the six
// indices from 6 * (j * gx + i) (cells row by row): bottom-left,
// bottom-right, top-left, bottom-right, top-right, top-left. At most 65536
// points.
//
// VXTiledGrid3D: one vxQuad3 (bl, br, tl, tr) per tile, tile (i, j) at quad
// i * gy + j, quad q drawn with 4q, 4q + 1, 4q + 2, 4q + 1, 4q + 2, 4q + 3;
// tiles can separate. At most 16384 tiles.
//
// The accessors of single points and tiles do not check their bounds:
// 0 <= x <= gx, 0 <= y <= gy for points and 0 <= x < gx, 0 <= y < gy for
// tiles is the caller's duty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VXGridBase.h"

class VXGrid3D : public VXGridBase {
public:
    static VXGrid3D* gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture);
    static VXGrid3D* gridWithSize(vxGridSize gridSize);

    // At least 1 x 1 and at most 65536 points.
    bool isValidGridSize(vxGridSize gridSize) const override;

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    // The present position of point (x, y), its position in the mesh the
    // effects start from, and a new present position.
    vxVertex3F vertex(vxGridSize pos) const { return vertices_[index(pos)]; }
    vxVertex3F originalVertex(vxGridSize pos) const { return originalVertices_[index(pos)]; }
    void setVertex(vxGridSize pos, vxVertex3F vertex) { vertices_[index(pos)] = vertex; }

    // The arrays as drawn; effects may write every present point at once
    // through the first.
    vxVertex3F* vertices() { return vertices_.data(); }
    const vxVertex3F* vertices() const { return vertices_.data(); }
    const vxVertex3F* originalVertices() const { return originalVertices_.data(); }
    const vxTex2F* texCoordinates() const { return texCoordinates_.data(); }
    const uint16_t* indices() const { return indices_.data(); }
    size_t vertexCount() const { return vertices_.size(); }
    size_t indexCount() const { return indices_.size(); }

    VXGrid3D() = default;

protected:
    ~VXGrid3D() override = default;

    size_t index(vxGridSize pos) const {
        return static_cast<size_t>(pos.x) * static_cast<size_t>(gridSize_.y + 1) + static_cast<size_t>(pos.y);
    }

    std::vector<vxTex2F> texCoordinates_;
    std::vector<vxVertex3F> vertices_;
    std::vector<vxVertex3F> originalVertices_;
    std::vector<uint16_t> indices_;
};

class VXTiledGrid3D : public VXGridBase {
public:
    static VXTiledGrid3D* gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture);
    static VXTiledGrid3D* gridWithSize(vxGridSize gridSize);

    // At least 1 x 1 and at most 16384 tiles.
    bool isValidGridSize(vxGridSize gridSize) const override;
    // The same test without a grid: the tiled effects refuse the sizes it
    // refuses.
    static bool holdsGridSize(vxGridSize gridSize);

    void blit() override;
    void reuse() override;
    void calculateVertexPoints() override;

    // The present quad of tile (x, y), its quad in the mesh the effects
    // start from, and a new present quad.
    vxQuad3 tile(vxGridSize pos) const { return vertices_[index(pos)]; }
    vxQuad3 originalTile(vxGridSize pos) const { return originalVertices_[index(pos)]; }
    void setTile(vxGridSize pos, vxQuad3 coords) { vertices_[index(pos)] = coords; }

    const vxQuad3* vertices() const { return vertices_.data(); }
    const vxQuad3* originalVertices() const { return originalVertices_.data(); }
    // Four pairs per quad, in the quad's corner order.
    const vxTex2F* texCoordinates() const { return texCoordinates_.data(); }
    const uint16_t* indices() const { return indices_.data(); }
    size_t tileCount() const { return vertices_.size(); }
    size_t indexCount() const { return indices_.size(); }

    VXTiledGrid3D() = default;

protected:
    ~VXTiledGrid3D() override = default;

    size_t index(vxGridSize pos) const {
        return static_cast<size_t>(pos.x) * static_cast<size_t>(gridSize_.y) + static_cast<size_t>(pos.y);
    }

    std::vector<vxTex2F> texCoordinates_;
    std::vector<vxQuad3> vertices_;
    std::vector<vxQuad3> originalVertices_;
    std::vector<uint16_t> indices_;
};
