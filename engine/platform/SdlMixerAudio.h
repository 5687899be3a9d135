#pragma once
// Sound on the audio device through SDL_mixer. Every voice the engine's mixer starts plays on
// a mixer channel of its own, so one-shots overlap, and the music and loop sources keep their
// channels while they play; more channels are allocated when all are busy. The global pause is
// Mix_Pause(-1) / Mix_Resume(-1). A WAV clip is decoded when it first plays.
#include <map>
#include <memory>
#include <vector>

#include "engine/media/AudioOutput.h"

struct Mix_Chunk;

namespace engine {

class Log;

class SdlMixerAudio : public AudioOutput {
public:
    // Opens the default audio device; nullptr (and `error` set) when there is none.
    static std::unique_ptr<SdlMixerAudio> open(std::string* error = nullptr);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    AudioClipPtr load(const std::filesystem::path& file, const std::string& name) override;
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPaused(bool paused) override;

    int channelCount() const { return channels_; }
    // The channel `voice` plays on, or -1.
    int channelOf(int voice) const;

private:
    struct Samples;
    SdlMixerAudio(int frequency, int channels, std::uint16_t format);
    // The clip's samples decoded (on first use); nullptr when they cannot be (logged once).
    static ::Mix_Chunk* decode(Samples& samples, const std::string& name);
    // The channel still belongs to `voice` (a finished one-shot's channel may have gone to a
    // later voice, which stopping the old one must not cut off).
    bool owns(int voice, int channel) const;

    int frequency_;
    int outputChannels_;
    int bytesPerSample_;
    int channels_;
    bool paused_ = false;
    std::map<int, int> voiceChannel_;  // voice -> mixer channel
    std::vector<int> channelVoice_;    // mixer channel -> voice last started on it (0: none)
};

// The device output when there is an audio device, else (after a warning in `log`) the
// headless recorder.
std::unique_ptr<AudioOutput> openAudioOutput(Log& log);

}  // namespace engine
