#pragma once
// A small fixture for the UI toolkit's tests: a fresh engine per test, art from
// tests/engine/ui/data, and a scripted pointer at the platform edge (screen pixels).
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

// Feeds one scripted pointer state per frame into the engine's input.
class PointerPlatform : public engine::Platform {
public:
    struct Step {
        engine::Vec2 pixel{};
        enum { None, Down, Up, DownUp } edge = None;  // DownUp: a press and release in one frame
    };
    int width = 1024, height = 768;
    std::deque<Step> steps;
    engine::Vec2 last{};
    bool held = false;

    void beginFrame(engine::Engine& e) override {
        auto& input = e.input();
        input.setScreenSize(width, height);
        if (steps.empty()) {
            input.setMousePosition(last);
            return;
        }
        Step s = steps.front();
        steps.pop_front();
        last = s.pixel;
        input.setMousePosition(s.pixel);
        if (s.edge == Step::Down) {
            input.pressMouse(0);
            held = true;
        } else if (s.edge == Step::Up) {
            input.releaseMouse(0);
            held = false;
        } else if (s.edge == Step::DownUp) {
            input.pressMouse(0);
            input.releaseMouse(0);
            held = false;
        }
    }
    void endFrame(engine::Engine&) override {}
    bool openURL(const std::string&) override { return false; }
    void quit() override {}
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : engine_(settings()) {
        auto p = std::make_unique<PointerPlatform>();
        pointer_ = p.get();
        engine_.setPlatform(std::move(p));
        engine_.get<ui::UiSystem>();
    }
    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.assetsDir = std::string(CUPCAKE_SOURCE_DIR) + "/tests/engine/ui/data";
        return s;
    }
    ui::UiSystem& uiSystem() { return engine_.get<ui::UiSystem>(); }
    engine::Vec2 px(engine::Vec2 uiPoint) { return uiSystem().mapping().uiToScreen(uiPoint); }
    // Pointer scripting in UI units; each call is one frame.
    void down(engine::Vec2 at) { frame({px(at), PointerPlatform::Step::Down}); }
    void move(engine::Vec2 at) { frame({px(at), PointerPlatform::Step::None}); }
    void up(engine::Vec2 at) { frame({px(at), PointerPlatform::Step::Up}); }
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }
    void quickTap(engine::Vec2 at) { frame({px(at), PointerPlatform::Step::DownUp}); }
    void frame(PointerPlatform::Step s) {
        pointer_->steps.push_back(s);
        engine_.runFrames(1);
    }
    void screen(int w, int h) {
        pointer_->width = w;
        pointer_->height = h;
        engine_.input().setScreenSize(w, h);
    }
    // A scene object at `at` (UI units) showing `art` at `size`.
    engine::SceneObject& picture(const std::string& name, const std::string& art, engine::Vec2 at, engine::Vec2 size,
                                 int depth = 0) {
        auto& o = engine_.scene().createObject(name);
        o.transform.localPosition = {at.x, at.y, 0};
        auto& p = o.addComponent<ui::Picture>(art);
        p.size = size;
        p.depth = depth;
        return o;
    }

    engine::Engine engine_;
    PointerPlatform* pointer_;
};

}  // namespace uitest
