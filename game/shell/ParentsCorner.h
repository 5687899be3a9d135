#pragma once
// The parents' corner: a panel behind the grown-ups' gate where a parent changes what is theirs
// to decide. The main menu's ParentsBtn asks the gate; once it is passed the card shows:
//   - ConsentSwitch: the stored consent to analytics; turning it off withdraws it (analytics
//     stops and the waiting events are deleted), turning it on grants it and starts analytics;
//   - MusicSwitch, EffectsSwitch: the sound manager's stored switches;
//   - DeleteGalleryBtn: a first tap asks "Tap again to delete", the second deletes every
//     saved picture;
//   - PrivacyBtn: the privacy policy inside the game (PrivacyPolicyView, over the corner);
//   - the game's version; CloseBtn (or the back key).
// Nothing here is stored except through the services (consent) and the sound manager.
#include <functional>
#include <string>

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
    engine::Ref<engine::SceneObject> card;  // the corner; hidden until the gate is passed
    engine::Ref<ui::Label> consentState, musicState, effectsState, galleryState, versionText;
    // The dim veil under the card: sized to the drawing region every frame, so that it takes
    // every touch that misses the card on any shape of screen, and no more.
    engine::Ref<ui::Widget> veil;
    // Deletes every saved picture; false with the reason when a file stays.
    std::function<bool(std::string*)> clearGallery;

    bool isOpen() const { return card && card->activeSelf(); }

    void ParentsBtnClicked();  // asks the gate
    void Open();               // the gate was passed
    void CloseClicked();
    void ConsentSwitchClicked();
    void MusicSwitchClicked();
    void EffectsSwitchClicked();
    void DeleteGalleryClicked();
    void PrivacyBtnClicked();

    void awake() override;
    void update() override;
    void onDestroy() override;
    // The back key closes the corner and reaches nothing else (the menu would end the game).
    // After the gate and the privacy policy, which lie over the corner.
    void beforeUpdate() override;
    int hookOrder() const override { return engine::kHookOrderOverlay + 2; }

private:
    void refresh();

    bool deleteAsked_ = false;
};

}  // namespace game
