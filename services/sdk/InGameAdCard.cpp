#include "services/sdk/InGameAdCard.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"

namespace services::sdk {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The art's boxes (services/*.svg), in UI units at scale 1.
constexpr Vec2 kCardSize{900, 640};
constexpr Vec2 kCloseSize{84, 84};
constexpr Vec2 kInstallSize{260, 110};
constexpr Vec2 kSkipSize{200, 90};
constexpr Vec2 kTrackSize{760, 40};

ui::Picture& picture(engine::Scene& scene, SceneObject& parent, const char* name, const std::string& art, Vec2 size,
                     Vec3 position, int depth) {
    auto& o = scene.createObject(name, &parent);
    o.transform.localPosition = position;
    auto& p = o.addComponent<ui::Picture>(art);
    p.size = size;
    p.depth = depth;
    return p;
}

ui::Button& control(engine::Scene& scene, SceneObject& parent, InGameAdCard& card, const char* name,
                    const std::string& art, Vec2 size, Vec3 position, int depth, const char* operation) {
    auto& p = picture(scene, parent, name, art, size, position, depth);
    auto& b = p.object().addComponent<ui::Button>();
    b.setAllPictures(art);
    b.bind(card, operation);
    return b;
}

}  // namespace

void InGameAdCard::describe(engine::Operations<InGameAdCard>& ops) {
    ops.add("CloseClicked", &InGameAdCard::CloseClicked);
    ops.add("SkipClicked", &InGameAdCard::SkipClicked);
    ops.add("InstallClicked", &InGameAdCard::InstallClicked);
    ops.add("BackPressed", &InGameAdCard::BackPressed);
}

float InGameAdCard::progress() const { return length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f; }

void InGameAdCard::start() { refresh(); }

void InGameAdCard::update() {
    if (ended_) return;
    elapsed += engine().time().unscaledDeltaTime;
    refresh();
    if (kind == AdCardKind::Rewarded && elapsed >= length) {
        ended_ = true;
        engine().get<InGameAds>().endCard(AdCardEnd::Finished);
    }
}

void InGameAdCard::refresh() {
    if (auto* close = closeControl.get()) close->setActive(elapsed >= closeDelay);
    if (auto* skip = skipControl.get()) skip->setActive(elapsed >= skipDelay);
    if (auto* fill = progressFill.get()) fill->transform.localScale.x = progress();
}

void InGameAdCard::CloseClicked() {
    if (ended_ || kind != AdCardKind::Interstitial || elapsed < closeDelay) return;
    ended_ = true;
    engine().get<InGameAds>().endCard(AdCardEnd::Closed);
}

void InGameAdCard::SkipClicked() {
    if (ended_ || kind != AdCardKind::Rewarded || elapsed < skipDelay) return;
    ended_ = true;
    engine().get<InGameAds>().endCard(AdCardEnd::Skipped);
}

void InGameAdCard::InstallClicked() {
    if (ended_) return;
    engine().get<InGameAds>().cardClicked();
}

void InGameAdCard::BackPressed() {
    if (kind == AdCardKind::Interstitial) CloseClicked();
    else SkipClicked();
}

SceneObject& buildAdCard(engine::Scene& scene, const AdCardDef& def) {
    auto& root = scene.createObject("KivInGameAdCard");
    scene.surviveLoads(root);
    auto& card = root.addComponent<InGameAdCard>();
    card.kind = def.kind;
    card.closeDelay = std::clamp(def.closeDelay, 0.0f, 5.0f);
    card.length = def.length;
    card.skipDelay = def.skipDelay;
    card.packageId = def.packageId;

    // The blocker is a button without handlers: it takes every touch the controls do not.
    auto& blocker = picture(scene, root, "Blocker", "", {4 * def.uiWidth + 4096, 4 * def.uiHeight + 4096}, {}, def.depth);
    blocker.texture = def.dim;
    blocker.object().addComponent<ui::Button>();

    // The card fits the drawing region with a margin, never larger than its art.
    const float fit = std::min({1.0f, (def.uiWidth - 24) / kCardSize.x, (def.uiHeight - 24) / kCardSize.y});
    auto& holder = scene.createObject("CardHolder", &root);
    holder.transform.localScale = {fit, fit, 1};
    picture(scene, holder, "Card", def.picture, kCardSize, {}, def.depth + 1);

    const float halfW = kCardSize.x / 2, halfH = kCardSize.y / 2;
    if (def.kind == AdCardKind::Interstitial) {
        control(scene, holder, card, "Install", "services/button_install", kInstallSize * 0.8f, {halfW - 135, -halfH + 60, 0}, def.depth + 2,
                "InstallClicked");
        auto& close = control(scene, holder, card, "Close", "services/close_button", kCloseSize,
                              {halfW - 30, halfH - 30, 0}, def.depth + 3, "CloseClicked");
        card.closeControl = &close.object();
    } else {
        // The track's left edge at x 70 and its centre at y 570 of the card's art (y down).
        auto& track = picture(scene, holder, "Progress", "services/progress_track", kTrackSize,
                              {-halfW + 70, halfH - 570, 0}, def.depth + 2);
        track.pivot = {0, 0.5f};
        auto& fill = picture(scene, track.object(), "Fill", "services/progress_fill", kTrackSize, {}, def.depth + 3);
        fill.pivot = {0, 0.5f};
        fill.object().transform.localScale.x = 0;
        card.progressFill = &fill.object();
        auto& skip = control(scene, holder, card, "Skip", "services/button_skip", kSkipSize,
                             {halfW - 130, halfH - 70, 0}, def.depth + 3, "SkipClicked");
        card.skipControl = &skip.object();
    }
    return root;
}

}  // namespace services::sdk
