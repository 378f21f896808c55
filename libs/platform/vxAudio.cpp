#include "vxAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

// ---- What decoding an effect may take.
//
// The mixer decodes an effect whole, allocating through SDL. SDL's
// allocator is wrapped once (the wrappers hand every call on to the
// functions they replace, so memory allocated before is freed as before);
// while an effect decodes, what the decoding thread holds of it is counted
// (by the allocator's own block sizes), and an allocation that would pass
// the budget fails, which the mixer takes as out of memory: decoding stops
// there and the effect is refused.
struct DecodeBudget {
    int64_t held = 0;
    int64_t most = 0;
    bool passed = false;
    bool takes(int64_t more) {
        if (held + more <= most) return true;
        passed = true;
        return false;
    }
};
thread_local DecodeBudget* t_budget = nullptr;
SDL_malloc_func g_malloc = nullptr;
SDL_calloc_func g_calloc = nullptr;
SDL_realloc_func g_realloc = nullptr;
SDL_free_func g_free = nullptr;

int64_t blockSize(void* p) { return p ? static_cast<int64_t>(malloc_usable_size(p)) : 0; }

void* budgetMalloc(size_t n) {
    DecodeBudget* b = t_budget;
    if (b && !b->takes(static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)))) return nullptr;
    void* p = g_malloc(n);
    if (b) b->held += blockSize(p);
    return p;
}

void* budgetCalloc(size_t count, size_t size) {
    DecodeBudget* b = t_budget;
    if (b && size != 0 && (count > size_t(b->most) / size || !b->takes(static_cast<int64_t>(count * size)))) {
        b->passed = true;
        return nullptr;
    }
    void* p = g_calloc(count, size);
    if (b) b->held += blockSize(p);
    return p;
}

void* budgetRealloc(void* p, size_t n) {
    DecodeBudget* b = t_budget;
    const int64_t before = b ? blockSize(p) : 0;
    if (b && !b->takes(static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)) - before)) return nullptr;
    void* q = g_realloc(p, n);
    if (b && q) b->held += blockSize(q) - before;
    return q;
}

void budgetFree(void* p) {
    if (DecodeBudget* b = t_budget) b->held -= blockSize(p);
    g_free(p);
}

void wrapSDLAllocator() {
    static const bool wrapped = [] {
        SDL_GetMemoryFunctions(&g_malloc, &g_calloc, &g_realloc, &g_free);
        return SDL_SetMemoryFunctions(budgetMalloc, budgetCalloc, budgetRealloc, budgetFree) == 0;
    }();
    (void)wrapped;
}

// Bytes of the mixer's samples a second (its rate times a frame's bytes).
double mixerBytesPerSecond() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0.0;
    return double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
}

// How long the sound in `bytes` says it plays, in seconds, as its stream's
// header or its decoder's scan tells without decoding; below 0 when it
// can't say.
double statedSeconds(const FileBytes& bytes) {
    SDL_RWops* stream = streamOver(bytes);
    Mix_Music* music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!music) return -1.0;
    const double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    return seconds;
}

// The effect in `bytes` decoded, or null with the reason.
Mix_Chunk* decodeEffect(const FileBytes& bytes, std::string* why) {
    const double seconds = statedSeconds(bytes);
    const double decoded = seconds * mixerBytesPerSecond();
    if (decoded > double(kMaxSoundEffectDecodedBytes)) {
        char text[200];
        std::snprintf(text, sizeof text, "it plays %.0f s, %.0f bytes decoded, past the %zu an effect may decode to",
                      seconds, decoded, kMaxSoundEffectDecodedBytes);
        *why = text;
        return nullptr;
    }
    SDL_RWops* stream = streamOver(bytes);
    if (!stream) {
        *why = SDL_GetError();
        return nullptr;
    }
    wrapSDLAllocator();
    DecodeBudget budget;
    budget.most = static_cast<int64_t>(kMaxSoundEffectDecodingBytes);
    t_budget = &budget;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    t_budget = nullptr;
    if (chunk) return chunk;
    if (budget.passed)
        *why = "decoding it takes more than the " + std::to_string(kMaxSoundEffectDecodingBytes) +
               " bytes an effect may take";
    else
        *why = Mix_GetError();
    return nullptr;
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
    if (failedEffects_.count(file)) return nullptr;
    // The mixer decodes an effect whole: its file's bytes may go once the
    // chunk is made.
    FileBytes bytes;
    std::string why;
    Mix_Chunk* chunk = nullptr;
    if (readSound(pathFor(file), kMaxSoundEffectFileBytes, &bytes, &why)) chunk = decodeEffect(bytes, &why);
    if (!chunk) {
        logf("vexel platform: cannot load the sound \"%s\": %s", file.c_str(), why.c_str());
        failedEffects_.insert(file);
        return nullptr;
    }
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
    Mix_VolumeMusic(MIX_MAX_VOLUME);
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

bool AudioEngine::isBackgroundMusicPlaying() const {
    return !silent_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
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
