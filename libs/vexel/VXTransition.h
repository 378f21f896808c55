// Scene transitions. A transition is a scene that the director runs in place
// of the running scene while it animates from that scene (the outgoing
// scene) to a new one (the incoming scene); when its animation ends it asks
// the director to replace it with the incoming scene.
//
// The two scenes are not children of the transition: their parent stays
// null and the transition draws them itself. Touch dispatch is off from the
// transition's creation until it hands the incoming scene to the director,
// and the outgoing scene keeps its timers and actions running until the
// transition ends.
//
// The director recognises a transition by its class: any VXTransitionScene
// or subclass (vxIsTransitionScene below).
#pragma once

#include <cstdint>

#include "VXScene.h"
#include "vxTypes.h"

class VXActionInterval;
class VXFiniteTimeAction;

// The tag of the colour layer a fade adds to itself: 0xFADEFADE as a signed
// 32-bit tag.
constexpr int32_t kSceneFade = static_cast<int32_t>(0xFADEFADEu);

// The side from which a flip turns: a horizontal flip reads 0 and 1 as left
// and right near, a vertical flip as up and down near.
enum VXTransitionOrientation : int32_t {
    VXTransitionOrientationLeftNear = 0,
    VXTransitionOrientationRightNear = 1,
    VXTransitionOrientationUpNear = 0,
    VXTransitionOrientationDownNear = 1,
};

// Transitions that wrap their motion in an ease answer this.
class VXTransitionEaseScene {
public:
    virtual ~VXTransitionEaseScene() = default;
    // The eased action to run (autoreleased).
    virtual VXActionInterval* easeActionWithAction(VXActionInterval* action) = 0;
};

// ---------------------------------------------------------------------------
// VXTransitionScene: the base of every transition.
class VXTransitionScene : public VXScene {
public:
    // A new autoreleased transition of this class.
    static VXTransitionScene* transitionWithDuration(vxTime t, VXScene* s);

    // A missing scene fails "Argument scene must be non-nil" before anything
    // else; then: initialised as a scene, the duration and both scenes held
    // (the outgoing one is the director's running scene, null if none). The
    // running scene as the incoming one fails "Incoming scene must be
    // different from the outgoing scene". Touch dispatch is switched off,
    // then sceneOrder() chooses the draw order.
    virtual bool initWithDuration(vxTime t, VXScene* s);

    // Sets inSceneOnTop_; true here. Called once, at the end of
    // initWithDuration.
    virtual void sceneOrder();
    // The node's own drawing (nothing), then both scenes in the chosen order.
    void draw() override;
    // Both scenes: visible (in) / invisible (out), position (0, 0), scale 1,
    // rotation 0, camera restored; then setNewScene is scheduled on the
    // transition with interval 0. Run by a call-function action as the last
    // step of a transition's animation.
    virtual void finish();
    // The switch: unschedules itself, records the director's
    // sendCleanupToScene, replaces the transition by the incoming scene,
    // switches touch dispatch on again and shows the outgoing scene. Runs
    // only as the transition's timer.
    virtual void setNewScene(vxTime dt);
    // The incoming scene visible, then the outgoing scene invisible.
    virtual void hideOutShowIn();
    // The node's onEnter, then the incoming scene's.
    void onEnter() override;
    // The node's onExit, the outgoing scene's onExit, then the incoming
    // scene's onEnterTransitionDidFinish.
    void onExit() override;
    // The node's cleanup, then the outgoing scene's when the transition
    // replaced it.
    void cleanup() override;

    VXScene* inScene() const { return inScene_.get(); }
    VXScene* outScene() const { return outScene_.get(); }
    vxTime duration() const { return duration_; }
    bool inSceneOnTop() const { return inSceneOnTop_; }
    bool sendCleanupToScene() const { return sendCleanupToScene_; }

    VXTransitionScene() = default;

protected:
    // Releases both scenes.
    ~VXTransitionScene() override = default;

