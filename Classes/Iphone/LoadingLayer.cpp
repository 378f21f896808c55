#include "LoadingLayer.h"

#include "GameState.h"
#include "ScreenFlow.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXScene.h"
#include "VXSprite.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "VXTransition.h"
#include "vxPaths.h"
#include "vxUserDefaults.h"

namespace {

// "stage4-hd.png" -> "stage4-hd.plist".
std::string propertyListOf(const std::string& image) { return vxp::deletingPathExtension(image) + ".plist"; }

}  // namespace

int LoadingLayer::waiting_ = 0;

LoadingLayer::~LoadingLayer() { setWaiting(false); }

void LoadingLayer::setWaiting(bool waiting) {
    if (waiting == isWaiting_) return;
    isWaiting_ = waiting;
    waiting_ += waiting ? 1 : -1;
}

VXScene* LoadingLayer::scene() { return sceneWithLayer<LoadingLayer>(); }

LoadingLayer* LoadingLayer::node() { return layerNode<LoadingLayer>(); }

bool LoadingLayer::init() {
    if (!VXLayer::init()) return false;
    bestScore = vxp::UserDefaults::standardUserDefaults().integerForKey(kBestScoreKey);
    placeBackdrop();
    return true;
}

void LoadingLayer::placeBackdrop() {
    // The picture's lower-left corner on the screen's.
    if (VXSprite* backdrop = VXSprite::spriteWithFile(res(backdropImageName()))) {
        backdrop->setAnchorPoint(CGPointZero);
        addChild(backdrop, 0);
    }
}

std::string LoadingLayer::sheetImageName() const { return res("stage4.png"); }

const ScreenFlow& LoadingLayer::flow() const { return phoneFlow(); }

void LoadingLayer::onEnter() {
    VXLayer::onEnter();
    textures_.clear();
    textures_.push_back(sheetImageName());
    numberOfLoadedTextures_ = 0;
    finished_ = false;
    // Armed before the request: a cached image reports inside it.
    schedule(vxSEL(LoadingLayer, loadTimedOut), kLoadTimeout);
    requestTexture(0);
}

void LoadingLayer::requestTexture(size_t index) {
    setWaiting(true);
    VXTextureCache::sharedTextureCache()->addImageAsync(textures_[index], this, vxSEL(LoadingLayer, imageDidLoad));
}

void LoadingLayer::imageDidLoad(VXObject* texture) {
    (void)texture;  // a failed load counts as reported all the same
    // A report that comes after the time-out loaded the image is too late;
    // one that comes after the screen went (the game quit while the worker
    // loaded) has no scene left to replace.
    if (finished_ || numberOfLoadedTextures_ >= static_cast<int>(textures_.size())) return;
    if (!isRunning()) {
        setWaiting(false);
        return;
    }
    advance();
}

void LoadingLayer::loadTimedOut(vxTime dt) {
    (void)dt;
    unschedule(vxSEL(LoadingLayer, loadTimedOut));
    if (finished_ || numberOfLoadedTextures_ >= static_cast<int>(textures_.size())) return;
    const std::string& name = textures_[static_cast<size_t>(numberOfLoadedTextures_)];
    vxLog("loading %@ did not report; loading it now", name);
    VXTextureCache::sharedTextureCache()->addImage(name);
    advance();
}

void LoadingLayer::advance() {
    setWaiting(false);
    const std::string plist = propertyListOf(textures_[static_cast<size_t>(numberOfLoadedTextures_)]);
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(plist);
    vxLog("loading %@", plist);
    ++numberOfLoadedTextures_;
    if (numberOfLoadedTextures_ == static_cast<int>(textures_.size())) {
        finished_ = true;
        unschedule(vxSEL(LoadingLayer, loadTimedOut));
        VXDirector::sharedDirector()->replaceScene(
            VXTransitionFade::transitionWithDuration(kFadeDuration, flow().mainMenu(), vxc3(0, 0, 0)));
    } else {
        // The next name's time-out starts with its request.
        unschedule(vxSEL(LoadingLayer, loadTimedOut));
        schedule(vxSEL(LoadingLayer, loadTimedOut), kLoadTimeout);
        requestTexture(static_cast<size_t>(numberOfLoadedTextures_));
    }
}
