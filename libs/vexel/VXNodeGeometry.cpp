// Node geometry: setters that keep points and pixels in step, the cached
// node-to-parent transform and its inverse, world transforms, point
// conversions, and the per-frame visit that draws a subtree in z order with
// the camera and grid hooks.
#include "GL/vxGL.h"

#include <cmath>

#include "VXNode.h"
#include "Support/vxMacros.h"
#include "Support/vxPrefetch.h"
#include "vxNumbers.h"

void CGAffineToGL(const CGAffineTransform* t, float* m) {
    // | m[0] m[4] m[8]  m[12] |     | a c 0 tx |
    // | m[1] m[5] m[9]  m[13] |     | b d 0 ty |
    // | m[2] m[6] m[10] m[14] | <=> | 0 0 1  0 |
    // | m[3] m[7] m[11] m[15] |     | 0 0 0  1 |
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t->a;
    m[4] = t->c;
    m[12] = t->tx;
    m[1] = t->b;
    m[5] = t->d;
    m[13] = t->ty;
}

// ---------------------------------------------------------------------------
// Setters

void VXNode::setSkewX(float skewX) {
    skewX_ = skewX;
    setAllTransformsDirty();
}

void VXNode::setSkewY(float skewY) {
    skewY_ = skewY;
    setAllTransformsDirty();
}

void VXNode::setRotation(float rotation) {
    rotation_ = rotation;
    setAllTransformsDirty();
}

void VXNode::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    setAllTransformsDirty();
}

void VXNode::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    setAllTransformsDirty();
}

float VXNode::scale() const {
    VXAssert(scaleX_ == scaleY_, "VXNode#scale. ScaleX != ScaleY. Don't know which one to return");
    return scaleX_;
}

void VXNode::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    setAllTransformsDirty();
}

void VXNode::setPosition(CGPoint position) { storePosition(position); }

void VXNode::setPositionInPixels(CGPoint positionInPixels) {
    positionInPixels_ = positionInPixels;
    if (__vxContentScaleFactor == 1.0f) {
        position_ = positionInPixels;
    } else {
        float inv = 1.0f / __vxContentScaleFactor;
        position_ = CGPointMake(positionInPixels.x * inv, positionInPixels.y * inv);
    }
    setAllTransformsDirty();
}

void VXNode::setIsRelativeAnchorPoint(bool relative) {
    isRelativeAnchorPoint_ = relative;
    setAllTransformsDirty();
}

void VXNode::updateAnchorPointInPixels() {
    anchorPointInPixels_ =
        CGPointMake(contentSizeInPixels_.width * anchorPoint_.x, contentSizeInPixels_.height * anchorPoint_.y);
}

void VXNode::setAnchorPoint(CGPoint anchorPoint) {
    if (CGPointEqualToPoint(anchorPoint, anchorPoint_)) return;
    anchorPoint_ = anchorPoint;
    updateAnchorPointInPixels();
    setAllTransformsDirty();
}

void VXNode::setContentSize(CGSize contentSize) {
    if (CGSizeEqualToSize(contentSize, contentSize_)) return;
    contentSize_ = contentSize;
    if (__vxContentScaleFactor == 1.0f) {
        contentSizeInPixels_ = contentSize_;
    } else {
        contentSizeInPixels_ =
            CGSizeMake(contentSize.width * __vxContentScaleFactor, contentSize.height * __vxContentScaleFactor);
    }
    updateAnchorPointInPixels();
    setAllTransformsDirty();
}

void VXNode::setContentSizeInPixels(CGSize contentSizeInPixels) {
    if (CGSizeEqualToSize(contentSizeInPixels, contentSizeInPixels_)) return;
    contentSizeInPixels_ = contentSizeInPixels;
    if (__vxContentScaleFactor == 1.0f) {
        contentSize_ = contentSizeInPixels;
    } else {
        contentSize_ = CGSizeMake(contentSizeInPixels.width / __vxContentScaleFactor,
                                  contentSizeInPixels.height / __vxContentScaleFactor);
    }
    updateAnchorPointInPixels();
    setAllTransformsDirty();
}

float VXNode::vertexZ() const { return vertexZ_ / __vxContentScaleFactor; }

void VXNode::setVertexZ(float vertexZ) { vertexZ_ = vertexZ * __vxContentScaleFactor; }

CGRect VXNode::boundingBoxInPixels() {
    CGRect rect = CGRectMake(0.0f, 0.0f, contentSizeInPixels_.width, contentSizeInPixels_.height);
    return CGRectApplyAffineTransform(rect, nodeToParentTransform());
}

