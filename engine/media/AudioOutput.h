#pragma once
// Where sound ends up: a device (SDL_mixer on the desktop) or a recorder (headless). The
// mixer tells it what starts, stops and changes; it never decides anything itself.
#include <filesystem>
#include <string>

#include "engine/media/AudioClip.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Reads a clip from a file; nullptr (after logging) when it cannot.
    virtual AudioClipPtr load(const std::filesystem::path& file, const std::string& name) = 0;
    // A voice is one playing of one clip on one source.
    virtual void play(int voice, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // The global pause (application in the background, an ad on screen).
    virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
