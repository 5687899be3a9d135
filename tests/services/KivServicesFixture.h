/*
 * Lets a test play the part of an ad SDK: requests and shows that reach an adapter change its
 * small per-ad state and are written to the engine's AdJournal, and the test's script calls send
 * the answers back to the KivUtilities on the same scene object. ServicesEngine installs the
 * headless platform and the fake analytics in its constructor; load then builds the scene, so
 * adapters can be fetched only after it. The journal belongs to the engine, and adapters reach it
 * through the current engine.
 */
#pragma once
// Shared by the services tests: scripted fake ad adapters standing for the real networks (and
// named like their adapters, as the log writes them), a journal of the calls they receive, and a builder
// for a services object with the children its start-up looks up.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/HeadlessPlatform.h"
#include "services/BasicAdNetwork.h"
#include "services/KivUtilities.h"
#include "services/sdk/FakeAnalytics.h"

namespace kivtest {

// The calls the fake adapters received, in order: "IronSource.RequestInterstitial", ...
struct AdJournal {
    std::vector<std::string> calls;
};

class ScriptedAdNetwork : public services::BasicAdNetwork {
public:
    // The methods below move this through three states: idle {false, false}, pending {true, false}
    // and loaded {false, true}. They never set both flags.
    struct Kind {
        bool requested = false;
        bool loaded = false;
    };
    Kind interstitial, video;
    int initializeCalls = 0, bannerRequests = 0, bannerDestroys = 0;
    int interstitialRequests = 0, videoRequests = 0, interstitialShows = 0, videoShows = 0;
    // Script of an SDK that answers at once, inside the call.
    bool interstitialLoadsOnRequest = false;
    // Looked at only when interstitialLoadsOnRequest is off, so with both set the load wins.
    bool interstitialFailsOnRequest = false;
    bool interstitialCompletesOnShow = false;

    void InitializeAdNetwork() override {
        ++initializeCalls;
        note("InitializeAdNetwork");
    }
    void RequestBanner() override {
        ++bannerRequests;
        note("RequestBanner");
    }
    void DestroyBanner() override {
        ++bannerDestroys;
        note("DestroyBanner");
    }
    void RequestInterstitial() override {
        // A second request while one is pending is neither counted nor journaled. A request after
        // a load does go through, because loading cleared `requested`.
        if (interstitial.requested) return;
        interstitial = {true, false};
        ++interstitialRequests;
        note("RequestInterstitial");
        // Has to follow the change to pending: the answer overwrites that state, and setting it
        // afterwards would turn a finished load back into a pending request.
        if (interstitialLoadsOnRequest) interstitialLoads();
        else if (interstitialFailsOnRequest) interstitialFails();
    }
    void RequestVideoAd() override {
        if (video.requested) return;
        // Stays pending until the test calls videoLoads or videoFails; video has no switch for an
        // answer inside the call.
        video = {true, false};
        ++videoRequests;
        note("RequestVideoAd");
    }
    void ShowInterstitialAd() override {
        // `loaded` is not checked, so a show without a loaded ad still reaches the counter and the
        // journal, where a test can notice it.
        interstitial = {};
        ++interstitialShows;
        note("ShowInterstitialAd");
        if (interstitialCompletesOnShow) interstitialCloses();
    }
    void ShowVideoAd() override {
        video = {};
        ++videoShows;
        note("ShowVideoAd");
    }
    bool IsInterstitialRequested() const override { return interstitial.requested; }
    bool IsInterstitialLoaded() const override { return interstitial.loaded; }
    bool IsVideoAdRequested() const override { return video.requested; }
    bool IsVideoAdLoaded() const override { return video.loaded; }

    // ---- the script: what the network's SDK reports ----
    void interstitialLoads() {
        // Set before the report, so a handler that asks IsInterstitialLoaded already gets true.
        interstitial = {false, true};
        kiv().InterstitialLoadSuccess(*this);
    }
    void interstitialFails() {
        // Cleared before the report, so a new request made from inside the handler is not dropped
        // as still pending.
        interstitial = {};
        kiv().InterstitialLoadFailed(*this);
    }
    void interstitialCloses() { kiv().InterstitialCompleted(); }
    void videoLoads() {
        video = {false, true};
        kiv().VideoAdLoadSuccess(*this);
    }
    void videoFails() {
        video = {};
        kiv().VideoAdLoadFailed(*this);
    }
    void videoRewards() { kiv().VideoAdCompleted(*this); }

