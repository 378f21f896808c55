// The one home of what every screen around the run builds with, phone
// classes and tablet twins alike: its scene, its sounds, its pictures from
// the texture cache, its backdrop, its buttons and labels, the music and
// sound switches, touches read as points of the window, the fade by which it
// leaves for another scene, and the cache purge it does when it goes.
//
// Names are used as they stand: the phone classes pass theirs through res,
// the twins name their "-hd" and "-ipad" files directly.
#pragma once

#include <string>

#include "Support/CGGeometry.h"
#include "VXLabelTTF.h"
#include "VXMenuItem.h"
#include "VXScene.h"
#include "VXSprite.h"
#include "Platforms/Linux/VXTouchDelegateProtocol.h"

// ---- Numbers the screens share.
// The fade from one screen around the run to the next, seconds.
constexpr float kScreenFade = 0.5f;
// The z of a screen's menu, and of the switches' "off" marks above it.
constexpr int32_t kScreenMenuZ = 10;
constexpr int32_t kSwitchMarkZ = 11;

// ---- Scenes.
// A new layer of class L made with init(), the caller's reference, or null
// when init fails (released, also when init throws): the overlays and parts
// a screen makes to add.
template <class L>
L* newInitializedLayer() {
    return vxNewInitialized<L>([](L* layer) { return layer->init(); });
}
// The same, autoreleased: what a screen's node() gives.
template <class L>
L* layerNode() {
    return vxNewAutoreleased<L>([](L* layer) { return layer->init(); });
}

// A new scene whose only child is a new layer of class L made with init()
// (an empty scene when init fails): what every screen's scene() gives.
template <class L>
VXScene* sceneWithLayer() {
    VXScene* scene = VXScene::node();
    if (L* layer = newInitializedLayer<L>()) {
        scene->addChild(layer);
        layer->release();
    }
    return scene;
}


// Replaces the running scene by the scene through a fade through black
// (nothing when there is no scene).
void fadeToScene(VXScene* scene, float seconds = kScreenFade);

// What a screen does when it goes: the sprite-frame cache and the texture
// cache drop every entry that nothing else holds.
void purgeUnusedCaches();

// ---- Sounds.
// Plays the sound effect through the audio engine when effects are on.
void playEffectIfOn(const std::string& file);
// The sound of a button press ("button.mp3"), when effects are on.
inline void playButtonSound() { playEffectIfOn("button.mp3"); }

// ---- Pictures.
// The anchors the layouts use.
constexpr CGPoint kAnchorTopLeft = {0.0f, 1.0f};
constexpr CGPoint kAnchorBottomLeft = {0.0f, 0.0f};
constexpr CGPoint kAnchorCentre = {0.5f, 0.5f};

// A point given as (x, distance below the window's top), for a window
// `height` points high.
inline CGPoint belowTop(CGPoint p, float height) { return CGPointMake(p.x, height - p.y); }

// A sprite of the image's texture from the shared texture cache; an empty
// sprite, after the cache's log line, when the image can't be loaded, so the
// screen still builds.
VXSprite* spriteOfCachedImage(const std::string& name);
// The same with the anchor at the position.
VXSprite* placedSprite(const std::string& image, CGPoint anchor, CGPoint position);
// An autoreleased sprite with no picture.
VXSprite* emptySprite();

// The backdrop's name by the 568 rule (the main screen's portrait bounds
// height): "bg1-iphone5.png" on a 4-inch phone, else "bg1.png"; not yet
// through res().
std::string backdropImageName();
// The game's backdrop (the 568 rule, through res) hung from the window's
// top left of the node, at z 0: what the run container and the screens
// around it show under everything.
void addBackdrop(VXNode* node);

// ---- Buttons and labels.
// A button of two cached images (normal, selected) calling the operation on
// the target with the item.
VXMenuItemSprite* buttonOfImages(const std::string& normal, const std::string& selected, VXObject* target,
                                 VXSelSender selector);
// A button showing the one cached image whether pressed or not, at the
// position (relative to its menu).
VXMenuItemSprite* oneImageButton(const std::string& image, CGPoint position, VXObject* target, VXSelSender selector);

// The x of the right-hand button column of the main menu and the game-over
// screen, and of the HUD's pause button, from the main screen's portrait
// width: on a tablet 1.1 x width in double precision (844.8); on a 4-inch
// phone (`screenSize`, the window size, has a side of 568) 1.5 x width
// (480); otherwise 1.3 x width in double precision (416).
float buttonColumnX(CGSize screenSize);
// The column's three buttons (Play, More games, Shop on the main menu; Play
// again, Main menu, Shop on the game-over screen), top first, and the
// leaderboard button at the lower left of both: phone points (y times g_fy,
// x times g_fx).
constexpr float kColumnTopY = 180.0f;
constexpr float kColumnMiddleY = 130.0f;
constexpr float kColumnBottomY = 80.0f;
constexpr CGPoint kLeaderboardButton = {30.0f, 50.0f};

// The Shop button's pulse on the main menu and the game-over screen: the
// node grows to kPulseScale and back, kPulseSeconds each way, for as long
// as it shows (the action starts when it enters).
constexpr float kPulseScale = 1.3f;
constexpr float kPulseSeconds = 1.0f;
void pulseForever(VXNode* node);

// A left-aligned black label of the text in the box, at the position with
// the label's default (centre) anchor; null when it can't be made.
VXLabelTTF* blackLabel(const std::string& text, const std::string& font, float fontSize, CGSize box, CGPoint position);

// ---- The music and sound-effect switches, as the main menu and the pause
// screen share them. Music: off pauses the music when it plays, on resumes
// it; the mark (the "off" sprite) shows while off. The button's click plays
// when effects are on. Sound effects: the click plays whatever the state,
// then the switch flips.
void switchBackSoundWithMark(VXNode* offMark);
void switchEffectSoundWithMark(VXNode* offMark);
// The "off" mark of a switch: the cached image with the anchor at the
// point, shown while the switch is off, laid on the layer at kSwitchMarkZ.
VXSprite* addOffMark(VXNode* layer, const std::string& image, CGPoint anchor, CGPoint at, bool on);

// ---- Touches.
// Where the touch is, as a point of the window (the director's GL
// coordinates).
CGPoint glLocationOfTouch(const vxp::Touch& touch);
// The ended touches of the event, each converted to engine coordinates
// (what screens that answer no touch of their own do with them).
void convertEndedTouches(const VXTouchEvent* event);
