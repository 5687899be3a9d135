// The mediation core of KivUtilities: which ad network loads and shows each ad.
//
// Per kind (interstitial, rewarded video) a priority list (highest first) and a ready queue of
// adapters that hold a loaded ad. The top-priority network is kept loading; a load failure falls
// through the list to the next idle network (the waterfall); a load success goes to the front of
// the queue from the top-priority network and to the back otherwise; a show takes the front.
#include <cstdio>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "services/Kiv.h"
#include "services/KivConstants.h"
#include "services/KivUtilities.h"

namespace services {

namespace {

using AdNetworkList = KivUtilities::AdNetworkList;

// Index of the first entry of the same class as `network`, or -1.
int indexOfNetwork(const AdNetworkList& list, const BasicAdNetwork& network) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] && sameAdNetwork(*list[i], network)) return static_cast<int>(i);
    return -1;
}

bool interstitialIdle(const BasicAdNetwork& n) { return !n.IsInterstitialRequested() && !n.IsInterstitialLoaded(); }
bool videoIdle(const BasicAdNetwork& n) { return !n.IsVideoAdRequested() && !n.IsVideoAdLoaded(); }

// Entries whose adapter has gone are dropped, so the front is always a live adapter.
void dropGone(KivUtilities::AdNetworkQueue& queue) {
    std::erase_if(queue, [](const engine::Ref<BasicAdNetwork>& r) { return !r; });
}

std::string seconds(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Deeper nesting means adapters answer requests at once, in a circle; the walk stops there.
constexpr int kMaxWaterfallDepth = 32;

}  // namespace

BasicAdNetwork* KivUtilities::adNetwork(KivAdNetworkId id) const { return findAdapter(object(), id); }

BasicAdNetwork* KivUtilities::bannerNetwork() const {
    for (const KivAdNetworkRow& row : kivAdNetworks())
        if (row.servesBanners)
            if (auto* adapter = adNetwork(row.id)) return adapter;
    return nullptr;
}

void KivUtilities::appendAdapters(AdNetworkList& list, const std::vector<KivAdNetworkId>& ids) const {
    for (auto id : ids) {
        if (auto* adapter = adNetwork(id)) {
            list.emplace_back(adapter);
        } else if (const KivAdNetworkRow* row = findAdNetwork(id)) {
            Kiv::Log("Ad network " + std::string(row->className) + " is not on the services object");
        }
    }
}

void KivUtilities::fillDefaultTemplate(std::optional<AdNetworkList>& list) {
    list.emplace();
    appendAdapters(*list, defaultPriorityTemplate());
}

void KivUtilities::setInterstitialButtonsInteractable(bool interactable) {
    for (auto& button : interstitialAdButtons)
        if (button) button->isEnabled = interactable;
}

void KivUtilities::StartAdNetwork(const std::string& str) {
    if (ADNETWORKSTARTED) return;
    if (!BANNERNETWORK) BANNERNETWORK = bannerNetwork();
    if (!interstitialImplementsPrioritized) {
        fillDefaultTemplate(interstitialImplementsPrioritized);
        LogEvent(KivConstants::KivADNETWORK, KivConstants::DEFAULTINTERSTITIALTEMPLATEDLOADED, "");
        Kiv::Log("Default Interstitial Template Loaded");
    }
    if (!videoAdImplementsPrioritized) {
        fillDefaultTemplate(videoAdImplementsPrioritized);
        LogEvent(KivConstants::KivADNETWORK, KivConstants::DEFAULTREWARDEDVIDEOTEMPLATEDLOADED, "");
        Kiv::Log("Default Video Ad Template Loaded");
    }

    // Each network once: the banner's, then the interstitial list's, then the video list's.
    AdNetworkList networks;
    auto addOnce = [&networks](const engine::Ref<BasicAdNetwork>& n) {
        if (n && indexOfNetwork(networks, *n) < 0) networks.push_back(n);
    };
    addOnce(BANNERNETWORK);
    for (const auto& n : *interstitialImplementsPrioritized) addOnce(n);
    for (const auto& n : *videoAdImplementsPrioritized) addOnce(n);

    Kiv::Log("Following AdNetworks Are Initializing:");
    for (const auto& n : networks) {
        if (!n) continue;  // an adapter may go away while another initialises
        Kiv::Log(n->typeName());
        n->InitializeAdNetwork();
    }

    if (BANNERNETWORK) BANNERNETWORK->RequestBanner();
    RequestTopPriorityInterstitial();
    Kiv::Log("Top Priority Int Requested in the start");
    RequestTopPriorityVideoAd();
    Kiv::Log("Top Priority Video Requested in the start");
    ADNETWORKSTARTED = true;
    Kiv::Log(str);
}

