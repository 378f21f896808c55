// The node's conversions that go through the director: into view (window)
// coordinates, and from a touch's location into the node's space.
#include "VXDirector.h"
#include "VXNode.h"
#include "vxTouch.h"

CGPoint VXNode::convertToWindowSpace(CGPoint nodePoint) {
    CGPoint worldPoint = convertToWorldSpace(nodePoint);
    return VXDirector::sharedDirector()->convertToUI(worldPoint);
}

CGPoint VXNode::convertTouchToNodeSpace(const vxp::Touch* touch) {
    if (!touch) return CGPointZero;
    vxp::Point p = touch->locationInView();
    CGPoint point = VXDirector::sharedDirector()->convertToGL(CGPointMake(p.x, p.y));
    return convertToNodeSpace(point);
}

CGPoint VXNode::convertTouchToNodeSpaceAR(const vxp::Touch* touch) {
    if (!touch) return CGPointZero;
    vxp::Point p = touch->locationInView();
    CGPoint point = VXDirector::sharedDirector()->convertToGL(CGPointMake(p.x, p.y));
    return convertToNodeSpaceAR(point);
}
