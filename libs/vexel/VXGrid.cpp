// The grid base, its capture and projections, and the two mesh kinds.
#include "VXGrid.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "Platforms/Linux/EAGLView.h"
#include "VXCamera.h"
#include "Platforms/Linux/VXDirectorIOS.h"
#include "VXGrabber.h"
#include "VXIntervalAction.h"
#include "VXNode.h"
#include "VXTexture2D.h"
#include "GL/vxGL.h"
#include "GL/vxGLU.h"
#include "Support/vxLimits.h"
#include "Support/vxPoint.h"

namespace {


// The whole pixels of a window side, truncated.
uint32_t wholePixels(float v) { return static_cast<uint32_t>(vxgl::sizeOf(v)); }

// The phone director; null only while the shared director is being torn
// down (its phone part already gone), when grids it releases turn off.
VXDirectorIOS* director() { return VXDirectorIOS::sharedDirector(); }

template <class T>
T* gridMade(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture) {
    return vxNewAutoreleased<T>(
        [&](T* g) { return g->initWithSize(gridSize, texture, flippedTexture); });
}

// The initializer runs on a finished T, so its virtual calls reach T's own size check and mesh
// builder.
template <class T>
T* gridMade(vxGridSize gridSize) {
    return vxNewAutoreleased<T>([&](T* g) { return g->initWithSize(gridSize); });
}

// The texture coordinate of a mesh point at (x, y) pixels.
struct TexMapping {
    float width;          // the texture's power-of-two pixels
    float height;
    float contentHeight;  // the picture's pixels
    bool flipped;

    // Reads the texture at once, so the texture must not be null. The sizes are copied, which
    // means a mapping has to be made again after the texture changes.
    explicit TexMapping(const VXTexture2D* texture, bool isFlipped)
        : width(static_cast<float>(texture->pixelsWide())),
          height(static_cast<float>(texture->pixelsHigh())),
          contentHeight(texture->contentSizeInPixels().height),
          flipped(isFlipped) {}