void KivUtilities::RequestTopPriorityInterstitial() {
    if (!interstitialImplementsPrioritized || interstitialImplementsPrioritized->empty()) return;
    auto top = interstitialImplementsPrioritized->front();
    if (top && interstitialIdle(*top)) top->RequestInterstitial();
}

void KivUtilities::RequestTopPriorityVideoAd() {
    if (!videoAdImplementsPrioritized || videoAdImplementsPrioritized->empty()) return;
    auto top = videoAdImplementsPrioritized->front();
    if (top && videoIdle(*top)) top->RequestVideoAd();
}

void KivUtilities::InterstitialLoadFailed(BasicAdNetwork& p_adNetworkImplement) {
    if (!interstitialImplementsPrioritized) return;
    if (waterfallDepth_ >= kMaxWaterfallDepth) {
        Kiv::Log("Interstitial waterfall stopped: the networks fail at once in a circle");
        return;
    }
    ++waterfallDepth_;
    // A copy: a request may answer at once and change the list's owner state.
    const AdNetworkList list = *interstitialImplementsPrioritized;
    for (std::size_t i = static_cast<std::size_t>(indexOfNetwork(list, p_adNetworkImplement) + 1); i < list.size();
         ++i) {
        if (!list[i] || !interstitialIdle(*list[i])) continue;
        list[i]->RequestInterstitial();
        break;
    }
    --waterfallDepth_;
}

void KivUtilities::VideoAdLoadFailed(BasicAdNetwork& p_adNetworkImplement) {
    if (!videoAdImplementsPrioritized) return;
    if (waterfallDepth_ >= kMaxWaterfallDepth) {
        Kiv::Log("Video waterfall stopped: the networks fail at once in a circle");
        return;
    }
    ++waterfallDepth_;
    const AdNetworkList list = *videoAdImplementsPrioritized;
    for (std::size_t i = static_cast<std::size_t>(indexOfNetwork(list, p_adNetworkImplement) + 1); i < list.size();
         ++i) {
        if (!list[i] || !videoIdle(*list[i])) continue;
        list[i]->RequestVideoAd();
        break;
    }
    --waterfallDepth_;
}

void KivUtilities::InterstitialLoadSuccess(BasicAdNetwork& p_adNetworkImplement) {
    const int index = interstitialImplementsPrioritized
                          ? indexOfNetwork(*interstitialImplementsPrioritized, p_adNetworkImplement)
                          : -1;
    if (index >= 0) {
        if (index == 0) interstitialQueue.emplace_front(&p_adNetworkImplement);
        else interstitialQueue.emplace_back(&p_adNetworkImplement);
        setInterstitialButtonsInteractable(true);
    } else {
        Kiv::Log("Loaded BasicAdNetwork (" + p_adNetworkImplement.typeName() +
                 ") is not found in the interstitialImplementsPrioritized list");
    }
    RequestTopPriorityInterstitial();
}

void KivUtilities::VideoAdLoadSuccess(BasicAdNetwork& p_adNetworkImplement) {
    const int index =
        videoAdImplementsPrioritized ? indexOfNetwork(*videoAdImplementsPrioritized, p_adNetworkImplement) : -1;
    if (index >= 0) {
        if (index == 0) videoAdQueue.emplace_front(&p_adNetworkImplement);
        else videoAdQueue.emplace_back(&p_adNetworkImplement);
    } else {
        Kiv::Log("Loaded BasicAdNetwork (" + p_adNetworkImplement.typeName() +
                 ") is not found in the videoImplementsPrioritized list");
    }
    RequestTopPriorityVideoAd();
}

