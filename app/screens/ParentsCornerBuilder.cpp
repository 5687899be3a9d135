// The parents' corner: a card in the gate's style (purple band, white body) with one row per
// choice, a label on the left and a big purple switch on the right showing "On" or "Off".
#include "app/screens/ParentsCornerBuilder.h"

#include <string>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/GrownUpsCards.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/gallery/GalleryStore.h"

namespace app {

namespace {

using engine::SceneObject;

constexpr int kDepth = 30000;  // over the menu and its ads, under the privacy policy and the gate

// One row of the corner: what it is on the left, its switch on the right.
ui::Label& row(engine::Scene& scene, SceneObject& card, const char* name, const char* what, float y,
               game::ParentsCorner& corner, const char* handler) {
    auto& l = grownups::label(scene, card, std::string(name) + "Label", what, {-110, y, 0}, {420, 60}, 30, kDepth + 2);
    l.align = ui::TextAlign::Left;
    l.color = grownups::kInk;
    l.bold = true;
    return grownups::wordButton(scene, card, name, "", {250, y, 0}, {200, 70}, corner, handler, kDepth + 3);
}

}  // namespace

game::ParentsCorner& buildParentsCorner(engine::Scene& scene, SceneObject& menuPanel) {
    auto& root = scene.createObject("ParentsCorner", &menuPanel);
    root.setActive(false);  // wakes with its card in place
    auto& corner = root.addComponent<game::ParentsCorner>();

    // Small and out of the child's way: the top-left corner, away from Play and the button menu.
    auto& button = parts::picture(scene, menuPanel, "ParentsBtn", "menu/parents", {76, 76}, {-462, 330, 0}, 20);
    button.addComponent<ui::Button>().bind(corner, "ParentsBtnClicked");
    parts::keepToEdge(button, {-1, 1});

    auto& holder = scene.createObject("CornerCard", &root);
    corner.card = holder;
    const grownups::Card cornerCard = grownups::card(scene, holder, "Corner", "For parents", kDepth);
    corner.veil = cornerCard.veil;
    SceneObject& card = cornerCard.panel;
    corner.consentState =
        row(scene, card, "ConsentSwitch", "Analytics (your consent)", 150, corner, "ConsentSwitchClicked");
    corner.musicState = row(scene, card, "MusicSwitch", "Music", 70, corner, "MusicSwitchClicked");
    corner.effectsState = row(scene, card, "EffectsSwitch", "Sound effects", -10, corner, "EffectsSwitchClicked");
    corner.galleryState =
        row(scene, card, "DeleteGalleryBtn", "Delete the gallery", -90, corner, "DeleteGalleryClicked");
    corner.galleryState->fontSize = 22;
    grownups::wordButton(scene, card, "PrivacyBtn", "Privacy policy", {0, -180, 0}, {340, 76}, corner,
                         "PrivacyBtnClicked", kDepth + 3);
    auto& version = grownups::label(scene, card, "CornerVersion", "", {0, -262, 0}, {500, 36}, 22, kDepth + 2);
    version.color = {0.45f, 0.42f, 0.5f, 1};
    corner.versionText = version;
    auto& close = parts::picture(scene, card, "CloseBtn", "services/close_button", {84, 84}, {348, 268, 0}, kDepth + 5);
    close.addComponent<ui::Button>().bind(corner, "CloseClicked");

    corner.clearGallery = [](std::string* error) {
        auto& engine = engine::Engine::current();
        const auto& data = engine.settings().dataDir;
        if (data.empty()) return true;  // preferences in memory: no gallery on disk
        return game::GalleryStore(game::galleryFolderIn(data), &engine.log()).clear(error);
    };

    root.setActive(true);
    return corner;
}

}  // namespace app
