#pragma once
// Audio output with no device: records what played and when, for tests and headless runs.
#include <string>
#include <vector>

#include "engine/media/AudioOutput.h"

namespace engine {

struct AudioEvent {
    enum class Kind { Play, Stop, Volume, Pause, Resume };
    Kind kind;
    int voice = 0;
    std::string clip;  // clip name for Play
    bool loop = false;
    float volume = 1;
    double time = 0;  // game time
    double unscaledTime = 0;
};

class HeadlessAudio : public AudioOutput {
public:
    AudioClipPtr load(const SoundBytes& bytes, const std::string& name) override;
    // Only the length is kept, which a WAV's header tells: the samples are never read.
    std::size_t bytesToLoad() const override { return kHeaderBytes; }
    static constexpr std::size_t kHeaderBytes = 4096;  // the format and metadata chunks before the samples
    void play(int voice, const AudioClip& clip, bool loop, float volume) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPaused(bool paused) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    // Names of the clips started, in order.
    std::vector<std::string> played() const;
    std::size_t playCount(const std::string& clip) const;
    void clear() { events_.clear(); }

private:
    void record(AudioEvent e);
    std::vector<AudioEvent> events_;
};

}  // namespace engine
