// VXNode: the base of everything the engine draws. A node holds its geometry,
// an ordered list of children kept in z order, a parent link, a tag, an
// optional camera and grid, and the hooks that connect it to the scheduler
// and the action manager. Geometry is set in points; transforms and drawing
// work in pixels (points times __vxContentScaleFactor).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Support/CGGeometry.h"
#include "Support/vxArray.h"
#include "VXCamera.h"
#include "VXGridBase.h"
#include "Support/vxObject.h"
#include "Support/vxMacros.h"

class VXAction;
namespace vxp {
class Touch;
}

// Writes the column-major 4x4 OpenGL matrix of an affine transform into m
// (16 floats): m[0] = a, m[1] = b, m[4] = c, m[5] = d, m[12] = tx, m[13] = ty,
// m[10] = m[15] = 1, zeros elsewhere.
void CGAffineToGL(const CGAffineTransform* t, float* m);

class VXNode : public VXObject {
public:
    // A new autoreleased node made with init().
    static VXNode* node();

    VXNode() : isTransformDirty_(true), isInverseDirty_(true), isTransformGLDirty_(true) {}

    // ---- Geometry setters (every one marks the three transform caches
    // stale, except setVertexZ and the anchor and size setters given their
    // current value).
    virtual void setSkewX(float skewX);
    virtual void setSkewY(float skewY);
    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Points; the pixel position follows.
    virtual void setPosition(CGPoint position);
    // Pixels; the point position follows.
    virtual void setPositionInPixels(CGPoint positionInPixels);
    // Whether the position places the anchor point (true) or the node's
    // origin (false).
    virtual void setIsRelativeAnchorPoint(bool relative);
    // Fractions of the content size.
    virtual void setAnchorPoint(CGPoint anchorPoint);
    // Points.
    virtual void setContentSize(CGSize contentSize);
    // Points; stored in pixels. Not part of the affine transform.
    virtual void setVertexZ(float vertexZ);
    // Both scales.
    virtual void setScale(float scale);

    // The defaults: no rotation, skew or position, scale 1, visible, anchor
    // (0, 0) relative, no content, tag -1, no children, not running.
    virtual bool init();
    // Stops the node's actions, removes its timers and update, then cleans
    // up the children.
    virtual void cleanup();
    // "<VXNode = 0x... | Tag = -1>".
    std::string description() const override;

