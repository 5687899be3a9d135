// SDL_mixer on SDL's dummy audio driver: a real mixer with no sound card.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <set>
#include <thread>

#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/SdlMixerAudio.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `seconds` of a soft sine, in `folder`.
std::filesystem::path writeWav(const std::string& name, double seconds, const std::filesystem::path& folder) {
    auto file = folder / (name + ".wav");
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
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(3000 * ((i / 50) % 2 ? 1 : -1))));
    return file;
}

// The bytes of a sound file, as the assets hand them to an output.
SoundBytes soundFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets SDL_AUDIODRIVER for the scope of one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (saved_) setenv("SDL_AUDIODRIVER", saved_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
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
    const tests::ScratchFolder scratch("cupcake-mixer");
    auto clip = audio->load(soundFile(writeWav("click", 0.5, scratch.path())), "sounds/click");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length, 0.5, 0.01);
    EXPECT_EQ(audio->load(std::make_shared<const std::string>("not a sound"), "sounds/missing"), nullptr);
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

// A WAV is decoded when it first plays (its length comes from its header), so a clip that
// cannot be decoded by then is logged once and plays as silence.
TEST(SdlMixerAudio, WavClipsAreDecodedWhenTheyFirstPlay) {
    Engine engine;
    AudioDriver driver("dummy");
    std::string error;
    auto audio = SdlMixerAudio::open(&error);
    ASSERT_TRUE(audio) << error;
    // A header that tells the length, in a format no decoder knows.
    const tests::ScratchFolder scratch("cupcake-mixer");
    auto unknown = std::make_shared<std::string>(*soundFile(writeWav("late", 0.25, scratch.path())));
    (*unknown)[20] = '\x34';
    (*unknown)[21] = '\x12';
    auto late = audio->load(unknown, "sounds/late");
    ASSERT_TRUE(late);
    EXPECT_NEAR(late->length, 0.25, 0.01);
    EXPECT_FALSE(engine.log().contains("could not be read", LogLevel::Warning)) << "nothing decoded at load";
    audio->play(1, *late, false, 1.0f);
    audio->play(2, *late, false, 1.0f);
    EXPECT_EQ(audio->channelOf(1), -1);
    EXPECT_EQ(engine.log().count("Sound 'sounds/late' could not be read"), 1u);

    auto click = audio->load(soundFile(writeWav("click-late", 0.5, scratch.path())), "sounds/click");
    audio->play(3, *click, false, 1.0f);
    EXPECT_EQ(Mix_Playing(audio->channelOf(3)), 1);
}