    VXRef<VXScene> inScene_;
    VXRef<VXScene> outScene_;
    vxTime duration_ = 0.0f;
    bool inSceneOnTop_ = false;
    bool sendCleanupToScene_ = false;
};

// Whether the scene is a transition (a VXTransitionScene or derived): the
// director's scene switch asks this.
inline bool vxIsTransitionScene(VXScene* scene) { return dynamic_cast<VXTransitionScene*>(scene) != nullptr; }

// ---------------------------------------------------------------------------
// A transition with an orientation (the flips).
class VXTransitionSceneOriented : public VXTransitionScene {
public:
    static VXTransitionSceneOriented* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionSceneOriented* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    // initWithDuration(t, s), then the orientation (after sceneOrder ran).
    virtual bool initWithDuration(vxTime t, VXScene* s, int32_t o);
    using VXTransitionScene::initWithDuration;

    int32_t orientation() const { return orientation_; }

    VXTransitionSceneOriented() = default;

protected:
    ~VXTransitionSceneOriented() override = default;

    int32_t orientation_ = 0;
};

// ---------------------------------------------------------------------------
// Fade through a colour: a window-sized colour layer fades in over the
// outgoing scene, the scenes swap while it covers the window, and it fades
// out over the incoming scene.
class VXTransitionFade : public VXTransitionScene {
public:
    // Through black.
    static VXTransitionFade* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionFade* transitionWithDuration(vxTime t, VXScene* s, vxColor3B color);

    // The base initialisation, then red, green and blue of the colour; the
    // alpha stays 0.
    virtual bool initWithDuration(vxTime t, VXScene* s, vxColor3B color);
    // Through black.
    bool initWithDuration(vxTime t, VXScene* s) override;

    // The base onEnter; then the colour layer (opacity 0) added at z 2 with
    // tag kSceneFade, the incoming scene hidden, and on the layer: fade in
    // over t/2, hideOutShowIn, fade out over t/2, finish.
    void onEnter() override;
    // The base onExit, then the colour layer removed without cleanup.
    void onExit() override;

    vxColor4B color() const { return color_; }

    VXTransitionFade() = default;

protected:
    ~VXTransitionFade() override = default;

    vxColor4B color_{0, 0, 0, 0};
};

// ---------------------------------------------------------------------------
// The family. In each, w and h are the director's window size in points
// when the transition enters, d its duration; "in on top" unless said.

// The outgoing scene shrinks to a thousandth turning two turns, then the
// incoming one grows back turning the other way.
class VXTransitionRotoZoom : public VXTransitionScene {
public:
    static VXTransitionRotoZoom* transitionWithDuration(vxTime t, VXScene* s);
    void onEnter() override;
    VXTransitionRotoZoom() = default;

protected:
    ~VXTransitionRotoZoom() override = default;
};

// The outgoing scene shrinks to half and jumps off to the left; the incoming
// one jumps in from the right, then grows to full size.
class VXTransitionJumpZoom : public VXTransitionScene {
public:
    static VXTransitionJumpZoom* transitionWithDuration(vxTime t, VXScene* s);
    void onEnter() override;
    VXTransitionJumpZoom() = default;

protected:
    ~VXTransitionJumpZoom() override = default;
};

// The incoming scene moves in over the still outgoing one, from the left
// (the R, T and B forms: from the right, top and bottom).
class VXTransitionMoveInL : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionMoveInL* transitionWithDuration(vxTime t, VXScene* s);
    // initScenes, then the eased action and finish on the incoming scene.
    void onEnter() override;
    // Places the incoming scene at its start: (-w, 0).
    virtual void initScenes();
    // A move to (0, 0) over d.
    virtual VXActionInterval* action();
    // An ease-out of rate 2 around the action.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;
    VXTransitionMoveInL() = default;

protected:
    ~VXTransitionMoveInL() override = default;
};

