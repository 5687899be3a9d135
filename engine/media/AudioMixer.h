#pragma once
// The engine's audio system: the sources' voices, the global pause, the clip cache and the
// output they play on. It tracks what is playing in its own clock (unscaled time less the
// paused stretches), so "is playing" reads the same headless and on a device.
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioOutput.h"

namespace engine {

class Engine;

class AudioMixer : public FrameHooks {
public:
    AudioMixer();
    ~AudioMixer() override;

    // Replaces the output (headless recorder by default).
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }

    // The clip at assets/NAME.wav (or .ogg), loaded once; nullptr when missing (logged once).
    AudioClipPtr clip(const std::string& name);

    int play(int source, const AudioClipPtr& clip, bool loop, float volume);
    void stopVoice(int voice);
    void stopSource(int source);
    bool sourcePlaying(int source) const;
    void setSourceVolume(int source, float volume);

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    double clock() const { return clock_; }

    int newSourceId() { return nextSource_++; }
    void afterUpdate() override;

private:
    struct Voice {
        int source;
        AudioClipPtr clip;
        bool loop;
        double start;
    };
    bool finished(const Voice& v) const { return !v.loop && clock_ >= v.start + v.clip->length; }

    std::unique_ptr<AudioOutput> output_;
    std::map<int, Voice> voices_;
    std::unordered_map<std::string, AudioClipPtr> clips_;
    int nextVoice_ = 1;
    int nextSource_ = 1;
    bool paused_ = false;
    double clock_ = 0;
    double lastUnscaled_ = -1;
};

}  // namespace engine
