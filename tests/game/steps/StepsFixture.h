#pragma once
// A headless engine for playing one baking screen: a sound manager with named clips, a camera,
// and helpers that drive the pointer through the headless platform (drags and taps in UI
// units) and step game time in the engine's fixed frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/SoundManager.h"

namespace steps_test {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

inline engine::AudioClipPtr makeClip(const std::string& name, double length = 1.0) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// A picture object at a place, for the screens the tests assemble.
inline SceneObject& pictureObject(engine::Scene& s, SceneObject* parent, const std::string& name, Vec2 size,
                                  Vec3 position, int depth = 0) {
    auto& o = s.createObject(name, parent);
    o.transform.localPosition = position;
    auto& p = o.addComponent<ui::Picture>();
    p.size = size;
    p.depth = depth;
    return o;
}

struct StepsFixture : ::testing::Test {
    engine::Engine engine;
    engine::HeadlessPlatform* platform = nullptr;
    engine::HeadlessAudio* audio = nullptr;

    StepsFixture() {
        auto p = std::make_unique<engine::HeadlessPlatform>(1024, 768);
        platform = p.get();
        engine.setPlatform(std::move(p));
        auto out = std::make_unique<engine::HeadlessAudio>();
        audio = out.get();
        engine.get<engine::AudioMixer>().setOutput(std::move(out));
    }

    // Builds the scene with the game-wide sound manager and a camera, then runs one frame so
    // that every start has run.
    void load(const std::function<void(engine::Scene&)>& build) {
        engine.loadScene([&](engine::Scene& s) {
            auto& camera = s.createObject("Main Camera");
            camera.tag = "Camera";
            auto& o = s.createObject("SoundManager");
            o.addComponent<engine::AudioSource>();
            o.addComponent<engine::AudioSource>();
            auto& sound = o.addComponent<game::SoundManager>();
            sound.buttonClickSound = makeClip("click", 0.1);
            sound.floorSound = makeClip("flour");
            sound.milkSound = makeClip("milk");
            sound.saltSound = makeClip("salt");
            sound.sugarSound = makeClip("sugar");
            sound.butterSound = makeClip("butter");
            sound.eggsSound = makeClip("eggs");
            sound.pourSound = makeClip("pour", 1.5);
            sound.blenderSound = makeClip("blender", 2);
            sound.ovenSound = makeClip("oven", 3);
            build(s);
        });
        engine.runFrames(1);
    }

    double now() { return engine.time().time; }
    void runFor(double seconds) { runUntil(now() + seconds); }
    void runUntil(double t) {
        while (now() + 1e-9 < t) engine.runFrames(1);
    }
    // Runs frames until `done` holds (at most `limit` seconds); returns the game time it held at.
    double runUntilTrue(const std::function<bool()>& done, double limit = 30) {
        const double end = now() + limit;
        while (!done() && now() < end) engine.runFrames(1);
        return now();
    }

    static Vec2 toScreen(Vec2 ui) { return {ui.x + 512, ui.y + 384}; }

    // Queues a press on `from`, a move in `steps` frames to `to`, and a release (UI units).
    void queueDrag(Vec2 from, Vec2 to, int steps = 20) {
        platform->pointerDown(toScreen(from));
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            platform->pointerMove(toScreen(from + (to - from) * t));
        }
        platform->pointerUp();
    }
    // Plays the queued pointer frames.
    void playQueued() {
        while (!platform->scriptedInput().empty()) engine.runFrames(1);
        engine.runFrames(1);
    }
    void drag(SceneObject& object, Vec2 to, int steps = 20) {
        queueDrag(object.worldPosition().xy(), to, steps);
        playQueued();
    }
    void tap(SceneObject& object) {
        platform->tap(toScreen(engine.get<ui::UiSystem>().screenCentreOf(object)));
        playQueued();
    }

    std::size_t plays(const std::string& clip) const { return audio->playCount(clip); }
};

}  // namespace steps_test