    // ---- Children, kept sorted by z (equal z in insertion order).
    virtual void addChild(VXNode* child, int32_t z, int32_t tag);
    // With the child's current tag.
    void addChild(VXNode* child, int32_t z);
    // With the child's current z and tag.
    void addChild(VXNode* child);
    // Null or not a child: nothing.
    virtual void removeChild(VXNode* child, bool cleanup);
    // Nothing without a parent.
    void removeFromParentAndCleanup(bool cleanup);
    // A tag no child has logs "vexel: removeChildByTag: child not found!".
    void removeChildByTag(int32_t tag, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Moves a child to a new z (after the children that already have it).
    // The node must be one of this node's children.
    virtual void reorderChild(VXNode* child, int32_t z);
    // The first child in drawing order with the tag, or null.
    VXNode* getChildByTag(int32_t tag);

    // ---- Drawing. draw() draws the node itself, in its own space (pixels);
    // empty here. visit() draws the node and its subtree: the children with
    // negative z, the node, then the other children.
    virtual void draw();
    virtual void visit();
    // Multiplies the current model-view matrix by the node's transform, its
    // depth and (unless an active grid does it) its camera.
    void transform();
    // The transforms of every ancestor, from the root down.
    void transformAncestors();

    // ---- Lifecycle, passed down to the children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();

    virtual void setVisible(bool visible);
    bool visible() const { return visible_; }

    // ---- Actions (through the shared action manager). An action run while
    // the node is not running waits, paused, for onEnter.
    VXAction* runAction(VXAction* action);
    void stopAllActions();
    void stopAction(VXAction* action);
    void stopActionByTag(int32_t tag);
    VXAction* getActionByTag(int32_t tag);
    uint32_t numberOfRunningActions();

    // ---- Scheduling (through the shared scheduler). What is registered
    // while the node is not running is registered paused.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int32_t priority);
    void unscheduleUpdate();
    // Every frame.
    void schedule(VXSelTime selector);
    // Interval in seconds, 0 for every frame.
    void schedule(VXSelTime selector, vxTime interval);
    void unschedule(VXSelTime selector);
    void unscheduleAllSelectors();
    // Resume or pause what the scheduler and the action manager hold for this
    // node now; the children are not reached.
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // ---- Plain properties.
    int32_t tag() const { return tag_; }
    void setTag(int32_t tag) { tag_ = tag; }
    void* userData() const { return userData_; }
    void setUserData(void* userData) { userData_ = userData; }
    VXGridBase* grid() const;
    void setGrid(VXGridBase* grid);
    VXNode* parent() const { return parent_; }
    void setParent(VXNode* parent) { parent_ = parent; }
    int32_t zOrder() const { return zOrder_; }
    // Null while the node never had a child.
    VXArray* children() const;
    bool isRunning() const { return isRunning_; }
    // Made on first request.
    VXCamera* camera();

    // ---- Geometry.
    float rotation() const { return rotation_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Asserts both scales are equal.
    float scale() const;
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    CGPoint position() const { return position_; }
    CGPoint positionInPixels() const { return positionInPixels_; }
    CGPoint anchorPoint() const { return anchorPoint_; }
    CGPoint anchorPointInPixels() const { return anchorPointInPixels_; }
    bool isRelativeAnchorPoint() const { return isRelativeAnchorPoint_; }
    CGSize contentSize() const { return contentSize_; }
    CGSize contentSizeInPixels() const { return contentSizeInPixels_; }
    void setContentSizeInPixels(CGSize contentSizeInPixels);
    // Points.
    float vertexZ() const;
    // The content rectangle in the parent's space, in pixels and in points.
    CGRect boundingBoxInPixels();
    CGRect boundingBox();

    // ---- Transforms, in pixels.
    CGAffineTransform nodeToParentTransform();
    CGAffineTransform parentToNodeTransform();
    CGAffineTransform nodeToWorldTransform();
    CGAffineTransform worldToNodeTransform();

    // ---- Point conversions, in points.
    CGPoint convertToNodeSpace(CGPoint worldPoint);
    CGPoint convertToWorldSpace(CGPoint nodePoint);
    // Relative to the anchor point.
    CGPoint convertToNodeSpaceAR(CGPoint worldPoint);
    CGPoint convertToWorldSpaceAR(CGPoint nodePoint);
    // With the director (VXNodeTouch.cpp): world space, then the director's
    // convertToUI (view coordinates); a touch's location in its view through
    // the director's convertToGL into node space (relative to the anchor
    // point with AR).
    CGPoint convertToWindowSpace(CGPoint nodePoint);
    CGPoint convertTouchToNodeSpace(const vxp::Touch* touch);
    CGPoint convertTouchToNodeSpaceAR(const vxp::Touch* touch);

    // ---- Numeric properties by name: "rotation", "scale", "scaleX",
    // "scaleY", "skewX", "skewY", "vertexZ", "position.x", "position.y",
    // "positionInPixels.x", "positionInPixels.y", "anchorPoint.x",
    // "anchorPoint.y", "contentSize.width", "contentSize.height", "tag",
    // "visible". Other names go to the base (which asserts).
    void setValueForKey(const std::string& key, float value) override;
    float valueForKey(const std::string& key) override;

protected:
    // Releases the camera and the grid, clears every child's parent link,
    // then releases the children. Sends no cleanup and no onExit.
    ~VXNode() override;

    // Makes the children array (capacity 4).
    void childrenAlloc();
    // Inserts by z: after every child whose z is not greater.
    void insertChild(VXNode* child, int32_t z);
    // onExit (when running), cleanup (when asked), parent link cleared, out
    // of the array.
    void detachChild(VXNode* child, bool doCleanup);
    // Stores the z without reordering.
    void _setZOrder(int32_t z) { zOrder_ = z; }
    // The frame every visit draws in, around its drawing `step`: nothing
    // for an invisible node; else the model-view matrix pushed, an active
    // grid's beforeDraw and the ancestors' transforms, this node's
    // transform, the step, the grid's afterDraw, the matrix popped.
    void visitFramed(void (VXNode::*step)());
    // setPosition's work, for the overrides that add to it: the point and
    // pixel positions, and the transform caches stale.
    void storePosition(CGPoint position) {
        position_ = position;
        if (__vxContentScaleFactor == 1.0f) {
            positionInPixels_ = position;
        } else {
            positionInPixels_ = CGPointMake(position.x * __vxContentScaleFactor, position.y * __vxContentScaleFactor);
        }
        setAllTransformsDirty();
    }

    // Ordered for packing: a node is made for every sprite.
    float rotation_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    CGPoint position_;
    CGPoint positionInPixels_;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    CGPoint anchorPointInPixels_;
    CGPoint anchorPoint_;
    CGSize contentSize_;
    CGSize contentSizeInPixels_;
    float vertexZ_ = 0.0f;
    int32_t zOrder_ = 0;
    int32_t tag_ = -1;
    bool visible_ = true;
    bool isRelativeAnchorPoint_ = true;
    bool isRunning_ = false;
    bool isTransformDirty_ : 1;
    bool isInverseDirty_ : 1;
    bool isTransformGLDirty_ : 1;
    // What many nodes never need, made on first use: the transform, its
    // inverse (for point conversions) and its GL matrix (batched sprites
    // never ask for them; their batch node computes their quads), and the
    // camera. Each cached value is valid once its dirty flag is clear.
    struct Extras {
        CGAffineTransform transform;
        CGAffineTransform inverse;
        float transformGL[16];
        VXRef<VXCamera> camera;
    };
    std::unique_ptr<Extras> extras_;
    Extras& extras() {
        if (!extras_) extras_.reset(new Extras());
        return *extras_;
    }
    VXRef<VXGridBase> grid_;
    VXRef<VXArray> children_;
    VXNode* parent_ = nullptr;
    void* userData_ = nullptr;

    void setAllTransformsDirty() { isTransformDirty_ = isInverseDirty_ = isTransformGLDirty_ = true; }

private:
    // How far ahead visit() fetches its children, and how much of each:
    // the first bytes of a node, where a sprite keeps all a frame reads.
    static constexpr uint32_t kVisitAhead = 4;
    static constexpr size_t kVisitedBytes = 256;
    void prefetchChild(uint32_t i) const;
    // The frame itself, written once: visitFramed runs its member step in
    // it, visit() its children in z order and draw(), taken inline so that
    // the path every node of every frame takes makes no call more.
    template <class Step>
    void framed(Step&& step);
    void updateAnchorPointInPixels();
    // nodeToParentTransform worked out afresh from the geometry, not cached.
    CGAffineTransform computeNodeToParentTransform() const;
    [[gnu::noinline]] CGAffineTransform computeTurnedTransform() const;
};
