/*
 * Builds the parts a screen is made of and carries out its sound switches, as free functions over
 * shared singletons. Apart from the backdrop, a picture takes one path: its name goes to the
 * texture cache, the texture becomes a sprite, and buttons and off marks are made from that
 * sprite. The music and effect flags are globals that the switches flip, and each off mark is kept
 * opposite to its flag.
 */
#include "ScreenSupport.h"

#include "AppDelegate.h"
#include "GameState.h"
#include "VXDirector.h"
#include "VXIntervalAction.h"
#include "VXMotionAction.h"
#include "VXRepeatSpeedFollow.h"
#include "VXSpriteFrameCache.h"
#include "VXTextureCache.h"
#include "VXTransition.h"

namespace {

// Null when there is no app delegate, so callers test the pointer before using it.
vxp::AudioEngine* audioEngine() {
    AppDelegate* app = AppDelegate::get();
    return app ? app->m_pSoundEngine : nullptr;
}

}  // namespace

void fadeToScene(VXScene* scene, float seconds) {
    if (!scene) return;
    VXDirector::sharedDirector()->replaceScene(VXTransitionFade::transitionWithDuration(seconds, scene));
}

void purgeUnusedCaches() {
    // Frames go first: a cached frame that still refers to a texture would keep that texture in
    // use.
    VXSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
    VXTextureCache::sharedTextureCache()->removeUnusedTextures();
}

void playEffectIfOn(const std::string& file) {
    if (!effectsoundOn) return;
    if (vxp::AudioEngine* audio = audioEngine()) audio->playEffect(file);
}

VXSprite* emptySprite() {
    return vxNewAutoreleased<VXSprite>([](VXSprite* sprite) { return sprite->init(); });
}

VXSprite* spriteOfCachedImage(const std::string& name) {
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(name);
    // Callers set the anchor or pass the sprite on without a null test, so a failed load must
    // still give them a sprite.
    return texture ? VXSprite::spriteWithTexture(texture) : emptySprite();
}

VXSprite* placedSprite(const std::string& image, CGPoint anchor, CGPoint position) {
    VXSprite* sprite = spriteOfCachedImage(image);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    return sprite;
}

std::string backdropImageName() {
    return is4InchDimension(mainScreenBounds().size.height) ? "bg1-iphone5.png" : "bg1.png";
}

void addBackdrop(VXNode* node) {
    VXSprite* backdrop = VXSprite::spriteWithFile(res(backdropImageName()));
    if (!backdrop || !node) return;
    backdrop->setAnchorPoint(kAnchorTopLeft);
    // GL y grows upwards, so the window's height is its top edge: in a window 320 points high the
    // image hangs down from (0, 320).
    backdrop->setPosition(CGPointMake(0.0f, VXDirector::sharedDirector()->winSize().height));
    node->addChild(backdrop, 0);
}

VXMenuItemSprite* buttonOfImages(const std::string& normal, const std::string& selected, VXObject* target,
                                 VXSelSender selector) {
    return VXMenuItemSprite::itemFromNormalSprite(spriteOfCachedImage(normal), spriteOfCachedImage(selected), target,
                                                  selector);
}

VXMenuItemSprite* oneImageButton(const std::string& image, CGPoint position, VXObject* target, VXSelSender selector) {
    // The two states are separate sprites over one cached texture.
    VXMenuItemSprite* item = buttonOfImages(image, image, target, selector);
    if (item) item->setPosition(position);
    return item;
}

float buttonColumnX(CGSize screenSize) {
    const float width = mainScreenBounds().size.width;
    if (isTabletIdiom()) return static_cast<float>(static_cast<double>(width) * 1.1);
    // 1.5 is exact in binary, so a float product is enough here; 1.1 and 1.3 are not, and are
    // multiplied as doubles and rounded once.
    if (is4InchSize(screenSize)) return width * 1.5f;
    return static_cast<float>(static_cast<double>(width) * 1.3);
}

void pulseForever(VXNode* node) {
    // Both scales are absolute, so each two-second cycle ends at 1.0 and the growth doesn't add up
    // over the repeats.
    node->runAction(VXRepeatForever::actionWithAction(
        VXSequence::actionOne(VXScaleTo::actionWithDuration(kPulseSeconds, kPulseScale),
                              VXScaleTo::actionWithDuration(kPulseSeconds, 1.0f))));
}

VXLabelTTF* blackLabel(const std::string& text, const std::string& font, float fontSize, CGSize box, CGPoint position) {
    VXLabelTTF* label = VXLabelTTF::labelWithString(text, box, VXTextAlignmentLeft, font, fontSize);
    if (!label) return nullptr;
    label->setColor(vxColor3B{0, 0, 0});
    label->setPosition(position);
    return label;
}

void switchBackSoundWithMark(VXNode* offMark) {
    playButtonSound();
    vxp::AudioEngine* audio = audioEngine();
    // Flips even with no engine, so the mark and the flag still agree.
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
    // Goes straight to the engine: through playEffectIfOn the click that turns effects on would be
    // silent, because the flag is still false here.
    if (vxp::AudioEngine* audio = audioEngine()) audio->playEffect("button.mp3");
    effectsoundOn = !effectsoundOn;
    if (offMark) offMark->setVisible(!effectsoundOn);
}

VXSprite* addOffMark(VXNode* layer, const std::string& image, CGPoint anchor, CGPoint at, bool on) {
    VXSprite* mark = placedSprite(image, anchor, at);
    mark->setVisible(!on);
    layer->addChild(mark, kSwitchMarkZ);
    return mark;
}

CGPoint glLocationOfTouch(const vxp::Touch& touch) {
    const vxp::Point v = touch.locationInView();
    return VXDirector::sharedDirector()->convertToGL(CGPointMake(v.x, v.y));
}

void convertEndedTouches(const VXTouchEvent* event) {
    if (!event) return;
    for (const vxp::TouchPtr& touch : event->allTouches) {
        if (touch && touch->phase() == vxp::TouchPhase::Ended) (void)glLocationOfTouch(*touch);
    }
}
