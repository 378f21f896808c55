// Sound through SDL2_mixer: with SDL's dummy driver the effects play (each
// loaded once) and the music plays, pauses, resumes and stops, and stops
// while the application is inactive; without any device the engine says so
// once and every call is silent. The program itself runs silently without
// a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gameProgramSupport.h"
#include "gameTestSupport.h"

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

}  // namespace
