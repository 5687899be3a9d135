/*
 * An output that makes no sound: it appends every command to events_ in order of arrival, and
 * played() and playCount() answer from that list. Clips carry just a name and a length, which is
 * enough for the mixer to time their voices.
 */
#include "engine/media/HeadlessAudio.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/media/WavLength.h"

namespace engine {

AudioClipPtr HeadlessAudio::load(const SoundBytes& bytes, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = bytes ? wavLength(*bytes) : 0;
    // A length of 0 would make the mixer count the voice as finished the moment it starts.
    if (clip->length <= 0) clip->length = 1.0;  // not a WAV we can measure: assume a short sound
    return clip;
}

void HeadlessAudio::record(AudioEvent e) {
    // Without a current engine the event is still recorded, with its time fields left as they
    // came.
    if (auto* engine = Engine::currentOrNull()) {
        e.time = engine->time().time;
        e.unscaledTime = engine->time().unscaledTime;
    }
    events_.push_back(std::move(e));
}

void HeadlessAudio::play(int voice, const AudioClip& clip, bool loop, float volume) {
    record({AudioEvent::Kind::Play, voice, clip.name, loop, volume});
}
void HeadlessAudio::stop(int voice) { record({AudioEvent::Kind::Stop, voice}); }
// The empty clip name and false only fill the fields that come before volume.
void HeadlessAudio::setVolume(int voice, float volume) { record({AudioEvent::Kind::Volume, voice, {}, false, volume}); }
void HeadlessAudio::setPaused(bool paused) { record({paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume}); }

std::vector<std::string> HeadlessAudio::played() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        if (e.kind == AudioEvent::Kind::Play) out.push_back(e.clip);
    return out;
}

std::size_t HeadlessAudio::playCount(const std::string& clip) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::Play && e.clip == clip;
    }));
}

}  // namespace engine
