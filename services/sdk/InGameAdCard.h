#pragma once
// The full-screen card of an in-game ad (see InGameAds.h), built by buildAdCard under a root
// object "KivInGameAdCard" that survives scene loads:
//   "Blocker"   a see-through dark layer over the whole screen that takes every touch
//   "Card"      the house-ad card (interstitial) or the rewarded video card
//   "Install"   (interstitial) the install control: opens the promoted game's store page
//   "Close"     (interstitial) the close control, shown after closeDelay seconds
//   "Progress"  (rewarded) the progress bar's track, with its "Fill" scaled by the progress
//   "Skip"      (rewarded) the skip control, shown after skipDelay seconds
// The card keeps unscaled time, so it runs while the game's time scale is 0.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture.h"
#include "services/sdk/InGameAds.h"

namespace services::sdk {

class InGameAdCard : public engine::Behaviour<InGameAdCard> {
public:
    AdCardKind kind = AdCardKind::Interstitial;
    float closeDelay = 3;      // interstitial: seconds before the close control shows
    float length = 8;          // rewarded: seconds of video
    float skipDelay = 0;       // rewarded: seconds before the skip control shows
    float elapsed = 0;         // unscaled seconds the card has been up
    std::string packageId;     // interstitial: the promoted game
    engine::Ref<engine::SceneObject> closeControl, skipControl, progressFill;

    void start() override;
    void update() override;
    // Progress of the rewarded video, 0..1.
    float progress() const;

    // Operations of the controls.
    void CloseClicked();
    void SkipClicked();
    void InstallClicked();
    // The back key: the close or skip control, when it is showing.
    void BackPressed();

    static void describe(engine::Operations<InGameAdCard>& ops);

private:
    void refresh();
    bool ended_ = false;
};

struct AdCardDef {
    AdCardKind kind = AdCardKind::Interstitial;
    std::string picture;      // card art
    std::string packageId;
    float closeDelay = 3, length = 8, skipDelay = 0;
    float uiWidth = 1024, uiHeight = 768;  // the drawing region, to fit the card in
    engine::TexturePtr dim;                // the blocker's picture
    int depth = InGameAds::kCardDepth;
};

engine::SceneObject& buildAdCard(engine::Scene& scene, const AdCardDef& def);

}  // namespace services::sdk
