#pragma once
// A button: state pictures and bound click handlers, on an object that takes touches (through
// its collider, or through its widget's rectangle when it has none; see UiSystem.h).
//
// The state is Disabled while `isEnabled` is false, else Pressed while the pointer holds it,
// else Hover while the pointer is over it, else Normal. Each frame the button shows its
// state's picture on the Picture of its object (the normal one when the state has none; when
// the normal one is empty too, the picture is left alone).
//
// A click (press and release on the button, see UiSystem.h) calls `onClick` in list order,
// unless the button is disabled; bindings without an argument receive the button's object.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Binding.h"

namespace ui {

enum class ButtonState { Normal, Hover, Pressed, Disabled };

class Button : public engine::Behaviour<Button> {
public:
    bool isEnabled = true;
    std::string normalPicture, hoverPicture, pressedPicture, disabledPicture;  // resource paths
    std::vector<Binding> onClick;

    // Adds a binding to an operation of `target` (and returns *this for chaining):
    //   button.bind(panel, "FlavorItemClicked")       // the clicked object is passed
    //   button.bind(menu, "SetPage", engine::Arg{2})
    Button& bind(engine::Component& target, std::string operation, engine::Arg argument = {});
    // Sets all four state pictures to `name` (shown from the next update; set the Picture too
    // for it to show at once).
    void setAllPictures(const std::string& name);

    ButtonState state() const;
    // Called by the UI system.
    void setHovered(bool hovered) { hovered_ = hovered; }
    // Runs the click handlers when the button is enabled. Returns whether it did.
    bool click();

    void awake() override;
    void update() override;
    void onPress(bool pressed) override { pressed_ = pressed; }
    void onDisable() override;

private:
    void showStatePicture();
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace ui
