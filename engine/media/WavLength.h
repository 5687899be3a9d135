#pragma once
// The length of a WAV file from its header (plain standard C++, so the audio module can use it
// too).
#include <string_view>

namespace engine {

// Length in seconds of the RIFF/WAVE file `bytes` from its header; 0 when it is not one.
double wavLength(std::string_view bytes);

}  // namespace engine
