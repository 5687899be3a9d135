/*
 * Turns each mediation call into a timed load or a card of the engine's shared InGameAds and
 * reports the outcome through `events`. A load's answer sets a loaded or available flag, and a
 * show uses that flag up before it puts up the card. Callbacks handed to InGameAds go through
 * guarded(), since they capture `this` and may run after the layer has gone. Rewarded videos load
 * in a loop that init starts; interstitials and banners load only when asked.
 */
#include "services/sdk/InGameMediationSdk.h"

#include <algorithm>

#include "services/sdk/InGameAds.h"

namespace services::sdk {

namespace {
const char* yesNo(bool b) { return b ? "yes" : "no"; }
const AdError kNoFill{509, "No fill"};
const AdError kNotReady{520, "No ad loaded"};
const AdError kCardUp{521, "Another ad is showing"};
}  // namespace

InGameAds& InGameMediationSdk::ads() const { return engine::Engine::current().get<InGameAds>(); }

void InGameMediationSdk::setConsent(bool consent) { consent_ = consent; }

void InGameMediationSdk::init(const std::string& appKey) {
    appKey_ = appKey;
    auto& a = ads();
    a.log(std::string("mediation SDK initialised; consent: ") + yesNo(consent_) +
          "; child-directed: " + yesNo(a.settings().childDirected) + "; app key set: " + yesNo(!appKey_.empty()));
    // A repeated init still replaces the key and logs, but leaves the video loop alone: between a
    // missed load and its retry neither video flag is set, so another start would load ahead of
    // the retry.
    if (initialised_) return;
    initialised_ = true;
    loadRewardedVideo();
}

void InGameMediationSdk::validateIntegration() {
    ads().log(appKey_.empty() ? "mediation SDK integration check: no app key in the settings (in-game ads only)"
                              : "mediation SDK integration check passed");
}

void InGameMediationSdk::onApplicationPause(bool paused) {
    ads().log(std::string("mediation SDK ") + (paused ? "paused" : "resumed"));
}

void InGameMediationSdk::loadBanner(BannerSize, BannerPosition position) {
    // Only the newest request counts: after loads 1 and 2, answer 1 finds bannerLoads_ at 2 and is
    // dropped.
    const int load = ++bannerLoads_;
    ads().load(guarded([this, load, position](bool filled) {
        if (load != bannerLoads_) return;
        if (filled) ads().showBanner(position == BannerPosition::Top);
        else ads().log("banner not filled");
    }));
}

void InGameMediationSdk::destroyBanner() {
    ++bannerLoads_;
    ads().removeBanner();
}

void InGameMediationSdk::loadInterstitial() {
    if (interstitialLoading_) return;
    interstitialLoading_ = true;
    ads().load(guarded([this](bool filled) {
        interstitialLoading_ = false;
        // A load is accepted while an interstitial is already loaded, so a miss here also takes
        // that one away.
        interstitialLoaded_ = filled;
        if (filled) events.interstitialReady.fire();
        else events.interstitialLoadFailed.fire(kNoFill);
    }));
}

void InGameMediationSdk::showInterstitial() {
    auto& a = ads();
    if (!interstitialLoaded_ || a.cardShowing()) {
        // When only the other card is in the way, the loaded interstitial is kept for a later
        // show.
        const AdError error = interstitialLoaded_ ? kCardUp : kNotReady;
        a.later(0, guarded([this, error] { events.interstitialShowFailed.fire(error); }));
        return;
    }
    interstitialLoaded_ = false;
    a.showCard(AdCardKind::Interstitial, {.clicked = guarded([this] { events.interstitialClicked.fire(); }),
                                          .ended = guarded([this](AdCardEnd) { events.interstitialClosed.fire(); })});
    // Waits for the next frame so that handlers do not run inside the caller's own show call.
    a.later(0, guarded([this] {
                events.interstitialOpened.fire();
                events.interstitialShowSucceeded.fire();
            }));
}

void InGameMediationSdk::loadRewardedVideo() {
    if (videoLoading_ || videoAvailable_) return;
    videoLoading_ = true;
    ads().load(guarded([this](bool filled) {
        videoLoading_ = false;
        if (filled) {
            videoAvailable_ = true;
            videoReported_ = 1;
            events.rewardedVideoAvailabilityChanged.fire(true);
            return;
        }
        // Starting from -1, the first miss reports false and further misses stay quiet until a
        // fill sets 1 again.
        if (videoReported_ != 0) {
            videoReported_ = 0;
            events.rewardedVideoAvailabilityChanged.fire(false);
        }
        // The floor of one second keeps a latency of 0 from retrying every frame; a latency of 3
        // waits 3 s before the new load begins.
        ads().later(std::max(1.0, ads().settings().loadLatency), guarded([this] { loadRewardedVideo(); }));
    }));
}

void InGameMediationSdk::showRewardedVideo() {
    auto& a = ads();
    if (!videoAvailable_ || a.cardShowing()) {
        const AdError error = videoAvailable_ ? kCardUp : kNotReady;
        a.later(0, guarded([this, error] { events.rewardedVideoShowFailed.fire(error); }));
        return;
    }
    videoAvailable_ = false;
    a.showCard(AdCardKind::Rewarded, {.clicked = {}, .ended = guarded([this](AdCardEnd end) {
                                                         if (end == AdCardEnd::Finished) {
                                                             events.rewardedVideoEnded.fire();
                                                             events.rewardedVideoRewarded.fire(kRewardedPlacement);
                                                         }
                                                         events.rewardedVideoClosed.fire();
                                                         // Comes after the close event; videoAvailable_ was
                                                         // cleared at the show, so this load is not turned
                                                         // away.
                                                         loadRewardedVideo();
                                                     })});
    a.later(0, guarded([this] {
                events.rewardedVideoOpened.fire();
                events.rewardedVideoStarted.fire();
            }));
}

}  // namespace services::sdk
