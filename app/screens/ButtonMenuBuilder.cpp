#include "app/screens/ButtonMenuBuilder.h"

#include <string>

#include "app/screens/ButtonMenuActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"
#include "game/shell/BaseButtonsMenu.h"
#include "game/shell/BasePanel.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kButtonSize = 110.0f;  // the art's button-menu size
constexpr float kCornerInset = 76.0f;  // from the screen edge to a button's centre

// A round button of the menu: its picture, a button, and the press effect (a quick pop from
// a little smaller back to full size).
ui::Button& addRoundButton(engine::Scene& scene, SceneObject& parent, const std::string& name,
                           const std::string& picture, int depth) {
    auto& o = scene.createObject(name, &parent);
    auto& p = o.addComponent<ui::Picture>(picture);
    p.size = {kButtonSize, kButtonSize};
    p.depth = depth;
    auto& button = o.addComponent<ui::Button>();
    o.addComponent<ui::TweenScale>(ui::TweenDef{.duration = 0.3f, .ease = ui::Ease::OutBack, .enabled = false},
                                   Vec3{0.82f, 0.82f, 1}, Vec3::one());
    return button;
}

}  // namespace

SceneObject& buildButtonMenu(engine::Scene& scene, SceneObject& parent, const ButtonMenuOptions& options) {
    auto& root = scene.createObject("ButtonMenu", &parent);
    auto& menu = root.addComponent<game::BaseButtonsMenu>();
    auto& actions = root.addComponent<ButtonMenuActions>();
    menu.isBackButtonVisible = options.backButtonVisible;
    menu.isNextButtonVisible = options.nextButtonVisible;
    menu.atlas = "ui/";  // "button_sound" and "button_mute" are ui/button_sound.svg and ui/button_mute.svg

    auto& corner = scene.createObject("MenuCorner", &root);
    corner.addComponent<ui::ScreenAnchor>(Vec2{1, 1}, Vec2{-kCornerInset, -kCornerInset});

    // The three slide out downwards from under the menu button, drawn below it.
    const struct {
        const char* name;
        const char* picture;
    } sliders[] = {
        {"HomeButton", "ui/button_home"}, {"ReplayButton", "ui/button_replay"}, {"SoundButton", "ui/button_sound"}};
    std::vector<SceneObject*> slid;
    for (int i = 0; i < 3; ++i) {
        ui::Button& b = addRoundButton(scene, corner, sliders[i].name, sliders[i].picture, options.depth);
        SceneObject& o = b.object();
        o.addComponent<ui::TweenPosition>(
            ui::TweenDef{.duration = options.slideTime, .ease = ui::Ease::OutBack, .enabled = false}, Vec3{},
            Vec3{0, -options.spacing * static_cast<float>(i + 1), 0});
        slid.push_back(&o);
    }
    ui::Button& menuButton = addRoundButton(scene, corner, "MenuButton", "ui/button_menu", options.depth + 1);

    ui::Button& home = *slid[0]->getComponent<ui::Button>();
    ui::Button& replay = *slid[1]->getComponent<ui::Button>();
    ui::Button& sound = *slid[2]->getComponent<ui::Button>();
    sound.setAllPictures("ui/button_sound");

    menuButton.bind(actions, "PlayClick").bind(menu, "OnMenuButtonClicked");
    home.bind(actions, "PlayClick").bind(menu, "OnHomeButtonClicked").bind(actions, "GoHome");
    replay.bind(actions, "PlayClick").bind(menu, "OnReplayButtonClicked");
    if (options.replayStartsNewCupcake) replay.bind(actions, "NewCupcake");
    sound.bind(menu, "OnSoundButtonClicked").bind(actions, "ApplySoundPause").bind(actions, "PlayClick");
    // All three slide together; the last one to move re-arms the menu when it arrives.
    slid[2]->getComponent<ui::TweenPosition>()->onFinished.push_back({&menu, "toogleEnable"});

    menu.MenuButton = &menuButton.object();
    menu.HomeButton = slid[0];
    menu.ReplayButton = slid[1];
    menu.SoundButton = slid[2];

    // Back and next sit in the bottom corners, with the same press effect as the menu's own.
    ui::Button& back = addRoundButton(scene, root, "BackButton", "ui/button_back", options.depth);
    back.object().addComponent<ui::ScreenAnchor>(Vec2{-1, -1}, Vec2{kCornerInset, kCornerInset});
    back.bind(actions, "PlayClick").bind(menu, "runScaleTween");
    if (!options.onBack.empty()) {
        back.onClick.insert(back.onClick.end(), options.onBack.begin(), options.onBack.end());
    } else if (auto* panel = ui::findInParents<game::BasePanel>(parent)) {
        back.bind(*panel, "BackBtnPressed");
    }

    ui::Button& next = addRoundButton(scene, root, "NextButton", "ui/button_next", options.depth);
    next.object().addComponent<ui::ScreenAnchor>(Vec2{1, -1}, Vec2{-kCornerInset, kCornerInset});
    next.bind(actions, "PlayClick").bind(menu, "runScaleTween");
    next.onClick.insert(next.onClick.end(), options.onNext.begin(), options.onNext.end());

    menu.backButton = &back.object();
    menu.nextButton = &next.object();
    return root;
}

}  // namespace app
