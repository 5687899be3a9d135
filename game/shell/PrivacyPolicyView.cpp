/*
 * Shows one game-wide policy text on a card that outlives scene loads. The first copy to awake
 * stores itself in a per-engine slot, adds its frame hooks and hands the services a callback; a
 * later copy destroys itself before doing any of that. Show lays the text out once and reuses the
 * lines, while the arrow buttons shift those lines behind a fixed window through scroll.
 */
#include "game/shell/PrivacyPolicyView.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/Services.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {

struct PrivacyPolicyViewSlot {
    engine::Ref<PrivacyPolicyView> instance;
};

void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

}  // namespace

void PrivacyPolicyView::describe(engine::Operations<PrivacyPolicyView>& ops) {
    ops.add("Show", &PrivacyPolicyView::Show);
    ops.add("CloseClicked", &PrivacyPolicyView::CloseClicked);
    ops.add("LinkClicked", &PrivacyPolicyView::LinkClicked);
    ops.add("UpClicked", &PrivacyPolicyView::UpClicked);
    ops.add("DownClicked", &PrivacyPolicyView::DownClicked);
}

PrivacyPolicyView* PrivacyPolicyView::Instance() {
    auto* engine = engine::Engine::currentOrNull();
    return engine ? engine->get<PrivacyPolicyViewSlot>().instance.get() : nullptr;
}

void PrivacyPolicyView::awake() {
    auto& scene = object().scene();
    scene.surviveLoads(object());
    // The count includes this copy, so 2 means another was there first. Returning here leaves
    // installed_ false, which keeps onDestroy from removing hooks that were never added.
    if (scene.countComponents<PrivacyPolicyView>(true) >= 2) {
        scene.destroy(object());
        return;
    }
    engine().get<PrivacyPolicyViewSlot>().instance = this;
    engine().addHooks(*this);
    installed_ = true;
    engine::Ref<PrivacyPolicyView> self(this);
    // Held by a handle: once this view is gone the services are told there is none.
    publisher::showPrivacyPolicyWith([self] {
        PrivacyPolicyView* view = self.get();
        if (!view || !view->card) return false;
        view->Show();
        return true;
    });
    if (card) card->setActive(false);
}

void PrivacyPolicyView::onDestroy() {
    if (installed_) engine().removeHooks(*this);
}

void PrivacyPolicyView::beforeUpdate() {
    if (!isOpen() || !engine().input().keyDown(engine::Key::Back)) return;
    card->setActive(false);
    engine().blankInputForFrame();
}

void PrivacyPolicyView::update() {
    if (!veil) return;
    const auto& ui = engine().get<ui::UiSystem>();
    veil->size = {ui.width(), ui.height()};
}

void PrivacyPolicyView::Show() {
    if (!card) {
        engine().log().error("PrivacyPolicyView: no card; the policy is not shown");
        return;
    }
    // A line count above 0 marks the text as laid out. A failed read lays out the fallback
    // sentence instead, and once that has made a line the asset is not tried again.
    if (lineCount_ == 0 && layOutText && lines) {
        std::string error;
        const auto text = engine::readAsset(engine().settings().assetsDir, asset, engine::kWholeAsset, &error);
        if (!text) engine().log().error("PrivacyPolicyView: the privacy policy cannot be read: " + error);
        lineCount_ = layOutText(*lines, text ? *text : "The privacy policy could not be read.");
    }
    if (linkBtn) linkBtn->setActive(!publisher::privacyPolicyPage().empty());
    card->setActive(true);
    engine().log().info("Privacy policy: shown in the game");
}

void PrivacyPolicyView::CloseClicked() {
    playClick();
    if (card) card->setActive(false);
}

void PrivacyPolicyView::LinkClicked() {
    const std::string page = publisher::privacyPolicyPage();
    if (page.empty()) return;  // the text in the game is all there is
    engine().openURL(page);
}

// A step is 0.8 of the window, so some lines stay in view. With 20 lines of 30 and a window of
// 300, most is 300: the first step down goes to 240, the second is clamped from 480 to 300 and
// moves only 60. Text shorter than the window gives most 0 and stays put.
void PrivacyPolicyView::scroll(int direction) {
    if (!lines) return;
    const float content = lineHeight * static_cast<float>(lineCount_);
    const float most = std::max(0.0f, content - windowHeight);
    const float next = std::clamp(scrolled_ + static_cast<float>(direction) * windowHeight * 0.8f, 0.0f, most);
    const float move = next - scrolled_;
    scrolled_ = next;
    // Only the difference is added, which keeps the starting place the lines were given.
    lines->transform.localPosition.y += move;
    // The window stays where it is while the text moves through it.
    if (auto* scrollView = lines->getComponent<ui::ScrollView>()) scrollView->clipOffset.y -= move;
}

}  // namespace game
