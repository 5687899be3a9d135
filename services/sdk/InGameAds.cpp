#include "services/sdk/InGameAds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/ParseNumber.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "engine/ui/UiSystem.h"
#include "services/KivStoreLinks.h"
#include "services/sdk/AdLayout.h"
#include "services/sdk/AdMarks.h"
#include "services/sdk/InGameAdCard.h"

namespace services::sdk {

namespace {

bool parseNumber(std::string_view text, double& out) {
    const auto number = engine::parseNumber(text);
    if (number) out = *number;
    return number.has_value();
}

engine::TexturePtr makeDim() {
    auto t = std::make_shared<engine::Texture>(1, 1);
    t->name = "KivInGameAdDim";
    auto& p = t->pixels();
    p[0] = p[1] = p[2] = 20;
    p[3] = 190;
    t->markChanged();
    return t;
}

constexpr engine::Vec2 kBannerFrameSize{820, 96};
constexpr engine::Vec3 kBannerMarkAt{-356, 42, 0};

}  // namespace

// The banner's install control: the promoted game's store page.
class BannerButton : public engine::Behaviour<BannerButton> {
public:
    static void describe(engine::Operations<BannerButton>& ops) { ops.add("Clicked", &BannerButton::Clicked); }
    void awake() override {
        if (auto* b = object().getComponent<ui::Button>()) b->bind(*this, "Clicked");
    }
    void Clicked() { engine().get<InGameAds>().bannerClicked(); }
};

bool InGameAdsSettings::set(std::string_view name, std::string_view value, std::string& error) {
    double v = 0;
    const auto number = [&](double lo, double hi, const char* what) {
        if (!parseNumber(value, v) || v < lo || v > hi) {
            char text[160];
            std::snprintf(text, sizeof text, "--%.*s wants %s from %g to %g", static_cast<int>(name.size()),
                          name.data(), what, lo, hi);
            error = text;
            return false;
        }
        return true;
    };
    if (name == "ad-fill") {
        if (!number(0, 1, "a fill rate")) return false;
        fillRate = v;
    } else if (name == "ad-latency") {
        if (!number(0, 60, "seconds")) return false;
        loadLatency = v;
    } else if (name == "ad-seed") {
        if (!number(0, 4294967295.0, "a whole number") || v != std::floor(v)) {
            error = "--ad-seed wants a whole number from 0 to 4294967295";
            return false;
        }
        seed = static_cast<std::uint32_t>(v);
    } else if (name == "ad-child-directed") {
        if (value == "1" || value == "true") childDirected = true;
        else if (value == "0" || value == "false") childDirected = false;
        else {
            error = "--ad-child-directed wants true, false, 1 or 0";
            return false;
        }
    } else if (name == "ad-close-delay") {
        if (!number(0, 5, "seconds")) return false;
        closeDelay = static_cast<float>(v);
    } else if (name == "ad-rewarded-length") {
        if (!number(1, 120, "seconds")) return false;
        rewardedLength = static_cast<float>(v);
    } else {
        error = "unknown ad setting";
        return false;
    }
    return true;
}

InGameAds::InGameAds() : InGameAds(engine::Engine::current()) {}

InGameAds::InGameAds(engine::Engine& engine, InGameAdsSettings settings)
    : engine_(engine), settings_(std::move(settings)), random_(settings_.seed), dim_(makeDim()) {
    settings_.fillRate = std::clamp(settings_.fillRate, 0.0, 1.0);
    settings_.loadLatency = std::clamp(settings_.loadLatency, 0.0, 60.0);
    settings_.closeDelay = std::clamp(settings_.closeDelay, 0.0f, 5.0f);
    // The cards are laid out on the UI system's screen (whose hooks run before these: a card's
    // controls hear the touches before the input is blanked for the game).
    engine_.get<ui::UiSystem>();
}

InGameAds::~InGameAds() {
    // Replaced while the scene lives: take the card and the banner along. (When the engine
    // goes, the scene has gone first and the handles read empty.)
    if (auto* c = card_.get()) engine_.scene().destroy(*c);
    if (auto* b = banner_.get()) engine_.scene().destroy(*b);
    if (frozen_) engine_.setTimeScale(scaleBeforeFreeze_);
}

void InGameAds::log(const std::string& text) const { engine_.log().info("In-game ads: " + text); }

bool InGameAds::drawFill() {
    // 24 bits of the generator: the same draw on every standard library.
    const double u = static_cast<double>(random_() >> 8) / 16777216.0;
    return u < settings_.fillRate;
}

void InGameAds::later(double seconds, std::function<void()> fn) {
    pending_.push_back({engine_.time().unscaledTime + std::max(0.0, seconds), std::move(fn)});
}

void InGameAds::load(std::function<void(bool filled)> done) {
    later(settings_.loadLatency, [this, done = std::move(done)] { done(drawFill()); });
}

bool InGameAds::showCard(AdCardKind kind, AdCardListener listener) {
    if (cardUp_) return false;
    const auto& ui = engine_.get<ui::UiSystem>();
    AdCardDef def{.kind = kind,
                  .closeDelay = settings_.closeDelay,
                  .length = settings_.rewardedLength,
                  .uiWidth = ui.width(),
                  .uiHeight = ui.height(),
                  .dim = dim_};
    const HouseAd* ad = settings_.houseAds.empty()
                            ? nullptr
                            : &settings_.houseAds[static_cast<std::size_t>(cardsShown_) % settings_.houseAds.size()];
    if (kind == AdCardKind::Interstitial) {
        if (ad) {
            def.picture = ad->picture;
            def.packageId = ad->packageId;
        }
    } else {
        def.picture = "services/rewarded_card";
        if (ad) def.screenPicture = ad->picture;
    }
    card_ = &buildAdCard(engine_.scene(), def);
    cardKind_ = kind;
    cardUp_ = true;
    listener_ = std::move(listener);
    cardShownAt_ = engine_.time().time;
    cardShownAtUnscaled_ = engine_.time().unscaledTime;
    ++cardsShown_;
    log(std::string(kind == AdCardKind::Interstitial ? "interstitial card up (" + def.packageId + ")"
                                                     : "rewarded video card up"));
    return true;
}

void InGameAds::cardClicked() {
    auto* c = card_.get();
    auto* card = c ? c->getComponent<InGameAdCard>() : nullptr;
    if (!card) return;
    if (auto url = storePageUrl(KivAndroidTarget::GooglePlay, card->packageId)) engine_.openURL(*url);
    if (listener_.clicked) {
        auto clicked = listener_.clicked;  // the listener may put up another card
        clicked();
    }
}

void InGameAds::endCard(AdCardEnd end) {
    if (!cardUp_) return;
    cardUp_ = false;
    if (auto* c = card_.get()) engine_.scene().destroy(*c);
    card_.reset();
    unfreeze();
    log(end == AdCardEnd::Closed    ? "card closed"
        : end == AdCardEnd::Skipped ? "rewarded video skipped"
                                    : "rewarded video finished");
    // Time runs again before the layer reports, so what the report starts (the audio
    // resume) goes ahead on the next frame.
    auto listener = std::move(listener_);
    listener_ = {};
    if (listener.ended) listener.ended(end);
}

void InGameAds::unfreeze() {
    if (!frozen_) return;
    frozen_ = false;
    // Someone else may have set the time scale meanwhile; theirs stands.
    if (engine_.time().timeScale == 0) engine_.setTimeScale(scaleBeforeFreeze_);
}

void InGameAds::showBanner(bool top) {
    removeBanner();
    auto& scene = engine_.scene();
    auto& o = scene.createObject("KivInGameAdBanner");
    scene.surviveLoads(o);
    // The size of a phone's banner against the 768-unit screen height, in the ads' frame with
    // the mark on its corner; AdLayout keeps it off the game's controls.
    addAdFrame(scene, o, "services/ad_frame_banner", kBannerFrameSize, kBannerDepth);
    auto& strip = scene.createObject("Strip", &o).addComponent<ui::Picture>(settings_.bannerPicture);
    strip.size = {800, 80};
    strip.depth = kBannerDepth + 1;
    auto& button = scene.createObject("AdBannerBtn", &o);
    button.transform.localPosition = {318, 0, 0};
    auto& art = button.addComponent<ui::Picture>("services/button_install");
    art.size = {150, 64};
    art.depth = kBannerDepth + 2;
    button.addComponent<ui::Button>().setAllPictures("services/button_install");
    button.addComponent<BannerButton>();
    auto& word = scene.createObject("Text", &button).addComponent<ui::Label>("Install", 22);
    word.object().transform.localPosition = {20, 2, 0};
    word.size = {96, 40};
    word.bold = true;
    word.color = {1, 1, 1, 1};
    word.depth = kBannerDepth + 3;
    addAdMark(scene, o, kBannerMarkAt, kBannerDepth + 4);

    // The box: the frame and the mark standing out over its top-left corner.
    const ui::Rect box =
        ui::Rect::around({}, kBannerFrameSize).united(ui::Rect::around(kBannerMarkAt.xy(), kAdMarkSize));
    AdPlacement placement{.size = {box.width(), box.height()}, .centre = box.centre(), .spots = {}, .minScale = 0.5f};
    placement.spots.push_back(top ? AdSpot{.anchor = {0, 1}, .offset = {0, -4}}
                                  : AdSpot{.anchor = {0, -1}, .offset = {0, 4}});
    engine_.get<AdLayout>().add(o, placement);
    banner_ = &o;
    log(std::string("banner strip at the ") + (top ? "top" : "bottom"));
}

void InGameAds::bannerClicked() {
    if (auto url = storePageUrl(KivAndroidTarget::GooglePlay, settings_.bannerPackageId)) engine_.openURL(*url);
}

void InGameAds::removeBanner() {
    if (auto* b = banner_.get()) {
        engine_.scene().destroy(*b);
        log("banner strip removed");
    }
    banner_.reset();
}

void InGameAds::beforeUpdate() {
    // Answers due now; those they schedule wait for a later frame.
    const double now = engine_.time().unscaledTime + engine::kTimeEpsilon;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.fn();

    auto* c = card_.get();
    if (cardUp_ && !c) {
        // Someone else destroyed the card: the game must not stay stopped behind it.
        engine_.log().warning("In-game ads: the card went away without closing; the game goes on");
        endCard(cardKind_ == AdCardKind::Rewarded ? AdCardEnd::Skipped : AdCardEnd::Closed);
        return;
    }
    if (!c) return;
    engine::Input& input = engine_.input();
    if (input.keyDown(engine::Key::Back))
        if (auto* card = c->getComponent<InGameAdCard>()) card->BackPressed();
    // Whatever reads the input after the UI system sees no touch, click or key this frame.
    engine_.blankInputForFrame();
}

void InGameAds::afterUpdate() {
    if (!card_ || frozen_) return;
    const auto& time = engine_.time();
    // The game's own 0.01 s audio pause is let through first; a game already stopped waits
    // no longer than a quarter second.
    if (time.time - cardShownAt_ + engine::kTimeEpsilon >= kFreezeAfter ||
        time.unscaledTime - cardShownAtUnscaled_ >= 0.25) {
        scaleBeforeFreeze_ = time.timeScale;
        frozen_ = true;
        engine_.setTimeScale(0);
    }
}

InGameAds& installInGameAds(engine::Engine& engine, InGameAdsSettings settings) {
    return engine.install(std::make_unique<InGameAds>(engine, std::move(settings)));
}

}  // namespace services::sdk
