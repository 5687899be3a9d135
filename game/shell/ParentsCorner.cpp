/*
 * Drives the card's buttons. Control starts at ParentsBtnClicked, which asks the gate, and the
 * gate calls Open by name once passed. Each switch handler plays a click, changes the setting
 * through its owner and calls refresh, which reads the values back, so the labels follow the
 * owners and not a copy kept here. The one piece of state held here is whether a first delete tap
 * is waiting.
 */
#include "game/shell/ParentsCorner.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/PrivacyPolicyView.h"
#include "game/shell/Services.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {
const char* onOff(bool on) { return on ? "On" : "Off"; }
void playClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}
}  // namespace

void ParentsCorner::describe(engine::Operations<ParentsCorner>& ops) {
    ops.add("ParentsBtnClicked", &ParentsCorner::ParentsBtnClicked);
    // The gate reaches Open by this name, so it must match the string given to askGrownUp.
    ops.add("Open", &ParentsCorner::Open);
    ops.add("CloseClicked", &ParentsCorner::CloseClicked);
    ops.add("ConsentSwitchClicked", &ParentsCorner::ConsentSwitchClicked);
    ops.add("MusicSwitchClicked", &ParentsCorner::MusicSwitchClicked);
    ops.add("EffectsSwitchClicked", &ParentsCorner::EffectsSwitchClicked);
    ops.add("DeleteGalleryClicked", &ParentsCorner::DeleteGalleryClicked);
    ops.add("PrivacyBtnClicked", &ParentsCorner::PrivacyBtnClicked);
}

void ParentsCorner::awake() {
    engine().addHooks(*this);
    if (card) card->setActive(false);
}

void ParentsCorner::onDestroy() { engine().removeHooks(*this); }

void ParentsCorner::beforeUpdate() {
    if (!isOpen() || !engine().input().keyDown(engine::Key::Back)) return;
    // isOpen() has already found card set, so it is used without another test.
    card->setActive(false);
    engine().blankInputForFrame();
}

void ParentsCorner::update() {
    if (!veil) return;
    const auto& ui = engine().get<ui::UiSystem>();
    veil->size = {ui.width(), ui.height()};
}

void ParentsCorner::ParentsBtnClicked() {
    playClick();
    engine().askGrownUp("parents' corner", *this, "Open");
}

void ParentsCorner::Open() {
    if (!card) {
        engine().log().error("ParentsCorner: no card; the corner stays shut");
        return;
    }
    // Closing does not clear this, so without the reset a first tap from an earlier visit would
    // make the next single tap delete the gallery.
    deleteAsked_ = false;
    card->setActive(true);
    refresh();
    engine().log().info("Parents' corner: opened");
}

void ParentsCorner::CloseClicked() {
    playClick();
    if (card) card->setActive(false);
}

// Labels that are not set are skipped. With no sound manager both sound switches read On; with no
// services object consent reads Off and the version stays blank.
void ParentsCorner::refresh() {
    if (consentState) consentState->setText(onOff(publisher::consentGiven()));
    SoundManager* sound = SoundManager::Instance();
    if (musicState) musicState->setText(onOff(!sound || sound->musicEnabled()));
    if (effectsState) effectsState->setText(onOff(!sound || sound->effectsEnabled()));
    if (galleryState) galleryState->setText(deleteAsked_ ? "Tap again to delete" : "Delete");
    if (versionText) {
        const std::string version = publisher::gameVersion();
        versionText->setText(version.empty() ? std::string() : "Version " + version);
    }
}

void ParentsCorner::ConsentSwitchClicked() {
    playClick();
    // The choice rests on the stored answer, not on the label. Without the services object the
    // grant does nothing and the label stays Off.
    if (publisher::consentGiven()) publisher::withdrawConsent();
    else publisher::grantConsent();
    refresh();
}

void ParentsCorner::MusicSwitchClicked() {
    playClick();
    if (SoundManager* sound = SoundManager::Instance()) sound->setMusicEnabled(!sound->musicEnabled());
    else engine().log().error("ParentsCorner: no sound manager; the music switch does nothing");
    refresh();
}

void ParentsCorner::EffectsSwitchClicked() {
    playClick();
    if (SoundManager* sound = SoundManager::Instance()) sound->setEffectsEnabled(!sound->effectsEnabled());
    else engine().log().error("ParentsCorner: no sound manager; the effects switch does nothing");
    refresh();
}

void ParentsCorner::DeleteGalleryClicked() {
    playClick();
    if (!deleteAsked_) {
        deleteAsked_ = true;
        refresh();
        return;
    }
    // Cleared before the deletion, so a further tap asks again instead of deleting at once.
    deleteAsked_ = false;
    std::string error;
    // An empty std::function tests false, and calling it would throw.
    if (!clearGallery) {
        engine().log().error("ParentsCorner: no gallery to delete");
    } else if (clearGallery(&error)) {
        engine().log().info("Parents' corner: the gallery was deleted");
    } else {
        engine().log().error("Parents' corner: the gallery was not wholly deleted: " + error);
    }
    refresh();
    if (galleryState) galleryState->setText("Deleted");
}

void ParentsCorner::PrivacyBtnClicked() {
    playClick();
    if (PrivacyPolicyView* view = PrivacyPolicyView::Instance()) view->Show();
    else engine().log().error("ParentsCorner: no privacy policy view; the policy is not shown");
}

}  // namespace game