CGRect VXNode::boundingBox() {
    CGRect r = boundingBoxInPixels();
    return CGRectMake(r.origin.x / __vxContentScaleFactor, r.origin.y / __vxContentScaleFactor,
                      r.size.width / __vxContentScaleFactor, r.size.height / __vxContentScaleFactor);
}

// ---------------------------------------------------------------------------
// Transforms

// The node's transform worked out from its geometry, nothing cached.
CGAffineTransform VXNode::computeNodeToParentTransform() const {
    // The identity's values spelt out, so that the steps below that start
    // from it are worked out where they are made.
    CGAffineTransform t = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    const bool hasAnchor = !CGPointEqualToPoint(anchorPointInPixels_, CGPointZero);

    // A node that is only moved (the most common): the same steps, with the
    // linear part known to stay the identity's.
    if (__builtin_expect(vxAllZero(rotation_, skewX_, skewY_) && vxBothOne(scaleX_, scaleY_) &&
                             (isRelativeAnchorPoint_ || !hasAnchor),
                         1)) {
        if (!CGPointEqualToPoint(positionInPixels_, CGPointZero))
            t = CGAffineTransformTranslate(t, positionInPixels_.x, positionInPixels_.y);
        if (hasAnchor) t = CGAffineTransformTranslate(t, -anchorPointInPixels_.x, -anchorPointInPixels_.y);
        return t;
    }
    return computeTurnedTransform();
}

// The same for a node that is turned, skewed or scaled, or placed by its
// origin: apart, so that the common path stays small.
CGAffineTransform VXNode::computeTurnedTransform() const {
    CGAffineTransform t = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    const bool hasAnchor = !CGPointEqualToPoint(anchorPointInPixels_, CGPointZero);

    if (!isRelativeAnchorPoint_ && hasAnchor)
        t = CGAffineTransformTranslate(t, anchorPointInPixels_.x, anchorPointInPixels_.y);

    if (!CGPointEqualToPoint(positionInPixels_, CGPointZero))
        t = CGAffineTransformTranslate(t, positionInPixels_.x, positionInPixels_.y);

    // Positive rotation turns the node clockwise on screen.
    if (rotation_ != 0.0f) t = CGAffineTransformRotate(t, rotation_ * -vxRadiansPerDegree);

    // The skew acts on points after the scale and before the rotation.
    if (skewX_ != 0.0f || skewY_ != 0.0f) {
        CGAffineTransform skew = CGAffineTransformMake(1.0f, std::tan(skewY_ * vxRadiansPerDegree),
                                                       std::tan(skewX_ * vxRadiansPerDegree), 1.0f, 0.0f, 0.0f);
        t = CGAffineTransformConcat(skew, t);
    }

    if (scaleX_ != 1.0f || scaleY_ != 1.0f) t = CGAffineTransformScale(t, scaleX_, scaleY_);

    // Scale, skew and rotation pivot around the anchor point.
    if (hasAnchor) t = CGAffineTransformTranslate(t, -anchorPointInPixels_.x, -anchorPointInPixels_.y);
    return t;
}

CGAffineTransform VXNode::nodeToParentTransform() {
    if (isTransformDirty_ || !extras_) {
        extras().transform = computeNodeToParentTransform();
        isTransformDirty_ = false;
    }
    return extras_->transform;
}

CGAffineTransform VXNode::parentToNodeTransform() {
    // (A node whose extras are new has its inverse dirty still.)
    if (isInverseDirty_ || !extras_) {
        // A singular transform (a scale of 0) comes back uninverted.
        extras().inverse = CGAffineTransformInvert(nodeToParentTransform());
        isInverseDirty_ = false;
    }
    return extras_->inverse;
}

