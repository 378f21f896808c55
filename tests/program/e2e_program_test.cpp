// The whole game end to end: the farmrunner program run headless with a
// script, a fixed step, a seed and a fresh data folder on the phone, the
// 4-inch phone and the tablet: loading, main menu, how-to-play, a run that
// jumps (on the phone its gaps, until a crow flies into view) and then
// falls, the game-over screen with the score, play again, a second run that
// falls, game over again; then a relaunch on the same data folder, which
// still holds the first run's best (on the phone played to a game-over
// screen that shows it, with no new-best badge).
//
// The script is written by playing the same game in this process first, as
// the program plays it (the events of frame F queued once frame F - 1 is
// drawn), with an autopilot deciding the jumps: the same seed and script
// give the same frames, so every screenshot of the program must show what
// this process drew at that frame. Each is checked at the points where the
// screens' images stand, against the images themselves and against this
// process's frame, and the stored values and log lines are checked too.
#include <cmath>
#include <map>

#include "runAutopilot.h"
#include "GameSettings.h"
#include "HowToPlayLayer.h"
#include "gameProgramFixture.h"
#include "runFixture.h"
#include "vxPropertyList.h"
#include "testCasesFixture.h"

namespace {

// One frame's pixels, rows bottom-up, RGBA.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    VXRGBA at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return VXRGBA{rgba[i], rgba[i + 1], rgba[i + 2], 255};
    }
};

// A screenshot the program wrote (PNG rows top-down) as a Frame.
bool readScreenshot(const std::string& path, Frame* out) {
    std::unique_ptr<vxp::Image> image = vxp::Image::imageWithContentsOfFile(path);
    if (!image) return false;
    out->width = static_cast<int>(image->width());
    out->height = static_cast<int>(image->height());
    out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4);
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            const uint8_t* p = image->pixelAt(static_cast<uint32_t>(x), static_cast<uint32_t>(out->height - 1 - y));
            std::copy(p, p + 4, out->rgba.begin() + (static_cast<std::ptrdiff_t>(y) * out->width + x) * 4);
        }
    return true;
}

// A point to check in a screenshot (engine points) and what stands there.
struct Mark {
    std::string what;
    CGPoint at;
};

// A frame to shoot: its number, what this process drew (pixels at the
// content scale of its points), and its marks.
struct Shot {
    long frame = 0;
    std::string name;
    Frame drawn;
    float scale = 1.0f;
    std::vector<Mark> marks;
};

// A device to play on, and whether it plays the long way: a first run that
// jumps on until a crow flies into view, and a relaunch played to its
// game-over screen. The others (larger screens, slower on the software
// rasteriser) jump once and relaunch to the main menu, with the stored best.
struct Profile {
    const char* device;
    bool longWay;
};
VX_PRINT_CASE(Profile)

// The program's software rasteriser: on threads of its own, which draws the
// same pixels sooner, except under the leak checker, which wants no driver
// threads alive at exit.
#if defined(__SANITIZE_ADDRESS__)
const char* const kProgramRasteriser = "LP_NUM_THREADS=0";
#else
const char* const kProgramRasteriser = "LP_NUM_THREADS";  // unset: the driver's default
#endif

}  // namespace

class GameProgram : public RunFixture, public ::testing::WithParamInterface<Profile> {
protected:
    // ---- Playing in this process as the program would play the script.

