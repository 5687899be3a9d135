#pragma once
// The string constants from which every analytics event of the services library is built.
//
// Three roles: a source as the event name (KivADNETWORK, IRONSOURCE, VENDEL, CROSSPROMO), a kind
// of ad or a configuration step as the parameter name (BANNER, VIDEO, INTERSTITIAL, ...), and an
// outcome as the value (REQUESTED, LOADED, FAILED, SHOWN, COMPLETED, HIDDEN).
// REWARDEDVIDEOSHOWN and REWARDEDVIDEOCOMPLETED are sent as events without parameters.
#include <string>

namespace services {

class KivConstants {
public:
    KivConstants() = delete;

    static inline const std::string KivADNETWORK = "KivAdNetwork";
    static inline const std::string CHARTBOOST = "Chartboost";
    static inline const std::string ADMOB = "Admob";
    static inline const std::string VENDEL = "Vendel";
    static inline const std::string VUNGLE = "Vungle";
    static inline const std::string ADCOLONY = "AdColony";
    static inline const std::string APPLOVIN = "AppLovin";
    static inline const std::string IRONSOURCE = "IronSource";
    static inline const std::string REWARDEDVIDEOCOMPLETED = "RewardedVideoCompleted";
    static inline const std::string REWARDEDVIDEOSHOWN = "RewardedVideoShown";
    static inline const std::string CROSSPROMO = "CrossPromo";
    static inline const std::string RATE = "Rate";
    static inline const std::string INTERSTITIALTEMPLATEDFETCHED = "InterstitialTemplateFetched";
    // The same text as INTERSTITIALTEMPLATEDFETCHED: the value names the template, not the priority.
    static inline const std::string INTERSTITIALPRIORITYFETCHED = "InterstitialTemplateFetched";
    static inline const std::string REWARDEDVIDEOTEMPLATEDFETCHED = "RewardedVideoTemplateFetched";
    // The same text as REWARDEDVIDEOTEMPLATEDFETCHED.
    static inline const std::string REWARDEDVIDEOPRIORITYFETCHED = "RewardedVideoTemplateFetched";
    static inline const std::string DEFAULTINTERSTITIALTEMPLATEDLOADED = "DefaultInterstitialTemplateLoaded";
    static inline const std::string DEFAULTREWARDEDVIDEOTEMPLATEDLOADED = "DefaultRewardedVideoTemplateLoaded";
    static inline const std::string BANNER = "Banner";
    static inline const std::string VIDEO = "Video";
    static inline const std::string INTERSTITIAL = "Interstitial";
    static inline const std::string REWARDEDVIDEO = "RewardedVideo";
    static inline const std::string FORCEDINTERSTITIAL = "ForcedInterstitial";
    static inline const std::string FORCEDREWARDEDVIDEO = "ForcedRewardedVideo";
    static inline const std::string BANNERCLICKED = "BannerClicked";
    static inline const std::string ASKEDTORATE = "AskedToRate";
    static inline const std::string REQUESTED = "Requested";
    static inline const std::string LOADED = "Loaded";
    static inline const std::string FAILED = "Failed";
    static inline const std::string SHOWN = "Shown";
    static inline const std::string COMPLETED = "Completed";
    static inline const std::string SKIPPED = "Skipped";
    static inline const std::string CLICKED = "Clicked";
    static inline const std::string WILLING = "Willing";
    static inline const std::string REMIND = "Remind";
    static inline const std::string DECLINED = "Declined";
    static inline const std::string HIDDEN = "HIDDEN";  // the one value in capitals
};

}  // namespace services
