/*
 * Builds the lives display, score label and pause button in init, then keeps them current by
 * polling shared globals from two timers. The lives timer copies lifesLeft onto the icons and the
 * count label and never changes it. The score timer runs the other way: it advances runMeters,
 * derives additionalSpeed from it and then writes the new text. The icons are found again by their
 * child tags, so the tags given in init and the loops in showLifes must agree.
 */
#include "HudLayer.h"

#include "GameState.h"
#include "ScreenSupport.h"
#include "VXDirector.h"
#include "VXMenuItem.h"
#include "VXSprite.h"
#include "VXTextureCache.h"
#include "vxNotificationCenter.h"

namespace {

// Life icons: the first's lower-left corner and the step between them,
// phone points.
constexpr float kLifeIconX = 10.0f;
constexpr float kLifeIconStep = 22.0f;
constexpr float kLifeIconY = 240.0f;
constexpr int kLifeIcons = 4;
// The count "x%d": lower-left corner, box and font size, phone points.
constexpr float kLifeCountX = 40.0f;
constexpr float kLifeCountY = 237.0f;
constexpr float kLifeCountWidth = 60.0f;
constexpr float kLifeCountHeight = 30.0f;
constexpr float kLifeCountFontSize = 24.0f;
// Score picture (lower-left corner) and the score's position.
constexpr float kScorePictureX = 5.0f;
constexpr float kScorePictureY = 275.0f;
constexpr float kScoreX = 135.0f;
constexpr float kScoreY = 275.0f;
// Character-map cells, points: phone, tablet.
constexpr uint32_t kDigitWidth = 27;
constexpr uint32_t kDigitHeight = 35;
constexpr uint32_t kDigitWidthTablet = 64;
constexpr uint32_t kDigitHeightTablet = 83;
// The pause button's y, phone points (its x is the button column's).
constexpr float kPauseY = 290.0f;

// A change of lifesLeft can take about this long to show, since nothing here reacts to the change
// itself.
constexpr vxTime kLifeInterval = 0.1f;   // s
constexpr vxTime kScoreInterval = 0.01f;  // s: shorter than a frame, so every frame

// The speed tiers: a score above the bound (points) brings the tier,
// highest first.
struct SpeedTier {
    int above;
    int tier;
};
// Must stay sorted from the highest bound down, because the search takes the first row that
// matches. With {500, 1} in front, a score of 6000 would bring tier 1 instead of 4.
constexpr SpeedTier kSpeedTiers[] = {
    {10000, 5},
    {5000, 4},
    {1500, 3},
    {1000, 2},
    {500, 1},
};

}  // namespace

VXScene* HudLayer::scene() { return sceneWithLayer<HudLayer>(); }

CGPoint HudLayer::pauseButtonPosition() {
    return CGPointMake(buttonColumnX(VXDirector::sharedDirector()->winSize()), kPauseY * g_fy);
}

