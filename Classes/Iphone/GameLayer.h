// GameLayer: the run itself. It owns the run's Box2D world and steps it at a
// fixed 1/60 s in its per-frame tick, turns the touching pairs its contact
// listener records into hits, pickups and landings, counts lives, notices a
// fall into a gap, decides between the revive offer and the end of the run,
// lays ground ahead of the player and turns taps into jumps.
//
// The run container (FullLayer) makes one per run and holds it at z 0; the
// layer reaches the container through its parent to add the HUD, to pause
// the whole run and to lay the pause screen or the revive offer on top. The
// HUD reaches the layer only through the notification "pause".
//
// A frame of the run (tick):
//   1. a revived player still below the ground line is thrown back up;
//   2. the blink of hit immunity;
//   3. the world stepped in whole 1/60 s steps from a process-wide
//      accumulator (a backlog beyond five steps collapses to one);
//   4. the camera follows the player, whose run animation and speed are
//      renewed;
//   5-6. the touching pairs become hits (one life, a second of immunity),
//      corn pickups (a life; the corn goes) and landings;
//   7. at most one new ground piece when the player nears the end;
//   8. sprites follow their bodies; a player below 0 m has fallen; the
//      background drifts;
//   9. a run that ended in this tick (fatal hit or fall, once at most)
//      offers the revive or starts the countdown to the game-over screen.
//
// Units: metres in the world, points on screen, ptm_ratio points a metre.
// Layout constants are phone points (480 x 320) times g_fx and g_fy; image
// names pass through res. Every body the run makes carries its sprite (a
// child of this layer) as user data, and the sprite's tag names its kind.
#pragma once

#include <box2d/box2d.h>

#include <memory>

#include "BackgroundLayer.h"
#include "ContactListener.h"
#include "RunShapes.h"
#include "Support/vxArray.h"
#include "VXLayer.h"
#include "VXScene.h"
#include "VXSprite.h"
#include "VXTexture2D.h"
#include "vxClock.h"

class Player;
class FullLayer;
struct ScreenFlow;

// Sprite tags: the kind of object a body stands for.
enum : int32_t {
    kTagPlayer = 0,
    kTagCrow = 25,
    kTagCorn = 35,
    kTagScarecrow = 45,
    kTagGround = 55,
};

// ---- The ground generator's tables.
// One ground piece as the generator lays it, metres.
struct GroundRow {
    float offset;          // the body's x from nextloc
    float left;            // the edge's left end, in the body's frame
    float right;           // the edge's right end
    float height;          // the edge's height
    double advance;        // how far nextloc moves on from the body, besides the gap
    bool carriesScarecrow;
};
// What the generator reads: the rows, the first piece of every run, the gap
// before each next piece (m) and the height nextloc moves to (m).
struct GroundRows {
    const GroundRow* rows;
    int count;
    int firstPiece;
    double gap;
    float nextHeight;
};

// The phone classes' two tables, in pixels of their pieces' images: a row's
// half-width and height, and how far its edge sits below that height.
// Pixels become metres by integer division by ptm_ratio (89 div 32 is 2).
struct GroundPiece {
    int32_t halfWidth;   // W, pixels
    int32_t height;      // H, pixels
    double lowering;     // metres
    bool carriesScarecrow;
};
struct GroundTable {
    GroundPiece pieces[8];
    double edgeInset;  // metres the edge's left end stands in
    double gap;        // metres of gap before the next piece
    // The piece as the generator lays it.
    GroundRow row(int piece) const;
};
// The phone table (createTerrain) and the tablet table (createTerrainForIPad).
extern const GroundTable kPhoneGround;
extern const GroundTable kTabletGround;

// ---- What the spawners make, one table a layout (the phone classes' in
// GameLayerTerrain.cpp, the tablet twin's in GameLayer_ipad.cpp).
struct SpawnTable {
    // Layout values are scaled by g_fx and g_fy (phone points) or stand as
    // they are (the twin's points and metres).
    bool scaledByDevice;
    // Picture names pass through res, or stand as written.
    bool namesThroughRes;
    // A picture that can't be loaded still spawns its body with an empty
    // sprite, or (after the assertion on the missing texture) nothing.
    bool emptySpriteWhenMissing;
    const char* scarecrowImage;
    const char* cornImage;
    // The crow's wing beats: numbered frames of this sprite sheet, or of
    // image files when there is none; the sprite shows the first frame (the
    // sheet's, or the image file of that name).
    const char* crowSheet;
    const char* crowFrameFormat;
    const char* crowFirstFrame;
    int crowFrames;
    float crowFrameDelay;  // s
    // The bodies' outlines (scaled with the layout or not).
    RunOutline scarecrowOutline;
    RunOutline crowOutline;
    RunOutline cornOutline;
    // Where scarecrows drop from, points above the window's middle.
    float dropAboveMiddle;
    float crowSpeed;       // m/s
    double cornBack;       // m left of the newest gap's end
    float cornHeight;      // m
    vxTime cornInterval;   // s
    vxTime enemyInterval;  // s
};

