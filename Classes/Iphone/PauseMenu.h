// PauseMenu: the overlay over a paused run. The run layer pauses the run
// container's whole tree and adds this layer to the container at z 102; the
// director keeps drawing, so the frozen run shows through (there is no
// backdrop). It offers Resume, Main menu and the music and sound switches,
// whose "off" marks show the shared switches as they are when it is built.
//
// Resume clears isPaused, resumes the container's tree and removes the
// overlay; Main menu fades to a new main menu of flow() (isPaused stays set
// until the next run's set-up clears it).
//
// Layout (the table at the top of PauseMenu.cpp; menu at (0, 0), so item
// positions are screen positions; phone points times g_fx and g_fy, images
// through res): the heading, Main menu and Resume side by side, the Sound
// and Music switches at the upper right with their "off" marks over them;
// the menu at kScreenMenuZ, the marks above it.
#pragma once

#include "VXLayer.h"
#include "VXMenu.h"
#include "VXScene.h"
#include "VXSprite.h"

struct ScreenFlow;

class PauseMenu : public VXLayer {
public:
    // A new scene holding a new overlay (nothing uses it).
    static VXScene* scene();

    PauseMenu() = default;

    bool init() override;

    // ---- The buttons (the argument, the pressed item, is not read).
    void resumeGame(VXObject* sender);
    void goToMenu(VXObject* sender);
    void switchEffectSound(VXObject* sender);
    void switchBackSound(VXObject* sender);

    // Touch ends are converted and otherwise ignored.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    VXMenu* menu() const { return menu_; }
    VXSprite* backSoundoff() const { return backSoundoff_; }
    VXSprite* effectSoundoff() const { return effectSoundoff_; }

    // The buttons' centres, points.
    static CGPoint mainMenuButtonPosition();
    static CGPoint resumeButtonPosition();
    static CGPoint soundButtonPosition();
    static CGPoint musicButtonPosition();

protected:
    // Drops the unused cached frames and textures, then the children.
    ~PauseMenu() override;
    // Where Main menu leads: the phone classes' menu (a twin answers with
    // the twins').
    virtual const ScreenFlow& flow() const;

    VXMenu* menu_ = nullptr;  // children
    VXSprite* backSoundoff_ = nullptr;
    VXSprite* effectSoundoff_ = nullptr;
};
