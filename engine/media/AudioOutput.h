#pragma once
// Where sound ends up: a device (SDL_mixer on the desktop) or a recorder (headless). The
// mixer tells it what starts, stops and changes; it never decides anything itself.
#include <cstddef>
#include <string>

#include "engine/core/Assets.h"
#include "engine/media/AudioClip.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A clip of the sound file `bytes` (read from the assets); nullptr (after logging) when it
    // cannot be one.
    virtual AudioClipPtr load(const SoundBytes& bytes, const std::string& name) = 0;
    // How much of a sound file load() needs from its start: the whole file (kWholeAsset)
    // unless the output only reads what the header says.
    virtual std::size_t bytesToLoad() const { return kWholeAsset; }
    // A voice is one playing of one clip on one source.
    virtual void play(int voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // The global pause (application in the background, an ad on screen).
    virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
