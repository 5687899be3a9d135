#pragma once
// The game's engine on the headless platform, reading the game's own assets, and what the
// scenario tests do with the real scene built in it: find what is shown, tap it, drag it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioMixer.h"
#include "engine/media/HeadlessAudio.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/GameNavigationController.h"
#include "game/shell/ParentalGate.h"

namespace scenario {

// The mixing screen's ingredients, in the order they are dragged into the bowl.
inline constexpr const char* kIngredients[] = {"flourBox",   "milkBottle", "sugerBag",
                                               "butterPack", "eggs",       "saltBottle"};

// Taps the open parental gate's right answer, as a grown-up would (or, with `right` false, a
// wrong one, as a guessing child might). False when no gate is open.
inline bool answerGate(engine::Engine& engine, engine::HeadlessPlatform& platform, bool right = true) {
    auto* gate = game::ParentalGate::Instance();
    engine::SceneObject* answer = gate ? gate->answerButton(right) : nullptr;
    if (!answer) return false;
    auto& ui = engine.get<ui::UiSystem>();
    platform.tap(ui.uiToScreen(ui.screenCentreOf(*answer)));
    engine.runFrames(2);
    return true;
}

// Menu to decoration, as demo/full-game.txt bakes: a script of player actions.
inline constexpr const char* kBakeScript = R"(
tap PlayBtn
wait 1
drag flourBox MixingBowl 0.6
wait 2.4
drag milkBottle MixingBowl 0.6
wait 2.4
drag sugerBag MixingBowl 0.6
wait 2.4
drag butterPack MixingBowl 0.6
wait 2.4
drag eggs MixingBowl 0.6
wait 2.4
drag saltBottle MixingBowl 0.6
wait 9
tap NextBtn
wait 1
tap Strawberry
wait 1
tap NextBtn
wait 1
drag Bowl Cup1 0.6
wait 6.8
drag Bowl Cup2 0.6
wait 6.8
drag Bowl Cup3 0.6
wait 6.8
drag Bowl Cup4 0.6
wait 6.8
drag Bowl Cup5 0.6
wait 6.8
drag Bowl Cup6 0.6
wait 6.8
tap NextBtn
wait 1
wait 3.5
tap OnBtn
wait 5.5
tap OffBtn
wait 1.2
tap NextBtn
wait 1
)";

// An engine with the game's assets on a headless platform; no scene is loaded yet.
struct HeadlessGame {
    std::unique_ptr<engine::Engine> engine;
    engine::HeadlessPlatform* platform = nullptr;
    engine::HeadlessAudio* audio = nullptr;  // set by recordAudio()

    void startEngine(int width = 1024, int height = 768, const std::filesystem::path& dataDir = {}) {
        engine::EngineSettings settings;
        settings.assetsDir = std::filesystem::path(CUPCAKE_SOURCE_DIR) / "assets";
        settings.dataDir = dataDir;
        engine = std::make_unique<engine::Engine>(settings);
        auto p = std::make_unique<engine::HeadlessPlatform>(width, height);
        platform = p.get();
        engine->setPlatform(std::move(p));
    }
    // The mixer plays into a headless output that counts the clips started.
    void recordAudio() {
        auto out = std::make_unique<engine::HeadlessAudio>();
        audio = out.get();
        engine->get<engine::AudioMixer>().setOutput(std::move(out));
    }
    double now() const { return engine->time().time; }
};

// Plays a script of player actions (app/Script.h) on `game` to its end; a test failure unless
// it ends with status 0.
inline void playScript(HeadlessGame& game, const char* text) {
    app::ParsedScript script = app::parseScript(text);
    ASSERT_FALSE(script.error) << script.error->message;
    auto screen = []() -> std::optional<std::string> {
        return std::string(game::toString(game::GameNavigationController::Instance()->NavigationStackPeek()));
    };
    app::ScriptHost host{*game.engine, game.platform->scriptedInput(), screen,
                         [](const std::string&, std::string&) { return true; }};
    app::ScriptRunner runner(std::move(script.commands), std::move(host));
    while (!runner.finished()) {
        runner.beforeFrame();
        game.engine->runFrames(1);
    }
    ASSERT_EQ(runner.exitStatus(), 0) << runner.failure();
}

// A headless game played by name: objects are found among those shown and touched at their
// centre on a 1024 x 768 window. A name may be a path "A/B": B shown below a shown A.
struct SceneDriver : HeadlessGame {
    engine::SceneObject* shown(const std::string& name) {
        const auto slash = name.find('/');
        const std::string first = name.substr(0, slash);
        engine::SceneObject* found = nullptr;
        engine->scene().forEachObject([&](engine::SceneObject& o) {
            if (o.name == first && o.activeInHierarchy()) {
                if (slash == std::string::npos) found = &o;
                else if (engine::SceneObject* d = below(o, name.substr(slash + 1)); d && d->activeInHierarchy())
                    found = d;
            }
            return found == nullptr;
        });
        return found;
    }
    // "B" anywhere below `o`, or the path "B/C" from it.
    static engine::SceneObject* below(engine::SceneObject& o, const std::string& rest) {
        return rest.find('/') == std::string::npos ? o.findDescendant(rest) : o.find(rest);
    }
    engine::SceneObject& need(const std::string& name) {
        engine::SceneObject* o = shown(name);
        EXPECT_NE(o, nullptr) << name << " is not shown";
        if (!o) throw std::runtime_error(name + " is not shown");
        return *o;
    }
    engine::Vec2 centre(engine::SceneObject& o) { return engine->get<ui::UiSystem>().screenCentreOf(o); }
    static engine::Vec2 px(engine::Vec2 ui) { return {ui.x + 512, ui.y + 384}; }
    void tap(const std::string& name) {
        platform->tap(px(centre(need(name))));
        engine->runFrames(2);
    }
    // Press on `name`, move to `to` (UI units) over `steps` frames, release.
    void drag(const std::string& name, engine::Vec2 to, int steps = 24) {
        const engine::Vec2 from = centre(need(name));
        platform->pointerDown(px(from));
        for (int i = 1; i <= steps; ++i)
            platform->pointerMove(px(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))));
        platform->pointerUp();
        while (!platform->scriptedInput().empty()) engine->runFrames(1);
    }
    game::GameState screen() const { return game::GameNavigationController::Instance()->NavigationStackPeek(); }
};

}  // namespace scenario
