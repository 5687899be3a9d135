#pragma once
// Small helpers the baking screens share: sound effects through the sound manager, the
// tweens of an object by kind and number, and whether a dragged tool takes touches.
#include <cstddef>

#include "engine/core/SceneObject.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "game/shell/SoundManager.h"

namespace game::steps {

// The sound manager, or nullptr when the scene has none (a screen tested on its own).
inline SoundManager* sound() { return SoundManager::Instance(); }

inline void playClick() {
    if (auto* s = sound()) s->PlayButtonClickSound();
}

// The `index`-th component of type T on `object`, in the order the object lists them, or nullptr.
template <class T>
T* nth(const engine::SceneObject* object, std::size_t index) {
    if (!object) return nullptr;
    auto all = object->getComponents<T>();
    return index < all.size() ? all[index] : nullptr;
}

template <class T>
T* first(const engine::SceneObject* object) {
    return object ? object->getComponent<T>() : nullptr;
}

// Shows or hides an object that may be missing.
inline void setShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

// Turns every collider and drag handler of `o` on or off: a tool on its way in takes no touch.
inline void setTouchable(engine::SceneObject& o, bool on) {
    for (auto* c : o.getComponents<ui::Collider>()) c->setEnabled(on);
    for (auto* d : o.getComponents<ui::DragObject>()) d->setEnabled(on);
}

// Back to the beginning and playing forward, whatever direction the tween last played in.
template <class TweenT>
void restartForward(TweenT* tween) {
    if (!tween) return;
    tween->PlayForward();
    tween->ResetToBeginning();
}

}  // namespace game::steps
