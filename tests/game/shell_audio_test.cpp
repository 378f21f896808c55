// Sound through SDL2_mixer: with SDL's dummy driver the effects play (each
// loaded once) and the music plays, pauses, resumes and stops, and stops
// while the application is inactive; without any device the engine says so
// once and every call is silent. The program itself runs silently without
// a device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "gameProgramFixture.h"
#include "gameFixture.h"

namespace {

class ShellAudio : public GameTest {
protected:
    void TearDown() override {
        vxp::AudioEngine::end();
        if (!savedDriver_.empty()) setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        GameTest::TearDown();
    }
    // A new engine with that driver (the variable stays changed until the
    // test ends).
    vxp::AudioEngine* engineWithDriver(const char* driver) {
        const char* now = std::getenv("SDL_AUDIODRIVER");
        if (savedDriver_.empty()) savedDriver_ = now ? now : "dummy";
        setenv("SDL_AUDIODRIVER", driver, 1);
        vxp::AudioEngine::end();
        return vxp::AudioEngine::sharedEngine();
    }
    std::string savedDriver_;
};

TEST_F(ShellAudio, EffectsAndMusicPlayThroughTheMixer) {
    vxp::AudioEngine* audio = engineWithDriver("dummy");
    ASSERT_FALSE(audio->isSilent());
    EXPECT_EQ(audio->driverName(), "dummy");

    EXPECT_NE(audio->playEffect("button.mp3"), 0u);
    EXPECT_NE(audio->playEffect("button.mp3"), 0u);
    EXPECT_NE(audio->playEffect("jump.mp3"), 0u);
    EXPECT_EQ(audio->loadedEffectCount(), 2u);  // loaded once each, kept
    EXPECT_EQ(audio->effectsPlayed(), 3u);
    EXPECT_EQ(audio->playEffect("no such sound.mp3"), 0u);
    EXPECT_TRUE(logs().contains("cannot load the sound \"no such sound.mp3\""));

    audio->playBackgroundMusic("gameplay.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->musicStarts(), 1u);
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->musicStarts(), 1u);

    // Inactive: stopped; active again: playing again.
    audio->setResignBehavior(vxp::AudioEngine::ResignBehavior::StopMusicWhileInactive, true);
    vxp::NotificationCenter::defaultCenter().postNotification(vxp::kApplicationWillResignActiveNotification);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    vxp::NotificationCenter::defaultCenter().postNotification(vxp::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // stopped music stays stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(ShellAudio, WithoutADeviceTheGamePlaysSilentlyAfterOneLine) {
    logs().lines.clear();
    vxp::AudioEngine* audio = engineWithDriver("no-such-driver");
    ASSERT_TRUE(audio->isSilent());
    size_t said = 0;
    for (const auto& l : logs().lines)
        if (l.find("no audio device") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
    EXPECT_EQ(audio->playEffect("button.mp3"), 0u);
    audio->playBackgroundMusic("gameplay.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    EXPECT_EQ(audio->effectsPlayed(), 0u);
    EXPECT_EQ(logs().lines.size(), said);  // nothing more was said

    // The program, start to main menu, without sound.
    GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "240", "--data-dir", dataDir()},
                                      {"SDL_AUDIODRIVER=no-such-driver"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.count("no audio device"), 1u) << r.output;
    EXPECT_TRUE(r.contains("loading stage4.plist")) << r.output;
}

// Sound files reach the mixer through the file service: a FIFO in place of
// a sound (which the mixer, opening the path itself, would wait on for
// ever; here its writer gives it a real sound, smaller than a pipe holds), a folder, or a file past
// the cap is refused with the sound's one line and nothing plays. The real
// files still play from memory.
TEST_F(ShellAudio, OnlyRegularSoundFilesWithinTheirCapReachTheMixer) {
    vxp::AudioEngine* audio = engineWithDriver("dummy");
    ASSERT_FALSE(audio->isSilent());
    VXTempDir dir;
    std::string real;
    {
        std::ifstream in(std::string(VEXEL_GAME_RESOURCES) + "/button.mp3", std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(real.empty());
    const std::string largeSound = dir.write("large-sound.mp3", real);
    ASSERT_EQ(::truncate(largeSound.c_str(), off_t(vxp::kMaxSoundEffectFileBytes + 1)), 0);
    const std::string largeMusic = dir.write("large-music.mp3", real);
    ASSERT_EQ(::truncate(largeMusic.c_str(), off_t(vxp::kMaxMusicFileBytes + 1)), 0);
    ::mkdir(dir.file("folder.mp3").c_str(), 0700);

    const struct {
        const char* what;
        std::string path;
        bool fifo;
        bool asMusic;
        const char* reason;
    } cases[] = {
        {"a FIFO as an effect", dir.file("fifo.mp3"), true, false, "not a regular file: "},
        {"a FIFO as music", dir.file("fifo.mp3"), true, true, "not a regular file: "},
        {"a folder as an effect", dir.file("folder.mp3"), false, false, "not a regular file: "},
        {"a folder as music", dir.file("folder.mp3"), false, true, "not a regular file: "},
        {"an effect past its cap", largeSound, false, false, "file too large: "},
        {"music past its cap", largeMusic, false, true, "file too large: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<FifoWithWriter> writer;
        if (c.fifo) writer = std::make_unique<FifoWithWriter>(c.path, real);
        logs().lines.clear();
        if (c.asMusic) {
            audio->playBackgroundMusic(c.path, true);
            EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        } else {
            EXPECT_EQ(audio->playEffect(c.path), 0u);
        }
        if (writer) {
            writer->release(c.path);
            ::unlink(c.path.c_str());
        }
        const std::string line = std::string("vexel platform: cannot load the ") + (c.asMusic ? "music" : "sound") +
                                 " \"" + c.path + "\": " + c.reason + c.path;
        EXPECT_EQ(logs().lines, std::vector<std::string>{line});
    }
    EXPECT_EQ(audio->loadedEffectCount(), 0u);

    // The game's own files play from their bytes.
    EXPECT_NE(audio->playEffect("jump.mp3"), 0u);
    audio->playBackgroundMusic("gameplay.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic("revive.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusic(), "revive.mp3");
    EXPECT_EQ(audio->musicStarts(), 2u);
}

}  // namespace
