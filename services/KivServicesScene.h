#pragma once
// The services object as a game's scene carries it, built in code: KivUtilities with its
// settings, the consent pop-ups for both orientations, the message pop-up, the preloader, the
// social-share panel, the connect screen, the cross-promotion canvases and, when the settings
// ask for it, the on-screen diagnostics log with its show/hide and scroll buttons.
//
//   engine.loadScene([&](engine::Scene& scene) {
//       services::addKivUtilities(scene, settings, parts);
//       ... the game's own objects ...
//   });
//
// The object ("KivServices", a root that survives scene loads) is built inactive and switched
// on last, so KivUtilities wakes with every child and adapter in place, also outside a scene
// load. On a reloaded scene the new copy removes itself (see KivUtilities).
//
// Objects by name (for scripts and tests): "ConsentPopUpLandscape" / "ConsentPopUpPortrait",
// each with "ConsentAccept", "ConsentDecline" and "PrivacyPolicyLink"; "KivMessagePanel" with
// "OkayButton"; "KivPreLoaderCanvas"; "KivSocialShareCanvas"; "FacebookConnectCanvas";
// "KivCrossPromoBannerCanvas" (KivCrossPromoBannerCanvasScript) with its nine places
// "BannerTopLeft" ... "BannerBottomRight" (picture and button each, hidden);
// "KivCrossPromoVideoCanvas" with "CrossPromoVideoHolder" ("Frame", "VideoScreen" showing the
// player's texture, a control like the banner's, "Text_Label_Name"; hidden) and "CrossPromoVideoPlayer"
// (engine::VideoPlayer); "KivLogScrollView" with "ShowHideLogButton", "LogScrollUp", "LogScrollDown".
#include <functional>

#include "engine/core/Scene.h"
#include "services/KivSettings.h"
#include "services/KivUtilities.h"

namespace services {

// What other parts of the services library plug in.
struct KivServicesParts {
    // Adds the ad adapters (BasicAdNetwork components) to the services object, before it wakes.
    std::function<void(engine::SceneObject& servicesObject, const KivSettings& settings)> addAdNetworks;
    // Stand-ins for the remote ad configuration's request and fallback (tests); empty: the real
    // ones (see KivUtilities).
    KivUtilities::ConfigurationRoutine selectAdNetwork;
    KivUtilities::ConfigurationRoutine startAdNetworkAfterDelay;
};

// Depth of the services overlays: above every screen of the game.
inline constexpr int kServicesOverlayDepth = 1000;

KivUtilities& addKivUtilities(engine::Scene& scene, const KivSettings& settings, const KivServicesParts& parts = {});

}  // namespace services
