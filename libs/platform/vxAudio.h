// The audio engine over SDL2_mixer: short sound effects by file name and one
// track of background music.
//
// Effects are loaded once, on first use (or preloadEffect), and kept until
// the engine ends; each play takes a free mixing channel (none free: the
// effect is dropped). An effect that can't be loaded says why in one line
// and is remembered as such until the engine ends: playing it again
// neither reads its file nor logs again. An effect is decoded whole, within
// kMaxSoundEffectDecodedBytes and kMaxSoundEffectDecodingBytes: WAV, AIFF,
// 8SVX and VOC files are read and converted to the mixer's format here
// (vxSoundSamples.h says why), everything else by the mixer. The music
// plays looped or once, and can be paused, resumed and stopped;
// isBackgroundMusicPlaying tells whether it is playing now (not paused,
// not stopped).
//
// The resign behaviour: with StopMusicWhileInactive the engine hears the
// application's resign and become-active notifications (vxApplication.h)
// itself and stops the music while the application is inactive, playing it
// again when it becomes active, if it was playing at the resign.
//
// Where no audio device opens the engine logs one line and stays silent:
// every call then does nothing, and the music never counts as playing.
//
// File names are resource names (vxResources.h); an absolute path is used
// as it stands. Sound files are read whole through the file service
// (vxFiles.h) and handed to the mixer from memory: anything in a file's
// place that is not a regular file, or a file past its cap, is refused with
// the sound's one log line. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "vxFiles.h"
#include "vxPlatformLimits.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vxp {

class AudioEngine {
public:
    // The shared engine; the first call opens the audio device.
    static AudioEngine* sharedEngine();
    // Stops everything, frees every sound and closes the device; the next
    // sharedEngine() makes a new engine.
    static void end();

    enum class ResignBehavior { KeepPlaying = 0, StopMusicWhileInactive = 1 };
    void setResignBehavior(ResignBehavior behavior, bool autoHandle);
    ResignBehavior resignBehavior() const { return resignBehavior_; }

    // ---- Effects. playEffect gives the channel's sound id (0 when nothing
    // plays: silent, a file that can't be read, no free channel).
    bool preloadEffect(const std::string& file);
    unsigned playEffect(const std::string& file);
    // The largest sound files read are kMaxSoundEffectFileBytes and
    // kMaxMusicFileBytes (vxPlatformLimits.h).

    // ---- Background music.
    bool preloadBackgroundMusic(const std::string& file);
    // Starts the file from its beginning (loaded first when it isn't the
    // current track).
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    // ---- The application's activity (called by the notifications when
    // handled automatically).
    void applicationWillResignActive();
    void applicationDidBecomeActive();

    // ---- State, for tests and tools.
    bool isSilent() const { return silent_; }
    // The driver SDL opened ("dummy", "pulseaudio", ...), "" when silent.
    const std::string& driverName() const { return driver_; }
    size_t loadedEffectCount() const { return effects_.size(); }
    // The bytes of the mixer's samples a loaded effect holds (0 for one
    // that is not loaded).
    size_t effectBytes(const std::string& file) const;
    // Effects that could not be loaded (and are not tried again).
    size_t failedEffectCount() const { return failedEffects_.size(); }
    // Effects started since the engine was made, and the last one's name.
    unsigned effectsPlayed() const { return effectsPlayed_; }
    const std::string& lastEffect() const { return lastEffect_; }
    const std::string& currentMusic() const { return musicFile_; }
    // How many times the music was started from its beginning.
    unsigned musicStarts() const { return musicStarts_; }

private:
    AudioEngine();
    ~AudioEngine();
    std::string pathFor(const std::string& file) const;
    Mix_Chunk* effect(const std::string& file);

    bool silent_ = true;
    std::string driver_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> failedEffects_;
    Mix_Music* music_ = nullptr;
    // The bytes the music plays from: they live as long as music_.
    FileBytes musicBytes_;
    std::string musicFile_;
    bool musicLoops_ = true;
    bool musicPaused_ = false;
    bool stoppedByResign_ = false;
    ResignBehavior resignBehavior_ = ResignBehavior::KeepPlaying;
    bool observing_ = false;
    unsigned effectsPlayed_ = 0;
    std::string lastEffect_;
    unsigned musicStarts_ = 0;
};

}  // namespace vxp
