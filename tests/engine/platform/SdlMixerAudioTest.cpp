// SDL_mixer on SDL's dummy audio driver: a real mixer with no sound card.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/SdlMixerAudio.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a soft sine.
std::filesystem::path writeWav(const std::string& name, double seconds) {
    auto file = std::filesystem::temp_directory_path() / ("cupcake-mixer-" + name + ".wav");
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds), bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * ((i / 50) % 2 ? 1 : -1))));
    return file;
}

// Sets SDL_AUDIODRIVER for the scope of one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (saved_)
            setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> saved_;
};

}  // namespace

TEST(SdlMixerAudio, OneShotsOverlapOnChannelsOfTheirOwnAndMoreChannelsAreMadeWhenAllAreBusy) {
    Engine engine;
    AudioDriver driver("dummy");  // SDL's mixer thread with no sound card
    std::string error;
    auto audio = SdlMixerAudio::open(&error);
    ASSERT_TRUE(audio) << error;
    auto clip = audio->load(writeWav("click", 0.5), "sounds/click");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 0.5, 0.01);
    EXPECT_EQ(audio->load("/no/such/file.wav", "sounds/missing"), nullptr);
    EXPECT_TRUE(engine.log().contains("Sound 'sounds/missing' could not be read", LogLevel::Warning));

    const int start = audio->channelCount();
    std::set<int> channels;
    for (int voice = 1; voice <= start + 4; ++voice) {
        audio->play(voice, *clip, voice == 1, 0.5f);
        channels.insert(audio->channelOf(voice));
    }
    EXPECT_EQ(channels.size(), static_cast<std::size_t>(start + 4));
    EXPECT_EQ(channels.count(-1), 0u);
    EXPECT_GT(audio->channelCount(), start);
    EXPECT_EQ(Mix_Playing(audio->channelOf(1)), 1);

    audio->setPaused(true);
    EXPECT_EQ(Mix_Paused(audio->channelOf(1)), 1);
    audio->play(100, *clip, false, 1.0f);  // started during the pause: waits with the others
    EXPECT_EQ(Mix_Paused(audio->channelOf(100)), 1);
    audio->setPaused(false);
    EXPECT_EQ(Mix_Paused(audio->channelOf(1)), 0);

    const int loopChannel = audio->channelOf(1);
    audio->stop(1);
    EXPECT_EQ(audio->channelOf(1), -1);
    EXPECT_EQ(Mix_Playing(loopChannel), 0);
    // The freed channel goes to a new voice; stopping the old voice again must leave it playing.
    audio->play(200, *clip, false, 1.0f);
    audio->stop(1);
    ASSERT_EQ(audio->channelOf(200), loopChannel);  // SDL_mixer takes the lowest free channel
    EXPECT_EQ(Mix_Playing(loopChannel), 1);
    audio->setVolume(200, 0.25f);
    EXPECT_EQ(Mix_Volume(audio->channelOf(200), -1), MIX_MAX_VOLUME / 4);
}

TEST(SdlMixerAudio, WithNoAudioDeviceTheRecorderPlays) {
    Engine engine;
    std::unique_ptr<AudioOutput> output;
    {
        AudioDriver driver("no-such-driver");
        output = openAudioOutput(engine.log());
    }
    EXPECT_NE(dynamic_cast<HeadlessAudio*>(output.get()), nullptr);
    EXPECT_TRUE(engine.log().contains("No audio device", LogLevel::Warning));

    // The engine plays on with it.
    engine.get<AudioMixer>().setOutput(std::move(output));
    engine.runFrames(1);
}

// A WAV is decoded when it first plays (its length comes from its header), so a clip that
// cannot be decoded by then is logged once and plays as silence.
TEST(SdlMixerAudio, WavClipsAreDecodedWhenTheyFirstPlay) {
    Engine engine;
    AudioDriver driver("dummy");
    std::string error;
    auto audio = SdlMixerAudio::open(&error);
    ASSERT_TRUE(audio) << error;
    const auto file = writeWav("late", 0.25);
    auto late = audio->load(file, "sounds/late");
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->length, 0.25, 0.01);
    std::filesystem::remove(file);  // gone before it first plays
    EXPECT_FALSE(engine.log().contains("could not be read", LogLevel::Warning)) << "nothing decoded at load";
    audio->play(1, *late, false, 1.0f);
    audio->play(2, *late, false, 1.0f);
    EXPECT_EQ(audio->channelOf(1), -1);
    EXPECT_EQ(engine.log().count("Sound 'sounds/late' could not be read"), 1u);

    auto click = audio->load(writeWav("click-late", 0.5), "sounds/click");
    audio->play(3, *click, false, 1.0f);
    EXPECT_EQ(Mix_Playing(audio->channelOf(3)), 1);
}
