#pragma once
// Sound on the audio device through SDL_mixer. Every voice the engine's mixer starts plays on
// a mixer channel of its own, so one-shots overlap, and the music and loop sources keep their
// channels while they play; more channels are allocated when all are busy. The global pause is
// Mix_Pause(-1) / Mix_Resume(-1). A WAV clip is decoded when it first plays.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/FrameHooks.h"
#include "engine/core/ModuleEntry.h"
#include "engine/media/AudioOutput.h"

struct SDL_Thread;

namespace engine {

class Engine;

// Takes the device's warnings (a sound that cannot be read or played).
using AudioWarningFn = void (*)(const std::string& text);

// The device itself lives in the audio module (libcupcake_audio.so, engine/platform/audio), so
// SDL_mixer and its codec libraries load with the device, on the thread that opens it; this is
// what the rest of the engine sees of it.
class SdlMixerAudio : public AudioOutput {
public:
    // Opens the default audio device (loading the audio module first); nullptr (and `error`
    // set) when there is none. Its warnings go to the current engine's log.
    static std::unique_ptr<SdlMixerAudio> open(std::string* error = nullptr);

    virtual int channelCount() const = 0;
    // The channel `voice` plays on, or -1.
    virtual int channelOf(int voice) const = 0;
};

// The device output, opened off the start's critical path. Opening an audio device can take
// well over 100 ms (sound servers and drivers probed, a driver's own sleep), so the device is
// opened on a thread of its own while the scene starts and the first frame is drawn.
//
// Until it is open, this output keeps what the mixer asks: the voices started and not stopped,
// their volumes, the global pause. At the first frame after the device opened (its
// beforeUpdate hook, on the main thread) every voice still meant to be heard starts on the
// device at its volume, under the pause if that is on: loops (the music) and one-shots whose
// length has not run out since they were asked for (from their start). From then on every
// call goes straight to the device. When no device can be had, the warning is logged then
// and sounds are not played.
//
// Threads: the opener thread only runs the opener (SDL_InitSubSystem(SDL_INIT_AUDIO) and
// Mix_OpenAudio); every other SDL_mixer call is made on the main thread after it joined the
// opener. The opener is started after SDL's video is up and joined before this output goes
// (so before the platform quits SDL's video), so SDL's subsystem counters are never changed
// from two threads at once. Nothing else starts or quits SDL subsystems while frames run.
class AsyncAudioOutput : public AudioOutput, public FrameHooks {
public:
    // The device, or nullptr with `error` set. Runs on the opener thread.
    using Opener = std::function<std::unique_ptr<AudioOutput>(std::string& error)>;
    // Starts `opener` (SdlMixerAudio::open by default) on a thread; takes part in `engine`'s frames.
    explicit AsyncAudioOutput(Engine& engine, Opener opener = {});
    ~AsyncAudioOutput() override;  // waits for the opener
    AsyncAudioOutput(const AsyncAudioOutput&) = delete;
    AsyncAudioOutput& operator=(const AsyncAudioOutput&) = delete;

    AudioClipPtr load(const SoundBytes& bytes, const std::string& name) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPaused(bool paused) override;

    // Takes the device when the opener is done; true once it has been taken (or found missing).
    bool poll();
    // Waits for the opener, then polls.
    void waitForDevice();
    // The device, once taken; nullptr before, or when there is none.
    AudioOutput* device() const { return device_.get(); }
    void beforeUpdate() override { poll(); }

private:
    struct Clip;
    struct Waiting {
        std::shared_ptr<void> clip;  // the Clip
        bool loop = false;
        float volume = 1;
        std::chrono::steady_clock::time_point asked;
    };
    // The device's own clip for `clip` (loaded there when first asked); nullptr without a device.
    const AudioClip* onDevice(Clip& clip);

    void joinOpener();

    Engine& engine_;
    Opener open_;
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> opened_{false};  // the opener is done: result_ and error_ are set
    std::unique_ptr<AudioOutput> result_;
    std::string error_;
    bool taken_ = false;  // the opener was joined and its result taken
    std::unique_ptr<AudioOutput> device_;
    std::map<int, Waiting> waiting_;  // voice -> what it plays, until the device is taken
    bool paused_ = false;
};

// The output of the window game: the device, opened on a thread (AsyncAudioOutput).
std::unique_ptr<AudioOutput> openAudioOutput(Engine& engine);

// The audio module's entry point: opens the device (its warnings go to `warn`); null with
// `error` set when there is none.
using OpenAudioFn = SdlMixerAudio* (*)(AudioWarningFn warn, std::string* error);

}  // namespace engine

CUPCAKE_MODULE_ENTRY engine::SdlMixerAudio* cupcake_open_audio(engine::AudioWarningFn warn, std::string* error);
