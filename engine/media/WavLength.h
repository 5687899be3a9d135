#pragma once
// The length of a WAV file from its header (plain standard C++, so the audio module can use it
// too).
#include <filesystem>

namespace engine {

// Length in seconds of a RIFF/WAVE file from its header; 0 when it is not one.
double wavLength(const std::filesystem::path& file);

}  // namespace engine
