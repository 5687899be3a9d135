// The small decorative behaviours: Rotate, MyDestroyObject, ScaleUpDown, SpriteAnimation.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Picture.h"
#include "game/shell/MyDestroyObject.h"
#include "game/shell/Rotate.h"
#include "game/shell/ScaleUpDown.h"
#include "game/shell/SpriteAnimation.h"

using namespace engine;
using game::SpriteAnimation;

namespace {

struct BehaviourFixture : ::testing::Test {
    Engine engine;
    SceneObject* object = nullptr;

    BehaviourFixture() { engine.setPlatform(std::make_unique<HeadlessPlatform>()); }

    // One object named "Deco", set up by `setUp` inside the scene load.
    template <class F>
    void build(F&& setUp) {
        engine.loadScene([&](Scene& s) {
            object = &s.createObject("Deco");
            setUp(*object);
        });
    }
};

}  // namespace

TEST_F(BehaviourFixture, RotateTurnsBySpeedTimesGameTime) {
    build([](SceneObject& o) { o.addComponent<game::Rotate>().speed = -90; });
    engine.runSeconds(1.0);
    EXPECT_NEAR(object->transform.localRotation, -90.0f, 0.01f);
    engine.setTimeScale(0);
    engine.runSeconds(1.0);
    EXPECT_NEAR(object->transform.localRotation, -90.0f, 0.01f);
    engine.setTimeScale(2);
    engine.runSeconds(0.5);
    EXPECT_NEAR(object->transform.localRotation, -180.0f, 0.01f);
}

TEST_F(BehaviourFixture, MyDestroyObjectWithZeroTimeGoesAtTheEndOfItsFirstFrame) {
    build([](SceneObject& o) { o.addComponent<game::MyDestroyObject>(); });
    Ref<SceneObject> deco(object);
    engine.runFrames(1);
    EXPECT_FALSE(deco);
}

TEST_F(BehaviourFixture, MyDestroyObjectWaitsItsTimeInGameTime) {
    build([](SceneObject& o) { o.addComponent<game::MyDestroyObject>().destroyTime = 1.5f; });
    Ref<SceneObject> deco(object);
    engine.runSeconds(1.0);
    engine.setTimeScale(0);  // paused: game time stands still
    engine.runSeconds(5.0);
    EXPECT_TRUE(deco);
    engine.setTimeScale(1);
    engine.runSeconds(0.45);
    EXPECT_TRUE(deco);
    engine.runSeconds(0.1);
    EXPECT_FALSE(deco);
}

TEST_F(BehaviourFixture, ScaleUpDownPulsesBetweenItsScalesInHalfSeconds) {
    build([](SceneObject& o) { o.addComponent<game::ScaleUpDown>(); });
    const struct {
        double at;  // seconds since the start
        float scale;
    } samples[] = {{0.25, 0.95f}, {0.5, 0.9f}, {0.75, 0.95f}, {1.0, 1.0f}, {1.25, 0.95f}, {1.5, 0.9f}};
    double now = 0;
    for (auto s : samples) {
        engine.runSeconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(object->transform.localScale.x, s.scale, 0.005f) << "at " << s.at;
        EXPECT_NEAR(object->transform.localScale.y, s.scale, 0.005f) << "at " << s.at;
    }
}

TEST_F(BehaviourFixture, ScaleUpDownEnabledAgainStartsANewShrinkFromWhereItIs) {
    game::ScaleUpDown* pulse = nullptr;
    build([&pulse](SceneObject& o) { pulse = &o.addComponent<game::ScaleUpDown>(); });
    engine.runSeconds(0.75);  // on its way back up, at 0.95
    object->setActive(false);
    engine.runSeconds(1.0);
    EXPECT_NEAR(object->transform.localScale.x, 0.95f, 0.005f);
    object->setActive(true);
    EXPECT_EQ(std::get<Vec3>(pulse->request().at("scale")), (Vec3{0.9f, 0.9f, 0.9f}));
    EXPECT_EQ(std::get<std::string>(pulse->request().at("oncomplete")), "ToBigDone");
    // Halfway through the new shrink from 0.95 (the old move up would be at 1.0 by now).
    engine.runSeconds(0.25);
    EXPECT_NEAR(object->transform.localScale.x, 0.925f, 0.005f);
    engine.runSeconds(0.25);
    EXPECT_NEAR(object->transform.localScale.x, 0.9f, 0.005f);
}

