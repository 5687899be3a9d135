/*
 * Polls rather than reacts: pointer callbacks only set flags, and each update derives the state
 * from them and writes the matching picture name to the object's Picture. Clicks take a separate
 * path through the bindings.
 */
#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"

namespace ui {

Button& Button::bind(engine::Component& target, std::string operation, engine::Arg argument) {
    onClick.push_back({&target, std::move(operation), std::move(argument)});
    return *this;
}

void Button::setAllPictures(const std::string& name) {
    normalPicture = hoverPicture = pressedPicture = disabledPicture = name;
}

ButtonState Button::state() const {
    // The order is the priority: a disabled button that is still held reports Disabled.
    if (!isEnabled) return ButtonState::Disabled;
    if (pressed_) return ButtonState::Pressed;
    if (hovered_) return ButtonState::Hover;
    return ButtonState::Normal;
}

bool Button::click() {
    if (!isEnabled || !isActiveAndEnabled()) return false;
    callBindings(onClick, &object());
    return true;
}

void Button::awake() { engine().get<UiSystem>(); }

void Button::update() { showStatePicture(); }

void Button::onDisable() {
    // Without this reset, a button disabled while held would still report Pressed when enabled
    // again.
    pressed_ = false;
    hovered_ = false;
}

void Button::showStatePicture() {
    const std::string* name = &normalPicture;
    switch (state()) {
        case ButtonState::Disabled: name = &disabledPicture; break;
        case ButtonState::Pressed: name = &pressedPicture; break;
        case ButtonState::Hover: name = &hoverPicture; break;
        case ButtonState::Normal: break;
    }
    if (name->empty()) name = &normalPicture;
    if (name->empty()) return;
    // The Picture is optional, and its name is written only when it differs.
    if (auto* picture = object().getComponent<Picture>(); picture && picture->pictureName != *name)
        picture->pictureName = *name;
}

}  // namespace ui
