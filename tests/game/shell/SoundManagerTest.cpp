#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "game/shell/SoundManager.h"

using namespace engine;
using game::SoundManager;

namespace {

AudioClipPtr makeClip(const std::string& name, double length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// A sound manager object as the scene sets it up: effects source, music source, a loop source.
struct SoundFixture : ::testing::Test {
    Engine engine;
    HeadlessAudio* audio = nullptr;
    SoundManager* sound = nullptr;
    AudioSource* effects = nullptr;
    AudioSource* music = nullptr;
    AudioSource* loop = nullptr;

    void build(bool multipleSounds, bool musicAlreadyPlaying = false) {
        auto out = std::make_unique<HeadlessAudio>();
        audio = out.get();
        engine.get<AudioMixer>().setOutput(std::move(out));
        engine.loadScene([&](Scene& s) {
            auto& o = s.createObject("SoundManager");
            effects = &o.addComponent<AudioSource>();
            music = &o.addComponent<AudioSource>();
            music->loop = true;
            auto& loopObject = s.createObject("Loop");
            loop = &loopObject.addComponent<AudioSource>();
            loop->loop = true;
            sound = &o.addComponent<SoundManager>();
            sound->inGameLoopAudioSource = loop;
            sound->isMultipleSounds = multipleSounds;
            sound->buttonClickSound = makeClip("click", 0.3);
            sound->menuBGSound = makeClip("menu", 20);
            sound->gameBGSound = makeClip("game", 20);
            sound->shampooSound = makeClip("shampoo", 3);
            sound->babyGigglingSound = makeClip("giggle", 3);
        });
        if (musicAlreadyPlaying) {
            music->clip = makeClip("earlier", 30);
            music->play();
        }
    }
};

}  // namespace

TEST_F(SoundFixture, StartUpMusicFollowsIsMultipleSounds) {
    build(false);
    engine.runFrames(1);
    EXPECT_EQ(audio->played(), std::vector<std::string>{"game"});
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(SoundFixture, MenuMusicWithMultipleSoundsAndAPlayingSourceIsNotRestarted) {
    build(true, true);
    engine.runFrames(1);
    EXPECT_EQ(audio->played(), std::vector<std::string>{"earlier"});
    EXPECT_EQ(music->clip->name, "menu");  // set, but not started over the playing source
}

TEST_F(SoundFixture, ClicksOverlapAsOneShots) {
    build(false);
    engine.runFrames(1);
    sound->PlayButtonClickSound();
    engine.runFrames(3);
    sound->PlayButtonClickSound();
    EXPECT_EQ(audio->playCount("click"), 2u);
    bool anyStop = false;
    for (auto& e : audio->events()) anyStop |= e.kind == AudioEvent::Kind::Stop;
    EXPECT_FALSE(anyStop);  // the second click did not cut the first
    EXPECT_TRUE(effects->isPlaying());
}

TEST_F(SoundFixture, LoopRules) {
    build(false);
    engine.runFrames(1);
    sound->PlayBabyGiggleSound();
    ASSERT_TRUE(loop->isPlaying());
    sound->PlayShampooSound();  // the loop source is playing: nothing
    EXPECT_EQ(audio->playCount("shampoo"), 0u);
    sound->PlayShowerSound();  // no shower clip, but the loop stops all the same
    EXPECT_FALSE(loop->isPlaying());
    sound->PlayShampooSound();
    EXPECT_EQ(audio->playCount("shampoo"), 1u);
    sound->StopInGameLoop();
    EXPECT_FALSE(loop->isPlaying());
}

TEST_F(SoundFixture, MuteSilencesEffectsButNotTheMusic) {
    build(false);
    engine.runFrames(1);
    sound->PlayMuteSound();
    EXPECT_FALSE(sound->isSound);
    sound->PlayButtonClickSound();
    ASSERT_EQ(audio->events().back().kind, AudioEvent::Kind::Play);
    EXPECT_EQ(audio->events().back().volume, 0.0f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(music->mute());
    sound->PlayUnMuteSound();
    sound->PlayButtonClickSound();
    EXPECT_EQ(audio->events().back().volume, 1.0f);
}

TEST_F(SoundFixture, EmptyClipsAreSkippedSilently) {
    build(false);
    engine.runFrames(1);
    std::size_t before = audio->events().size();
    sound->PlayOvenSound();
    sound->PlayEatingSound();
    EXPECT_EQ(audio->events().size(), before);
    EXPECT_FALSE(engine.log().contains("", LogLevel::Warning));
}
