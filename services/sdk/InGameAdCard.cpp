/*
 * Builds the ad card's object tree and runs its countdown, progress bar and moving picture.
 * buildAdCard sets the card's fields and hands it references to the parts it animates; each update
 * then adds unscaled time and refresh() derives the look of those parts from the elapsed time
 * alone. A rewarded card ends by itself at its length, while an interstitial waits for its close
 * control. Either way the end is reported once to InGameAds, which destroys the tree.
 */
#include "services/sdk/InGameAdCard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Picture.h"
#include "services/sdk/AdLayout.h"
#include "services/sdk/AdMarks.h"

namespace services::sdk {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// The art's boxes (services/*.svg), in UI units at scale 1.
constexpr Vec2 kCardSize{900, 640};
constexpr Vec2 kFrameSize{936, 676};
constexpr Vec2 kCloseSize{84, 84};
constexpr Vec2 kRingSize{116, 116};
constexpr Vec2 kInstallSize{208, 88};
constexpr Vec2 kTrackSize{760, 40};
constexpr Vec2 kScreenArtSize{540, 384};  // the promoted game's card inside the video's screen
constexpr float kDimmedAlpha = 0.45f;     // the close control while it counts down

// Depth sets the drawing order and is passed in by the caller, counted up from the card's base
// depth.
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
    // The operation is found by name, so the text must match one registered in describe().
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

// With a length of 8, 2 seconds give 0.25. A length of 0 or less counts as complete, which also
// avoids the division.
float InGameAdCard::progress() const { return length > 0 ? std::clamp(elapsed / length, 0.0f, 1.0f) : 1.0f; }

// Puts the controls in their right state before any time has been counted; with a closeDelay of 0
// the close control is active at once.
void InGameAdCard::start() { refresh(); }

void InGameAdCard::update() {
    if (ended_) return;
    elapsed += engine().time().unscaledDeltaTime;
    refresh();
    if (kind == AdCardKind::Rewarded && elapsed >= length) {
        // Set before the call, because endCard destroys this card and runs the listener; nothing
        // here should touch the card afterwards.
        ended_ = true;
        engine().get<InGameAds>().endCard(AdCardEnd::Finished);
    }
}

void InGameAdCard::refresh() {
    const bool active = closeActive();
    // Each reference is tested because the parts differ by kind: an interstitial has no fill or
    // screen picture.
    if (auto* close = closeControl.get()) {
        if (auto* b = close->getComponent<ui::Button>()) b->isEnabled = active;
        if (auto* p = close->getComponent<ui::Picture>()) p->alpha = active ? 1.0f : kDimmedAlpha;
    }
    if (auto* r = ring.get()) {
        r->object().setActive(!active);
        // Share of the wait still to go: with a delay of 3, 1.2 seconds leave 0.6. A zero delay
        // must not be divided by.
        r->setRemaining(closeDelay > 0 ? 1 - elapsed / closeDelay : 0);
    }
    if (auto* fill = progressFill.get()) fill->transform.localScale.x = progress();
    if (auto* art = screenArt.get()) {
        // The "video": the promoted game's picture drifting and breathing, so nothing on the
        // card looks like a control to press.
        const float s = 1.0f + 0.04f * std::sin(elapsed * 1.6f);
        // Scale swings between 0.96 and 1.04 and the drift below reaches 14 units either side; the
        // differing rates keep the two out of step.
        art->transform.localScale = {s, s, 1};
        art->transform.localPosition.x = 14.0f * std::sin(elapsed * 0.7f);
    }
}

void InGameAdCard::CloseClicked() {
    // The delay is checked here as well as in the button's state, since the back key arrives
    // without passing through the button.
    if (ended_ || kind != AdCardKind::Interstitial || !closeActive()) return;
    ended_ = true;
    engine().get<InGameAds>().endCard(AdCardEnd::Closed);
}

void InGameAdCard::SkipClicked() {
    if (ended_ || kind != AdCardKind::Rewarded || !closeActive()) return;
    ended_ = true;
    engine().get<InGameAds>().endCard(AdCardEnd::Skipped);
}

void InGameAdCard::InstallClicked() {
    if (ended_) return;
    // The card stays up and ended_ stays false, so its countdown goes on and it can still be
    // closed afterwards.
    engine().get<InGameAds>().cardClicked();
}

void InGameAdCard::BackPressed() {
    if (kind == AdCardKind::Interstitial) CloseClicked();
    else SkipClicked();
}

SceneObject& buildAdCard(engine::Scene& scene, const AdCardDef& def) {
    auto& root = scene.createObject("AdCard");
    scene.surviveLoads(root);
    root.addComponent<AdArea>();
    auto& card = root.addComponent<InGameAdCard>();
    card.kind = def.kind;
    // Repeats the 0 to 5 second limit for definitions that come from elsewhere than the settings,
    // so a card cannot hold its close control back longer.
    card.closeDelay = std::clamp(def.closeDelay, 0.0f, 5.0f);
    card.length = def.length;
    card.packageId = def.packageId;

    // The blocker is a button without handlers: it takes every touch the controls do not.
    auto& blocker =
        picture(scene, root, "Blocker", "", {4 * def.uiWidth + 4096, 4 * def.uiHeight + 4096}, {}, def.depth);
    // Far larger than the region (8192 by 7168 for 1024 by 768), and a child of the root rather
    // than the holder, so the fit does not shrink it.
    blocker.texture = def.dim;
    blocker.object().addComponent<ui::Button>();

    // The card fits the drawing region with a margin, never larger than its art.
    const float fit = std::min({1.0f, (def.uiWidth - 24) / kFrameSize.x, (def.uiHeight - 24) / kFrameSize.y});
    auto& holder = scene.createObject("CardHolder", &root);
    // At 1024 by 768 both ratios exceed 1 and the card keeps its size; a region 800 wide gives 776
    // / 936, about 0.83. Everything under the holder shrinks together.
    holder.transform.localScale = {fit, fit, 1};
    const int d = def.depth;
    addAdFrame(scene, holder, "services/ad_frame_card", kFrameSize, d + 1);
    picture(scene, holder, "Card", def.picture, kCardSize, {}, d + 2);

    const float halfW = kCardSize.x / 2, halfH = kCardSize.y / 2;
    if (def.kind == AdCardKind::Interstitial) {
        auto& install = control(scene, holder, card, "AdInstallBtn", "services/button_install", kInstallSize,
                                {halfW - 135, -halfH + 60, 0}, d + 4, "InstallClicked");
        // Says what it does, for the grown-up who is asked before the store opens.
        auto& word = scene.createObject("Text", &install.object()).addComponent<ui::Label>("Install", 30);
        word.object().transform.localPosition = {28, 2, 0};
        word.size = {130, 50};
        word.bold = true;
        word.color = {1, 1, 1, 1};
        word.depth = d + 5;
    } else {
        if (!def.screenPicture.empty())
            card.screenArt = &picture(scene, holder, "Screen", def.screenPicture, kScreenArtSize, {}, d + 3).object();
        // The track's left edge at x 70 and its centre at y 570 of the card's art (y down).
        auto& track = picture(scene, holder, "Progress", "services/progress_track", kTrackSize,
                              {-halfW + 70, halfH - 570, 0}, d + 3);
        // Pivoting on the left edge makes the track run from x -380 to 380, and the fill, pivoted
        // alike, grows rightwards from the same edge as its x scale rises.
        track.pivot = {0, 0.5f};
        auto& fill = picture(scene, track.object(), "Fill", "services/progress_fill", kTrackSize, {}, d + 4);
        fill.pivot = {0, 0.5f};
        // Empty until the first refresh, or the bar would show full.
        fill.object().transform.localScale.x = 0;
        card.progressFill = &fill.object();
    }
    addAdMark(scene, holder, {-halfW + 52, halfH + 6, 0}, d + 6);

    const Vec3 closeAt{halfW - 30, halfH - 30, 0};
    // The kind picks the operation here and again inside the handlers, so the two choices must
    // agree or the control does nothing.
    auto& close = control(scene, holder, card, "AdCloseBtn", "services/close_button", kCloseSize, closeAt, d + 7,
                          def.kind == AdCardKind::Interstitial ? "CloseClicked" : "SkipClicked");
    card.closeControl = &close.object();
    // Beside the control, not in it: the dimmed control would dim the ring too.
    auto& ringPicture = picture(scene, holder, "CountdownRing", "", kRingSize, closeAt, d + 8);
    // Shares the control's centre and, at 116 units against 84, surrounds it; refresh() hides it
    // once the control is active.
    card.ring = &ringPicture.object().addComponent<AdCountdownRing>();
    return root;
}

}  // namespace services::sdk
