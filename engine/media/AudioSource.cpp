/*
 * Turns the component's play, stop and volume calls into mixer calls under one source id,
 * requested on first need. The main clip's voice id is remembered so that it can be restarted
 * alone, while one-shots are reachable only through the source id.
 */
#include "engine/media/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"

namespace engine {

namespace {
AudioMixer& mixer() { return Engine::current().get<AudioMixer>(); }
}  // namespace

// A copy plays nothing yet and gets a source of its own.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute_(other.mute_),
      volume_(other.volume_) {}

int AudioSource::sourceId() {
    if (!sourceId_) sourceId_ = mixer().newSourceId();
    return sourceId_;
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::play() {
    if (mainVoice_) mixer().stopVoice(mainVoice_);
    // With no clip set the mixer returns 0, so the old main voice is stopped and none takes its
    // place.
    mainVoice_ = mixer().play(sourceId(), clip, loop, effectiveVolume());
}

void AudioSource::stop() {
    mixer().stopSource(sourceId());
    mainVoice_ = 0;
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    mixer().play(sourceId(), oneShot, false, effectiveVolume() * volumeScale);
}

bool AudioSource::isPlaying() const { return sourceId_ && mixer().sourcePlaying(sourceId_); }

void AudioSource::setMute(bool mute) {
    // volume_ is left alone, so unmuting brings back the last volume set, even one set while
    // muted.
    mute_ = mute;
    mixer().setSourceVolume(sourceId(), effectiveVolume());
}

void AudioSource::setVolume(float volume) {
    volume_ = volume;
    mixer().setSourceVolume(sourceId(), effectiveVolume());
}

void AudioSource::onDestroy() {
    // Tests the field rather than calling sourceId(), which would request an id for a source that
    // never used one.
    if (sourceId_) mixer().stopSource(sourceId_);
}

}  // namespace engine
