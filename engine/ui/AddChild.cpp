/*
 * Clones a template into the parent's own scene, then overwrites the copied local transform and
 * active flag, so neither carries over from the template.
 */
#include "engine/ui/AddChild.h"

#include "engine/core/Scene.h"

namespace ui {

engine::SceneObject& addChild(engine::SceneObject& parent, const engine::SceneObject& original) {
    engine::SceneObject& copy = parent.scene().instantiate(original, &parent, false);
    copy.transform.localPosition = {};
    copy.transform.localRotation = 0;
    copy.transform.localScale = engine::Vec3::one();
    copy.setActive(true);
    return copy;
}

}  // namespace ui
