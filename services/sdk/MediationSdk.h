#pragma once
// The ad-mediation SDK layer (interstitials, rewarded videos, a banner), as the adapter
// KivIronSourceImplementation reaches it: these operations and these events, nothing more.
//
// Everything happens on the main thread; events are delivered there, later than the call that
// led to them. The app key is a secret: a layer keeps it in memory and never logs or shows it.
//
// The layer of the current engine: installMediationSdk() puts one in place (the in-game ads of
// the desktop build, a test's FakeMediationSdk); otherwise mediationSdk() makes the in-game
// layer (InGameMediationSdk) with the current engine's InGameAds settings on first use.
#include <memory>
#include <string>

#include "services/sdk/SdkEvent.h"

namespace services::sdk {

enum class BannerPosition { Top, Bottom };
enum class BannerSize { Smart };  // the SDK's adaptive size

// What the SDK tells about a failed load or show; adapters do not look into it.
struct AdError {
    int code = 0;
    std::string description;
};

struct MediationSdkEvents {
    SdkEvent<> interstitialReady;
    SdkEvent<const AdError&> interstitialLoadFailed;
    SdkEvent<> interstitialShowSucceeded;
    SdkEvent<const AdError&> interstitialShowFailed;
    SdkEvent<> interstitialClicked;
    SdkEvent<> interstitialOpened;
    SdkEvent<> interstitialClosed;
    SdkEvent<> rewardedVideoOpened;
    SdkEvent<> rewardedVideoClosed;
    SdkEvent<bool> rewardedVideoAvailabilityChanged;
    SdkEvent<> rewardedVideoStarted;
    SdkEvent<> rewardedVideoEnded;
    SdkEvent<const std::string&> rewardedVideoRewarded;  // the placement's name
    SdkEvent<const AdError&> rewardedVideoShowFailed;
};

class MediationSdk {
public:
    virtual ~MediationSdk() = default;

    virtual void setConsent(bool consent) = 0;
    // Starts the SDK with `appKey`; it then loads rewarded videos by itself and reports them
    // through rewardedVideoAvailabilityChanged.
    virtual void init(const std::string& appKey) = 0;
    virtual void validateIntegration() = 0;
    virtual void onApplicationPause(bool paused) = 0;
    virtual void loadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void destroyBanner() = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo() = 0;

    MediationSdkEvents events;
};

// The layer of the current engine (see file comment).
MediationSdk& mediationSdk();
// Replaces the current engine's layer; returns the installed one.
MediationSdk& installMediationSdk(std::unique_ptr<MediationSdk> layer);

}  // namespace services::sdk
