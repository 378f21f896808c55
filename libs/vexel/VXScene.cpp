#include "VXScene.h"

// Until the director is in the tree, the window size is unknown (zero).
#if __has_include("VXDirector.h")
#include "VXDirector.h"
static CGSize vxSceneWinSize() { return VXDirector::sharedDirector()->winSize(); }
#else
static CGSize vxSceneWinSize() { return CGSizeZero; }
#endif

VXScene* VXScene::node() {
    VXScene* s = new VXScene();
    return vxAutoreleased(s, s->init());
}

bool VXScene::init() {
    if (!VXNode::init()) return false;
    setIsRelativeAnchorPoint(false);
    // Stored directly: setContentSize below brings the anchor in pixels to
    // the window centre.
    anchorPoint_ = CGPointMake(0.5f, 0.5f);
    setContentSize(vxSceneWinSize());
    return true;
}
