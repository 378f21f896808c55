#include "vxAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "vxApplication.h"
#include "vxFiles.h"
#include "vxNotificationCenter.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxResources.h"

namespace vxp {

namespace {

AudioEngine* g_engine = nullptr;
constexpr int kChannels = 16;

int mixVolume(float v) {
    if (!(v > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::min(1.0f, v) * MIX_MAX_VOLUME));
}

// Sound ids are channel + 1, so that 0 means none.
unsigned soundIdOf(int channel) { return channel < 0 ? 0u : static_cast<unsigned>(channel) + 1u; }

// A sound file's bytes, read whole through the file service (anything but a
// regular file is refused at once rather than waited on, and nothing past
// the cap is read), or the reason there are none.
bool readSound(const std::string& path, size_t cap, FileBytes* bytes, std::string* why) {
    if (path.empty()) {
        *why = "no such resource";
        return false;
    }
    const FileReadStatus status = readWholeFile(path, cap, bytes);
    if (status == FileReadStatus::Read) return true;
    *why = fileReadFailure(status, path);
    return false;
}

// A stream the mixer reads the bytes through (it closes it); null with the
// reason in SDL's error for no bytes at all.
SDL_RWops* streamOver(const FileBytes& bytes) {
    return SDL_RWFromConstMem(bytes.data.get(), static_cast<int>(bytes.size));
}

}  // namespace

AudioEngine* AudioEngine::sharedEngine() {
    if (!g_engine) g_engine = new AudioEngine();
    return g_engine;
}

void AudioEngine::end() {
    delete g_engine;
    g_engine = nullptr;
}

AudioEngine::AudioEngine() {
    std::string why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        silent_ = false;
        Mix_Init(MIX_INIT_MP3);
        Mix_AllocateChannels(kChannels);
        const char* d = SDL_GetCurrentAudioDriver();
        driver_ = d ? d : "";
    }
    if (silent_) logf("vexel platform: no audio device (%s); the game plays silently", why.c_str());
}

AudioEngine::~AudioEngine() {
    if (observing_) NotificationCenter::defaultCenter().removeObserver(this);
    if (silent_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    effects_.clear();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioEngine::setResignBehavior(ResignBehavior behavior, bool autoHandle) {
    resignBehavior_ = behavior;
    NotificationCenter& nc = NotificationCenter::defaultCenter();
    if (observing_) nc.removeObserver(this);
    observing_ = autoHandle && behavior != ResignBehavior::KeepPlaying;
    if (!observing_) return;
    nc.addObserver(this, kApplicationWillResignActiveNotification, nullptr,
                   [this](const Notification&) { applicationWillResignActive(); });
    nc.addObserver(this, kApplicationDidBecomeActiveNotification, nullptr,
                   [this](const Notification&) { applicationDidBecomeActive(); });
}

std::string AudioEngine::pathFor(const std::string& file) const {
    if (!file.empty() && file[0] == '/') return file;
    return pathForResource(file, "");
}

Mix_Chunk* AudioEngine::effect(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end()) return it->second;
    // The mixer decodes an effect whole: its file's bytes may go once the
    // chunk is made.
    FileBytes bytes;
    std::string why;
    Mix_Chunk* chunk = nullptr;
    if (readSound(pathFor(file), kMaxSoundEffectFileBytes, &bytes, &why)) {
        SDL_RWops* stream = streamOver(bytes);
        chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (!chunk) why = Mix_GetError();
    }
    if (!chunk) {
        logf("vexel platform: cannot load the sound \"%s\": %s", file.c_str(), why.c_str());
        return nullptr;
    }
    Mix_VolumeChunk(chunk, mixVolume(effectsVolume_));
    effects_[file] = chunk;
    return chunk;
}

bool AudioEngine::preloadEffect(const std::string& file) { return !silent_ && effect(file) != nullptr; }

unsigned AudioEngine::playEffect(const std::string& file) {
    if (silent_) return 0;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return 0;
    ++effectsPlayed_;
    lastEffect_ = file;
    return soundIdOf(channel);
}

void AudioEngine::stopEffect(unsigned soundId) {
    if (silent_ || soundId == 0 || soundId > kChannels) return;
    Mix_HaltChannel(static_cast<int>(soundId) - 1);
}

void AudioEngine::unloadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it == effects_.end()) return;
    // A channel still playing the chunk must let go of it first.
    for (int c = 0; c < kChannels; ++c)
        if (Mix_GetChunk(c) == it->second && Mix_Playing(c)) Mix_HaltChannel(c);
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::min(1.0f, std::max(0.0f, std::isfinite(volume) ? volume : 0.0f));
    for (auto& [name, chunk] : effects_) Mix_VolumeChunk(chunk, mixVolume(effectsVolume_));
}

bool AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (silent_) return false;
    if (music_ && musicFile_ == file) return true;
    FileBytes bytes;
    std::string why;
    Mix_Music* m = nullptr;
    if (readSound(pathFor(file), kMaxMusicFileBytes, &bytes, &why)) {
        SDL_RWops* stream = streamOver(bytes);
        m = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
        if (!m) why = Mix_GetError();
    }
    if (!m) {
        logf("vexel platform: cannot load the music \"%s\": %s", file.c_str(), why.c_str());
        return false;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = m;
    // The mixer streams the music from its bytes for as long as it is
    // loaded; the old track's bytes go only now that it is freed.
    musicBytes_ = std::move(bytes);
    musicFile_ = file;
    musicPaused_ = false;
    return true;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (silent_ || !preloadBackgroundMusic(file)) return;
    Mix_HaltMusic();
    musicLoops_ = loop;
    musicPaused_ = false;
    stoppedByResign_ = false;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        logf("vexel platform: cannot play the music \"%s\": %s", file.c_str(), Mix_GetError());
        return;
    }
    ++musicStarts_;
}

void AudioEngine::stopBackgroundMusic() {
    if (silent_) return;
    Mix_HaltMusic();
    musicPaused_ = false;
    stoppedByResign_ = false;
}

void AudioEngine::pauseBackgroundMusic() {
    if (silent_ || !Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void AudioEngine::resumeBackgroundMusic() {
    // Only paused music resumes; stopped music stays stopped.
    if (silent_ || !music_ || !Mix_PausedMusic()) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
    stoppedByResign_ = false;
}

void AudioEngine::rewindBackgroundMusic() {
    if (silent_ || !music_) return;
    if (Mix_PlayingMusic() || Mix_PausedMusic()) Mix_RewindMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return !silent_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::min(1.0f, std::max(0.0f, std::isfinite(volume) ? volume : 0.0f));
    if (!silent_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void AudioEngine::applicationWillResignActive() {
    if (silent_ || resignBehavior_ != ResignBehavior::StopMusicWhileInactive) return;
    if (!isBackgroundMusicPlaying()) return;
    Mix_PauseMusic();
    stoppedByResign_ = true;
}

void AudioEngine::applicationDidBecomeActive() {
    if (silent_ || !stoppedByResign_) return;
    stoppedByResign_ = false;
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

}  // namespace vxp
