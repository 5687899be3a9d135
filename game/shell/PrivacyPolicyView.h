#pragma once
// The privacy policy shown inside the game: one view for the whole game, over whatever asked for
// it (the parents' corner's PrivacyBtn, the consent pop-up's privacy link when the publisher's
// page is not set). A text from the assets, scrolled with two arrow buttons, with
// PrivacyLinkBtn to the publisher's page when one is set (through Engine::openURL, so the
// grown-ups' gate) and a close control. What it lies over stays as it was: closing it (or the
// back key) returns there.
//
// The object carrying it survives scene loads; a second copy (a reloaded scene) removes itself.
// It offers itself to the services as their in-game policy (publisher::showPrivacyPolicyWith).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace game {

class PrivacyPolicyView : public engine::Behaviour<PrivacyPolicyView>, public engine::FrameHooks {
public:
    static void describe(engine::Operations<PrivacyPolicyView>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> card;   // hidden until shown
    engine::Ref<engine::SceneObject> lines;  // the scrolled object holding the text's lines
    engine::Ref<engine::SceneObject> linkBtn;
    // The dim veil under the card: sized to the drawing region every frame, so that it takes
    // every touch that misses the card on any shape of screen, and no more.
    engine::Ref<ui::Widget> veil;
    std::string asset = "texts/privacy.txt";
    float windowHeight = 300;  // the visible part of the text, UI units
    float lineHeight = 30;
    // Lays the text out as lines under `into` (the builder knows the look, lineHeight apart
    // from the window's top) and returns how many lines it made.
    std::function<int(engine::SceneObject& into, const std::string& text)> layOutText;

    // The view of the current engine, or nullptr.
    static PrivacyPolicyView* Instance();

    bool isOpen() const { return card && card->activeSelf(); }

    // Shows the policy (read from the assets the first time), its link only when the publisher's
    // page is set.
    void Show();
    void CloseClicked();
    void LinkClicked();
    void UpClicked() { scroll(-1); }
    void DownClicked() { scroll(1); }

    void awake() override;
    void update() override;
    void onDestroy() override;
    // The back key closes the view and reaches nothing else. After the gate, which lies over
    // it, and before the parents' corner, which lies under it.
    void beforeUpdate() override;
    int hookOrder() const override { return engine::kHookOrderOverlay + 1; }

    static constexpr int kDepth = 30020;  // over the parents' corner and the services' pop-ups, under the gate

private:
    void scroll(int direction);

    bool installed_ = false;  // this copy is the game's view
    int lineCount_ = 0;
    float scrolled_ = 0;
};

}  // namespace game
