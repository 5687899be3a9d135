/*
 * Translates between the mediation core in KivUtilities and the mediation SDK: the core's calls
 * become SDK calls, and the SDK's events become flag updates and calls back into the core. The
 * core chooses networks by those flags, so the load handlers set them before they notify it. When
 * kiv() yields null the flags still change but the core is not told. A rewarded show also tracks
 * whether its reward has arrived, which decides how the closed event is treated.
 */
#include "services/KivIronSourceImplementation.h"

#include "engine/core/Engine.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivUtilities.h"

namespace services {

using K = KivConstants;

void KivIronSourceImplementation::InitializeAdNetwork() {
    appKey = appKeyAndroid;
    auto& sdk = sdk::mediationSdk();
    auto* k = kiv();
    // Consent is passed before init so that the SDK starts with it; without a KivUtilities object
    // it is false.
    sdk.setConsent(k && k->personalisedAdsAllowed());
    sdk.init(appKey);
    sdk.validateIntegration();
}

void KivIronSourceImplementation::onEnable() {
    // Handlers hold the adapter weakly (through the event's owner), never by pointer alone.
    auto& e = sdk::mediationSdk().events;
    e.interstitialReady.subscribe(*this, [this] { InterstitialAdReadyEvent(); });
    e.interstitialLoadFailed.subscribe(*this, [this](const sdk::AdError& err) { InterstitialAdLoadFailedEvent(err); });
    e.interstitialShowSucceeded.subscribe(*this, [this] { InterstitialAdShowSucceededEvent(); });
    e.interstitialShowFailed.subscribe(*this, [this](const sdk::AdError& err) { InterstitialAdShowFailedEvent(err); });
    e.interstitialClicked.subscribe(*this, [this] { InterstitialAdClickedEvent(); });
    e.interstitialOpened.subscribe(*this, [this] { InterstitialAdOpenedEvent(); });
    e.interstitialClosed.subscribe(*this, [this] { InterstitialAdClosedEvent(); });
    e.rewardedVideoOpened.subscribe(*this, [this] { RewardedVideoAdOpenedEvent(); });
    e.rewardedVideoClosed.subscribe(*this, [this] { RewardedVideoAdClosedEvent(); });
    e.rewardedVideoAvailabilityChanged.subscribe(*this, [this](bool a) { RewardedVideoAvailabilityChangedEvent(a); });
    e.rewardedVideoStarted.subscribe(*this, [this] { RewardedVideoAdStartedEvent(); });
    e.rewardedVideoEnded.subscribe(*this, [this] { RewardedVideoAdEndedEvent(); });
    e.rewardedVideoRewarded.subscribe(*this, [this](const std::string& p) { RewardedVideoAdRewardedEvent(p); });
    e.rewardedVideoShowFailed.subscribe(*this,
                                        [this](const sdk::AdError& err) { RewardedVideoAdShowFailedEvent(err); });
}

void KivIronSourceImplementation::onApplicationPause(bool paused) { sdk::mediationSdk().onApplicationPause(paused); }

void KivIronSourceImplementation::RequestBanner() {
    sdk::mediationSdk().loadBanner(sdk::BannerSize::Smart, bannerPosition);
    logEvent(K::IRONSOURCE, K::BANNER, K::REQUESTED);
}

void KivIronSourceImplementation::DestroyBanner() { sdk::mediationSdk().destroyBanner(); }

void KivIronSourceImplementation::RequestInterstitial() {
    // Stops only a second request while one is pending. With an ad already loaded the call would
    // go through and clear interstitialLoaded, so the core checks both flags before it asks.
    if (interstitialRequested) return;
    Kiv::Log("IronSource Interstitial Requested");
    sdk::mediationSdk().loadInterstitial();
    interstitialRequested = true;
    interstitialLoaded = false;
    logEvent(K::IRONSOURCE, K::INTERSTITIAL, K::REQUESTED);
}

void KivIronSourceImplementation::ShowInterstitialAd() {
    Kiv::Log("IronSource Interstitial Show");
    sdk::mediationSdk().showInterstitial();
    interstitialRequested = false;
    interstitialLoaded = false;
    logEvent(K::IRONSOURCE, K::INTERSTITIAL, K::SHOWN);
}

void KivIronSourceImplementation::RequestVideoAd() {
    if (videoRequested) return;
    Kiv::Log("IronSource Video Requested");
    // No SDK call stands behind this flag. It stays set until an availability event or a show
    // clears it, and meanwhile the core passes this adapter over as busy.
    videoRequested = true;
    videoLoaded = false;
    logEvent(K::IRONSOURCE, K::REWARDEDVIDEO, K::REQUESTED);
}

void KivIronSourceImplementation::ShowVideoAd() {
    Kiv::Log("IronSource Video Show");
    // Cleared before the show, so that a reward reported from inside showRewardedVideo is not
    // wiped afterwards.
    rewardSinceShow_ = false;
    sdk::mediationSdk().showRewardedVideo();
    videoRequested = false;
    videoLoaded = false;
    logEvent(K::IRONSOURCE, K::REWARDEDVIDEO, K::SHOWN);
}

void KivIronSourceImplementation::InterstitialAdReadyEvent() {
    Kiv::Log("IronSource Interstitial Loaded");
    interstitialRequested = false;
    // Must be set before InterstitialLoadSuccess, which ends by requesting the top-priority
    // network if it is idle; with both flags clear, this adapter could be asked to load again at
    // once.
    interstitialLoaded = true;
    if (auto* k = kiv()) k->InterstitialLoadSuccess(*this);
    logEvent(K::IRONSOURCE, K::INTERSTITIAL, K::LOADED);
}

void KivIronSourceImplementation::InterstitialAdLoadFailedEvent(const sdk::AdError&) {
    Kiv::Log("IronSource Interstitial Failed");
    interstitialRequested = false;
    interstitialLoaded = false;
    // The core tries the next idle network after this one in its list; if this is the last entry,
    // no request is made here.
    if (auto* k = kiv()) k->InterstitialLoadFailed(*this);
    logEvent(K::IRONSOURCE, K::INTERSTITIAL, K::FAILED);
}

void KivIronSourceImplementation::InterstitialAdShowFailedEvent(const sdk::AdError&) {
    adEnded("IronSource Interstitial Show Failed");
}

void KivIronSourceImplementation::InterstitialAdClosedEvent() {
    interstitialRequested = false;
    interstitialLoaded = false;
    if (auto* k = kiv()) {
        // The caller's stored action runs inside this call, before the core hears that the
        // full-screen ad has ended.
        k->InterstitialCompleted();
        k->FullScreenAdEnded(*this);
    }
    logEvent(K::IRONSOURCE, K::INTERSTITIAL, K::COMPLETED);
}

void KivIronSourceImplementation::RewardedVideoAdClosedEvent() {
    // The reward may come before or after the close. Reward first: the flag is true and the close
    // only ends the ad. Close first: it is logged as unrewarded, yet a later reward event still
    // reaches VideoAdCompleted.
    if (rewardSinceShow_) {
        if (auto* k = kiv()) k->FullScreenAdEnded(*this);
        return;
    }
    rewardSinceShow_ = true;
    adEnded("IronSource Video Closed Without Reward");
}

void KivIronSourceImplementation::RewardedVideoAvailabilityChangedEvent(bool available) {
    if (available) {
        Kiv::Log("IronSource Video Loaded");
        videoRequested = false;
        // Set before the core is told: VideoAdLoadSuccess requests an idle top-priority network,
        // and RequestVideoAd would turn this flag off again.
        videoLoaded = true;
        if (auto* k = kiv()) k->VideoAdLoadSuccess(*this);
        logEvent(K::IRONSOURCE, K::REWARDEDVIDEO, K::LOADED);
    } else {
        Kiv::Log("IronSource Video Failed");
        videoRequested = false;
        videoLoaded = false;
        if (auto* k = kiv()) k->VideoAdLoadFailed(*this);
        logEvent(K::IRONSOURCE, K::REWARDEDVIDEO, K::FAILED);
    }
}

void KivIronSourceImplementation::RewardedVideoAdRewardedEvent(const std::string&) {
    rewardSinceShow_ = true;
    // The core clears its stored action before running it, so a repeated reward event finds
    // nothing to run unless a new show has stored another.
    if (auto* k = kiv()) k->VideoAdCompleted(*this);
    logEvent(K::IRONSOURCE, K::REWARDEDVIDEO, K::COMPLETED);
}

void KivIronSourceImplementation::RewardedVideoAdShowFailedEvent(const sdk::AdError&) {
    // Sends a closed event that may still follow down the quiet branch, so one failed show is not
    // also logged as closed without reward.
    rewardSinceShow_ = true;
    adEnded("IronSource Video Show Failed");
}

void KivIronSourceImplementation::adEnded(const char* why) {
    // Nothing is completed or granted; only the audio the show paused comes back.
    Kiv::Log(std::string(why) + " - Audio Resumed");
    if (auto* k = kiv()) k->FullScreenAdEnded(*this);
}

}  // namespace services
