#pragma once
// Tweens: components that animate one value of their object from `from` to `to`.
//
// A tween plays while its component is enabled: enabling it (setEnabled(true)) plays it on
// from where it stands, in its current direction. It runs on game time (a time scale of 0
// stops it). After `delay` seconds (counted when it first runs after construction or a reset)
// it moves its factor 0..1 over `duration` seconds; the value is from..to at the eased factor.
//   Once      stops at the end of its direction: the tween disables itself, then calls its
//             onFinished bindings (which may start it again).
//   Loop      starts over at the beginning, keeping the time left over.
//   PingPong  turns round at each end, keeping the time left over.
// A zero (or negative) duration jumps to the end of the direction at once: Once finishes in
// that step without consuming time; Loop and PingPong hold the end value.
//
// Several tweens of one kind may sit on one object; getComponents<TweenPosition>() lists them
// in the order they were added, which is the order the screens number them by.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Binding.h"
#include "engine/ui/Ease.h"

namespace ui {

enum class TweenStyle { Once, Loop, PingPong };

// The shared settings of a tween, for designated initialisers:
//   obj.addComponent<TweenScale>(TweenDef{.duration = 0.3f, .ease = Ease::OutBack}, from, to)
struct TweenDef {
    float duration = 1.0f;  // seconds
    float delay = 0.0f;     // seconds before it starts moving
    Ease ease = Ease::Linear;
    TweenStyle style = TweenStyle::Once;
    bool enabled = true;  // plays as soon as the object is active
};

class Tween : public engine::Component {
public:
    Tween() = default;
    explicit Tween(const TweenDef& def);

    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    TweenStyle style = TweenStyle::Once;
    std::vector<Binding> onFinished;  // called (source: this object) when a Once tween ends

    // Plays towards `to` from where it stands (enables the tween).
    void PlayForward() { play(true); }
    // Plays towards `from` from where it stands (enables the tween).
    void PlayReverse() { play(false); }
    void play(bool forward);
    // Back to the beginning of the current direction (factor 0 forward, 1 in reverse): applies
    // that value and waits the delay again when it next runs. Leaves enabled as it is.
    void ResetToBeginning();
    // Reverses the direction and plays.
    void Toggle() { play(direction_ < 0); }

    // Advances by up to `dt` seconds, applying the value. Consumes time from `dt` and leaves
    // what is left: all of it is consumed unless a Once tween reaches its end, which leaves the
    // remainder and returns true (finished). Does not touch `enabled`.
    bool step(float& dt);
    // Applies the value at `factor` (0..1, eased here) without moving the tween.
    void sample(float factor);

    float factor() const { return factor_; }
    bool isForward() const { return direction_ > 0; }
    bool isDelaying() const { return !started_ || delayLeft_ > 0; }

    void update() override;

    // The operations every kind of tween lists for bindings: "PlayForward", "PlayReverse",
    // "ResetToBeginning", "Toggle".
    template <class D>
    static void describe(engine::Operations<D>& ops) {
        ops.add("PlayForward", &Tween::PlayForward);
        ops.add("PlayReverse", &Tween::PlayReverse);
        ops.add("ResetToBeginning", &Tween::ResetToBeginning);
        ops.add("Toggle", &Tween::Toggle);
    }

protected:
    // Applies the value at eased progress `t` (0 = from, 1 = to; may overshoot).
    virtual void apply(float t) = 0;

private:
    float factor_ = 0.0f;
    float direction_ = 1.0f;
    bool started_ = false;  // the delay has been counted since construction or reset
    float delayLeft_ = 0.0f;
};

}  // namespace ui
