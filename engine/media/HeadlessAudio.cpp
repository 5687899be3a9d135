#include "engine/media/HeadlessAudio.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

double wavLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) || std::memcmp(header + 8, "WAVE", 4))
        return 0;
    std::uint32_t byteRate = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        std::uint32_t size = le32(chunk + 4);
        if (!std::memcmp(chunk, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return 0;
            byteRate = le32(fmt + 8);
            (void)le16;
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (!std::memcmp(chunk, "data", 4)) {
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

AudioClipPtr HeadlessAudio::load(const std::filesystem::path& file, const std::string& name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = wavLength(file);
    if (clip->length <= 0) clip->length = 1.0;  // not a WAV we can measure: assume a short sound
    return clip;
}

void HeadlessAudio::record(AudioEvent e) {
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
