/*
 * Keeps the table of playing voices and forwards each start, stop and volume change to the output.
 * Whether a voice has ended is judged from the mixer's own clock and the clip's length, not by
 * asking the output. afterUpdate moves that clock and then drops the voices that have run out.
 */
#include "engine/media/AudioMixer.h"

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/HeadlessAudio.h"

namespace engine {

AudioMixer::AudioMixer() : output_(std::make_unique<HeadlessAudio>()) {}

AudioMixer::~AudioMixer() {
    for (auto& [id, v] : voices_) output_->stop(id);
}

void AudioMixer::setOutput(std::unique_ptr<AudioOutput> output) {
    for (auto& [id, v] : voices_) output_->stop(id);
    // Clips go too, since their samples belong to the output that loaded them. nextVoice_ keeps
    // counting, so an old voice id held by a source cannot match a new voice.
    voices_.clear();
    clips_.clear();
    output_ = output ? std::move(output) : std::make_unique<HeadlessAudio>();
    output_->setPaused(paused_);
}

AudioClipPtr AudioMixer::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    Engine& e = Engine::current();
    AudioClipPtr loaded;
    for (const char* ext : {".wav", ".ogg"}) {
        if (auto bytes = readAsset(e.settings().assetsDir, name + ext, output_->bytesToLoad())) {
            loaded = output_->load(std::make_shared<const std::string>(std::move(*bytes)), name);
            break;
        }
    }
    if (!loaded) e.log().warning("Sound '" + name + "' not found in the assets.");
    // A failed load is cached as nullptr as well, so the files are not tried again and the warning
    // is not repeated.
    clips_[name] = loaded;
    return loaded;
}

int AudioMixer::play(int source, const AudioClipPtr& clip, bool loop, float volume) {
    // Voice ids start at 1, which leaves 0 free to mean that nothing was started.
    if (!clip) return 0;
    int id = nextVoice_++;
    voices_[id] = Voice{source, clip, loop, clock_};
    output_->play(id, *clip, loop, volume);
    return id;
}

void AudioMixer::stopVoice(int voice) {
    // An id of 0 or of a voice already dropped erases nothing, so the output hears nothing.
    if (voices_.erase(voice)) output_->stop(voice);
}

void AudioMixer::stopSource(int source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.source == source) {
            output_->stop(it->first);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

bool AudioMixer::sourcePlaying(int source) const {
    for (auto& [id, v] : voices_)
        if (v.source == source && !finished(v)) return true;
    return false;
}

void AudioMixer::setSourceVolume(int source, float volume) {
    for (auto& [id, v] : voices_)
        if (v.source == source) output_->setVolume(id, volume);
}

void AudioMixer::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    output_->setPaused(paused);
}

void AudioMixer::afterUpdate() {
    double now = Engine::current().time().unscaledTime;
    // The first call only sets the baseline. lastUnscaled_ moves on during a pause too, so
    // resuming does not add the paused stretch.
    if (lastUnscaled_ >= 0 && !paused_) clock_ += now - lastUnscaled_;
    lastUnscaled_ = now;
    // A clip of 1.5 seconds started at clock 2 is dropped once the clock reaches 3.5; looping
    // voices stay until stopped.
    for (auto it = voices_.begin(); it != voices_.end();) it = finished(it->second) ? voices_.erase(it) : std::next(it);
}

}  // namespace engine
