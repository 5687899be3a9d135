#pragma once
// Makes a button look switched off while it takes no touches: while no collider of its object
// is enabled, its picture is drawn greyed and a little see-through; as soon as one is, it
// shows its own colours again. Checked every frame after the updates, so whatever turns the
// collider on or off (a delayed call, a press) changes the look in the same frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ui {

class UntouchableLook : public engine::Behaviour<UntouchableLook> {
public:
    engine::Color offTint{0.62f, 0.62f, 0.66f, 1};  // the picture's tint while untouchable
    float offAlpha = 0.75f;                         // and its alpha

    // Whether the object takes touches now (an enabled collider).
    bool touchable() const;

    void onEnable() override { apply(); }
    void lateUpdate() override { apply(); }

private:
    void apply();
};

}  // namespace ui
