// The parents' corner: a card in the gate's style (purple band, white body) with one row per
// choice, a label on the left and a big purple switch on the right showing "On" or "Off".
#include "app/screens/ParentsCornerBuilder.h"

#include <sstream>
#include <string>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ParentalGateBuilder.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScreenMapping.h"
#include "engine/ui/ScrollView.h"
#include "game/gallery/GalleryStore.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

constexpr int kDepth = 30000;  // over the menu and its ads, under the gate
constexpr engine::Color kInk{0.36f, 0.2f, 0.62f, 1};
constexpr std::size_t kCharsPerLine = 52;  // of the policy at its font size, in its window

ui::Label& label(engine::Scene& scene, SceneObject& parent, const std::string& name, const std::string& text,
                 Vec3 position, Vec2 size, float fontSize, int depth) {
    auto& o = scene.createObject(name, &parent);
    o.transform.localPosition = position;
    auto& l = o.addComponent<ui::Label>(text, fontSize);
    l.size = size;
    l.depth = depth;
    return l;
}

// A purple button with a white word on it; returns the word's label.
ui::Label& wordButton(engine::Scene& scene, SceneObject& parent, const std::string& name, const std::string& word,
                      Vec3 position, Vec2 size, game::ParentsCorner& corner, const char* handler, int depth) {
    auto& o = parts::picture(scene, parent, name, "gate/answer", size, position, depth);
    auto& button = o.addComponent<ui::Button>();
    button.normalPicture = "gate/answer";
    button.pressedPicture = "gate/answer_pressed";
    button.bind(corner, handler);
    auto& word_ = label(scene, o, "Word", word, {0, 3, 0}, {size.x - 16, size.y - 10}, 30, depth + 1);
    word_.bold = true;
    word_.color = {1, 1, 1, 1};
    return word_;
}

// One row of the corner: what it is on the left, its switch on the right.
ui::Label& row(engine::Scene& scene, SceneObject& card, const char* name, const char* what, float y,
               game::ParentsCorner& corner, const char* handler) {
    auto& l = label(scene, card, std::string(name) + "Label", what, {-110, y, 0}, {420, 60}, 30, kDepth + 2);
    l.align = ui::TextAlign::Left;
    l.color = kInk;
    l.bold = true;
    return wordButton(scene, card, name, "", {250, y, 0}, {200, 70}, corner, handler, kDepth + 3);
}

SceneObject& cardWithBackdrop(engine::Scene& scene, SceneObject& parent, const std::string& name, const char* title,
                              int depth, game::ParentsCorner& corner) {
    auto& holder = scene.createObject(name, &parent);
    // Sized to the drawing region every frame (ParentsCorner::veils): it takes every touch that misses the card.
    auto& backdrop = parts::picture(scene, holder, name + "Backdrop", "", {ui::kDesignWidth, ui::kDesignHeight}, {}, depth);
    backdrop.getComponent<ui::Picture>()->texture = grownUpsBackdrop();
    backdrop.addComponent<ui::Button>();  // no binding: it only keeps the touches from the menu
    corner.veils.emplace_back(backdrop.getComponent<ui::Picture>());
    auto& card = parts::picture(scene, holder, name + "Panel", "gate/corner_card", {760, 620}, {}, depth + 1);
    auto& t = label(scene, card, name + "Title", title, {0, 252, 0}, {560, 60}, 40, depth + 2);
    t.bold = true;
    t.color = {1, 1, 1, 1};
    return card;
}

// Breaks the policy's paragraphs into lines of at most kCharsPerLine characters, at spaces.
std::vector<std::string> wrapLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string paragraph;
    while (std::getline(in, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            if (!line.empty() && line.size() + 1 + word.size() > kCharsPerLine) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);  // an empty paragraph is an empty line
    }
    return lines;
}

}  // namespace