namespace {

// Runs frames until the animation stops or `frames` frames have passed; returns the pictures
// shown, one entry per change.
std::vector<std::string> framesShown(Engine& engine, const ui::Picture& picture, const SpriteAnimation& anim,
                                     int frames) {
    std::vector<std::string> shown{picture.pictureName};
    for (int i = 0; i < frames && anim.isPlaying(); ++i) {
        engine.runFrames(1);
        if (picture.pictureName != shown.back()) shown.push_back(picture.pictureName);
    }
    return shown;
}

struct SpriteFixture : BehaviourFixture {
    SpriteAnimation* anim = nullptr;
    ui::Picture* picture = nullptr;

    void build(int framerate, bool loop, bool withPicture = true) {
        BehaviourFixture::build([&](SceneObject& o) {
            if (withPicture) picture = &o.addComponent<ui::Picture>("none");
            anim = &o.addComponent<SpriteAnimation>();
            anim->framerate = framerate;
            anim->loop = loop;
            anim->frames = {"a", "b", "c"};
        });
    }
};

}  // namespace

TEST_F(SpriteFixture, AOneShotStopsAfterItsLastFrameAndPlayStartsItOver) {
    build(10, false);
    EXPECT_EQ(framesShown(engine, *picture, *anim, 120), (std::vector<std::string>{"none", "a", "b", "c"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->enabled());
    EXPECT_EQ(anim->frameIndex(), 2);

    anim->Play();
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(picture->pictureName, "a");
    EXPECT_EQ(framesShown(engine, *picture, *anim, 120), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(SpriteFixture, TenFramesASecondShowsEachFrameForAboutATenth) {
    build(10, true);
    engine.runFrames(1);
    int frames = 0;
    while (picture->pictureName == "a" && frames < 100) {
        engine.runFrames(1);
        ++frames;
    }
    // A frame lasts until the clock is past its time: 0.1 s is six or seven steps of 1/60 s.
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
}

TEST_F(SpriteFixture, ANegativeFramerateLoopsBackwardsWrappingToTheLastFrame) {
    build(-10, true);
    engine.runFrames(1);
    EXPECT_EQ(picture->pictureName, "a");  // start plays on from frame 0
    auto shown = framesShown(engine, *picture, *anim, 60);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5),
              (std::vector<std::string>{"a", "c", "b", "a", "c"}));
    anim->ResetToBeginning();
    EXPECT_EQ(anim->frameIndex(), 2);
    EXPECT_EQ(picture->pictureName, "c");
}

TEST_F(SpriteFixture, PauseHoldsTheFrameAndPlayGoesOnFromIt) {
    build(10, false);
    engine.runSeconds(0.15);
    ASSERT_EQ(picture->pictureName, "b");
    anim->Pause();
    engine.runSeconds(1.0);
    EXPECT_EQ(picture->pictureName, "b");
    anim->Play();
    EXPECT_EQ(anim->frameIndex(), 1);
    engine.runSeconds(0.15);
    EXPECT_EQ(picture->pictureName, "c");
}

TEST_F(SpriteFixture, TheClockIsUnscaledUnlessTheTimeScaleCounts) {
    build(10, true);
    engine.runFrames(1);
    engine.setTimeScale(0);
    engine.runSeconds(0.15);
    EXPECT_EQ(picture->pictureName, "b");  // ignoreTimeScale: plays on while the game is paused

    anim->ignoreTimeScale = false;  // on game time it waits while the game is paused
    engine.runSeconds(1.0);
    EXPECT_EQ(picture->pictureName, "b");
}

TEST_F(SpriteFixture, WithoutAPictureItDisablesItselfWhenItWouldFirstShowAFrame) {
    build(10, true, /*withPicture=*/false);
    EXPECT_TRUE(anim->enabled());
    engine.runFrames(1);
    EXPECT_FALSE(anim->enabled());
}

TEST_F(SpriteFixture, NoFramesStopsIt) {
    build(10, true);
    anim->frames.clear();
    engine.runFrames(2);
    EXPECT_FALSE(anim->isPlaying());
    anim->Play();  // nothing to play
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(picture->pictureName, "none");
}

TEST(SpriteAnimationRepeatIndex, WrapsIntoTheFrameRange) {
    const struct {
        int val, max, expected;
    } cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, 0}, {7, 3, 1}, {-1, 3, 2}, {-4, 3, 2}, {5, 1, 0}, {4, 0, 0}, {-2, -5, 0}};
    for (auto c : cases) EXPECT_EQ(SpriteAnimation::RepeatIndex(c.val, c.max), c.expected) << c.val << " in " << c.max;
}
