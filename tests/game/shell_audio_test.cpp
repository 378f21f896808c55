// Sound through SDL2_mixer: with SDL's dummy driver the effects play (each
// loaded once) and the music plays, pauses, resumes and stops, and stops
// while the application is inactive; without any device the engine says so
// once and every call is silent. The program itself runs silently without
// a device. An effect that can't be loaded is said once and not read again;
// one that would decode past its cap is refused (before decoding, or as it
// decodes when its stream understates its length) and the game plays on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fileFixture.h"
#include "gameProgramFixture.h"
#include "gameFixture.h"

namespace {

class ShellAudio : public GameFixture {
protected:
    void TearDown() override {
        vxp::AudioEngine::end();
        if (!savedDriver_.empty()) setenv("SDL_AUDIODRIVER", savedDriver_.c_str(), 1);
        GameFixture::TearDown();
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

// An effect that can't be loaded is said once and remembered: playing it
// again neither reads its file again (a good file put in its place later
// changes nothing) nor logs again.
TEST_F(ShellAudio, AnEffectThatFailsIsSaidOnceAndNotReadAgain) {
    vxp::AudioEngine* audio = engineWithDriver("dummy");
    ASSERT_FALSE(audio->isSilent());
    VXTempDir dir;
    const std::string junk = dir.write("junk.mp3", std::string(1024, '\x5a'));
    logs().lines.clear();
    EXPECT_EQ(audio->playEffect(junk), 0u);
    EXPECT_EQ(audio->playEffect(junk), 0u);
    EXPECT_FALSE(audio->preloadEffect(junk));
    std::string real;
    {
        std::ifstream in(std::string(VEXEL_GAME_RESOURCES) + "/button.mp3", std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(real.empty());
    dir.write("junk.mp3", real);
    EXPECT_EQ(audio->playEffect(junk), 0u);
    ASSERT_EQ(logs().lines.size(), 1u);
    EXPECT_TRUE(vxHasPrefix(logs().lines[0], "vexel platform: cannot load the sound \"" + junk + "\": "))
        << logs().lines[0];
    EXPECT_EQ(audio->failedEffectCount(), 1u);
    EXPECT_EQ(audio->loadedEffectCount(), 0u);
    // A missing file too, and the good ones play on.
    EXPECT_EQ(audio->playEffect("no such sound.mp3"), 0u);
    EXPECT_EQ(audio->playEffect("no such sound.mp3"), 0u);
    EXPECT_EQ(logs().lines.size(), 2u);
    EXPECT_NE(audio->playEffect("button.mp3"), 0u);
    EXPECT_EQ(audio->effectsPlayed(), 1u);
}

// Silence as MP3 frames: MPEG-2.5 layer III, mono, 8 kHz, with no side
// information and no main data, 576 samples a frame. At 8 kb/s a frame is
// 72 bytes; a first frame at 160 kb/s (1,440 bytes) makes the decoder's
// estimate of the length from the file's size twenty times too short.
std::string silentMP3(size_t bytes, bool firstFrameFast) {
    std::string out;
    if (firstFrameFast) {
        out = std::string("\xff\xe3\xe8\xc0", 4);
        out.resize(1440, '\0');
    }
    std::string frame("\xff\xe3\x18\xc0", 4);
    frame.resize(72, '\0');
    out.reserve(out.size() + bytes);
    for (size_t n = 0; n + frame.size() <= bytes; n += frame.size()) out += frame;
    return out;
}

// A WAV file of 8-bit mono silence at `rate` samples a second.
std::string silentWAV(size_t samples, uint32_t rate) {
    auto le = [](std::string* s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    std::string out = "RIFF";
    le(&out, uint32_t(36 + samples), 4);
    out += "WAVEfmt ";
    le(&out, 16, 4);
    le(&out, 1, 2);  // PCM
    le(&out, 1, 2);  // mono
    le(&out, rate, 4);
    le(&out, rate, 4);  // bytes a second
    le(&out, 1, 2);     // bytes a frame
    le(&out, 8, 2);     // bits a sample
    out += "data";
    le(&out, uint32_t(samples), 4);
    out.append(samples, '\x80');
    return out;
}

// The game, headless, with a copy of its resources whose button sound is a
// file that decodes to gigabytes (15.5 MB of 8 kb/s MP3 holds 4.3 hours of
// silence; 15 MB of 8-bit WAV at 2 kHz two hours; a stream that says it is
// twenty times shorter than it is): four presses on the music switch each
// play it, and the fifth press opens the how-to page. The sound is refused
// in one line, before decoding or as decoding passes the memory it may
// take, and the game plays on. A child process with a time limit, so that a
// decoder running away fails the test rather than stalls it.
TEST_F(ShellAudio, AnEffectThatWouldDecodePastItsCapIsRefusedAndTheGamePlaysOn) {
    const std::string pastDecoded =
        " bytes decoded, past the " + std::to_string(vxp::kMaxSoundEffectDecodedBytes) + " an effect may decode to";
    const struct {
        const char* what;
        std::string sound;
        std::string reason;  // how the line's reason begins
        std::string ending;  // and ends
    } cases[] = {
        {"4.3 hours of 8 kb/s MP3", silentMP3(15500000, false), "it plays 15500 s, 2734", pastDecoded},
        {"two hours of 2 kHz WAV", silentWAV(15000000, 2000), "it plays 7500 s, 1323000000", pastDecoded},
        {"an MP3 that says it is twenty times shorter", silentMP3(1500000, true),
         "decoding it takes more than the " + std::to_string(vxp::kMaxSoundEffectDecodingBytes) +
             " bytes an effect may take",
         ""},
    };
    const std::string script = dataDir() + "/switches.script";
    // The music switch at (390, 290) of the 480 x 320 menu, from the top
    // left, then Play.
    ASSERT_TRUE(writeGameScript(script,
                                "200 tap 390 30\n205 tap 390 30\n210 tap 390 30\n215 tap 390 30\n"
                                "220 tap 416 140\n"));
    const std::string prefix = "vexel platform: cannot load the sound \"button.mp3\": ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VXTempDir resources;
        std::filesystem::copy(
            VEXEL_GAME_RESOURCES, resources.path,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        resources.write("button.mp3", c.sound);
        const std::string shot = resources.file("frame-280.png");
        GameProgramRun r = runGameProgram({"--fixed-step", "--frames", "280", "--script", script, "--screenshot",
                                           "280:" + shot, "--data-dir", dataDir()},
                                          {"VEXEL_RESOURCES=" + resources.path}, 120.0, SIGKILL);
        const std::string shown = r.output.substr(0, 4000);
        EXPECT_EQ(r.status, 0) << shown;
        ASSERT_EQ(r.count("cannot load the sound"), 1u) << shown;
        const size_t at = r.output.find(prefix);
        ASSERT_NE(at, std::string::npos) << shown;
        const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
        EXPECT_TRUE(vxHasPrefix(line, prefix + c.reason)) << line;
        EXPECT_TRUE(vxHasSuffix(line, c.ending)) << line;
        // The game played on to its last frame: the how-to page, its
        // picture centred at (220, 160).
        std::unique_ptr<vxp::Image> frame = vxp::Image::imageWithContentsOfFile(shot);
        std::unique_ptr<vxp::Image> howTo = vxp::Image::imageWithContentsOfFile(resources.file("howto.png"));
        ASSERT_TRUE(frame && howTo) << shown;
        for (int d : {-60, -20, 0, 30, 70}) {
            const uint8_t* seen = frame->pixelAt(uint32_t(220 + d), uint32_t(160 + d / 2));
            const uint8_t* drawn =
                howTo->pixelAt(howTo->width() / 2 + uint32_t(d), howTo->height() / 2 + uint32_t(d / 2));
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(seen[k], drawn[k], 16) << d;
        }
    }
}

}  // namespace