class VXTransitionMoveInR : public VXTransitionMoveInL {
public:
    static VXTransitionMoveInR* transitionWithDuration(vxTime t, VXScene* s);
    // (w, 0).
    void initScenes() override;
    VXTransitionMoveInR() = default;

protected:
    ~VXTransitionMoveInR() override = default;
};

class VXTransitionMoveInT : public VXTransitionMoveInL {
public:
    static VXTransitionMoveInT* transitionWithDuration(vxTime t, VXScene* s);
    // (0, h).
    void initScenes() override;
    VXTransitionMoveInT() = default;

protected:
    ~VXTransitionMoveInT() override = default;
};

class VXTransitionMoveInB : public VXTransitionMoveInL {
public:
    static VXTransitionMoveInB* transitionWithDuration(vxTime t, VXScene* s);
    // (0, -h).
    void initScenes() override;
    VXTransitionMoveInB() = default;

protected:
    ~VXTransitionMoveInB() override = default;
};

// Both scenes move together by a window width or height less half a point,
// the incoming scene pushing the outgoing one out at the opposite side; the
// half point of overlap hides any seam, and the draw order decides which
// scene shows in it.
class VXTransitionSlideInL : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionSlideInL* transitionWithDuration(vxTime t, VXScene* s);
    // initScenes; the incoming scene runs one eased move, the outgoing one
    // another, then finish.
    void onEnter() override;
    // The outgoing scene on top.
    void sceneOrder() override;
    // (-(w - 0.5), 0).
    virtual void initScenes();
    // A move by (w - 0.5, 0) over d.
    virtual VXActionInterval* action();
    // An ease-out of rate 2 around the action.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;
    VXTransitionSlideInL() = default;

protected:
    ~VXTransitionSlideInL() override = default;
};

class VXTransitionSlideInR : public VXTransitionSlideInL {
public:
    static VXTransitionSlideInR* transitionWithDuration(vxTime t, VXScene* s);
    // The incoming scene on top.
    void sceneOrder() override;
    // (w - 0.5, 0).
    void initScenes() override;
    // By (-(w - 0.5), 0).
    VXActionInterval* action() override;
    VXTransitionSlideInR() = default;

protected:
    ~VXTransitionSlideInR() override = default;
};

class VXTransitionSlideInT : public VXTransitionSlideInL {
public:
    static VXTransitionSlideInT* transitionWithDuration(vxTime t, VXScene* s);
    // The outgoing scene on top.
    void sceneOrder() override;
    // (0, h - 0.5).
    void initScenes() override;
    // By (0, -(h - 0.5)).
    VXActionInterval* action() override;
    VXTransitionSlideInT() = default;

protected:
    ~VXTransitionSlideInT() override = default;
};

class VXTransitionSlideInB : public VXTransitionSlideInL {
public:
    static VXTransitionSlideInB* transitionWithDuration(vxTime t, VXScene* s);
    // The incoming scene on top.
    void sceneOrder() override;
    // (0, -(h - 0.5)).
    void initScenes() override;
    // By (0, h - 0.5).
    VXActionInterval* action() override;
    VXTransitionSlideInB() = default;

protected:
    ~VXTransitionSlideInB() override = default;
};

// The incoming scene grows about the point at two thirds of its width while
// the outgoing one shrinks to a hundredth about the point at one third. The
// anchors stay on the scenes afterwards.
class VXTransitionShrinkGrow : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionShrinkGrow* transitionWithDuration(vxTime t, VXScene* s);
    void onEnter() override;
    // An ease-out of rate 2 around the action.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;
    VXTransitionShrinkGrow() = default;

protected:
    ~VXTransitionShrinkGrow() override = default;
};

