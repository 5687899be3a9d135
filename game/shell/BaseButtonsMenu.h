#pragma once
// The button menu a screen can carry: a menu button that slides the home, replay and sound
// buttons out and back in, a sound toggle that flips the game manager's sound-paused flag and
// its own picture, and optional back and next buttons.
//
// States: collapsed or expanded, and armed or not. Start-up leaves it collapsed and armed. A
// menu click disarms it and slides the three buttons (their first position tween: forward
// slides out, reverse slides in); it stays disarmed until the scene calls toogleEnable(),
// typically when the slide has finished. Disabling the menu collapses it when it is expanded
// and armed, and hides back and next again unless they are set visible.
//
// Every referenced button is required; a handler that finds one missing logs an error and
// skips what needs it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

class BaseButtonsMenu : public engine::Behaviour<BaseButtonsMenu> {
public:
    static void describe(engine::Operations<BaseButtonsMenu>& ops);

    // The sound button's pictures (sprite names in the UI atlas).
    static constexpr const char* kSoundOnPicture = "button_sound";
    static constexpr const char* kSoundPausedPicture = "button_mute";

    bool isMenuExpanded = false;
    bool isEnable = true;

    // ---- scene settings ----
    bool isNextButtonVisible = false;
    bool isBackButtonVisible = false;
    // Each of the first four carries a scale tween (the press effect); home, replay and sound
    // also a position tween whose forward direction slides them out. The sound button carries
    // a Picture and a Button.
    engine::Ref<engine::SceneObject> MenuButton, HomeButton, ReplayButton, SoundButton, backButton, nextButton;
    // The folder of the UI atlas that sprite names are looked up in ("ui/": "button_mute" is
    // the picture "ui/button_mute"); empty when the names are resource paths already.
    std::string atlas;

    void OnMenuButtonClicked();
    void OnHomeButtonClicked();
    void OnReplayButtonClicked();
    void OnSoundButtonClicked();
    void toogleEnable() { isEnable = !isEnable; }
    void showNextButton();
    // Restarts the press effect of `parent`: its scale tween from the beginning, forwards.
    void runScaleTween(engine::SceneObject& parent);

    void start() override;
    void onDisable() override;

private:
    engine::SceneObject* require(const engine::Ref<engine::SceneObject>& button, const char* field) const;
    void hideOptionalButtons();
    void showSoundPicture(const char* spriteName);
    void slide(const engine::Ref<engine::SceneObject>& button, const char* field, bool out);
};

}  // namespace game