// The game's long music is kept as Ogg Vorbis: SDL_mixer decodes it and it plays.
TEST(SdlMixerAudio, TheGamesOggMusicDecodesAndPlays) {
    Engine engine;
    AudioDriver driver("dummy");
    std::string error;
    auto audio = SdlMixerAudio::open(&error);
    ASSERT_TRUE(audio) << error;
    auto music = audio->load(soundFile(std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets/sounds/game_piece.ogg"),
                             "sounds/game_piece");
    ASSERT_TRUE(music);
    audio->play(1, *music, true, 1.0f);
    ASSERT_NE(audio->channelOf(1), -1);
    EXPECT_EQ(Mix_Playing(audio->channelOf(1)), 1);
    EXPECT_FALSE(engine.log().contains("could not be read", LogLevel::Warning));
}

// ---- the device opened on a thread ----

namespace {

// The device as a recorder that also notes the thread of every call made on it.
class FakeDevice : public HeadlessAudio {
public:
    explicit FakeDevice(bool* gone) : gone_(gone) {}
    ~FakeDevice() override {
        if (gone_) *gone_ = true;
    }
    AudioClipPtr load(const SoundBytes& bytes, const std::string& name) override {
        note();
        return HeadlessAudio::load(bytes, name);
    }
    void play(int voice, const AudioClip& clip, bool loop, float volume) override {
        note();
        HeadlessAudio::play(voice, clip, loop, volume);
    }
    void stop(int voice) override {
        note();
        HeadlessAudio::stop(voice);
    }
    void setVolume(int voice, float volume) override {
        note();
        HeadlessAudio::setVolume(voice, volume);
    }
    void setPaused(bool paused) override {
        note();
        HeadlessAudio::setPaused(paused);
    }
    std::set<std::thread::id> threads;

private:
    void note() { threads.insert(std::this_thread::get_id()); }
    bool* gone_;
};

class AsyncAudioTest : public ::testing::Test {
protected:
    AsyncAudioTest() {
        assets_ = std::filesystem::temp_directory_path() / ("cupcake-async-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets_ / "sounds");
        for (auto [name, seconds] : {std::pair{"music", 2.0}, {"click", 0.05}, {"door", 10.0}})
            writeWav(name, seconds, assets_ / "sounds");
        engine_ = std::make_unique<Engine>(EngineSettings{.assetsDir = assets_});
        engine_->log().setEcho(false, false);
    }
    ~AsyncAudioTest() override {
        engine_.reset();
        std::filesystem::remove_all(assets_);
    }
    // An opener that waits for `open_` and then gives `device` (nullptr: no device, "no card").
    AsyncAudioOutput::Opener opener(std::unique_ptr<AudioOutput> device) {
        auto shared = std::make_shared<std::unique_ptr<AudioOutput>>(std::move(device));
        return [this, shared](std::string& error) {
            gate_.wait();
            if (!*shared) error = "no card";
            return std::move(*shared);
        };
    }
    // Frames until the output took the device (or found none); false when it never did.
    bool framesUntilTaken(AsyncAudioOutput& output) {
        for (int i = 0; i < 2000; ++i) {
            engine_->runFrames(1);
            if (output.poll()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    std::filesystem::path assets_;
    std::unique_ptr<Engine> engine_;
    std::promise<void> open_;
    std::shared_future<void> gate_ = open_.get_future().share();
};

}  // namespace

TEST_F(AsyncAudioTest, SoundsAskedForWhileTheDeviceOpensStartOnItWhenItIs) {
    bool gone = false;
    auto fake = std::make_unique<FakeDevice>(&gone);
    FakeDevice* device = fake.get();
    auto owned = std::make_unique<AsyncAudioOutput>(*engine_, opener(std::move(fake)));
    AsyncAudioOutput& output = *owned;
    AudioMixer& mixer = engine_->get<AudioMixer>();
    mixer.setOutput(std::move(owned));

    const int music = mixer.newSourceId(), effects = mixer.newSourceId(), other = mixer.newSourceId();
    mixer.play(music, mixer.clip("sounds/music"), true, 0.8f);
    mixer.setSourceVolume(music, 0.5f);
    mixer.play(effects, mixer.clip("sounds/click"), false, 1.0f);  // over before the device opens
    const int stopped = mixer.play(other, mixer.clip("sounds/door"), false, 1.0f);
    mixer.stopVoice(stopped);
    mixer.play(effects, mixer.clip("sounds/door"), false, 0.7f);
    mixer.setPaused(true);
    engine_->runFrames(3);
    EXPECT_EQ(output.device(), nullptr) << "the frames do not wait for the device";
    EXPECT_TRUE(mixer.sourcePlaying(music));

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    open_.set_value();
    ASSERT_TRUE(framesUntilTaken(output));
    ASSERT_EQ(output.device(), device);
    std::vector<std::tuple<AudioEvent::Kind, std::string, bool, float>> seen;
    for (const AudioEvent& e : device->events()) seen.emplace_back(e.kind, e.clip, e.loop, e.volume);
    using K = AudioEvent::Kind;
    const std::vector<std::tuple<AudioEvent::Kind, std::string, bool, float>> expected{
        {K::Pause, "", false, 1.0f}, {K::Play, "sounds/music", true, 0.5f}, {K::Play, "sounds/door", false, 0.7f}};
    EXPECT_EQ(seen, expected) << "the pause first; the music and the door, not the finished click nor the stopped door";

    // From now on straight to the device, on the main thread only.
    device->clear();
    mixer.setPaused(false);
    mixer.play(effects, mixer.clip("sounds/click"), false, 1.0f);
    mixer.stopSource(music);
    EXPECT_EQ(device->playCount("sounds/click"), 1u);
    ASSERT_EQ(device->events().size(), 3u);
    EXPECT_EQ(device->events()[0].kind, K::Resume);
    EXPECT_EQ(device->events()[2].kind, K::Stop);
    EXPECT_EQ(device->threads, (std::set<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_FALSE(engine_->log().contains("No audio device"));

    mixer.setOutput(nullptr);
    EXPECT_TRUE(gone);
}

TEST_F(AsyncAudioTest, WithNoDeviceTheWarningComesAndTheGamePlaysOn) {
    auto owned = std::make_unique<AsyncAudioOutput>(*engine_, opener(nullptr));
    AsyncAudioOutput& output = *owned;
    AudioMixer& mixer = engine_->get<AudioMixer>();
    mixer.setOutput(std::move(owned));
    const int source = mixer.newSourceId();
    mixer.play(source, mixer.clip("sounds/music"), true, 1.0f);
    open_.set_value();
    ASSERT_TRUE(framesUntilTaken(output));
    EXPECT_EQ(output.device(), nullptr);
    EXPECT_EQ(engine_->log().count("No audio device (no card): sounds are not played."), 1u);
    mixer.play(source, mixer.clip("sounds/click"), false, 1.0f);
    mixer.setPaused(true);
    engine_->runFrames(2);
    EXPECT_TRUE(mixer.sourcePlaying(source)) << "the mixer's own clock goes on";
    EXPECT_EQ(engine_->log().count("No audio device"), 1u);
}

TEST_F(AsyncAudioTest, TheOutputCanGoWhileTheDeviceStillOpens) {
    bool gone = false;
    auto output = std::make_unique<AsyncAudioOutput>(*engine_, opener(std::make_unique<FakeDevice>(&gone)));
    output->play(1, *output->load(soundFile(assets_ / "sounds" / "music.wav"), "sounds/music"), true, 1.0f);
    std::thread late([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        open_.set_value();
    });
    output.reset();  // waits for the opener, then closes what it opened
    late.join();
    EXPECT_TRUE(gone);
    engine_->runFrames(1);  // no hook left behind
}

// The real device on SDL's dummy driver, opened on the thread: the music asked for before it
// opened plays on an SDL_mixer channel.
TEST_F(AsyncAudioTest, TheMixerDeviceOpensOnItsThreadAndPlaysTheMusicAskedForBefore) {
    AudioDriver driver("dummy");
    auto owned = std::make_unique<AsyncAudioOutput>(*engine_);
    AsyncAudioOutput& output = *owned;
    AudioMixer& mixer = engine_->get<AudioMixer>();
    mixer.setOutput(std::move(owned));
    const int source = mixer.newSourceId();
    const int voice = mixer.play(source, mixer.clip("sounds/music"), true, 1.0f);
    output.waitForDevice();
    // The default opener's device is an SdlMixerAudio. (Not dynamic_cast: libc++ compares the
    // type information of a class by address, and the module has a copy of its own.)
    ASSERT_NE(output.device(), nullptr);
    auto* device = static_cast<SdlMixerAudio*>(output.device());
    ASSERT_GE(device->channelOf(voice), 0);
    EXPECT_EQ(Mix_Playing(device->channelOf(voice)), 1);
    mixer.stopVoice(voice);
    EXPECT_EQ(device->channelOf(voice), -1);
}