    // Looked up on the adapter's own object at each call, so an adapter has to be added next to
    // KivUtilities.
    services::KivUtilities& kiv() const { return *object().getComponent<services::KivUtilities>(); }

private:
    void note(const std::string& what) {
        std::string name = typeName();
        // In KivIronSourceImplementation the suffix starts at index 13, so 13 - 3 = 10 characters
        // are kept after the three-letter prefix.
        name = name.substr(3, name.find("Implementation") - 3);  // "IronSource", "VendelAds"
        engine::Engine::current().get<AdJournal>().calls.push_back(name + "." + what);
    }
};

class KivIronSourceImplementation : public engine::Behaviour<KivIronSourceImplementation, ScriptedAdNetwork> {
public:
    std::optional<services::KivAdNetworkId> networkId() const override { return services::KivAdNetworkId::IronSource; }
};
class KivVendelAdsImplementation : public engine::Behaviour<KivVendelAdsImplementation, ScriptedAdNetwork> {
public:
    std::optional<services::KivAdNetworkId> networkId() const override { return services::KivAdNetworkId::VendelAds; }
};
// A third network, not on the default template.
class KivOtherImplementation : public engine::Behaviour<KivOtherImplementation, ScriptedAdNetwork> {};

// The defaults describe a complete services object; a test clears one flag to see what happens
// without that part.
struct ServicesSetup {
    bool withAdapters = true;
    bool withRequiredChildren = true;
    bool withPortraitPopUp = true;
    bool withLandscapePopUp = true;
    services::KivUtilities::AppOrientation orientation = services::KivUtilities::AppOrientation::landscape;
    std::string gameBundle = "com.kiv.cupcakemaker";
    std::string analyticsKey = "test-analytics-key";
    // Runs on the new component before it wakes.
    std::function<void(services::KivUtilities&)> configure;
};

// Builds "KivServices" with KivUtilities (and the fake adapters), its required children, and
// the two consent pop-ups (hidden) as children.
inline services::KivUtilities& buildServices(engine::Scene& scene, const ServicesSetup& setup = {}) {
    auto& root = scene.createObject("KivServices");
    auto& kiv = root.addComponent<services::KivUtilities>();
    if (setup.withAdapters) {
        root.addComponent<KivIronSourceImplementation>();
        root.addComponent<KivVendelAdsImplementation>();
    }
    if (setup.withRequiredChildren) {
        scene.createObject("KivCrossPromoBannerCanvas", &root);
        // The holder and the player hang under this canvas, not directly under the root.
        auto& video = scene.createObject("KivCrossPromoVideoCanvas", &root);
        scene.createObject("CrossPromoVideoHolder", &video);
        scene.createObject("CrossPromoVideoPlayer", &video).addComponent<engine::VideoPlayer>();
    }
    auto popUp = [&](const char* name) {
        auto& o = scene.createObject(name, &root);
        o.setActive(false);
        return engine::Ref<engine::SceneObject>(o);
    };
    if (setup.withPortraitPopUp) kiv.consentPopUpPortrait = popUp("ConsentPopUpPortrait");
    if (setup.withLandscapePopUp) kiv.consentPopUpLandscape = popUp("ConsentPopUpLandscape");
    kiv.orientation = setup.orientation;
    kiv.gameBundle = setup.gameBundle;
    kiv.analyticsAndroidID = setup.analyticsKey;
    // Runs last, so it can override the fields copied from setup above.
    if (setup.configure) setup.configure(kiv);
    return kiv;
}

// An engine with the headless platform and the fake analytics layer installed.
struct ServicesEngine {
    engine::Engine engine;
    engine::HeadlessPlatform* platform = nullptr;
    services::sdk::FakeAnalytics* analytics = nullptr;

    explicit ServicesEngine(engine::EngineSettings settings = {}) : engine(std::move(settings)) {
        auto p = std::make_unique<engine::HeadlessPlatform>();
        // Taken before the move, which leaves p null; the engine owns the platform from then on.
        platform = p.get();
        engine.setPlatform(std::move(p));
        analytics = static_cast<services::sdk::FakeAnalytics*>(
            &services::sdk::installAnalytics(std::make_unique<services::sdk::FakeAnalytics>()));
    }
    services::KivUtilities& load(const ServicesSetup& setup = {}) {
        // Captures setup by value, because the builder can run again on a reload, when the
        // caller's argument may be gone.
        engine.loadScene([setup](engine::Scene& scene) { buildServices(scene, setup); });
        return *services::KivUtilities::Instance();
    }
    template <class T>
    T& adapter() {
        // Needs a load first, with T on the services object: withAdapters adds the two default
        // networks, any other has to be added by the test, for example in configure.
        return *services::KivUtilities::Instance()->object().getComponent<T>();
    }
    // The live list, not a copy, so a test can clear it between steps.
    std::vector<std::string>& journal() { return engine.get<AdJournal>().calls; }
};

}  // namespace kivtest
