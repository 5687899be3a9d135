// The audio module (libcupcake_audio.so): the SdlMixerAudio device, SDL_mixer and the
// codec libraries it brings. Loaded by SdlMixerAudio::open, on the thread that opens the device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/LoadableModule.h"
#include "engine/media/WavLength.h"
#include "engine/platform/SdlMixerAudio.h"

namespace engine {

namespace {

// Every voice plays on a mixer channel of its own.
class SdlMixerDevice final : public SdlMixerAudio {
public:
    // The device, or nullptr with `error` set.
    static SdlMixerDevice* open(std::string* error);
    SdlMixerDevice(int frequency, int channels, std::uint16_t format);
    ~SdlMixerDevice() override;
    SdlMixerDevice(const SdlMixerDevice&) = delete;
    SdlMixerDevice& operator=(const SdlMixerDevice&) = delete;

    AudioClipPtr load(const SoundBytes& bytes, const std::string& name) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPaused(bool paused) override;

    int channelCount() const override { return channels_; }
    int channelOf(int voice) const override {
        auto it = voiceChannel_.find(voice);
        return it != voiceChannel_.end() && owns(voice, it->second) ? it->second : -1;
    }

private:
    struct Samples;
    // The clip's samples decoded (on first use); nullptr when they cannot be (logged once).
    static Mix_Chunk* decode(Samples& samples, const std::string& name);
    // The channel still belongs to `voice` (a finished one-shot's channel may have gone to a
    // later voice, which stopping the old one must not cut off).
    bool owns(int voice, int channel) const {
        return channel >= 0 && channel < static_cast<int>(channelVoice_.size()) && channelVoice_[channel] == voice;
    }

    int frequency_;
    int outputChannels_;
    int bytesPerSample_;
    int channels_;
    bool paused_ = false;
    std::map<int, int> voiceChannel_;  // voice -> mixer channel
    std::vector<int> channelVoice_;    // mixer channel -> voice last started on it (0: none)
};

constexpr int kInitialChannels = 16;
// The game's sounds are 22.05 kHz: at that rate loading them needs no resampling, which at
// 44.1 kHz cost about 50 ms for each 16-second music at start-up. The system's sound server
// takes the stream to the card's own rate.
constexpr int kDeviceRate = 22050;
// Where warnings go: the engine's log, handed over by the factory.
AudioWarningFn warningSink = nullptr;
void logWarning(const std::string& text) {
    if (warningSink) warningSink(text);
}
int toMixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
}  // namespace

SdlMixerDevice* SdlMixerDevice::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
        if (error) *error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return new SdlMixerDevice(frequency, channels, format);
}

SdlMixerDevice::SdlMixerDevice(int frequency, int channels, std::uint16_t format)
    : frequency_(frequency),
      outputChannels_(channels),
      bytesPerSample_(SDL_AUDIO_BITSIZE(format) / 8),
      channels_(Mix_AllocateChannels(kInitialChannels)),
      channelVoice_(static_cast<std::size_t>(channels_), 0) {}

SdlMixerDevice::~SdlMixerDevice() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A clip's samples, decoded when it first plays: a game has many more sounds than its first
// screen plays, and decoding them all cost about 20 ms of every start.
struct SdlMixerDevice::Samples {
    SoundBytes bytes;  // the file, kept until decoded
    Mix_Chunk* chunk = nullptr;
    bool failed = false;  // logged once
    ~Samples() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

Mix_Chunk* SdlMixerDevice::decode(Samples& samples, const std::string& name) {
    if (!samples.chunk && !samples.failed) {
        SDL_RWops* rw = samples.bytes
                            ? SDL_RWFromConstMem(samples.bytes->data(), static_cast<int>(samples.bytes->size()))
                            : nullptr;
        // Closed here: SDL_mixer 2.6 leaves the source open when it knows no decoder for it.
        samples.chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        samples.bytes.reset();
        if (!samples.chunk) {
            samples.failed = true;
            logWarning("Sound '" + name + "' could not be read: " + Mix_GetError());
        }
    }
    return samples.chunk;
}

AudioClipPtr SdlMixerDevice::load(const SoundBytes& bytes, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    auto samples = std::make_shared<Samples>();
    samples->bytes = bytes;
    clip->length = bytes ? wavLength(*bytes) : 0;
    if (clip->length <= 0) {
        // Not a WAV whose header tells its length: decode now and count the samples (chunks
        // are decoded to the device format, so the length follows from their byte count).
        Mix_Chunk* chunk = decode(*samples, name);
        if (!chunk) return nullptr;
        const double bytesPerSecond = static_cast<double>(frequency_) * outputChannels_ * bytesPerSample_;
        clip->length = bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0;
    }
    clip->data = std::move(samples);
    return clip;
}

void SdlMixerDevice::play(int voice, const AudioClip& clip, bool loop, float volume) {
    auto* samples = static_cast<Samples*>(clip.data.get());
    Mix_Chunk* chunk = samples ? decode(*samples, clip.name) : nullptr;
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: make room rather than drop the sound.
        channels_ = Mix_AllocateChannels(channels_ * 2);
        channelVoice_.resize(static_cast<std::size_t>(channels_), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) {
        logWarning("Sound '" + clip.name + "' could not be played: " + Mix_GetError());
        return;
    }
    if (channel >= static_cast<int>(channelVoice_.size()))
        channelVoice_.resize(static_cast<std::size_t>(channel) + 1, 0);
    if (int previous = channelVoice_[channel]; previous) voiceChannel_.erase(previous);
    channelVoice_[channel] = voice;
    voiceChannel_[voice] = channel;
    Mix_Volume(channel, toMixVolume(volume));
    // A sound started during the global pause waits with the others.
    if (paused_) Mix_Pause(channel);
}

void SdlMixerDevice::stop(int voice) {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return;
    if (owns(voice, it->second)) {
        Mix_HaltChannel(it->second);
        channelVoice_[it->second] = 0;
    }
    voiceChannel_.erase(it);
}

void SdlMixerDevice::setVolume(int voice, float volume) {
    if (int channel = channelOf(voice); channel >= 0) Mix_Volume(channel, toMixVolume(volume));
}

void SdlMixerDevice::setPaused(bool paused) {
    paused_ = paused;
    // SDL_mixer stamps a paused channel with SDL_GetTicks() and reads a stamp of 0 as "not
    // paused": a pause within the first millisecond after SDL started would be lost.
    while (paused && SDL_GetTicks() == 0) SDL_Delay(1);
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

}  // namespace engine

CUPCAKE_MODULE_INTERFACE_VERSION()

CUPCAKE_MODULE_ENTRY engine::SdlMixerAudio* cupcake_open_audio(engine::AudioWarningFn warn, std::string* error) {
    engine::warningSink = warn;
    return engine::SdlMixerDevice::open(error);
}
