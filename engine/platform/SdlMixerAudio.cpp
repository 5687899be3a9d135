#include "engine/platform/SdlMixerAudio.h"

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/LoadableModule.h"
#include "engine/media/WavLength.h"

namespace engine {

namespace {
void warnInLog(const std::string& text) {
    if (auto* engine = Engine::currentOrNull()) engine->log().warning(text);
}
}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string* error) {
    std::string why;
    auto open = LoadableModule::function<OpenAudioFn>("cupcake_audio", "cupcake_open_audio", &why);
    if (!open) {
        if (error) *error = "sound output is not available (" + why + ")";
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudio>(open(&warnInLog, error));
}

// ---- the device opened on a thread ----

// A clip loaded before the device may be open: the sound file, and the device's own clip once
// it played there.
struct AsyncAudioOutput::Clip {
    SoundBytes bytes;
    std::string name;
    AudioClipPtr onDevice;
    bool loaded = false;  // onDevice was asked for (it stays null when the device cannot read it)
};

AsyncAudioOutput::AsyncAudioOutput(Engine& engine, Opener opener) : engine_(engine), open_(std::move(opener)) {
    if (!open_) open_ = [](std::string& error) -> std::unique_ptr<AudioOutput> { return SdlMixerAudio::open(&error); };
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
        clip.onDevice = device_->load(clip.bytes, clip.name);
    }
    return clip.onDevice.get();
}

AudioClipPtr AsyncAudioOutput::load(const SoundBytes& bytes, const std::string& name) {
    auto own = std::make_shared<Clip>();
    own->bytes = bytes;
    own->name = name;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = bytes ? wavLength(*bytes) : 0;
    if (clip->length <= 0) {
        // Not a WAV whose header tells its length: only the device can tell it (rare; the
        // game's sounds are WAVs), so this waits for it.
        waitForDevice();
        if (device_) {
            own->loaded = true;
            own->onDevice = device_->load(bytes, name);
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
