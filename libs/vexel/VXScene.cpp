#include "VXScene.h"

#include "VXDirector.h"

VXScene* VXScene::node() {
    return vxNewAutoreleased<VXScene>([](VXScene* s) { return s->init(); });
}

bool VXScene::init() {
    if (!VXNode::init()) return false;
    setIsRelativeAnchorPoint(false);
    // Stored directly: setContentSize below brings the anchor in pixels to
    // the window centre.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);
    setContentSize(VXDirector::sharedDirector()->winSize());
    return true;
}