class GameLayer : public VXLayer {
public:
    // A new scene holding a new run layer (the game's flow starts runs
    // through the run container instead).
    static VXScene* scene();

    GameLayer() = default;

    // Observes "pause", builds the world and its contact listener, and
    // schedules loadData a moment (kLoadDelay) after the layer starts
    // running. The run's values are the table at the top of GameLayer.cpp.
    bool init() override;
    // The run's world (newRunWorld).
    void createWorld();
    // Once: background, ground textures, HUD, the first ground piece, the
    // player, and the tick and spawner timers.
    void loadData(vxTime dt);
    // One frame of the run (see above).
    void tick(vxTime dt);
    // The immunity timer ("mort": it counts down the immunity after a hit,
    // it kills nothing), every quarter second while immune.
    void mort(vxTime dt);

    // ---- Touches: a began touch jumps from the ground (outside the pause
    // area, never while paused; every touch that begins before the next
    // tick's ground test jumps); a touch end soon after the previous one
    // (kDoubleTapWindow) gives the double jump, paused or not.
    VXTouchSelectorMask standardTouchSelectors() override;
    void vxTouchesBegan(const VXTouchSet& touches, const VXTouchEvent* event) override;
    void vxTouchesEnded(const VXTouchSet& touches, const VXTouchEvent* event) override;

    // ---- Pause and the end of the run.
    // The HUD's "pause": the pause screen over the paused run. Ignored while
    // the run is paused or ending.
    void actionPause();
    // Pauses the run and lays the revive offer over it, with the player's
    // two-second countdown running beneath.
    void gameOverForRevive();
    // Fades to the game-over screen of flow() (nothing sends it).
    void pauseGame(VXObject* sender);

    // ---- Ground and spawners.
    // One ground piece at nextloc, from the phone or the tablet table.
    virtual void createTerrain();
    void createTerrainForIPad();
    // One scarecrow dropped over the ground piece whose body is at p (m).
    void spawnObstacleWithWorld(b2Vec2 p);
    // Timer callbacks: a crow or a corn (at the table's intervals), each
    // only one time in kSpawnOneIn.
    void spawnEnemies(vxTime dt);
    void spawnCorn(vxTime dt);
    static constexpr uint32_t kSpawnOneIn = 3;
    // A ramp of edges at p (metres); nothing sends it.
    void addRamp(CGPoint p);

    // Draws nothing of its own, then the world's debug drawing (none is
    // attached).
    void draw() override;

    VXArray* groundTextures() const { return groundTextures_; }
    void setGroundTextures(VXArray* textures) { groundTextures_ = textures; }

    // ---- What the run is made of, for the HUD's neighbours and for tests.
    b2World* world() const { return world_.get(); }
    ContactListener* contactListener() const { return contactListener_.get(); }
    Player* player() const { return player1_; }
    BackgroundLayer* background() const { return background_; }
    b2Vec2 nextloc() const { return nextloc_; }
    int32_t visibleCnt() const { return visibleCnt_; }
    bool isPlayerJump() const { return isPlayerJump_; }
    bool isLoadedData() const { return isLoadedData_; }
    int32_t invisibleCnt() const { return invisibleCnt_; }
    CGRect pauseArea() const { return pause_; }
    // World steps taken by this layer so far.
    uint64_t worldSteps() const { return worldSteps_; }

    // ---- The run's physics, as the attract-mode world shares it.
    // A world as createWorld makes it: the run's gravity (kGravity), sleeping,
    // automatic force clearing, warm starting, continuous physics.
    static std::unique_ptr<b2World> newRunWorld();
    // The fixed step: dt added to the accumulator, a backlog of more than
    // kMaxCyclesPerFrame steps collapsed to one, then whole kUpdateInterval
    // steps (the table's solver iterations, forces cleared). The steps taken.
    static uint32_t stepWorld(b2World* world, double& accumulator, vxTime dt);
    // The body's position times ptm_ratio and its angle as clockwise degrees
    // onto its user-data sprite, when it has one; the physics demo gives its
    // own points per metre.
    static void syncSpriteWithBody(b2Body* body);
    static void syncSpriteWithBody(b2Body* body, float pointsPerMetre);

