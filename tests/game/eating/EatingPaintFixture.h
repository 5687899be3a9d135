/*
 * Builds a small eating scene, drives it frame by frame and reads the result back. build comes
 * first, because it sets the pointers the other members use. A script given to frame is parked in
 * the platform, which runs it on the engine's input at the start of that tick; tap does this
 * twice. Afterwards canvasAt, textureAt and eatingSounds show what the paint component did.
 */
#pragma once
// A scene with the eating canvas as the game sets it up: a camera, the sound manager with an
// eating sound, the hint pop-up with its scale tween, and the canvas object with its surface
// and EatingPaint. Input is scripted per frame through a small platform.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "CanvasTestUtil.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/AudioSource.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/ui/TweenScale.h"
#include "game/eating/CanvasSurface.h"
#include "game/eating/EatingPaint.h"
#include "game/shell/SoundManager.h"

namespace eating_test {

using namespace engine;
using game::CanvasSurface;
using game::DrawMode1;
using game::EatingPaint;

class ScriptedPlatform : public Platform {
public:
    std::function<void(Input&)> next;  // applied at the start of the next frame only
    std::optional<ScreenPixels> screen;

    void beginFrame(Engine& e) override {
        // The exchange empties next before the script runs, so a script is applied once, and one
        // that sets next itself leaves its successor in place for the following frame.
        if (auto script = std::exchange(next, nullptr)) script(e.input());
    }
    void endFrame(Engine&) override {}
    bool openURL(const std::string&) override { return false; }
    void quit() override {}
    std::optional<ScreenPixels> captureScreen() override { return screen; }
};

inline TexturePtr pictureOf(int w, int h, const std::function<Color32(int, int)>& colour) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) canvas_test::set(t->pixels(), w, x, y, colour(x, y));
    return t;
}

// The pointers do not own anything: the engine holds the platform and the scene's objects, so they
// are good for as long as it keeps them.
struct EatingScene {
    Engine engine;
    ScriptedPlatform* platform = nullptr;
    EatingPaint* paint = nullptr;
    CanvasSurface* surface = nullptr;
    ui::TweenScale* popupTween = nullptr;

    using Settings = std::function<void(EatingPaint&, CanvasSurface&)>;

    void build(int screenW, int screenH, TexturePtr picture = nullptr, const Settings& settings = {}) {
        auto p = std::make_unique<ScriptedPlatform>();
        platform = p.get();
        engine.setPlatform(std::move(p));
        engine.input().setScreenSize(screenW, screenH);
        engine.loadScene([&](Scene& s) {
            s.createObject("Main Camera").addComponent<game::CanvasCamera>();
            auto& sm = s.createObject("SoundManager");
            sm.addComponent<AudioSource>();
            sm.addComponent<AudioSource>();
            auto clip = std::make_shared<AudioClip>();
            clip->name = "eating";
            clip->length = 0.5;
            sm.addComponent<game::SoundManager>().eatingSound = clip;
            auto& hint = s.createObject("Popup");
            popupTween =
                &hint.addComponent<ui::TweenScale>(ui::TweenDef{.duration = 0.3f, .delay = 2.0f}, Vec3{}, Vec3::one());
            auto& canvas = s.createObject("Canvas");
            surface = &canvas.addComponent<CanvasSurface>();
            surface->material.name = "CanvasPaint";
            surface->material.textures["_MainTex"] = picture;
            paint = &canvas.addComponent<EatingPaint>();
            // The mask must have the bit of the surface's own layer. Settings that move the
            // surface to another layer have to set the mask again, since it is worked out before
            // they run.
            paint->paintLayerMask = 1u << surface->layer;
            paint->popup = &hint;
            // Runs last, with everything above already in place, so a test can override any of
            // those values before the first frame.
            if (settings) settings(*paint, *surface);
        });
    }

    void frame(std::function<void(Input&)> script = {}) {
        platform->next = std::move(script);
        engine.tick(1.0 / 60.0);
    }
    // A whole tap: down (and held) in one frame, up in the next.
    void tap(Vec2 screenPoint) {
        // Press and release go into separate frames so that the component sees the button held for
        // one whole tick before it goes up.
        frame([=](Input& in) {
            in.setMousePosition(screenPoint);
            in.pressMouse(0);
        });
        frame([](Input& in) { in.releaseMouse(0); });
    }
    std::size_t eatingSounds() {
        return dynamic_cast<HeadlessAudio&>(engine.get<AudioMixer>().output()).playCount("eating");
    }
    // Reads the component's own byte buffer, while textureAt reads the texture that is shown; a
    // test can compare the two to see whether a change has been passed on.
    Color32 canvasAt(int x, int y) const { return canvas_test::at(paint->pixels, paint->texWidth, x, y); }
    Color32 textureAt(int x, int y) const { return canvas_test::at(paint->tex->pixels(), paint->tex->width(), x, y); }
};

struct EatingFixture : ::testing::Test, EatingScene {};

}  // namespace eating_test