CGAffineTransform VXNode::nodeToWorldTransform() {
    CGAffineTransform t = nodeToParentTransform();
    for (VXNode* p = parent_; p != nullptr; p = p->parent()) t = CGAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

CGAffineTransform VXNode::worldToNodeTransform() { return CGAffineTransformInvert(nodeToWorldTransform()); }

// ---------------------------------------------------------------------------
// Point conversions

CGPoint VXNode::convertToNodeSpace(CGPoint worldPoint) {
    if (__vxContentScaleFactor == 1.0f) return CGPointApplyAffineTransform(worldPoint, worldToNodeTransform());
    CGPoint p = CGPointMake(worldPoint.x * __vxContentScaleFactor, worldPoint.y * __vxContentScaleFactor);
    p = CGPointApplyAffineTransform(p, worldToNodeTransform());
    float inv = 1.0f / __vxContentScaleFactor;
    return CGPointMake(p.x * inv, p.y * inv);
}

CGPoint VXNode::convertToWorldSpace(CGPoint nodePoint) {
    if (__vxContentScaleFactor == 1.0f) return CGPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
    CGPoint p = CGPointMake(nodePoint.x * __vxContentScaleFactor, nodePoint.y * __vxContentScaleFactor);
    p = CGPointApplyAffineTransform(p, nodeToWorldTransform());
    float inv = 1.0f / __vxContentScaleFactor;
    return CGPointMake(p.x * inv, p.y * inv);
}

namespace {
CGPoint anchorInPoints(CGPoint anchorPointInPixels) {
    if (__vxContentScaleFactor == 1.0f) return anchorPointInPixels;
    float inv = 1.0f / __vxContentScaleFactor;
    return CGPointMake(anchorPointInPixels.x * inv, anchorPointInPixels.y * inv);
}
}  // namespace

CGPoint VXNode::convertToNodeSpaceAR(CGPoint worldPoint) {
    CGPoint nodePoint = convertToNodeSpace(worldPoint);
    CGPoint anchor = anchorInPoints(anchorPointInPixels_);
    return CGPointMake(nodePoint.x - anchor.x, nodePoint.y - anchor.y);
}

CGPoint VXNode::convertToWorldSpaceAR(CGPoint nodePoint) {
    CGPoint anchor = anchorInPoints(anchorPointInPixels_);
    return convertToWorldSpace(CGPointMake(nodePoint.x + anchor.x, nodePoint.y + anchor.y));
}

// ---------------------------------------------------------------------------
// Drawing

void VXNode::draw() {
    // Subclasses draw here, in the node's own space.
}

void VXNode::transformAncestors() {
    if (parent_) {
        parent_->transformAncestors();
        parent_->transform();
    }
}

void VXNode::transform() {
    // Multiplied in without its GL matrix where the GL layer keeps the
    // matrix (the same product); else through GL's call. A node that keeps
    // no cache of its transform (most sprites: nothing asks them for it)
    // works it out afresh each time, from fields it has at hand, rather
    // than from a cache in memory of its own.
    if (!vxgl::multAffine(extras_ ? nodeToParentTransform() : computeNodeToParentTransform())) {
        nodeToParentTransform();
        if (isTransformGLDirty_) {
            CGAffineToGL(&extras_->transform, extras_->transformGL);
            isTransformGLDirty_ = false;
        }
        glMultMatrixf(extras_->transformGL);
    }

    if (vertexZ_ != 0.0f) glTranslatef(0.0f, 0.0f, vertexZ_);

    // An active grid applies the camera itself, after drawing.
    if (VXCamera* camera = extras_ ? extras_->camera.get() : nullptr; camera && !(grid_ && grid_->active())) {
        bool translate = !CGPointEqualToPoint(anchorPointInPixels_, CGPointZero);
        if (translate) glTranslatef(anchorPointInPixels_.x, anchorPointInPixels_.y, 0.0f);
        camera->locate();
        if (translate) glTranslatef(-anchorPointInPixels_.x, -anchorPointInPixels_.y, 0.0f);
    }
}

void VXNode::prefetchChild(uint32_t i) const {
    if (children_ && i < children_->data->count) vxPrefetch<kVisitedBytes>(children_->data->items[i]);
}

template <class Step>
inline void VXNode::framed(Step&& step) {
    // An invisible node hides its whole subtree (its actions and timers still
    // run).
    if (!visible_) return;

    glPushMatrix();

    // The grid is held by a reference while it is called.
    if (VXRef<VXGridBase> grid = grid_; grid && grid->active()) {
        grid->beforeDraw();
        transformAncestors();
    }

    transform();

    step();

    if (VXRef<VXGridBase> grid = grid_; grid && grid->active()) grid->afterDraw(this);

    glPopMatrix();
}

void VXNode::visitFramed(void (VXNode::*step)()) {
    framed([this, step] { (this->*step)(); });
}

void VXNode::visit() {
    // In the frame: the children with negative z, draw(), then the rest.
    framed([this] {
        if (children_) {
            // The count is read afresh at each step. The children a few places
            // ahead are fetched meanwhile: wherever the heap put them, each is
            // read in its turn.
            uint32_t i = 0;
            for (; i < children_->data->count; i++) {
                auto* child = static_cast<VXNode*>(children_->data->items[i]);
                if (child->zOrder() < 0) {
                    prefetchChild(i + kVisitAhead);
                    child->visit();
                } else {
                    break;
                }
            }

            // (The first few of the rest, before this node's own drawing.)
            for (uint32_t k = 0; k < kVisitAhead; k++) prefetchChild(i + k);
            draw();

            for (; children_ && i < children_->data->count; i++) {
                prefetchChild(i + kVisitAhead);
                static_cast<VXNode*>(children_->data->items[i])->visit();
            }
        } else {
            draw();
        }
    });
}