// The flips turn the outgoing scene away edge-on in the first half and the
// incoming scene in during the second, by orbiting each scene's camera. The
// orientation picks the direction of the turn.
class VXTransitionFlipX : public VXTransitionSceneOriented {
public:
    static VXTransitionFlipX* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionFlipX* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionFlipX() = default;

protected:
    ~VXTransitionFlipX() override = default;
};

class VXTransitionFlipY : public VXTransitionSceneOriented {
public:
    static VXTransitionFlipY* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionFlipY* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionFlipY() = default;

protected:
    ~VXTransitionFlipY() override = default;
};

class VXTransitionFlipAngular : public VXTransitionSceneOriented {
public:
    static VXTransitionFlipAngular* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionFlipAngular* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionFlipAngular() = default;

protected:
    ~VXTransitionFlipAngular() override = default;
};

// The flips with a zoom: the outgoing scene also shrinks to half while it
// turns away, the incoming one grows from half while it turns in.
class VXTransitionZoomFlipX : public VXTransitionSceneOriented {
public:
    static VXTransitionZoomFlipX* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionZoomFlipX* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionZoomFlipX() = default;

protected:
    ~VXTransitionZoomFlipX() override = default;
};

class VXTransitionZoomFlipY : public VXTransitionSceneOriented {
public:
    static VXTransitionZoomFlipY* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionZoomFlipY* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionZoomFlipY() = default;

protected:
    ~VXTransitionZoomFlipY() override = default;
};

class VXTransitionZoomFlipAngular : public VXTransitionSceneOriented {
public:
    static VXTransitionZoomFlipAngular* transitionWithDuration(vxTime t, VXScene* s);
    static VXTransitionZoomFlipAngular* transitionWithDuration(vxTime t, VXScene* s, int32_t o);
    void onEnter() override;
    VXTransitionZoomFlipAngular() = default;

protected:
    ~VXTransitionZoomFlipAngular() override = default;
};

// ---------------------------------------------------------------------------
// The effect transitions: a cross-fade of two snapshots, tiles turned off or
// faded out, and the window split into sliding columns or rows (the page
// turn and the radial wipes are in VXTransitionPageTurn.h and
// VXTransitionRadial.h). Every effect is made when the transition enters; a
// snapshot or an effect that can't be made ends the transition at once, so
// the incoming scene runs from the next frame.
//
// The tile transitions use a grid of (int)((w / h) * 12) columns and 12
// rows: 18 x 12 on a 480 x 320 window, 16 x 12 on 1024 x 768.

class VXRenderTexture;

// The outgoing scene's snapshot fades out over the incoming scene's, both
// taken when the transition enters: neither scene is drawn live meanwhile.
class VXTransitionCrossFade : public VXTransitionScene {
public:
    static VXTransitionCrossFade* transitionWithDuration(vxTime t, VXScene* s);

    // The base onEnter; a transparent colour layer holding a window-sized
    // render texture of each scene (the incoming one first, blended (one,
    // one), the outgoing one above it, blended (source alpha, one minus
    // source alpha)); the outgoing snapshot fades to 0 over d, then
    // hideOutShowIn and finish. The layer goes in at z 2, tag kSceneFade.
    void onEnter() override;
    // The layer removed without cleanup, then the base onExit.
    void onExit() override;
    // Nothing: only the snapshots show. (The scenes as the base draws them
    // while there are none.)
    void draw() override;

    VXTransitionCrossFade() = default;

protected:
    ~VXTransitionCrossFade() override = default;
};

// The outgoing scene's tiles switch off one by one, always in the same
// order (seed 0), showing the incoming scene drawn below.
class VXTransitionTurnOffTiles : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionTurnOffTiles* transitionWithDuration(vxTime t, VXScene* s);

    // The incoming scene below.
    void sceneOrder() override;
    // The outgoing scene runs the turn-off over d, finish, stop grid.
    void onEnter() override;
    // The action unchanged.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;

    VXTransitionTurnOffTiles() = default;

protected:
    ~VXTransitionTurnOffTiles() override = default;
};

