#include "ScreenSupport.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "GameUI.h"
#include "VXDirector.h"
#include "VXTextureCache.h"
#include "VXTransition.h"

namespace {
vxp::AudioEngine* audioEngine() {
    AppDelegate* app = AppDelegate::get();
    return app ? app->m_pSoundEngine : nullptr;
}
}  // namespace

void playEffectIfOn(const std::string& file) {
    if (!effectsoundOn) return;
    if (vxp::AudioEngine* audio = audioEngine()) audio->playEffect(file);
}

void switchBackSoundWithMark(VXNode* offMark) {
    playButtonSound();
    vxp::AudioEngine* audio = audioEngine();
    backSoundOn = !backSoundOn;
    if (offMark) offMark->setVisible(!backSoundOn);
    if (!audio) return;
    if (!backSoundOn) {
        if (audio->isBackgroundMusicPlaying()) audio->pauseBackgroundMusic();
    } else {
        audio->resumeBackgroundMusic();
    }
}

void switchEffectSoundWithMark(VXNode* offMark) {
    if (vxp::AudioEngine* audio = audioEngine()) audio->playEffect("button.mp3");
    effectsoundOn = !effectsoundOn;
    if (offMark) offMark->setVisible(!effectsoundOn);
}

VXSprite* emptySprite() {
    auto* sprite = new VXSprite();
    return vxAutoreleased(sprite, sprite->init());
}

VXSprite* spriteOfCachedImage(const std::string& name) {
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(name);
    return texture ? VXSprite::spriteWithTexture(texture) : emptySprite();
}

void addBackdrop(VXNode* node) {
    VXSprite* backdrop = VXSprite::spriteWithFile(res(backdropImageName()));
    if (!backdrop || !node) return;
    backdrop->setAnchorPoint(CGPointMake(0.0f, 1.0f));
    backdrop->setPosition(CGPointMake(0.0f, VXDirector::sharedDirector()->winSize().height));
    node->addChild(backdrop, 0);
}

VXMenuItemSprite* buttonOfImages(const std::string& normal, const std::string& selected, VXObject* target,
                                 VXSelSender selector) {
    return VXMenuItemSprite::itemFromNormalSprite(spriteOfCachedImage(normal), spriteOfCachedImage(selected), target,
                                                  selector);
}

void fadeToScene(VXScene* scene, float seconds) {
    if (!scene) return;
    VXDirector::sharedDirector()->replaceScene(VXTransitionFade::transitionWithDuration(seconds, scene));
}

void convertEndedTouches(const VXTouchEvent* event) {
    if (!event) return;
    for (const vxp::TouchPtr& touch : event->allTouches) {
        if (!touch || touch->phase() != vxp::TouchPhase::Ended) continue;
        const vxp::Point v = touch->locationInView();
        (void)VXDirector::sharedDirector()->convertToGL(CGPointMake(v.x, v.y));
    }
}