void KivUtilities::ShowInterstitialAd(bool p_rateContolled, InterstitialAdAction p_interstitialAdCompleteAction) {
    auto& log = engine().log();
    log.info("IN SHOW INTERSTITIAL");
    interstitialAdCompleteAction = std::move(p_interstitialAdCompleteAction);
    dropGone(interstitialQueue);
    if (interstitialQueue.empty()) {
        RequestTopPriorityInterstitial();
        return;
    }
    if (!p_rateContolled) {
        ShowInterstitialWorker();
        return;
    }
    log.info("YES RATE CONTROLLED");
    // Widened first: a rate set past the configuration's bound still makes a long gap.
    const float minimumGap = static_cast<float>(static_cast<std::int64_t>(INTERSTITIALRATE) * 10);
    log.info("MINIMUM DIFFERENCE REQUIRED = " + seconds(minimumGap));
    const double now = engine().time().time;
    const double difference = now - timeInterstitialShown;
    log.info("DIFFERENCE = " + seconds(difference));
    // Summed frame steps land a hair either side of a whole second; exactly the gap shows.
    if (difference + engine::kTimeEpsilon >= minimumGap) {
        log.info("SHOWING");
        ShowInterstitialWorker();
        timeInterstitialShown = static_cast<float>(now);
    } else {
        log.info("ENOUGH TIME NOT PASSED");
    }
}

void KivUtilities::ShowInterstitialWorker() {
    dropGone(interstitialQueue);
    if (!interstitialQueue.empty()) {
        // Taken off the queue before the show: an adapter may report completion (and a new
        // load) from inside its show.
        auto front = interstitialQueue.front();
        interstitialQueue.pop_front();
        FullScreenAdShown(*front);
        front->ShowInterstitialAd();
    }
    if (interstitialQueue.empty()) setInterstitialButtonsInteractable(false);
    RequestTopPriorityInterstitial();
}

void KivUtilities::InterstitialCompleted() {
    startRoutine(SetSoundOnWithDelay());
    RequestTopPriorityInterstitial();
    // Kept: it runs again for a later interstitial until ShowInterstitialAd replaces it.
    runAction(interstitialAdCompleteAction, "interstitial complete action");
}

void KivUtilities::ShowVideoAd(RewardedVideoAction p_rewardedVideoCompleteAction,
                               RewardedVideoAction p_rewardedVideoNotAvailableAction) {
    rewardedVideoCompleteAction = std::move(p_rewardedVideoCompleteAction);
    rewardedVideoNotAvailableAction = std::move(p_rewardedVideoNotAvailableAction);
    if (ENABLE_EDITOR_TESTING && developmentRun) {
        runAction(rewardedVideoCompleteAction, "rewarded video complete action");
        return;
    }
    dropGone(videoAdQueue);
    if (!videoAdQueue.empty()) {
        auto front = videoAdQueue.front();
        videoAdQueue.pop_front();
        FullScreenAdShown(*front);
        front->ShowVideoAd();
        LogEvent(KivConstants::REWARDEDVIDEOSHOWN);
        RequestTopPriorityVideoAd();
        return;
    }
    RequestTopPriorityVideoAd();
    runAction(rewardedVideoNotAvailableAction, "rewarded video not-available action");
}

void KivUtilities::VideoAdCompleted(BasicAdNetwork& /*p_adNetworkImplement*/) {
    startRoutine(SetSoundOnWithDelay());
    RequestTopPriorityVideoAd();
    if (rewardedVideoCompleteAction) {
        // Cleared before it runs, so a reward is granted at most once even if the action
        // shows the next video itself.
        auto action = std::move(rewardedVideoCompleteAction);
        rewardedVideoCompleteAction = nullptr;
        runAction(action, "rewarded video complete action");
    }
    LogEvent(KivConstants::REWARDEDVIDEOCOMPLETED);
}

void KivUtilities::DestroyBannerAd() {
    if (BANNERNETWORK) BANNERNETWORK->DestroyBanner();
}

}  // namespace services
