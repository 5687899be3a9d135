/*
 * Forwards enable, disable and click events to the KivUtilities instance, looked up afresh on each
 * call and skipped when null, and keeps the banner canvas to one copy across scene loads.
 */
#include "services/KivCrossPromoPlacement.h"

#include "engine/core/Scene.h"
#include "services/KivUtilities.h"

namespace services {

void KivCrossPromoPlacement::onEnable() {
    if (auto* kiv = KivUtilities::Instance()) kiv->ShowCrossPromo();
}

void KivCrossPromoPlacement::onDisable() {
    if (auto* kiv = KivUtilities::Instance()) kiv->HideCrossPromo();
}

void KivCrossPromoBannerCanvasScript::awake() {
    auto& scene = object().scene();
    scene.surviveLoads(object());
    // The count includes this component, so 1 means it is alone.
    if (scene.countComponents<KivCrossPromoBannerCanvasScript>(true) > 1) scene.destroy(object());
}

void KivCrossPromoBannerCanvasScript::BannerClicked() {
    if (auto* kiv = KivUtilities::Instance()) kiv->ItemClicked();
}

void KivCrossPromoBannerCanvasScript::describe(engine::Operations<KivCrossPromoBannerCanvasScript>& ops) {
    ops.add("BannerClicked", &KivCrossPromoBannerCanvasScript::BannerClicked);
}

}  // namespace services