bool HudLayer::init() {
    if (!VXLayer::init()) return false;
    runMeter = 0;

    VXTexture2D* lifeTexture = VXTextureCache::sharedTextureCache()->addImage(res("cornlife.png"));
    // The tag i is how showLifes finds an icon again. A missing texture still yields an empty
    // sprite, so all the tags exist. On a phone-point scale the icons stand at x 10, 32, 54 and
    // 76.
    for (int i = 0; i < kLifeIcons; ++i) {
        VXSprite* icon = lifeTexture ? VXSprite::spriteWithTexture(lifeTexture) : emptySprite();
        icon->setAnchorPoint(CGPointZero);
        icon->setPosition(
            CGPointMake(kLifeIconX * g_fx + kLifeIconStep * g_fx * static_cast<float>(i), kLifeIconY * g_fy));
        addChild(icon, 0, i);
    }

    // The count starts at x 40, over the second icon's place; that works because showLifes hides
    // icons 1 to 3 whenever the count is visible.
    lifeCnt_ = blackLabel(vxFormat("x%d", lifesLeft), "Palatino", kLifeCountFontSize * g_fy,
                          scaledSize(kLifeCountWidth, kLifeCountHeight), scaledPoint(kLifeCountX, kLifeCountY));
    if (lifeCnt_) {
        lifeCnt_->setAnchorPoint(kAnchorBottomLeft);
        addChild(lifeCnt_, 0);
    }

    if (VXTexture2D* scoreTexture = VXTextureCache::sharedTextureCache()->addImage(res("score.png"))) {
        VXSprite* picture = VXSprite::spriteWithTexture(scoreTexture);
        picture->setAnchorPoint(CGPointZero);
        picture->setPosition(scaledPoint(kScorePictureX, kScorePictureY));
        addChild(picture, 0);
    }

    const bool tablet = isTabletIdiom();
    // The map's first cell is '0' and the digits follow in character order, so '7' is drawn from
    // the eighth cell.
    scoreCnt_ = VXLabelAtlas::labelWithString(vxFormat("%d", runMeters), res("score number.png"),
                                              tablet ? kDigitWidthTablet : kDigitWidth,
                                              tablet ? kDigitHeightTablet : kDigitHeight, '0');
    if (scoreCnt_) {
        scoreCnt_->setPosition(scaledPoint(kScoreX, kScoreY));
        addChild(scoreCnt_, 0);
    }

    VXMenuItemImage* pauseItem = VXMenuItemImage::itemFromNormalImage("pause button-1.png", "pause button-2.png", this,
                                                                     vxSEL(HudLayer, actionPause));
    if (pauseItem) {
        pauseItem->setPosition(pauseButtonPosition());
        menu_ = VXMenu::menuWithItems({pauseItem});
        // With the menu at the origin, the item's own position is its place on the layer.
        menu_->setPosition(CGPointZero);
        addChild(menu_, 0);
    }

    // Comes last because the first showLifes needs the tagged icons and the count label in place.
    startDisplay();
    return true;
}

void HudLayer::startDisplay() {
    // Called directly so that the display is right at once, not only after the first interval.
    showLifes();
    schedule(vxSEL(HudLayer, updateLifes), kLifeInterval);
    schedule(vxSEL(HudLayer, countScore), kScoreInterval);
}

void HudLayer::setScoreText(const std::string& text) {
    if (scoreCnt_) scoreCnt_->setString(text);
}

HudLayer::~HudLayer() {
    purgeUnusedCaches();
    removeAllChildrenWithCleanup(true);
}

void HudLayer::actionPause(VXObject* sender) {
    (void)sender;
    vxp::NotificationCenter::defaultCenter().postNotification("pause", nullptr);
}

void HudLayer::updateLifes(vxTime dt) {
    (void)dt;
    showLifes();
}

void HudLayer::showLifes() {
    for (int i = 0; i < kLifeIcons; ++i) {
        // Two lives show icons 0 and 1; zero or a negative number hides all four.
        if (VXNode* icon = getChildByTag(i)) icon->setVisible(i < lifesLeft);
    }
    // Above four, only icon 0 stays from the loop before: five lives give one icon and "x5", while
    // exactly four give four icons and no count.
    if (lifesLeft > kLifeIcons) {
        for (int i = 1; i < kLifeIcons; ++i) {
            if (VXNode* icon = getChildByTag(i)) icon->setVisible(false);
        }
        if (lifeCnt_) {
            lifeCnt_->setVisible(true);
            const std::string text = vxFormat("x%d", lifesLeft);
            // The same text would only render the same texture again.
            if (lifeCnt_->string() != text) lifeCnt_->setString(text);
        }
    } else if (lifeCnt_) {
        lifeCnt_->setVisible(false);
    }
}

int HudLayer::speedTierForScore(int score) {
    for (const SpeedTier& t : kSpeedTiers) {
        // The bound itself does not count: 500 gives -1 and 501 gives 1; 1500 is still tier 2 and
        // 1501 is tier 3.
        if (score > t.above) return t.tier;
    }
    return -1;
}

void HudLayer::countScore(vxTime dt) {
    (void)dt;
    // While the player is not running, score, speed tier and text all stay as they are.
    if (!isPlayerRunning) return;
    runMeters += 1;
    const int tier = speedTierForScore(runMeters);
    // Up to a score of 500 the result is -1 and additionalSpeed keeps the value it was given
    // elsewhere.
    if (tier >= 0) additionalSpeed = tier;
    setScoreText(vxFormat("%d", runMeters));
}
