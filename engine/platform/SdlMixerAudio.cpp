#include "engine/platform/SdlMixerAudio.h"

#include <algorithm>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/HeadlessAudio.h"

namespace engine {

namespace {
constexpr int kInitialChannels = 16;
// The game's sounds are 22.05 kHz: at that rate loading them needs no resampling, which at
// 44.1 kHz cost about 50 ms for each 16-second music at start-up. The system's sound server
// takes the stream to the card's own rate.
constexpr int kDeviceRate = 22050;
void logWarning(const std::string& text) {
    if (auto* engine = Engine::currentOrNull()) engine->log().warning(text);
}
int toMixVolume(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string* error) {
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
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio(frequency, channels, format));
}

SdlMixerAudio::SdlMixerAudio(int frequency, int channels, std::uint16_t format)
    : frequency_(frequency),
      outputChannels_(channels),
      bytesPerSample_(SDL_AUDIO_BITSIZE(format) / 8),
      channels_(Mix_AllocateChannels(kInitialChannels)),
      channelVoice_(static_cast<std::size_t>(channels_), 0) {}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A clip's samples, decoded when it first plays: a game has many more sounds than its first
// screen plays, and decoding them all cost about 20 ms of every start.
struct SdlMixerAudio::Samples {
    std::filesystem::path file;
    Mix_Chunk* chunk = nullptr;
    bool failed = false;  // logged once
    ~Samples() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

Mix_Chunk* SdlMixerAudio::decode(Samples& samples, const std::string& name) {
    if (!samples.chunk && !samples.failed) {
        samples.chunk = Mix_LoadWAV(samples.file.string().c_str());
        if (!samples.chunk) {
            samples.failed = true;
            logWarning("Sound '" + name + "' could not be read: " + Mix_GetError());
        }
    }
    return samples.chunk;
}

AudioClipPtr SdlMixerAudio::load(const std::filesystem::path& file, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    auto samples = std::make_shared<Samples>();
    samples->file = file;
    clip->length = wavLength(file);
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

bool SdlMixerAudio::owns(int voice, int channel) const {
    return channel >= 0 && channel < static_cast<int>(channelVoice_.size()) && channelVoice_[channel] == voice;
}

int SdlMixerAudio::channelOf(int voice) const {
    auto it = voiceChannel_.find(voice);
    return it != voiceChannel_.end() && owns(voice, it->second) ? it->second : -1;
}

void SdlMixerAudio::play(int voice, const AudioClip& clip, bool loop, float volume) {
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
    if (channel >= static_cast<int>(channelVoice_.size())) channelVoice_.resize(static_cast<std::size_t>(channel) + 1, 0);
    if (int previous = channelVoice_[channel]; previous) voiceChannel_.erase(previous);
    channelVoice_[channel] = voice;
    voiceChannel_[voice] = channel;
    Mix_Volume(channel, toMixVolume(volume));
    // A sound started during the global pause waits with the others.
    if (paused_) Mix_Pause(channel);
}

void SdlMixerAudio::stop(int voice) {
    auto it = voiceChannel_.find(voice);
    if (it == voiceChannel_.end()) return;
    if (owns(voice, it->second)) {
        Mix_HaltChannel(it->second);
        channelVoice_[it->second] = 0;
    }
    voiceChannel_.erase(it);
}

void SdlMixerAudio::setVolume(int voice, float volume) {
    if (int channel = channelOf(voice); channel >= 0) Mix_Volume(channel, toMixVolume(volume));
}

void SdlMixerAudio::setPaused(bool paused) {
    paused_ = paused;
    // SDL_mixer stamps a paused channel with SDL_GetTicks() and reads a stamp of 0 as "not
    // paused": a pause within the first millisecond after SDL started would be lost.
    while (paused && SDL_GetTicks() == 0) SDL_Delay(1);
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

// ---- the device opened on a thread ----

// A clip loaded before the device may be open: the file, and the device's own clip once it
// played there.
struct AsyncAudioOutput::Clip {
    std::filesystem::path file;
    std::string name;
    AudioClipPtr onDevice;
    bool loaded = false;  // onDevice was asked for (it stays null when the device cannot read it)
};

AsyncAudioOutput::AsyncAudioOutput(Engine& engine, Opener opener) : engine_(engine), open_(std::move(opener)) {
    if (!open_)
        open_ = [](std::string& error) -> std::unique_ptr<AudioOutput> { return SdlMixerAudio::open(&error); };
    // An SDL thread, so that what SDL keeps for the thread (its error text) goes with it.
    opener_ = SDL_CreateThread(
        [](void* self) {
            auto& output = *static_cast<AsyncAudioOutput*>(self);
            output.result_ = output.open_(output.error_);
            output.opened_.store(true, std::memory_order_release);
            return 0;
        },
        "audio opener", this);
    if (!opener_) {
        // No thread to be had: open it here.
        result_ = open_(error_);
        opened_.store(true, std::memory_order_release);
    }
    engine_.addHooks(*this);
}

void AsyncAudioOutput::joinOpener() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

AsyncAudioOutput::~AsyncAudioOutput() {
    engine_.removeHooks(*this);
    joinOpener();
    // The device's own clips go before the device does.
    waiting_.clear();
    result_.reset();
}

bool AsyncAudioOutput::poll() {
    if (taken_) return true;
    if (!opened_.load(std::memory_order_acquire)) return false;
    joinOpener();
    taken_ = true;
    if (!result_) {
        engine_.log().warning("No audio device (" + error_ + "): sounds are not played.");
        waiting_.clear();
        return true;
    }
    device_ = std::move(result_);
    if (paused_) device_->setPaused(true);
    const auto now = std::chrono::steady_clock::now();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [voice, w] : waiting) {
        const AudioClip* own = onDevice(*static_cast<Clip*>(w.clip.get()));
        if (!own) continue;
        // A one-shot whose time has passed while the device opened is over; the rest start now.
        if (!w.loop && std::chrono::duration<double>(now - w.asked).count() >= own->length) continue;
        device_->play(voice, *own, w.loop, w.volume);
    }
    return true;
}

void AsyncAudioOutput::waitForDevice() {
    joinOpener();
    poll();
}

const AudioClip* AsyncAudioOutput::onDevice(Clip& clip) {
    if (!device_) return nullptr;
    if (!clip.loaded) {
        clip.loaded = true;
        clip.onDevice = device_->load(clip.file, clip.name);
    }
    return clip.onDevice.get();
}

AudioClipPtr AsyncAudioOutput::load(const std::filesystem::path& file, const std::string& name) {
    auto own = std::make_shared<Clip>();
    own->file = file;
    own->name = name;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = wavLength(file);
    if (clip->length <= 0) {
        // Not a WAV whose header tells its length: only the device can tell it (rare; the
        // game's sounds are WAVs), so this waits for it.
        waitForDevice();
        if (device_) {
            own->loaded = true;
            own->onDevice = device_->load(file, name);
            if (!own->onDevice) return nullptr;
            clip->length = own->onDevice->length;
        } else {
            clip->length = 1.0;  // not played anyway: a short sound, as the recorder takes it
        }
    }
    clip->data = std::move(own);
    return clip;
}

void AsyncAudioOutput::play(int voice, const AudioClip& clip, bool loop, float volume) {
    if (!poll()) {
        if (clip.data) waiting_[voice] = Waiting{clip.data, loop, volume, std::chrono::steady_clock::now()};
        return;
    }
    if (!clip.data) return;
    if (const AudioClip* own = onDevice(*static_cast<Clip*>(clip.data.get()))) device_->play(voice, *own, loop, volume);
}

void AsyncAudioOutput::stop(int voice) {
    if (!poll()) {
        waiting_.erase(voice);
        return;
    }
    if (device_) device_->stop(voice);
}

void AsyncAudioOutput::setVolume(int voice, float volume) {
    if (!poll()) {
        if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.volume = volume;
        return;
    }
    if (device_) device_->setVolume(voice, volume);
}

void AsyncAudioOutput::setPaused(bool paused) {
    paused_ = paused;
    if (poll() && device_) device_->setPaused(paused);
}

std::unique_ptr<AudioOutput> openAudioOutput(Engine& engine) { return std::make_unique<AsyncAudioOutput>(engine); }

}  // namespace engine