    vxTex2F operator()(float x, float y) const {
        // Divides by the texture's full size, not the picture's, so the padding is never shown.
        // For a 480 x 320 picture in a 512 x 512 texture, x = 480 gives 0.9375. At y = 0 the
        // result is 0, or 320 / 512 = 0.625 when flipped, which runs the picture from its other
        // edge.
        return vxTex2F{x / width, flipped ? (contentHeight - y) / height : y / height};
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// VXGridBase: creation

VXGridBase* VXGridBase::gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture) {
    return gridMade<VXGridBase>(gridSize, texture, flippedTexture);
}

VXGridBase* VXGridBase::gridWithSize(vxGridSize gridSize) { return gridMade<VXGridBase>(gridSize); }

bool VXGridBase::isValidGridSize(vxGridSize gridSize) const { return gridSize.x >= 1 && gridSize.y >= 1; }

// Everything the mesh builder reads (grid size, texture, flip flag and step) is set before
// calculateVertexPoints runs at the end. A bad size or a missing texture returns false before any
// member changes.
bool VXGridBase::initWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture) {
    if (!isValidGridSize(gridSize)) {
        vxLog("vexel: %@: can't make a grid of %dx%d", className(), gridSize.x, gridSize.y);
        return false;
    }
    if (!texture) {
        vxLog("vexel: %@: no texture to draw into", className());
        return false;
    }

    active_ = false;
    reuseGrid_ = 0;
    gridSize_ = gridSize;
    setTexture(texture);
    isTextureFlipped_ = flippedTexture;

    CGSize pixels = texture->contentSizeInPixels();
    // The size of one cell in pixels, taken from the picture and not from the padded texture. A
    // 480 x 320 picture under a 15 x 10 grid gives cells of 32 x 32. The size check above keeps
    // both divisors at 1 or more.
    step_ = CGPointMake(pixels.width / static_cast<float>(gridSize.x), pixels.height / static_cast<float>(gridSize.y));

    VXRef<VXGrabber> grabber =
        VXRef<VXGrabber>::adopt(vxNewInitialized<VXGrabber>([](VXGrabber* g) { return g->init(); }));
    if (!grabber) return false;
    // The grid takes its own reference here; the local one is dropped when this method returns.
    setGrabber(grabber);
    // A texture that can't be attached raises here instead of returning false.
    grabber->grab(texture_);

    // Virtual: each mesh kind builds its own arrays. On a plain VXGridBase this call raises, so
    // only the two mesh kinds can be made.
    calculateVertexPoints();
    return true;
}

bool VXGridBase::initWithSize(vxGridSize gridSize) {
    // The size is checked before the window-sized buffer is allocated.
    if (!isValidGridSize(gridSize)) {
        vxLog("vexel: %@: can't make a grid of %dx%d", className(), gridSize.x, gridSize.y);
        return false;
    }

    VXDirectorIOS* d = director();
    CGSize size = d ? d->winSizeInPixels() : CGSizeZero;
    // The texture's sides are rounded up to powers of two while the picture keeps the window's
    // size. A 480 x 320 window gets a 512 x 512 texture.
    uint32_t width = vxNextPOT(wholePixels(size.width));
    uint32_t height = vxNextPOT(wholePixels(size.height));

    VXPixelFormat format = VXPixelFormatRGBA8888;
    // A 16-bit view gets a 16-bit capture texture; without a director or a view the 32-bit format
    // stays.
    if (EAGLView* view = d ? d->openGLView() : nullptr; view && view->pixelFormat() == kEAGLColorFormatRGB565)
        format = VXPixelFormatRGB565;

    // Four bytes a pixel whatever the format.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4u;
    // Zeroed, so the texture starts out blank. A size of zero bytes gives no buffer and takes the
    // same way out as a failed allocation.
    std::unique_ptr<void, decltype(&std::free)> data(bytes ? std::calloc(bytes, 1) : nullptr, &std::free);
    if (!data) {
        vxLog("vexel: VXGrid: not enough memory");
        return false;
    }

    // Passes the window's pixels as the content size, which the step and the texture coordinates
    // are later worked out from.
    VXRef<VXTexture2D> texture = VXRef<VXTexture2D>::adopt(vxNewInitialized<VXTexture2D>(
        [&](VXTexture2D* t) { return t->initWithData(data.get(), format, width, height, size); }));
    // Frees the pixels before the mesh is built instead of at the return; for 512 x 512 that is 1
    // MiB.
    data.reset();
    if (!texture) {
        vxLog("vexel: VXGrid: error creating texture");
        return false;
    }
    // The grid retains the texture in there, so the local reference can go when this method
    // returns.
    return initWithSize(gridSize, texture, false);
}

VXGridBase::~VXGridBase() {
    // Ends an open capture while the grabber and texture are still held, so the frame buffer bound
    // before it is bound again. The qualified name makes plain that no derived override runs from
    // a destructor.
    if (active_ || capturing_) VXGridBase::setActive(false);
    // The three names are stored together or not at all, so testing the first is enough.
    if (meshBuffers_[0]) {
        GLuint names[3] = {meshBuffers_[0], meshBuffers_[1], meshBuffers_[2]};
        glDeleteBuffers(3, names);
    }
    if (texture_) texture_->release();
    if (grabber_) grabber_->release();
}

std::string VXGridBase::description() const {
    return vxFormat("<%@ = %08X | Dimensions = %ix%i>", className(), vxAddr(this), gridSize_.x, gridSize_.y);
}

// ---------------------------------------------------------------------------
// VXGridBase: properties

VXTexture2D* VXGridBase::texture() const { return texture_; }

void VXGridBase::setTexture(VXTexture2D* texture) {
    // Retaining before releasing keeps the texture alive when the same one is set again and the
    // grid holds its last reference.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

VXGrabber* VXGridBase::grabber() const { return grabber_; }

void VXGridBase::setGrabber(VXGrabber* grabber) {
    if (grabber) grabber->retain();
    if (grabber_) grabber_->release();
    grabber_ = grabber;
}

void VXGridBase::setIsTextureFlipped(bool flipped) {
    if (isTextureFlipped_ == flipped) return;
    isTextureFlipped_ = flipped;
    // Rebuilds the positions along with the texture coordinates, so any displacement of the
    // vertices is lost and the starting mesh is flat again.
    calculateVertexPoints();
}

// Turning on only sets the flag. Turning off also closes an open capture and puts the director's
// projection back.
void VXGridBase::setActive(bool active) {
    active_ = active;
    if (active) return;
    // Turned off between beforeDraw and afterDraw (by something drawn in
    // the subtree): the node will not call afterDraw, so the capture ends
    // here and the frame buffer that was bound is bound again.
    if (capturing_) {
        capturing_ = false;
        if (grabber_) grabber_->afterRender(texture_);
    }
    // Loading the director's current projection again replaces the matrices that set2DProjection
    // and set3DProjection left behind.
    if (VXDirectorIOS* d = director()) d->setProjection(d->projection());
}

// ---------------------------------------------------------------------------
// VXGridBase: the node's hook

void VXGridBase::beforeDraw() {
    // The viewport and matrices do not belong to a frame buffer, so setting them before the
    // grabber binds its own still governs the capture.
    set2DProjection();
    if (grabber_) {
        grabber_->beforeRender(texture_);
        // Tells afterDraw and setActive that a frame buffer is waiting to be put back; whichever
        // comes first clears it, so the capture ends once.
        capturing_ = true;
    }
}

// Ends the capture first, so that the mesh is drawn into the frame buffer bound before it and not
// into the texture it reads from. The projection, the display's turn and the camera then build up
// the matrices in that order, and the mesh is drawn last.
void VXGridBase::afterDraw(VXNode* target) {
    if (capturing_) {
        capturing_ = false;
        grabber_->afterRender(texture_);
    }

    set3DProjection();
    applyLandscape();

    if (target) {
        VXCamera* camera = target->camera();
        if (camera && camera->dirty()) {
            CGPoint offset = target->anchorPointInPixels();
            // Moves the camera's origin to the target's anchor point. Matrices apply to a vertex
            // in reverse order of the calls: it is shifted by minus the offset, transformed by the
            // camera, then shifted back.
            glTranslatef(offset.x, offset.y, 0.0f);
            camera->locate();
            glTranslatef(-offset.x, -offset.y, 0.0f);
        }
    }

    if (texture_) glBindTexture(GL_TEXTURE_2D, texture_->name());
    blit();
}

void VXGridBase::set2DProjection() {
    VXDirectorIOS* d = director();
    if (!d) return;
    CGSize size = d->winSizeInPixels();

    // Clears whichever matrix is current, before the mode changes; the model-view matrix is
    // therefore expected to be current on entry, and it is current again on return.
    glLoadIdentity();
    glViewport(0, 0, vxgl::sizeOf(size.width), vxgl::sizeOf(size.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel with the origin at the bottom left, so the subtree lands in the
    // texture at its own pixel positions. Depths from -1024 to 1024 are kept.
    glOrthof(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f);
    glMatrixMode(GL_MODELVIEW);
}

void VXGridBase::set3DProjection() {
    VXDirectorIOS* d = director();
    if (!d) return;
    // The display's own pixels, not the window's as in the capture, because applyLandscape turns
    // the mesh about the display's centre afterwards.
    CGSize size = d->displaySizeInPixels();
    vexel::loadPerspectiveProjection(size.width, size.height, d->getZEye());
}

void VXGridBase::applyLandscape() {
    // The director's own turn for its orientation, about the centre of the
    // display's pixels.
    if (VXDirectorIOS* d = director()) d->applyOrientation();
}

// ---------------------------------------------------------------------------
// VXGridBase: the mesh, which only the two kinds have

void VXGridBase::abstractOperation() const { vxRaise("GridBase", "Abstract class needs implementation"); }

void VXGridBase::blit() { abstractOperation(); }

void VXGridBase::reuse() { abstractOperation(); }

// Reached from initWithSize and setIsTextureFlipped, so a new mesh kind has to override this as
// well as blit and reuse.
void VXGridBase::calculateVertexPoints() { abstractOperation(); }

void VXGridBase::startingMeshChanged() {
    // One count for all grids, so that no two meshes share a number.
    static uint64_t versions = 0;
    // Counts up before storing, so the first mesh gets 1. The counter is not locked, so meshes
    // have to be built on one thread.
    meshVersion_ = ++versions;
}

// Gives the mesh its buffer objects, or fills the existing ones again after a rebuild. Without
// buffers drawMesh draws from the arrays in memory, so failing here costs speed and not the
// picture.
void VXGridBase::storeMesh(size_t vertexBytes, const float* texCoordinates, size_t texCoordinateBytes,
                           const uint16_t* indices, size_t indexBytes) {
    if (!meshBuffers_[0]) {
        GLuint names[3] = {0, 0, 0};
        glGenBuffers(3, names);
        if (!names[0] || !names[1] || !names[2]) {
            // Deleting ignores zero names, so a partial set is given back whole and the members
            // stay 0.
            glDeleteBuffers(3, names);
            return;
        }
        meshBuffers_[0] = names[0];
        meshBuffers_[1] = names[1];
        meshBuffers_[2] = names[2];
    }
    glBindBuffer(GL_ARRAY_BUFFER, meshBuffers_[0]);
    // Only reserves the space: drawMesh sends the positions before each draw, since they may move
    // every frame. Texture coordinates and indices change only with a rebuild and are sent here.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexBytes), nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, meshBuffers_[1]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(texCoordinateBytes), texCoordinates, GL_STATIC_DRAW);
    // While a buffer is bound, OpenGL takes array pointers as offsets into it. Unbinding both
    // targets lets other code go on passing memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshBuffers_[2]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VXGridBase::drawMesh(const float* vertices, size_t vertexBytes, const float* texCoordinates,
                          const uint16_t* indices) {
    // Two triangles of three indices for each cell, so a 15 x 10 grid draws 900. The product is
    // taken in 64 bits before it is narrowed for the call.
    const int64_t count = static_cast<int64_t>(gridSize_.x) * gridSize_.y * 6;
    // The captured picture is drawn as it is: one opaque white for every
    // vertex in place of the colour array.
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (meshBuffers_[0]) {
        // Only the positions travel each frame.
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffers_[0]);
        // Must be the same byte count that storeMesh reserved; more would be refused by OpenGL and
        // leave the old positions in place.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexBytes), vertices);
        // With the buffer bound, the null pointer means offset 0, the buffer's start; the same
        // holds for the texture coordinates and indices below.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, meshBuffers_[1]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshBuffers_[2]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoordinates);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, indices);
    }
    // The colour array is left enabled for whatever is drawn next.
    glEnableClientState(GL_COLOR_ARRAY);
}

// ---------------------------------------------------------------------------
// VXGrid3D

VXGrid3D* VXGrid3D::gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture) {
    return gridMade<VXGrid3D>(gridSize, texture, flippedTexture);
}

VXGrid3D* VXGrid3D::gridWithSize(vxGridSize gridSize) { return gridMade<VXGrid3D>(gridSize); }

bool VXGrid3D::isValidGridSize(vxGridSize gridSize) const {
    if (!VXGridBase::isValidGridSize(gridSize)) return false;
    // Neighbouring cells share corners, so 15 x 10 cells need 16 x 11 = 176 points. Widening
    // before adding and multiplying keeps huge sizes from overflowing, and the base check has
    // already ruled out negative ones.
    const uint64_t points = (static_cast<uint64_t>(gridSize.x) + 1) * (static_cast<uint64_t>(gridSize.y) + 1);
    return points <= kMaxIndexedVertices;
}

// Builds a flat mesh whose cells share their corner points, so moving one point bends every cell
// around it. Each call starts all arrays afresh.
void VXGrid3D::calculateVertexPoints() {
    const TexMapping tex(texture_, isTextureFlipped_);
    const int gx = gridSize_.x;
    const int gy = gridSize_.y;
    const size_t points = static_cast<size_t>(gx + 1) * static_cast<size_t>(gy + 1);

    vertices_.assign(points, vxVertex3F{});
    texCoordinates_.assign(points, vxTex2F{});
    indices_.assign(static_cast<size_t>(gx) * static_cast<size_t>(gy) * 6, 0);

    for (int i = 0; i < gx; i++) {
        for (int j = 0; j < gy; j++) {
            // Cells are numbered row by row: with 15 columns, the cell at i = 2, j = 1 is 15 + 2 =
            // 17 and its indices start at 102.
            const size_t cell = static_cast<size_t>(gx) * static_cast<size_t>(j) + static_cast<size_t>(i);
            const float x1 = static_cast<float>(i) * step_.x;
            const float x2 = x1 + step_.x;
            const float y1 = static_cast<float>(j) * step_.y;
            const float y2 = y1 + step_.y;

            const vxGridSize a = vxg(i, j), b = vxg(i + 1, j), c = vxg(i + 1, j + 1), d = vxg(i, j + 1);
            // Narrowing to 16 bits relies on isValidGridSize having limited the number of points.
            const uint16_t ia = static_cast<uint16_t>(index(a)), ib = static_cast<uint16_t>(index(b));
            const uint16_t ic = static_cast<uint16_t>(index(c)), id = static_cast<uint16_t>(index(d));
            // Splits the cell along the diagonal from b to d. Both triangles run
            // counter-clockwise.
            const uint16_t cellIndices[6] = {ia, ib, id, ib, ic, id};
            std::copy(cellIndices, cellIndices + 6, indices_.begin() + static_cast<ptrdiff_t>(6 * cell));

            // An inner point is written once by each of the four cells around it, with the same
            // position apart from rounding.
            vertices_[ia] = vxVertex3F{x1, y1, 0.0f};
            vertices_[ib] = vxVertex3F{x2, y1, 0.0f};
            vertices_[ic] = vxVertex3F{x2, y2, 0.0f};
            vertices_[id] = vxVertex3F{x1, y2, 0.0f};
            texCoordinates_[ia] = tex(x1, y1);
            texCoordinates_[ib] = tex(x2, y1);
            texCoordinates_[ic] = tex(x2, y2);
            texCoordinates_[id] = tex(x1, y2);
        }
    }

    // The starting mesh is a separate copy, so later changes to the drawn vertices leave it
    // intact.
    originalVertices_ = vertices_;
    startingMeshChanged();
    storeMesh(vertices_.size() * sizeof(vxVertex3F), &texCoordinates_.data()->u,
              texCoordinates_.size() * sizeof(vxTex2F), indices_.data(), indices_.size() * sizeof(uint16_t));
}

void VXGrid3D::blit() {
    // The vertices are passed as a plain run of floats, three to a point, which the stride of 0 in
    // drawMesh counts on.
    drawMesh(&vertices_.data()->x, vertices_.size() * sizeof(vxVertex3F), &texCoordinates_.data()->u,
             indices_.data());
}

// Makes the mesh as it is now, displaced or not, the new starting mesh. Each call uses up one of
// reuseGrid_'s turns; with none left it does nothing.
void VXGrid3D::reuse() {
    if (reuseGrid_ <= 0) return;
    originalVertices_ = vertices_;
    startingMeshChanged();
    reuseGrid_--;
}

// ---------------------------------------------------------------------------
// VXTiledGrid3D

VXTiledGrid3D* VXTiledGrid3D::gridWithSize(vxGridSize gridSize, VXTexture2D* texture, bool flippedTexture) {
    return gridMade<VXTiledGrid3D>(gridSize, texture, flippedTexture);
}

VXTiledGrid3D* VXTiledGrid3D::gridWithSize(vxGridSize gridSize) { return gridMade<VXTiledGrid3D>(gridSize); }

bool VXTiledGrid3D::isValidGridSize(vxGridSize gridSize) const {
    return VXGridBase::isValidGridSize(gridSize) && holdsGridSize(gridSize);
}

// Static, so a size can be tested without a grid; it repeats the lower bound for that reason. Each
// tile has four vertices of its own, so 15 x 10 tiles need 600 where the shared mesh needs 176.
bool VXTiledGrid3D::holdsGridSize(vxGridSize gridSize) {
    if (gridSize.x < 1 || gridSize.y < 1) return false;
    const uint64_t tiles = static_cast<uint64_t>(gridSize.x) * static_cast<uint64_t>(gridSize.y);
    return tiles * 4 <= kMaxIndexedVertices;
}

// Builds tiles that share no vertices, so each can move without pulling at its neighbours.
void VXTiledGrid3D::calculateVertexPoints() {
    const TexMapping tex(texture_, isTextureFlipped_);
    const int gx = gridSize_.x;
    const int gy = gridSize_.y;
    const size_t tiles = static_cast<size_t>(gx) * static_cast<size_t>(gy);

    vertices_.assign(tiles, vxQuad3{});
    texCoordinates_.assign(tiles * 4, vxTex2F{});
    indices_.assign(tiles * 6, 0);

    // Tiles are numbered column by column, unlike the cells of VXGrid3D: with 10 rows, the tile at
    // i = 2, j = 3 is number 23. Code that looks up a tile has to use the same order.
    size_t q = 0;
    for (int i = 0; i < gx; i++) {
        for (int j = 0; j < gy; j++, q++) {
            const float x1 = static_cast<float>(i) * step_.x;
            const float x2 = x1 + step_.x;
            const float y1 = static_cast<float>(j) * step_.y;
            const float y2 = y1 + step_.y;

            vertices_[q] = vxQuad3{{x1, y1, 0.0f}, {x2, y1, 0.0f}, {x1, y2, 0.0f}, {x2, y2, 0.0f}};
            // The four coordinates follow the corner order of the quad above: bottom left, bottom
            // right, top left, top right. Tile 23's start at entry 92.
            texCoordinates_[4 * q + 0] = tex(x1, y1);
            texCoordinates_[4 * q + 1] = tex(x2, y1);
            texCoordinates_[4 * q + 2] = tex(x1, y2);
            texCoordinates_[4 * q + 3] = tex(x2, y2);
        }
    }

    for (size_t t = 0; t < tiles; t++) {
        // Fits in 16 bits because holdsGridSize has limited the vertices. Tile 2 starts at vertex
        // 8 and gets the indices 8, 9, 10 and 9, 10, 11.
        const uint16_t first = static_cast<uint16_t>(4 * t);
        const uint16_t quad[6] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2),
                                  static_cast<uint16_t>(first + 3)};
        std::copy(quad, quad + 6, indices_.begin() + static_cast<ptrdiff_t>(6 * t));
    }

    // Copied before the new version number is given, so the number stands for the finished
    // starting mesh.
    originalVertices_ = vertices_;
    startingMeshChanged();
    storeMesh(vertices_.size() * sizeof(vxQuad3), &texCoordinates_.data()->u,
              texCoordinates_.size() * sizeof(vxTex2F), indices_.data(), indices_.size() * sizeof(uint16_t));
}

void VXTiledGrid3D::blit() {
    // A quad is four points of three floats, beginning with the bottom left one, so the quads also
    // read as one run of positions.
    drawMesh(&vertices_.data()->bl.x, vertices_.size() * sizeof(vxQuad3), &texCoordinates_.data()->u,
             indices_.data());
}

void VXTiledGrid3D::reuse() {
    if (reuseGrid_ <= 0) return;
    // Copies whole tiles, so tiles that have moved apart stay apart in the new starting mesh.
    originalVertices_ = vertices_;
    startingMeshChanged();
    reuseGrid_--;
}
