#pragma once
// Components that connect scene objects to the cross-promotion of KivUtilities.
//
// KivCrossPromoPlacement: an object that carries it shows the promotion while it is enabled:
// onEnable calls ShowCrossPromo(), onDisable HideCrossPromo(), each only when the KivUtilities
// instance exists.
//
// KivCrossPromoBannerCanvasScript: on the banner canvas. On creation it marks its object (the
// root above it) to survive scene loads; a second one arriving with a newly loaded scene
// destroys its own object, so the first stays. BannerClicked(), bound to the banner places'
// buttons, calls ItemClicked() when the KivUtilities instance exists.
#include "engine/core/Component.h"

namespace services {

class KivCrossPromoPlacement : public engine::Behaviour<KivCrossPromoPlacement> {
public:
    void onEnable() override;
    void onDisable() override;
};

class KivCrossPromoBannerCanvasScript : public engine::Behaviour<KivCrossPromoBannerCanvasScript> {
public:
    void awake() override;
    void BannerClicked();

    // Bindings: "BannerClicked".
    static void describe(engine::Operations<KivCrossPromoBannerCanvasScript>& ops);
};

}  // namespace services
