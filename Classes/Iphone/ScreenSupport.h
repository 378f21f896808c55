// Small pieces every screen around the run uses the same way: its sounds,
// its pictures from the texture cache, its buttons, and the fade by which it
// leaves for another scene.
#pragma once

#include <string>

#include "VXMenuItem.h"
#include "VXTouchDelegateProtocol.h"
#include "VXScene.h"
#include "VXSprite.h"

// A new scene whose only child is a new layer of class L made with init()
// (an empty scene when init fails): what every screen's scene() gives.
template <class L>
VXScene* sceneWithLayer() {
    VXScene* scene = VXScene::node();
    auto* layer = new L();
    if (layer->init()) scene->addChild(layer);
    layer->release();
    return scene;
}

// Plays the sound effect through the audio engine when effects are on.
void playEffectIfOn(const std::string& file);
// The sound of a button press ("button.mp3"), when effects are on.
inline void playButtonSound() { playEffectIfOn("button.mp3"); }

// A sprite of the image's texture from the shared texture cache (the name
// as given: callers pass it through res); an empty sprite, after the cache's
// log line, when the image can't be loaded, so the screen still builds.
VXSprite* spriteOfCachedImage(const std::string& name);

// An autoreleased sprite with no picture.
VXSprite* emptySprite();

// The game's backdrop (the 568 rule, through res) hung from the window's
// top left of the node, at z 0: what the run container and the screens
// around it show under everything.
void addBackdrop(VXNode* node);

// A button of two cached images (normal, selected) calling the operation on
// the target with the item.
VXMenuItemSprite* buttonOfImages(const std::string& normal, const std::string& selected, VXObject* target,
                                 VXSelSender selector);

// The music and sound-effect switches, as the main menu and the pause
// screen share them. Music: off pauses the music when it plays, on resumes
// it; the mark (the "off" sprite) shows while off. The button's click plays
// when effects are on. Sound effects: the click plays whatever the state,
// then the switch flips.
void switchBackSoundWithMark(VXNode* offMark);
void switchEffectSoundWithMark(VXNode* offMark);

// The ended touches of the event, each converted to engine coordinates
// (what screens that answer no touch of their own do with them).
void convertEndedTouches(const VXTouchEvent* event);

// Replaces the running scene by the scene through a fade through black.
void fadeToScene(VXScene* scene, float seconds);