game::ParentsCorner& buildParentsCorner(engine::Scene& scene, SceneObject& menuPanel) {
    auto& root = scene.createObject("ParentsCorner", &menuPanel);
    root.setActive(false);  // wakes with its cards in place
    auto& corner = root.addComponent<game::ParentsCorner>();

    // Small and out of the child's way: the top-left corner, away from Play and the button menu.
    auto& button = parts::picture(scene, menuPanel, "ParentsBtn", "menu/parents", {76, 76}, {-462, 330, 0}, 20);
    button.addComponent<ui::Button>().bind(corner, "ParentsBtnClicked");
    parts::keepToEdge(button, {-1, 1});

    // ---- the corner ----
    auto& holder = scene.createObject("CornerCard", &root);
    corner.card = holder;
    auto& card = cardWithBackdrop(scene, holder, "Corner", "For parents", kDepth, corner);
    corner.consentState = row(scene, card, "ConsentSwitch", "Analytics (your consent)", 150, corner, "ConsentSwitchClicked");
    corner.musicState = row(scene, card, "MusicSwitch", "Music", 70, corner, "MusicSwitchClicked");
    corner.effectsState = row(scene, card, "EffectsSwitch", "Sound effects", -10, corner, "EffectsSwitchClicked");
    corner.galleryState = row(scene, card, "DeleteGalleryBtn", "Delete the gallery", -90, corner, "DeleteGalleryClicked");
    corner.galleryState->fontSize = 22;
    wordButton(scene, card, "PrivacyBtn", "Privacy policy", {0, -180, 0}, {340, 76}, corner, "PrivacyBtnClicked",
               kDepth + 3);
    auto& version = label(scene, card, "CornerVersion", "", {0, -262, 0}, {500, 36}, 22, kDepth + 2);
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

    // ---- the privacy policy, over the corner ----
    constexpr int kPolicyDepth = kDepth + 20;
    auto& privacyHolder = scene.createObject("PrivacyCard", &root);
    corner.privacyCard = privacyHolder;
    auto& policy = cardWithBackdrop(scene, privacyHolder, "Privacy", "Privacy policy", kPolicyDepth, corner);
    auto& lines = scene.createObject("PrivacyText", &policy);
    lines.transform.localPosition = {-30, 30, 0};
    auto& window = lines.addComponent<ui::ScrollView>();
    window.clipSize = {620, corner.privacyWindowHeight};  // the window's height is the corner's setting
    corner.privacyLines = lines;
    // Called on the corner as it is in play (a copy of this one), so it keeps no reference to
    // these objects.
    corner.layOutPrivacyText = [window = corner.privacyWindowHeight, step = corner.privacyLineHeight](
                                   SceneObject& into, const std::string& text) {
        const auto wrapped = wrapLines(text);
        const float top = window / 2 - step / 2;
        for (std::size_t i = 0; i < wrapped.size(); ++i) {
            const float y = top - step * static_cast<float>(i);
            auto& l = label(into.scene(), into, "Line" + std::to_string(i + 1), wrapped[i], {0, y, 0}, {600, step}, 21,
                            kPolicyDepth + 3);
            l.align = ui::TextAlign::Left;
            l.color = {0.25f, 0.22f, 0.3f, 1};
            l.bold = i == 0;
        }
        return static_cast<int>(wrapped.size());
    };
    wordButton(scene, policy, "PrivacyUpBtn", "\xE2\x96\xB2", {320, 110, 0}, {80, 80}, corner, "PrivacyUpClicked",
               kPolicyDepth + 4);
    wordButton(scene, policy, "PrivacyDownBtn", "\xE2\x96\xBC", {320, -50, 0}, {80, 80}, corner, "PrivacyDownClicked",
               kPolicyDepth + 4);
    auto& link = wordButton(scene, policy, "PrivacyLinkBtn", "The publisher's policy page", {0, -230, 0}, {460, 70},
                            corner, "PrivacyLinkClicked", kPolicyDepth + 4);
    link.fontSize = 26;
    corner.privacyLinkBtn = policy.find("PrivacyLinkBtn");
    auto& back = parts::picture(scene, policy, "PrivacyCloseBtn", "services/close_button", {84, 84}, {348, 268, 0},
                                kPolicyDepth + 5);
    back.addComponent<ui::Button>().bind(corner, "PrivacyCloseClicked");

    root.setActive(true);
    return corner;
}

}  // namespace app
