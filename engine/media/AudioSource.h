#pragma once
// An audio source component: one main clip (play/stop, loop) plus overlapping one-shots.
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine {

class AudioSource : public Behaviour<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;

    // Starts the main clip from the beginning (stopping the main clip if it was playing).
    void play();
    // Stops the main clip and every one-shot of this source.
    void stop();
    // Plays `clip` once, over whatever this source is already playing.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
    // True while the main clip or a one-shot is playing.
    bool isPlaying() const;

    bool mute() const { return mute_; }
    void setMute(bool mute);
    float volume() const { return volume_; }
    void setVolume(float volume);

    void awake() override;
    void onDestroy() override;

private:
    int sourceId();
    float effectiveVolume() const { return mute_ ? 0.0f : volume_; }

    int sourceId_ = 0;
    int mainVoice_ = 0;
    bool mute_ = false;
    float volume_ = 1;
};

}  // namespace engine
