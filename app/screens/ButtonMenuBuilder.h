#pragma once
// The button menu every screen can carry, built in one call: a menu button in the top-right
// corner that slides home, replay and sound down out of it and back in, and optional back and
// next buttons in the bottom corners.
//
//   auto& menu = buildButtonMenu(scene, panel, {.nextButtonVisible = false,
//                                               .onNext = {{&oven, "NextBtnClicked"}}});
//   menu.getComponent<game::BaseButtonsMenu>()->showNextButton();   // when the step is done
//
// Objects (found by these names in scripts and tests): "ButtonMenu" (the returned root, with
// the game::BaseButtonsMenu and app::ButtonMenuActions components), "MenuButton",
// "HomeButton", "ReplayButton", "SoundButton" (in "ButtonMenu/MenuCorner"), "BackButton",
// "NextButton".
//
// Bindings, each after the click sound: menu -> OnMenuButtonClicked; home ->
// OnHomeButtonClicked, then pop to the main menu; replay -> OnReplayButtonClicked, then (by
// default) a new cupcake from the mixing screen; sound -> OnSoundButtonClicked, then every
// audio source muted or unmuted with the flag (its click comes last, so turning sound back on
// is heard); back -> `onBack` (default: the panel's BackBtnPressed); next -> `onNext`. The
// menu re-arms itself (toogleEnable) when the sound button's slide ends, so it opens and
// closes on every tap once a slide is over.
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Binding.h"

namespace app {

struct ButtonMenuOptions {
    bool backButtonVisible = false;   // the menu's isBackButtonVisible: else back stays hidden
    bool nextButtonVisible = false;   // isNextButtonVisible: else next is hidden until showNextButton()
    std::vector<ui::Binding> onBack;  // empty: BackBtnPressed of the panel above `parent`
    std::vector<ui::Binding> onNext;
    bool replayStartsNewCupcake = true;  // false: replay only gives its press effect
    int depth = 100;                     // the menu is drawn from this depth up, over the screen
    float slideTime = 0.35f;             // seconds of the slide out or in
    float spacing = 122.0f;              // UI units between the slid-out buttons
};

// Builds the button menu under `parent` (a screen panel or an object in it) and returns its
// root, which carries the game::BaseButtonsMenu.
engine::SceneObject& buildButtonMenu(engine::Scene& scene, engine::SceneObject& parent,
                                     const ButtonMenuOptions& options = {});

}  // namespace app