// The window, drawn through a grid on the transition itself, splits into
// three columns sliding apart, the scenes swap, and the incoming scene's
// columns slide back together; one ease in-out of rate 3 spans both halves.
class VXTransitionSplitCols : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionSplitCols* transitionWithDuration(vxTime t, VXScene* s);

    // The incoming scene hidden; the transition runs the eased [split,
    // hideOutShowIn, the split reversed], then finish and stop grid.
    void onEnter() override;
    // A split of 3 columns over d / 2.
    virtual VXActionInterval* action();
    // An ease in-out of rate 3 around the action.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;

    VXTransitionSplitCols() = default;

protected:
    ~VXTransitionSplitCols() override = default;
};

// The same with three rows.
class VXTransitionSplitRows : public VXTransitionSplitCols {
public:
    static VXTransitionSplitRows* transitionWithDuration(vxTime t, VXScene* s);
    // A split of 3 rows over d / 2.
    VXActionInterval* action() override;
    VXTransitionSplitRows() = default;

protected:
    ~VXTransitionSplitRows() override = default;
};

// The outgoing scene's tiles fade out toward the top right, showing the
// incoming scene drawn below; the subclasses fade toward the bottom left,
// upward and downward.
class VXTransitionFadeTR : public VXTransitionScene, public VXTransitionEaseScene {
public:
    static VXTransitionFadeTR* transitionWithDuration(vxTime t, VXScene* s);

    // The incoming scene below.
    void sceneOrder() override;
    // The outgoing scene runs actionWithSize() of the tile grid, finish,
    // stop grid.
    void onEnter() override;
    // The fade-out effect for a grid of the size over d.
    virtual VXActionInterval* actionWithSize(vxGridSize size);
    // The action unchanged.
    VXActionInterval* easeActionWithAction(VXActionInterval* action) override;

    VXTransitionFadeTR() = default;

protected:
    ~VXTransitionFadeTR() override = default;
};

class VXTransitionFadeBL : public VXTransitionFadeTR {
public:
    static VXTransitionFadeBL* transitionWithDuration(vxTime t, VXScene* s);
    VXActionInterval* actionWithSize(vxGridSize size) override;
    VXTransitionFadeBL() = default;

protected:
    ~VXTransitionFadeBL() override = default;
};

class VXTransitionFadeUp : public VXTransitionFadeTR {
public:
    static VXTransitionFadeUp* transitionWithDuration(vxTime t, VXScene* s);
    VXActionInterval* actionWithSize(vxGridSize size) override;
    VXTransitionFadeUp() = default;

protected:
    ~VXTransitionFadeUp() override = default;
};

class VXTransitionFadeDown : public VXTransitionFadeTR {
public:
    static VXTransitionFadeDown* transitionWithDuration(vxTime t, VXScene* s);
    VXActionInterval* actionWithSize(vxGridSize size) override;
    VXTransitionFadeDown() = default;

protected:
    ~VXTransitionFadeDown() override = default;
};

// Pieces the effect transitions share.
namespace vxtransitiondetail {

// The grid of the tile transitions for the director's window: (int)((w /
// h) * 12) columns, 12 rows; no columns for a window without a height.
vxGridSize tileGridSize();

// A render texture of the window's whole points, its sprite's anchor, its
// own position and anchor at the window's centre, as the snapshot
// transitions place it; null when it can't be made.
VXRenderTexture* windowSnapshot(CGSize winSize);

// Runs `action` on `node` (or, when either is missing, finishes the
// transition at once, so the incoming scene takes over).
void runOrFinish(VXTransitionScene* transition, VXNode* node, VXFiniteTimeAction* action);

// [action, call finish, stop grid]: the tail of every grid transition; null
// without an action.
VXFiniteTimeAction* effectThenFinish(VXTransitionScene* transition, VXFiniteTimeAction* action);

}  // namespace vxtransitiondetail
