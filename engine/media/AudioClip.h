#pragma once
// A sound clip: a name, a length, and the samples the audio output keeps for it.
#include <memory>
#include <string>

namespace engine {

struct AudioClip {
    std::string name;            // resource path without extension, e.g. "sounds/click"
    double length = 0;           // seconds
    std::shared_ptr<void> data;  // owned by the audio output that loaded it
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The bytes of a sound file (WAV or Ogg), shared by the outputs that decode it later.
using SoundBytes = std::shared_ptr<const std::string>;

}  // namespace engine
