#pragma once
// The parents' corner: a panel behind the grown-ups' gate where a parent changes what is theirs
// to decide. The main menu's ParentsBtn asks the gate; once it is passed the card shows:
//   - ConsentSwitch: the stored consent to analytics; turning it off withdraws it (analytics
//     stops and the waiting events are deleted), turning it on grants it and starts analytics;
//   - MusicSwitch, EffectsSwitch: the sound manager's stored switches;
//   - DeleteGalleryBtn: a first tap asks "Tap again to delete", the second deletes every
//     saved picture;
//   - PrivacyBtn: the privacy policy inside the game (a text from the assets, scrolled with
//     PrivacyUpBtn / PrivacyDownBtn), with PrivacyLinkBtn to the publisher's page when one is
//     set (through Engine::openURL, so the gate again);
//   - the game's version; CloseBtn (or the back key).
// Nothing here is stored except through the services (consent) and the sound manager.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"

namespace game {

class ParentsCorner : public engine::Behaviour<ParentsCorner>, public engine::FrameHooks {
public:
    static void describe(engine::Operations<ParentsCorner>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> card;          // the corner; hidden until the gate is passed
    engine::Ref<ui::Label> consentState, musicState, effectsState, galleryState, versionText;
    engine::Ref<engine::SceneObject> privacyCard;   // the policy's page over the corner
    engine::Ref<engine::SceneObject> privacyLines;  // the scrolled object holding the text's lines
    engine::Ref<engine::SceneObject> privacyLinkBtn;
    // The dim veils under the two cards: sized to the drawing region every frame, so that they
    // take every touch that misses a card on any shape of screen, and no more.
    std::vector<engine::Ref<ui::Widget>> veils;
    std::string privacyAsset = "texts/privacy.txt";
    float privacyWindowHeight = 300;  // the visible part of the text, UI units
    float privacyLineHeight = 30;
    // Deletes every saved picture; false with the reason when a file stays.
    std::function<bool(std::string*)> clearGallery;
    // Lays the policy's text out as lines under `into` (privacyLines; the builder knows the
    // look, privacyLineHeight apart from the window's top) and returns how many lines it made.
    std::function<int(engine::SceneObject& into, const std::string& text)> layOutPrivacyText;

    bool isOpen() const { return card && card->activeSelf(); }

    void ParentsBtnClicked();  // asks the gate
    void Open();               // the gate was passed
    void CloseClicked();
    void ConsentSwitchClicked();
    void MusicSwitchClicked();
    void EffectsSwitchClicked();
    void DeleteGalleryClicked();
    void PrivacyBtnClicked();
    void PrivacyCloseClicked();
    void PrivacyLinkClicked();
    void PrivacyUpClicked() { scrollPrivacy(-1); }
    void PrivacyDownClicked() { scrollPrivacy(1); }

    void awake() override;
    void update() override;
    void onDestroy() override;
    // The back key closes the policy's page, then the corner, and reaches nothing else (the
    // menu would end the game). After the gate, which lies over the corner.
    void beforeUpdate() override;
    int hookOrder() const override { return engine::kHookOrderOverlay + 1; }

private:
    void refresh();
    void scrollPrivacy(int direction);

    bool deleteAsked_ = false;
    int privacyLineCount_ = 0;
    float privacyScroll_ = 0;
};

}  // namespace game
