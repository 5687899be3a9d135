#pragma once
// KivVendelAdsImplementation: the BasicAdNetwork adapter for the engine vendor's ads SDK layer
// (services/sdk/VendelAdsSdk.h), which serves interstitials and rewarded videos but no banner.
// The SDK loads its placements by itself and only answers whether one is ready, so the adapter
// polls every 0.1 s of game time (the step routine VendelAdsCheckLoop, started at
// initialisation, never ending) and turns readiness into the mediation core's notifications,
// with a time-out of 4 s per request.
//
// Time-outs are counted in single precision: 0.1f added per check first reaches 4.0 at the 41st
// check without readiness. A time-out reports a failure and leaves the request standing, so the
// waterfall skips this adapter and the poll keeps watching: a failure every 41 checks until the
// placement is ready, then a success. With the time scale at 0 the poll stands still.
//
// Interstitials are reported complete as soon as they are handed to the SDK; rewarded videos
// only on a Finished result (HandleShowResult). A Skipped or Failed result grants nothing and
// reports nothing.
//
// Audio: the game's audio stays paused while an ad of this network is up. Interstitials are
// shown with a result callback for that alone: whatever the result, the ad is reported gone
// (KivUtilities::FullScreenAdEnded), and so is a rewarded video on every result. A forced
// rewarded video pauses the audio too when the poll shows it.
//
// ANDROIDID is a secret: it goes to the SDK and nowhere else.
#include <string>

#include "engine/core/Routine.h"
#include "services/BasicAdNetwork.h"
#include "services/sdk/VendelAdsSdk.h"

namespace services {

class KivUtilities;

class KivVendelAdsImplementation : public engine::Behaviour<KivVendelAdsImplementation, BasicAdNetwork> {
public:
    std::string ANDROIDID;  // scene setting: SECRET game id
    std::string rewardedVideoPlacementString = "rewardedVideo";
    std::string videoPlacementString = "video";  // the placement used for interstitials
    bool videoRequested = false;                 // the poll watches it
    bool videoLoaded = false;
    bool interstitialRequested = false;  // the poll watches it
    bool interstitialLoaded = false;
    bool videoForced = false;       // show the rewarded video the moment it is ready
    bool TEST_MODE = false;         // scene setting
    float timeOut = 0;              // seconds waited for the rewarded video
    float timeOutInterstitial = 0;  // seconds waited for the interstitial

    void InitializeAdNetwork() override;
    void RequestInterstitial() override;
    void RequestVideoAd() override;
    void ShowInterstitialAd() override;
    void ShowVideoAd() override;
    void ShowForcedVideoAd() override;
    bool IsInterstitialRequested() const override { return interstitialRequested; }
    bool IsInterstitialLoaded() const override { return interstitialLoaded; }
    bool IsVideoAdRequested() const override { return videoRequested; }
    bool IsVideoAdLoaded() const override { return videoLoaded; }
    bool ReportsFullScreenAdEnds() const override { return true; }
    std::optional<KivAdNetworkId> networkId() const override { return KivAdNetworkId::VendelAds; }

    // One check after 0.1 s of game time; then it starts the next check.
    engine::Routine VendelAdsCheckLoop();
    void HandleShowResult(sdk::ShowResult result);

    static constexpr float kCheckInterval = 0.1f;
    static constexpr float kTimeOut = 4.0f;

private:
    void checkVideo(sdk::VendelAdsSdk& sdk);
    void checkInterstitial(sdk::VendelAdsSdk& sdk);
    void showRewardedPlacement();
    void adEnded();  // this network's full-screen ad has gone
};

}  // namespace services
