#pragma once
// KivIronSourceImplementation: the BasicAdNetwork adapter for the ad-mediation SDK layer
// (services/sdk/MediationSdk.h), which serves interstitials, rewarded videos and the banner.
// It sits on the KivUtilities object, turns the SDK's events into the mediation core's
// load-success, load-failure and completion notifications, and reports every step to analytics
// (LogEvent(IRONSOURCE, kind, step)) and the diagnostics log.
//
// Per kind the adapter is idle (both flags clear), requested or loaded. Interstitials: idle ->
// requested by RequestInterstitial; requested -> loaded by the ready event or -> idle by the
// load-failed event; loaded -> idle by ShowInterstitialAd; the closed event also makes it idle.
// Rewarded videos: idle -> requested by RequestVideoAd (the SDK is not called: it loads videos
// by itself); any state -> loaded or idle by the availability event; loaded -> idle by
// ShowVideoAd. Events are handled whatever the state: an event for an ad that was never
// requested acts like any other.
//
// On enable the fourteen handlers subscribe to the SDK's events, in the order of the
// declarations below; they are never unsubscribed, so enabling the adapter again subscribes
// them again (each event is then handled twice). Handlers of a destroyed adapter are dropped.
//
// Audio: a show pauses the game's audio (KivUtilities::FullScreenAdShown) until the adapter
// reports the ad gone (FullScreenAdEnded): on the interstitial's closed event, the rewarded
// video's closed event (with or without its reward), or a show failure, so the game is never
// left silent. A show that ends without a completion reports no completion and the caller's
// action does not run.
//
// appKeyAndroid is a secret: it goes to the SDK and nowhere else.
#include <string>

#include "services/BasicAdNetwork.h"
#include "services/sdk/MediationSdk.h"

namespace services {

class KivUtilities;

class KivIronSourceImplementation : public engine::Behaviour<KivIronSourceImplementation, BasicAdNetwork> {
public:
    std::string appKeyAndroid;  // scene setting: SECRET app key of the mediation SDK
    std::string appKey;         // the key in use (copied at initialisation); empty: unset
    bool interstitialRequested = false;
    bool interstitialLoaded = false;
    bool videoRequested = false;
    bool videoLoaded = false;
    sdk::BannerPosition bannerPosition = sdk::BannerPosition::Bottom;  // scene setting

    void InitializeAdNetwork() override;
    void RequestBanner() override;
    void DestroyBanner() override;
    void RequestInterstitial() override;
    void ShowInterstitialAd() override;
    void RequestVideoAd() override;
    void ShowVideoAd() override;
    bool IsInterstitialRequested() const override { return interstitialRequested; }
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    bool IsVideoAdRequested() const override { return videoRequested; }
    bool IsVideoAdLoaded() const override { return videoLoaded; }
    bool ReportsFullScreenAdEnds() const override { return true; }
    std::optional<KivAdNetworkId> networkId() const override { return KivAdNetworkId::IronSource; }

    void onEnable() override;
    void onApplicationPause(bool paused) override;

    // ---- the SDK's events ----
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const sdk::AdError& error);
    void InterstitialAdShowSucceededEvent() {}
    void InterstitialAdShowFailedEvent(const sdk::AdError& error);
    void InterstitialAdClickedEvent() {}
    void InterstitialAdOpenedEvent() {}
    void InterstitialAdClosedEvent();
    void RewardedVideoAdOpenedEvent() {}
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent() {}
    void RewardedVideoAdEndedEvent() {}
    void RewardedVideoAdRewardedEvent(const std::string& placement);
    void RewardedVideoAdShowFailedEvent(const sdk::AdError& error);

private:
    void adEnded(const char* why);  // a full-screen ad gone without a completion
    bool rewardSinceShow_ = true;   // the rewarded video shown last has reported its reward
};

}  // namespace services
