#pragma once
// In-game ads: the ad SDK layers of the desktop build show their ads inside the game's window.
// This engine system is what both in-game layers (InGameMediationSdk, InGameVendelAdsSdk)
// share: timed loads that fill or not by the seed, the full-screen cards, the banner strip.
//
// Loads: a load answers after `loadLatency` seconds of unscaled time (the SDK loads in the
// background, whatever the game's time scale); it fills with probability `fillRate`, drawn from
// a generator seeded with `seed`, so two runs with the same settings and the same requests fill
// the same ads.
//
// Cards (one at a time, InGameAdCard.h), framed and marked as ads: an interstitial house-ad
// card for another of the publisher's games, with an install control that opens the game's
// store page (through the one URL-opening function, which asks a grown-up first); a rewarded
// video card whose progress bar runs `rewardedLength` seconds and then reports the reward.
// Both show their close control from the start, counting down in a ring, and it works after
// `closeDelay` seconds (at most 5 s; on the rewarded card it skips, without the reward). While
// a card is up:
//   - it takes every touch: a full-screen blocker lies under its controls, and the engine's
//     input is blanked for everything after the UI system (direct readers such as the eating
//     canvas and the back key of the navigation see nothing); the back key works the card's
//     close control once it is active;
//   - the game does not advance: once 0.02 s of game time has passed since the card went up
//     (so the services' 0.01 s audio pause lands first) the time scale is set to 0, and when
//     the card goes it is set back to what it was. Cards keep their own time unscaled.
// The banner strip (framed and marked as an ad) sits at the top or bottom edge, over the game,
// off its controls (AdLayout.h: it slides, shrinks or gives way); only its install control
// "AdBannerBtn" takes touches: it opens the promoted game's store page.
//
// Nothing is logged of the SDK keys: the layers log only whether one is set.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Texture.h"

namespace services::sdk {

struct HouseAd {
    std::string picture;    // resource path of the card art
    std::string packageId;  // the promoted game's package id (its store page)
};

struct InGameAdsSettings {
    double fillRate = 1.0;        // 0..1: share of loads that fill
    double loadLatency = 1.0;     // seconds (unscaled) from a load to its answer, 0..60
    std::uint32_t seed = 1;       // fills are drawn from a generator seeded with it
    bool childDirected = true;    // the game is directed at children (shown in the log)
    float closeDelay = 3.0f;      // seconds before a card's close (or a video's skip) works, 0..5
    float rewardedLength = 8.0f;  // seconds of a rewarded video, 1..120
    std::vector<HouseAd> houseAds = {{"services/house_ad_bubble_bath", "com.kiv.bubblebath"},
                                     {"services/house_ad_pizza", "com.kiv.pizzamaker"}};
    std::string bannerPicture = "services/banner_strip";
    std::string bannerPackageId = "com.kiv.bubblebath";  // the game the banner strip promotes

    // Sets one setting from text ("ad-fill", "ad-latency", "ad-seed", "ad-child-directed",
    // "ad-close-delay", "ad-rewarded-length"). False with `error` set for an unknown name or a
    // value out of range; the setting then keeps its value.
    bool set(std::string_view name, std::string_view value, std::string& error);
};

enum class AdCardKind { Interstitial, Rewarded };
enum class AdCardEnd { Closed, Skipped, Finished };

// How a card tells its layer what happened.
struct AdCardListener {
    std::function<void()> clicked;         // the install control
    std::function<void(AdCardEnd)> ended;  // the card has gone
};

class InGameAds : public engine::FrameHooks {
public:
    InGameAds();  // for the current engine, default settings
    explicit InGameAds(engine::Engine& engine, InGameAdsSettings settings = {});
    ~InGameAds() override;
    InGameAds(const InGameAds&) = delete;
    InGameAds& operator=(const InGameAds&) = delete;

    const InGameAdsSettings& settings() const { return settings_; }

    // ---- timing ----
    // `done(filled)` after loadLatency seconds of unscaled time.
    void load(std::function<void(bool filled)> done);
    // `fn` after `seconds` of unscaled time (0: at the start of the next frame).
    void later(double seconds, std::function<void()> fn);
    // The next fill decision, drawn from the seeded generator.
    bool drawFill();

    // ---- cards ----
    // Puts up a card; false (nothing shown) while another card is up.
    bool showCard(AdCardKind kind, AdCardListener listener);
    bool cardShowing() const { return cardUp_; }
    engine::SceneObject* card() const { return card_.get(); }
    bool gameFrozen() const { return frozen_; }
    int cardsShown() const { return cardsShown_; }
    // Called by the card's controls.
    void cardClicked();
    void endCard(AdCardEnd end);

    // ---- banner ----
    void showBanner(bool top);
    void removeBanner();
    // The banner's install control.
    void bannerClicked();
    engine::SceneObject* banner() const { return banner_.get(); }

    // An information line of the in-game layers on the engine log ("In-game ads: ...").
    void log(const std::string& text) const;

    void beforeUpdate() override;
    void afterUpdate() override;

    static constexpr int kCardDepth = 30000;  // over everything the game draws
    static constexpr int kBannerDepth = 29000;
    static constexpr float kFreezeAfter = 0.02f;  // game seconds a card waits before stopping game time

private:
    struct Pending {
        double due;  // unscaled time
        std::function<void()> fn;
    };
    void unfreeze();
    engine::Engine& engine_;
    InGameAdsSettings settings_;
    std::mt19937 random_;
    std::vector<Pending> pending_;
    engine::Ref<engine::SceneObject> card_;
    AdCardKind cardKind_ = AdCardKind::Interstitial;
    bool cardUp_ = false;  // a card was put up and has not ended
    AdCardListener listener_;
    double cardShownAt_ = 0;  // game time
    double cardShownAtUnscaled_ = 0;
    bool frozen_ = false;
    float scaleBeforeFreeze_ = 1;
    engine::Ref<engine::SceneObject> banner_;
    engine::TexturePtr dim_;  // the blocker's see-through dark
    int cardsShown_ = 0;
};

// The in-game ads of the current engine: installs `settings` (replacing any there were).
InGameAds& installInGameAds(engine::Engine& engine, InGameAdsSettings settings);

}  // namespace services::sdk
