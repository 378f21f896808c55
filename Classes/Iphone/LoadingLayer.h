// LoadingLayer: the first scene the director runs. It shows the game's
// backdrop, reads the stored best score into bestScore, has the texture
// cache load the sprite sheet "stage4.png" (through res) on a worker thread,
// registers that sheet's frames when the load reports, logs "loading %@"
// with the property list's name and fades to the main menu over 3.0 s
// through black. It takes no input.
//
// If the worker has not reported within kLoadTimeout seconds, the texture is
// loaded on the main thread and the screen moves on all the same; a report
// arriving later, or after the screen has gone, is ignored. Phones and tablets alike: the backdrop follows
// the 568 rule through res.
#pragma once

#include <string>
#include <vector>

#include "VXLayer.h"

struct ScreenFlow;
class VXScene;
class VXTexture2D;

class LoadingLayer : public VXLayer {
public:
    // How long the screen waits for the worker, in seconds.
    static constexpr float kLoadTimeout = 5.0f;
    // The fade to the main menu.
    static constexpr float kFadeDuration = 3.0f;

    // A new scene holding a new loading layer.
    static VXScene* scene();
    static LoadingLayer* node();

    bool init() override;
    // Starts the loads.
    void onEnter() override;
    // One load reported (the texture is not looked at).
    void imageDidLoad(VXObject* texture);

    const std::vector<std::string>& textures() const { return textures_; }
    void setTextures(const std::vector<std::string>& names) { textures_ = names; }
    int numberOfLoadedTextures() const { return numberOfLoadedTextures_; }
    // The fade to the main menu was asked for.
    bool hasFinished() const { return finished_; }
    // How many loading screens wait for a worker's report now. A driver that
    // moves time frame by frame (--fixed-step, the tests) lets the worker
    // finish before the next frame, so the report comes at the same frame
    // every run.
    static int waitingCount() { return waiting_; }

protected:
    ~LoadingLayer() override;
    // The backdrop as this screen places it: the 568 rule's picture through
    // res with its lower-left corner on the screen's (not hung from the top
    // left as addBackdrop hangs it for the other screens).
    virtual void placeBackdrop();
    // The sprite sheet's image: res("stage4.png").
    virtual std::string sheetImageName() const;
    // Where the fade goes: a new main menu of the phone classes (a twin
    // answers with the twins').
    virtual const ScreenFlow& flow() const;
    // Asks the texture cache for the name at `index` on a worker thread.
    virtual void requestTexture(size_t index);
    // The worker did not report in time: loads on this thread instead.
    void loadTimedOut(vxTime dt);

private:
    void advance();
    void setWaiting(bool waiting);

    static int waiting_;
    bool isWaiting_ = false;
    std::vector<std::string> textures_;
    int numberOfLoadedTextures_ = 0;
    bool finished_ = false;
};
