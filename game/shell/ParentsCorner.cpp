#include "game/shell/ParentsCorner.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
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
    ops.add("Open", &ParentsCorner::Open);
    ops.add("CloseClicked", &ParentsCorner::CloseClicked);
    ops.add("ConsentSwitchClicked", &ParentsCorner::ConsentSwitchClicked);
    ops.add("MusicSwitchClicked", &ParentsCorner::MusicSwitchClicked);
    ops.add("EffectsSwitchClicked", &ParentsCorner::EffectsSwitchClicked);
    ops.add("DeleteGalleryClicked", &ParentsCorner::DeleteGalleryClicked);
    ops.add("PrivacyBtnClicked", &ParentsCorner::PrivacyBtnClicked);
    ops.add("PrivacyCloseClicked", &ParentsCorner::PrivacyCloseClicked);
    ops.add("PrivacyLinkClicked", &ParentsCorner::PrivacyLinkClicked);
    ops.add("PrivacyUpClicked", &ParentsCorner::PrivacyUpClicked);
    ops.add("PrivacyDownClicked", &ParentsCorner::PrivacyDownClicked);
}

void ParentsCorner::awake() {
    engine().addHooks(*this);
    if (card) card->setActive(false);
    if (privacyCard) privacyCard->setActive(false);
}

void ParentsCorner::onDestroy() { engine().removeHooks(*this); }

void ParentsCorner::beforeUpdate() {
    if (!isOpen() || !engine().input().keyDown(engine::Key::Back)) return;
    if (privacyCard && privacyCard->activeSelf()) privacyCard->setActive(false);
    else card->setActive(false);
    engine().blankInputForFrame();
}

void ParentsCorner::update() {
    const auto& ui = engine().get<ui::UiSystem>();
    for (auto& veil : veils)
        if (veil) veil->size = {ui.width(), ui.height()};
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
    deleteAsked_ = false;
    if (privacyCard) privacyCard->setActive(false);
    card->setActive(true);
    refresh();
    engine().log().info("Parents' corner: opened");
}

void ParentsCorner::CloseClicked() {
    playClick();
    if (privacyCard) privacyCard->setActive(false);
    if (card) card->setActive(false);
}

void ParentsCorner::refresh() {
    if (consentState) consentState->setText(onOff(services::consentGiven()));
    SoundManager* sound = SoundManager::Instance();
    if (musicState) musicState->setText(onOff(!sound || sound->musicEnabled()));
    if (effectsState) effectsState->setText(onOff(!sound || sound->effectsEnabled()));
    if (galleryState) galleryState->setText(deleteAsked_ ? "Tap again to delete" : "Delete");
    if (versionText) {
        const std::string version = services::gameVersion();
        versionText->setText(version.empty() ? std::string() : "Version " + version);
    }
}

void ParentsCorner::ConsentSwitchClicked() {
    playClick();
    if (services::consentGiven()) services::withdrawConsent();
    else services::grantConsent();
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
    deleteAsked_ = false;
    std::string error;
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
    if (!privacyCard) return;
    if (privacyLineCount_ == 0 && layOutPrivacyText && privacyLines) {
        std::string error;
        const auto text = engine::readAsset(engine().settings().assetsDir, privacyAsset, engine::kWholeAsset, &error);
        if (!text) engine().log().error("ParentsCorner: the privacy policy cannot be read: " + error);
        privacyLineCount_ = layOutPrivacyText(*privacyLines, text ? *text : "The privacy policy could not be read.");
    }
    if (privacyLinkBtn) privacyLinkBtn->setActive(!services::privacyPolicyPage().empty());
    privacyCard->setActive(true);
}

void ParentsCorner::PrivacyCloseClicked() {
    playClick();
    if (privacyCard) privacyCard->setActive(false);
}

void ParentsCorner::PrivacyLinkClicked() {
    const std::string page = services::privacyPolicyPage();
    if (page.empty()) return;  // the in-game text is all there is
    engine().openURL(page);
}

void ParentsCorner::scrollPrivacy(int direction) {
    if (!privacyLines) return;
    const float content = privacyLineHeight * static_cast<float>(privacyLineCount_);
    const float most = std::max(0.0f, content - privacyWindowHeight);
    const float next = std::clamp(privacyScroll_ + static_cast<float>(direction) * privacyWindowHeight * 0.8f, 0.0f, most);
    const float move = next - privacyScroll_;
    privacyScroll_ = next;
    privacyLines->transform.localPosition.y += move;
    // The window stays where it is while the text moves through it.
    if (auto* scroll = privacyLines->getComponent<ui::ScrollView>()) scroll->clipOffset.y -= move;
}

}  // namespace game
