/*
 * Works out the look afresh on each call and keeps no earlier state, so a tint or alpha set
 * elsewhere on a touchable picture is replaced by `Color{}` and 1.
 */
#include "engine/ui/UntouchableLook.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Collider.h"
#include "engine/ui/Picture.h"

namespace ui {

bool UntouchableLook::touchable() const {
    for (const Collider* c : object().getComponents<Collider>())
        if (c->enabled()) return true;
    return false;
}

void UntouchableLook::apply() {
    auto* picture = object().getComponent<Picture>();
    if (!picture) return;
    const bool on = touchable();
    picture->tint = on ? engine::Color{} : offTint;
    picture->alpha = on ? 1.0f : offAlpha;
}

}  // namespace ui
