#pragma once
// The mediation SDK layer of the desktop build: its ads are the cards of InGameAds.
//   - loadInterstitial: after the load latency, interstitialReady or interstitialLoadFailed
//     (by the seeded fill); a load while one is under way changes nothing.
//   - init: from then on it keeps a rewarded video loading by itself: availability true when
//     one fills; false once when a load does not fill (then it tries again, quietly, every
//     max(latency, 1 s)); after a show it loads the next one.
//   - showInterstitial: the house-ad card (opened, show succeeded; clicked on install; closed
//     on close); without a loaded interstitial, or while a card is up, interstitialShowFailed.
//   - showRewardedVideo: the rewarded card (opened, started; at its end ended, rewarded with
//     the placement "DefaultRewardedVideo", closed; on skip only closed); without an available
//     video rewardedVideoShowFailed.
//   - loadBanner: after the latency, when it fills, the banner strip at the position.
// Events always come on a later frame than the call. Its log line at init gives the consent
// answer, the child-directed flag and whether an app key is set, never the key.
#include <memory>
#include <string>

#include "services/sdk/MediationSdk.h"

namespace services::sdk {

class InGameAds;

class InGameMediationSdk : public MediationSdk {
public:
    void setConsent(bool consent) override;
    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void onApplicationPause(bool paused) override;
    void loadBanner(BannerSize size, BannerPosition position) override;
    void destroyBanner() override;
    void loadInterstitial() override;
    void showInterstitial() override;
    void showRewardedVideo() override;

    static constexpr const char* kRewardedPlacement = "DefaultRewardedVideo";

private:
    InGameAds& ads() const;
    // `f` that does nothing once this layer has gone (the ads system may outlive it).
    template <class F>
    auto guarded(F f) const {
        return [alive = std::weak_ptr<char>(alive_), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(args...);
        };
    }
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    void loadRewardedVideo();
    bool consent_ = false;
    bool initialised_ = false;
    std::string appKey_;  // SECRET: kept for the SDK's own use, never logged
    bool interstitialLoading_ = false, interstitialLoaded_ = false;
    bool videoLoading_ = false, videoAvailable_ = false;
    int videoReported_ = -1;  // last availability reported: -1 none, 0 false, 1 true
    int bannerLoads_ = 0;     // a destroy drops the answers of earlier loads
};

}  // namespace services::sdk
