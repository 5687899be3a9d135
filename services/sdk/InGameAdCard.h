#pragma once
// The full-screen card of an in-game ad (see InGameAds.h), built by buildAdCard under a root
// object "AdCard" that survives scene loads:
//   "Blocker"            a see-through dark layer over the whole screen that takes every touch
//   "CardHolder"         the card, fitted to the screen:
//     "AdFrame"          the ads' dark frame round the card, on a white back (so a card whose
//                        art is missing still shows as an ad)
//     "Card"             the house-ad card (interstitial) or the rewarded video card
//     "AdMark"           the "Ad" mark on the frame's top-left corner
//     "AdInstallBtn"     (interstitial) opens the promoted game's store page
//     "Screen"           (rewarded) the "video": the promoted game's picture, slowly moving
//     "Progress"         (rewarded) the progress bar's track, with its "Fill" scaled by progress
//     "AdCloseBtn"       closes the card (interstitial) or skips the video (rewarded, no reward);
//                        shown from the start, dimmed, inside its "CountdownRing" until the
//                        delay has passed, then active (the back key works it too)
// Every part that looks tappable does something; nothing else takes a touch. The card keeps
// unscaled time, so it runs while the game's time scale is 0. It ends once: a second close, or a
// close in the frame the video ends, changes nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture.h"
#include "services/sdk/AdCountdownRing.h"
#include "services/sdk/InGameAds.h"

namespace services::sdk {

class InGameAdCard : public engine::Behaviour<InGameAdCard> {
public:
    AdCardKind kind = AdCardKind::Interstitial;
    float closeDelay = 3;   // seconds before the close (interstitial) or skip (rewarded) works, 0..5
    float length = 8;       // rewarded: seconds of video
    float elapsed = 0;      // unscaled seconds the card has been up
    std::string packageId;  // interstitial: the promoted game
    engine::Ref<engine::SceneObject> closeControl, progressFill, screenArt;
    engine::Ref<AdCountdownRing> ring;

    void start() override;
    void update() override;
    // Progress of the rewarded video, 0..1.
    float progress() const;
    // Whether the close (or skip) control works yet.
    bool closeActive() const { return elapsed >= closeDelay; }
    bool ended() const { return ended_; }

    // Operations of the controls.
    void CloseClicked();
    void SkipClicked();
    void InstallClicked();
    // The back key: the close or skip control, once it is active.
    void BackPressed();

    static void describe(engine::Operations<InGameAdCard>& ops);

private:
    void refresh();
    bool ended_ = false;
};

struct AdCardDef {
    AdCardKind kind = AdCardKind::Interstitial;
    std::string picture;        // card art
    std::string screenPicture;  // rewarded: what its "video" shows
    std::string packageId;
    float closeDelay = 3, length = 8;
    float uiWidth = 1024, uiHeight = 768;  // the drawing region, to fit the card in
    engine::TexturePtr dim;                // the blocker's picture
    int depth = InGameAds::kCardDepth;
};

engine::SceneObject& buildAdCard(engine::Scene& scene, const AdCardDef& def);

}  // namespace services::sdk
