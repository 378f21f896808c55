#include "vxAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vxApplication.h"
#include "vxFiles.h"
#include "vxNotificationCenter.h"
#include "vxPlatformBase.h"
#include "vxPlatformLimits.h"
#include "vxResources.h"
#include "vxSoundSamples.h"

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
// The mixer decodes a stream effect whole, allocating through SDL. SDL's
// allocator is wrapped once (the wrappers hand every call on to the
// functions they replace, so memory allocated before is freed as before);
// while a library decodes an effect, what the decoding thread holds of it is
// counted (by the allocator's own block sizes), and an allocation that would
// pass the budget, or that is larger than one block may be, fails, which the
// library takes as out of memory: decoding stops there and the effect is
// refused.
struct DecodeBudget {
    int64_t held = 0;
    int64_t most = 0;
    int64_t largestBlock = 0;
    bool passed = false;       // the total would have passed `most`
    bool blockPassed = false;  // one block would have passed `largestBlock`
    bool takes(int64_t more, size_t block) {
        if (block > size_t(largestBlock)) {
            blockPassed = true;
            return false;
        }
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
int64_t sizeAsInt(size_t n) { return static_cast<int64_t>(std::min<size_t>(n, INT64_MAX)); }

void* budgetMalloc(size_t n) {
    DecodeBudget* b = t_budget;
    if (b && !b->takes(sizeAsInt(n), n)) return nullptr;
    void* p = g_malloc(n);
    if (b) b->held += blockSize(p);
    return p;
}

void* budgetCalloc(size_t count, size_t size) {
    DecodeBudget* b = t_budget;
    if (b && size != 0) {
        if (count > size_t(b->most) / size) {
            b->passed = true;
            return nullptr;
        }
        if (!b->takes(static_cast<int64_t>(count * size), count * size)) return nullptr;
    }
    void* p = g_calloc(count, size);
    if (b) b->held += blockSize(p);
    return p;
}

void* budgetRealloc(void* p, size_t n) {
    DecodeBudget* b = t_budget;
    const int64_t before = b ? blockSize(p) : 0;
    if (b && !b->takes(sizeAsInt(n) - before, n)) return nullptr;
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

// The budget counts what SDL and the mixer allocate on this thread while it
// lives.
class BudgetScope {
public:
    BudgetScope(size_t most, size_t largestBlock) {
        wrapSDLAllocator();
        budget_.most = static_cast<int64_t>(most);
        budget_.largestBlock = static_cast<int64_t>(largestBlock);
        t_budget = &budget_;
    }
    ~BudgetScope() { t_budget = nullptr; }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
    const DecodeBudget& budget() const { return budget_; }

private:
    DecodeBudget budget_;
};

std::string pastTheBudget() {
    return "decoding it takes more than the " + std::to_string(kMaxSoundEffectDecodingBytes) +
           " bytes an effect may take";
}

struct MixerSpec {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    int frameBytes() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
};

MixerSpec mixerSpec() {
    MixerSpec m;
    if (!Mix_QuerySpec(&m.rate, &m.format, &m.channels)) return MixerSpec{};
    return m;
}

std::string pastTheDecodedCap(double seconds, double decoded) {
    char text[200];
    std::snprintf(text, sizeof text, "it plays %.0f s, %.0f bytes decoded, past the %zu an effect may decode to",
                  seconds, decoded, kMaxSoundEffectDecodedBytes);
    return text;
}

// ---- Effects in the mixer's own stream decoders (MP3, Ogg and the rest):
// they decode straight into the mixer's format, gathering the samples in
// small pieces and then copying them into one block of the whole effect.
// The stream's own header or scan says how long it plays, and one that says
// longer than an effect may be is refused unread. A stream may understate
// its length: the block of the whole effect may not pass the decoded cap,
// and all the decoding holds may not pass the decoding budget.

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

Mix_Chunk* decodeStreamEffect(const FileBytes& bytes, std::string* why) {
    const double seconds = statedSeconds(bytes);
    const MixerSpec mixer = mixerSpec();
    const double decoded = seconds * mixer.rate * mixer.frameBytes();
    if (decoded > double(kMaxSoundEffectDecodedBytes)) {
        *why = pastTheDecodedCap(seconds, decoded);
        return nullptr;
    }
    SDL_RWops* stream = streamOver(bytes);
    if (!stream) {
        *why = SDL_GetError();
        return nullptr;
    }
    BudgetScope scope(kMaxSoundEffectDecodingBytes, kMaxSoundEffectDecodedBytes);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);
    if (chunk) return chunk;
    if (scope.budget().passed)
        *why = pastTheBudget();
    else if (scope.budget().blockPassed)
        *why = "it decodes to more than the " + std::to_string(kMaxSoundEffectDecodedBytes) +
               " bytes an effect may decode to";
    else
        *why = Mix_GetError();
    return nullptr;
}

// ---- Effects in WAV, AIFF, 8SVX and VOC files: their samples are read
// here (WAV files by SDL's reader, under the decoding budget) and converted
// to the mixer's format here, each size computed in 64 bits before
// anything of that size is allocated. The mixer's own path would size its
// conversion buffer as the samples' length times the growth of the
// conversion in an int, which a rate of a few hertz wraps.

// Samples in a file's own format, allocated through SDL (so that the
// mixer's chunk can own them).
struct Samples {
    uint8_t* data = nullptr;  // layout.bytes of them
    SoundLayout layout;
    Samples() = default;
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    ~Samples() { SDL_free(data); }
    uint8_t* release() {
        uint8_t* d = data;
        data = nullptr;
        return d;
    }
};

// What turning a file's samples into the mixer's takes.
struct ConversionPlan {
    SDL_AudioCVT cvt{};
    bool needed = false;
    uint64_t inBytes = 0;      // the whole frames converted
    uint64_t bufferBytes = 0;  // the converter's buffer (0 when none is needed)
};

// Plans the conversion of samples of `layout` (those of its bytes that make
// whole frames), or says why they can't be converted within the caps.
bool planConversion(const SoundLayout& layout, ConversionPlan* plan, std::string* why) {
    const MixerSpec mixer = mixerSpec();
    if (mixer.rate <= 0 || mixer.frameBytes() <= 0) {
        *why = "the mixer is not open";
        return false;
    }
    if (layout.channels < 1 || layout.channels > UINT8_MAX) {
        *why = "it has " + std::to_string(layout.channels) + " channels";
        return false;
    }
    if (layout.rate < 1 || layout.rate > INT_MAX) {
        *why = "its rate of " + std::to_string(layout.rate) + " Hz is not one the mixer converts";
        return false;
    }
    const uint64_t frameBytes = uint64_t(SDL_AUDIO_BITSIZE(layout.format) / 8) * uint64_t(layout.channels);
    const uint64_t frames = frameBytes ? layout.bytes / frameBytes : 0;
    // The resampler gives as many whole frames as the rates' ratio makes of
    // the file's.
    const uint64_t mixerFrames = frames * uint64_t(mixer.rate) / uint64_t(layout.rate);
    if (mixerFrames == 0) {
        *why = "it holds no samples";
        return false;
    }
    const double seconds = double(frames) / double(layout.rate);
    const uint64_t decoded = mixerFrames * uint64_t(mixer.frameBytes());
    if (decoded > kMaxSoundEffectDecodedBytes) {
        *why = pastTheDecodedCap(seconds, double(decoded));
        return false;
    }
    const int built = SDL_BuildAudioCVT(&plan->cvt, layout.format, Uint8(layout.channels), int(layout.rate),
                                        mixer.format, Uint8(mixer.channels), mixer.rate);
    if (built < 0) {
        *why = SDL_GetError();
        return false;
    }
    plan->needed = built > 0;
    plan->inBytes = frames * frameBytes;
    plan->bufferBytes = plan->needed ? plan->inBytes * uint64_t(plan->cvt.len_mult) : 0;
    // The samples read and the converter's buffer are held together; both
    // within the budget, every length the converter computes in an int
    // holds (see kMaxSoundEffectDecodingBytes).
    if (plan->inBytes + plan->bufferBytes > kMaxSoundEffectDecodingBytes) {
        *why = "converting it takes " + std::to_string(plan->inBytes + plan->bufferBytes) + " bytes, past the " +
               std::to_string(kMaxSoundEffectDecodingBytes) + " an effect may take";
        return false;
    }
    return true;
}

// A chunk the mixer frees as its own, holding `bytes` of `data` (allocated
// through SDL, taken over).
Mix_Chunk* chunkOver(uint8_t* data, uint32_t bytes, std::string* why) {
    if (bytes == 0) {
        SDL_free(data);
        *why = "it holds no samples";
        return nullptr;
    }
    // A buffer larger than its samples (the converter's, or the file's data
    // chunk as its header sized it) keeps only them.
    if (void* fitted = SDL_realloc(data, bytes)) data = static_cast<uint8_t*>(fitted);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(data, bytes);
    if (!chunk) {
        *why = Mix_GetError();
        SDL_free(data);
        return nullptr;
    }
    chunk->allocated = 1;
    return chunk;
}

Mix_Chunk* convertedEffect(Samples* samples, ConversionPlan* plan, std::string* why) {
    const uint32_t inBytes = static_cast<uint32_t>(plan->inBytes);
    if (!plan->needed) return chunkOver(samples->release(), inBytes, why);
    // The converter works in place, in a buffer of its growth times the
    // samples.
    auto* buffer = static_cast<uint8_t*>(SDL_calloc(1, size_t(plan->bufferBytes)));
    if (!buffer) {
        *why = "out of memory";
        return nullptr;
    }
    std::memcpy(buffer, samples->data, inBytes);
    SDL_free(samples->release());
    plan->cvt.buf = buffer;
    plan->cvt.len = static_cast<int>(inBytes);
    if (SDL_ConvertAudio(&plan->cvt) < 0) {
        *why = SDL_GetError();
        SDL_free(buffer);
        return nullptr;
    }
    return chunkOver(buffer, static_cast<uint32_t>(plan->cvt.len_cvt), why);
}

// A WAV file's samples, as SDL's reader gives them (it checks its own
// sizes, and decodes ADPCM, a-law and mu-law to 16 bits), within the
// decoding budget.
bool readWaveSamples(const FileBytes& bytes, Samples* samples, std::string* why) {
    SDL_RWops* stream = streamOver(bytes);
    if (!stream) {
        *why = SDL_GetError();
        return false;
    }
    SDL_AudioSpec spec{};
    Uint32 length = 0;
    {
        BudgetScope scope(kMaxSoundEffectDecodingBytes, kMaxSoundEffectDecodingBytes);
        if (!SDL_LoadWAV_RW(stream, 1, &spec, &samples->data, &length)) {
            *why = scope.budget().passed ? pastTheBudget() : SDL_GetError();
            return false;
        }
    }
    samples->layout.format = spec.format;
    samples->layout.channels = spec.channels;
    samples->layout.rate = spec.freq;
    // As many as the file holds of what the data chunk's header says.
    samples->layout.bytes = length;
    return true;
}

// An AIFF, 8SVX or VOC file's samples, copied out once their layout was
// judged.
bool copyContainerSamples(const FileBytes& bytes, Samples* samples, std::string* why) {
    samples->data = static_cast<uint8_t*>(SDL_malloc(size_t(samples->layout.bytes)));
    if (!samples->data) {
        *why = "out of memory";
        return false;
    }
    copySoundSamples(bytes.data.get(), bytes.size, kMaxSoundEffectDecodingBytes, samples->layout, samples->data);
    return true;
}

// The effect in `bytes` decoded, or null with the reason.
Mix_Chunk* decodeEffect(const FileBytes& bytes, std::string* why) {
    const SoundContainer kind = soundContainerOf(bytes.data.get(), bytes.size);
    if (kind == SoundContainer::Other) return decodeStreamEffect(bytes, why);
    Samples samples;
    ConversionPlan plan;
    if (kind == SoundContainer::Wave) {
        if (!readWaveSamples(bytes, &samples, why) || !planConversion(samples.layout, &plan, why)) return nullptr;
    } else if (!readSoundLayout(bytes.data.get(), bytes.size, kMaxSoundEffectDecodingBytes, &samples.layout, why) ||
               !planConversion(samples.layout, &plan, why) || !copyContainerSamples(bytes, &samples, why)) {
        return nullptr;
    }
    return convertedEffect(&samples, &plan, why);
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

size_t AudioEngine::effectBytes(const std::string& file) const {
    auto it = effects_.find(file);
    return it == effects_.end() ? 0 : it->second->alen;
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
