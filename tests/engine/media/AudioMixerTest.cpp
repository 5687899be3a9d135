#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"

namespace {

namespace fs = std::filesystem;

// A mono 16-bit WAV of `seconds` at 22050 Hz, with a chunk of `extraBytes` of metadata before
// its samples.
void writeWav(const fs::path& file, double seconds, std::uint32_t extraBytes) {
    const std::uint32_t rate = 22050, bytes = static_cast<std::uint32_t>(rate * seconds) * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + 8 + extraBytes + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("LIST", 4);
    u32(extraBytes);
    out << std::string(extraBytes, 'x');
    out.write("data", 4);
    u32(bytes);
    out << std::string(bytes, '\0');
}

// The recorder reads only a sound's header, however long the sound: the clip still lasts as
// long as its samples would play.
TEST(HeadlessMixer, ALongClipLastsWhatItsHeaderSaysWithItsSamplesUnread) {
    const fs::path assets = fs::temp_directory_path() / ("cupcake-mixer-" + std::to_string(::getpid()));
    fs::create_directories(assets / "sounds");
    writeWav(assets / "sounds/long.wav", 4.0, 1000);
    ASSERT_GT(fs::file_size(assets / "sounds/long.wav"), 2 * engine::HeadlessAudio::kHeaderBytes);

    engine::Engine engine(engine::EngineSettings{.assetsDir = assets});
    auto& mixer = engine.get<engine::AudioMixer>();
    auto clip = mixer.clip("sounds/long");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 4.0, 0.01);

    const int source = mixer.newSourceId();
    mixer.play(source, clip, false, 1.0f);
    engine.runSeconds(3.9);
    EXPECT_TRUE(mixer.sourcePlaying(source));
    engine.runSeconds(0.2);
    EXPECT_FALSE(mixer.sourcePlaying(source));
    fs::remove_all(assets);
}

}  // namespace