    // The launch starts the process-wide clocks as the program's fresh
    // process has them (resetProcessClocks).
    void begin(const std::string& device, uint64_t seed) {
        launch(device, seed);
        drawn_ = 0;
        script_.clear();
        drawOnePixel(true);
    }
    // Draws frames until `frame` frames are drawn.
    void until(long frame) {
        while (drawn_ < frame) {
            frames(1);
            ++drawn_;
        }
    }
    // The frames this process draws only to play along (all but the shots)
    // are clipped to one pixel (drawOnePixel).
    // "FRAME tap X Y": pressed before frame `frame`, released before the next.
    void tapAtFrame(long frame, CGPoint gl) {
        until(frame - 1);
        pressAt(gl);
        until(frame);
        releaseAt(gl);
        until(frame + 1);
        const float h = winSize().height;
        script_ += vxFormat("%ld tap %d %d\n", frame, static_cast<int>(std::lround(gl.x)),
                            static_cast<int>(std::lround(h - gl.y)));
    }
    void tap(long frame, VXNode* node) { tapAtFrame(frame, centerOf(node)); }
    // The next frame, drawn whole and kept as a shot with its marks.
    Shot& shoot(const std::string& name) {
        drawOnePixel(false);
        until(drawn_ + 1);
        drawOnePixel(true);
        Shot s;
        s.frame = drawn_;
        s.name = name;
        EAGLView* view = VXDirector::sharedDirector()->openGLView();
        const CGSize px = view->surfaceSize();
        s.drawn.width = static_cast<int>(px.width);
        s.drawn.height = static_cast<int>(px.height);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, view->renderer()->defaultFrameBuffer());
        s.drawn.rgba = vxReadPixels(0, 0, s.drawn.width, s.drawn.height);
        s.scale = __vxContentScaleFactor;
        shots_.push_back(std::move(s));
        return shots_.back();
    }
    // Where a run's sprite shows on screen (the run layer's camera keeps the
    // player 120 g_fx points from the left, looking from -20 g_fy).
    CGPoint onScreen(VXNode* sprite) {
        const float eyeX = playerBody()->GetPosition().x * 32.0f - 120.0f * g_fx;
        const CGPoint p = sprite->position();
        return CGPointMake(p.x - eyeX, p.y + 20.0f * g_fy);
    }
    // The run as it shows now: the player, the HUD (and a crow, if given).
    void shootRun(b2Body* crow) {
        Shot& s = shoot("run");
        EXPECT_TRUE(showsImageNear(CGPointMake(60 * g_fx, 292 * g_fy), res("score.png"), 0.5f, 0.5f));
        EXPECT_TRUE(showsImageNear(HudLayer::pauseButtonPosition(), "pause button-1.png", 0.5f, 0.5f));
        if (crow) s.marks.push_back({"crow", onScreen(spriteOf(crow))});
        s.marks.push_back({"player", onScreen(player()->playerSprite())});
        s.marks.push_back({"score picture", CGPointMake(60 * g_fx, 292 * g_fy)});
        s.marks.push_back({"pause button", HudLayer::pauseButtonPosition()});
    }
    // A crow of the run inside the view, or null.
    b2Body* crowInView() {
        for (b2Body* crow : bodiesTagged(kTagCrow)) {
            const CGPoint c = onScreen(spriteOf(crow));
            if (c.x > 40 * g_fx && c.x < winSize().width - 60 * g_fx && c.y > 20 && c.y < winSize().height - 20)
                return crow;
        }
        return nullptr;
    }
    // Plays a run to its game-over screen. Until a crow: the autopilot
    // jumps every gap until a crow flies into view, shoots the run, and
    // lets the player fall at the next gap. Otherwise: `jumps` (0 or 1)
    // jump on the flat first piece, 20 frames after landing, the run shot
    // ten frames later, and the fall at the piece's end.
    GameOver* playRunToAGameOver(bool untilACrow, int jumps) {
        GameLayer* layer = nullptr;
        for (int i = 0; i < 200 && !(layer = runningLayer<GameLayer>()); ++i) until(drawn_ + 1);
        bool shot = false, autopilot = untilACrow;
        long landed = -1;
        for (int guard = 0; guard < 2400 && !runningLayer<GameOver>(); ++guard) {
            layer = runningLayer<GameLayer>();
            const bool running = layer && layer->player() && !isPaused;
            if (running && autopilot && runNearTheEndOfItsGround(layer, runJumpLead())) {
                tapAtFrame(drawn_ + 1, CGPointMake(200 * g_fx, 150 * g_fy));
                continue;
            }
            if (running && !untilACrow && jumps > 0 && landed >= 0 && drawn_ == landed + 20) {
                tapAtFrame(drawn_ + 1, CGPointMake(200 * g_fx, 150 * g_fy));
                --jumps;
                continue;
            }
            until(drawn_ + 1);
            if (!running) continue;
            if (landed < 0 && isGrounded) landed = drawn_;
            if (shot) continue;
            if (untilACrow) {
                if (b2Body* crow = crowInView()) {
                    shootRun(crow);
                    shot = true;
                    autopilot = false;  // and now the fall
                }
            } else if (landed >= 0 && drawn_ == landed + 32) {
                shootRun(nullptr);
                shot = true;
            }
        }
        if (untilACrow) {
            EXPECT_TRUE(shot) << "no crow came into view";
        }
        return runningLayer<GameOver>();
    }
    // Main menu, how-to-play, into the run.
    void throughTheMenus() {
        MainMenu* menu = runUntilCounting<MainMenu>();
        ASSERT_NE(menu, nullptr);
        until(drawn_ + 10);
        Shot& m = shoot("menu");
        EXPECT_TRUE(showsImageNear(centerOf(menu->button(0)), res("play button-1.png"), 0.5f, 0.5f));
        m.marks.push_back({"play button", centerOf(menu->button(0))});
        tap(drawn_ + 1, menu->button(0));
        HowToPlayLayer* page = runUntilCounting<HowToPlayLayer>();
        ASSERT_NE(page, nullptr);
        until(drawn_ + 5);
        Shot& h = shoot("howto");
        EXPECT_TRUE(showsImageNear(CGPointMake(220 * g_fx, 160 * g_fy), res("howto.png"), 0.5f, 0.5f));
        h.marks.push_back({"close button", centerOf(page->closeButton())});
        h.marks.push_back({"instructions", CGPointMake(220 * g_fx, 160 * g_fy)});
        closeTapFrame_ = drawn_ + 1;
        tap(closeTapFrame_, page->closeButton());
    }
    template <class T>
    T* runUntilCounting(int limit = 600) {
        for (int i = 0; i <= limit; ++i) {
            if (T* t = runningLayer<T>()) return t;
            until(drawn_ + 1);
        }
        return nullptr;
    }
    void shootGameOver(const std::string& name, GameOver* screen) {
        until(drawn_ + 10);
        Shot& g = shoot(name);
        EXPECT_TRUE(
            showsImageNear(CGPointMake(GameOver::columnX(), 180 * g_fy), res("play again button-1.png"), 0.5f, 0.5f));
        EXPECT_TRUE(showsImageNear(CGPointMake(160 * g_fx, 202 * g_fy), res("score.png"), 0.5f, 0.5f));
        g.marks.push_back({"score", centerOf(screen->scoreLabel())});
        g.marks.push_back({"best", centerOf(screen->bestscoreLabel())});
        g.marks.push_back({"play again", CGPointMake(GameOver::columnX(), 180 * g_fy)});
        g.marks.push_back({"score caption", CGPointMake(160 * g_fx, 202 * g_fy)});
    }

    // ---- The program.

    // Runs the program on the script so far, shooting every shot's frame.
    GameProgramRun runProgram(const std::string& device, uint64_t seed, const std::string& dataDir, long lastFrame,
                              const std::vector<Shot>& shots, const std::string& tag) {
        const std::string scriptPath = this->dataDir() + "/" + tag + ".script";
        EXPECT_TRUE(writeGameScript(scriptPath, script_));
        std::vector<std::string> args = {"--device", device, "--fixed-step", "--seed", std::to_string(seed),
                                         "--data-dir", dataDir, "--script", scriptPath, "--frames",
                                         std::to_string(lastFrame)};
        for (const Shot& s : shots) {
            args.push_back("--screenshot");
            args.push_back(std::to_string(s.frame) + ":" + shotPath(tag, s));
        }
        return runGameProgram(args, {kProgramRasteriser});
    }
    std::string shotPath(const std::string& tag, const Shot& s) {
        return dataDir() + "/" + tag + "-" + s.name + "-" + std::to_string(s.frame) + ".png";
    }
    // Every mark of every shot shows in the program's screenshot what this
    // process drew there (the 3 x 3 pixels about it).
    void expectShotsMatch(const std::string& tag, const std::vector<Shot>& shots) {
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name + " at frame " + std::to_string(s.frame));
            Frame program;
            ASSERT_TRUE(readScreenshot(shotPath(tag, s), &program)) << shotPath(tag, s);
            ASSERT_EQ(program.width, s.drawn.width);
            ASSERT_EQ(program.height, s.drawn.height);
            for (const Mark& m : s.marks) {
                const int x = static_cast<int>(m.at.x * s.scale), y = static_cast<int>(m.at.y * s.scale);
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = std::clamp(x + dx, 0, program.width - 1);
                        const int py = std::clamp(y + dy, 0, program.height - 1);
                        EXPECT_TRUE(vxColorNear(program.at(px, py), s.drawn.at(px, py), 2)) << m.what;
                    }
            }
        }
    }
    static int storedInteger(const std::string& dir, const char* key) {
        vxp::StoredFileStatus status;
        std::unique_ptr<vxp::PlistValue> root =
            vxp::readStoredDictionary(dir + "/" + vxp::UserDefaults::kFileName, "defaults", &status);
        const vxp::PlistValue* v = root ? root->objectForKey(key) : nullptr;
        return v ? static_cast<int>(v->longLongValue()) : -1;
    }

    long drawn_ = 0;
    long closeTapFrame_ = 0;
    std::string script_;
    std::vector<Shot> shots_;
};