    // The process-wide physics clock: simulated time owed to the world, and
    // the time (seconds since the reference date) the previous touch ended.
    static double& timeAccumulator();
    static double& lastTapTime();
    static constexpr double kMaxCyclesPerFrame = 5.0;
    static constexpr double kUpdateInterval = static_cast<double>(vxp::kFrameSecondsFloat);

protected:
    // Stops observing, drops unused cached frames and textures, lets go of
    // the ground textures, destroys every body (the listener hears each
    // contact end) and the world, the listener, the background, and the
    // children.
    ~GameLayer() override;

    // The screens the run leads to: the phone classes' (a twin answers with
    // the twins').
    virtual const ScreenFlow& flow() const;
    // The run container this layer sits in, or null.
    FullLayer* container() const;
    // Step 9 of the tick: at most once a tick.
    void endRun();
    // The layer's ground generator with the given table.
    void createTerrainWithTable(const GroundTable& table);
    // The generator: the first piece of the run or a random one, laid at
    // nextloc with its picture and body; nextloc moves past it and the gap;
    // a scarecrow drops on it when it carries one (after the first ten
    // pieces).
    void layGround(const GroundRows& ground);
    // One ground piece: the sprite of groundTextures[piece] (an empty one
    // when there is none), tagged ground, at kGroundZ; a static body at the position
    // (metres) carrying it; one two-sided edge from edgeFrom to edgeTo,
    // density 0. The body.
    b2Body* addGroundPiece(int piece, b2Vec2 position, b2Vec2 edgeFrom, b2Vec2 edgeTo);
    // A dynamic body of the outline (scaled as the spawn table says)
    // carrying the sprite, its solid fixture in the run bodies' collision
    // group (kRunBodiesGroup).
    b2Body* createSpawnedBody(VXSprite* sprite, b2Vec2 position, const RunOutline& outline, float gravityScale);
    // The spawners' table: the phone classes' here.
    virtual const SpawnTable& spawnTable() const;
    // The spawners' layout factors (g_fx and g_fy, or 1), their picture of
    // the name (an empty sprite or null when it can't be loaded), and the
    // one-in-kSpawnOneIn draw.
    CGPoint spawnScale() const;
    VXSprite* spawnedPicture(const char* image) const;
    VXSprite* newCrowSprite() const;
    static bool spawnsThisTime();
    // Removes the sprite (with clean-up) and destroys its body.
    void destroyBodyWithSprite(b2Body* body);
    // A new ground piece from the table the device uses.
    virtual void createTerrainForDevice();
    // Where a spawned scarecrow starts (metres): up to a fifth of the
    // window's width either side of the piece's centre, dropAboveMiddle
    // points above the window's middle. Draws two random numbers.
    b2Vec2 scarecrowStart(b2Vec2 piece, float dropAboveMiddle);
    // Where a spawned crow starts (metres): 1.5 to 2 window widths ahead of
    // the player, between a quarter and three quarters of the height. Draws
    // three random numbers.
    b2Vec2 crowStart();

    // ---- What a layout of its own (the tablet twin) changes; the phone's
    // here. loadData's pieces: the background (new and initialised, the
    // caller's reference; null when it fails), the ground textures
    // (res("stage%d.png"), 1 to 8), the HUD, the player (new, not yet
    // initialised), the spawners' timers (at the intervals of spawnTable()).
    virtual BackgroundLayer* newBackground();
    virtual void loadGroundTextures();
    virtual void addHudToContainer();
    virtual Player* newPlayer();
    void scheduleSpawners();
    // The area by the pause button where a began touch never jumps (the
    // phone rule, from the window and portrait sizes), and what a touch
    // beginning there does (nothing here).
    virtual CGRect pauseAreaForTouch();
    virtual void touchBeganInPauseArea();
    // The overlays: new and initialised, the caller's reference; null when
    // one fails.
    virtual VXLayer* newPauseMenu();
    virtual VXLayer* newReviveOffer();
    static void playEffect(const char* name);

    bool isFirstTerrain_ = false;
    VXRef<BackgroundLayer> background_;
    std::unique_ptr<b2World> world_;
    Player* player1_ = nullptr;  // a child
    std::unique_ptr<ContactListener> contactListener_;
    b2Vec2 nextloc_{0.0f, 0.0f};
    int32_t visibleCnt_ = 0;
    bool isPlayerJump_ = false;
    VXRef<VXArray> groundTextures_;
    bool isLoadedData_ = false;
    int32_t invisibleCnt_ = 0;
    CGPoint lastposition_;
    CGPoint currentposition_;
    CGRect pause_;

    // The run ended in the current tick (a second end in it does nothing).
    bool runEndedThisTick_ = false;
    uint64_t worldSteps_ = 0;
};