TEST_P(GameProgram, PlaysTheWholeGameAndKeepsTheBestAcrossALaunch) {
    const std::string device = GetParam().device;
    const uint64_t seed = 3;

    // ---- The first launch, played here.
    begin(device, seed);
    throughTheMenus();
    const std::string menusScript = script_;
    const long closeTap = closeTapFrame_;
    GameOver* first = playRunToAGameOver(GetParam().longWay, 1);
    ASSERT_NE(first, nullptr);
    const int score1 = runMeters;
    EXPECT_GT(score1, 150);
    EXPECT_EQ(first->scoreLabel()->string(), std::to_string(score1));
    EXPECT_NE(first->newBestBadge(), nullptr);
    const std::string loadingLine = "loading " + res("stage4.png").substr(0, res("stage4.png").rfind('.')) + ".plist";
    shootGameOver("gameover1", first);
    const long playAgainTap = drawn_ + 1;
    tapAtFrame(playAgainTap, CGPointMake(GameOver::columnX(), 180 * g_fy));
    GameOver* second = playRunToAGameOver(false, 0);
    ASSERT_NE(second, nullptr);
    const int score2 = runMeters;
    EXPECT_LE(score2, score1);
    EXPECT_EQ(second->newBestBadge(), nullptr);
    EXPECT_EQ(second->bestscoreLabel()->string(), std::to_string(score1));
    shootGameOver("gameover2", second);
    const long gameOver2Shot = drawn_;
    until(drawn_ + 5);
    const long end1 = drawn_;
    // Where a new-best badge would stand (its centre).
    const CGPoint badgePoint = CGPointMake(386 * g_fx, winSize().height - 80 * g_fy);
    terminate();

    // ---- The program: the same script, seed and fixed step.
    const std::string programData = dataDir() + "/program-data";
    GameProgramRun run1 = runProgram(device, seed, programData, end1, shots_, "first");
    ASSERT_EQ(run1.status, 0) << run1.output;
    EXPECT_TRUE(run1.contains(loadingLine)) << loadingLine;
    EXPECT_EQ(run1.count("\ngameover\n"), 2u) << run1.output;
    for (const Shot& s : shots_) EXPECT_TRUE(run1.contains(vxFormat("frame %ld written", s.frame)));
    expectShotsMatch("first", shots_);
    EXPECT_EQ(storedInteger(programData, "bestscore"), score1);
    EXPECT_EQ(storedInteger(programData, "GameOverCounter"), 2);
    {
        vxp::StoredFileStatus status;
        std::unique_ptr<vxp::PlistValue> board =
            vxp::readStoredDictionary(programData + "/" + vxp::GameCenter::kFileName, "leaderboard", &status);
        const vxp::PlistValue* scores = board ? board->dictionaryForKey("scores") : nullptr;
        const vxp::PlistValue* list = scores ? scores->arrayForKey(GameSettings::leaderboardId()) : nullptr;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1u) << "only the new best is reported";
        EXPECT_EQ(list->objectAtIndex(0)->objectForKey("value")->longLongValue(), score1);
    }

    // ---- The relaunch on the same data. The long way: the same menus, then
    // a run with no jump, like the second run above and on the same
    // timeline from its start, so its game-over screen must show what the
    // second one showed: the same score, the stored best, and no new-best
    // badge. Otherwise: to the main menu, which must show as the first did.
    const Shot* menuShot = &shots_.front();
    ASSERT_EQ(menuShot->name, "menu");
    Shot again = GetParam().longWay ? shots_.back() : *menuShot;
    if (GetParam().longWay) {
        ASSERT_EQ(again.name, "gameover2");
        again.frame = closeTap + (gameOver2Shot - playAgainTap);
        again.name = "gameover3";
        again.marks.push_back({"no badge", badgePoint});
        script_ = menusScript;
    } else {
        again.name = "menu-again";
        script_.clear();
    }
    GameProgramRun run2 = runProgram(device, seed, programData, again.frame + 2, {again}, "second");
    ASSERT_EQ(run2.status, 0) << run2.output;
    EXPECT_EQ(run2.count("\ngameover\n"), GetParam().longWay ? 1u : 0u);
    expectShotsMatch("second", {again});
    EXPECT_EQ(storedInteger(programData, "bestscore"), score1) << "the best is still there after the relaunch";
    EXPECT_EQ(storedInteger(programData, "GameOverCounter"), GetParam().longWay ? 1 : 0)
        << "0 at the launch, then a game over the long way";
}

INSTANTIATE_TEST_SUITE_P(Profiles, GameProgram,
                         ::testing::Values(Profile{"phone", true}, Profile{"phone-4in", false},
                                           Profile{"tablet", false}),
                         VXCaseName());
