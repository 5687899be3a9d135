// The flavour screen: six round flavour badges on the left, gently bobbing to invite a tap;
// the chosen flavour's big picture pops in on the right with its name banner under it.
#include <array>
#include <cctype>
#include <string>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/steps/Flavors.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

// Builds the flavour panel from one table: each name yields a badge button, a hidden big picture
// and a hidden name label, all three children of the panel under the same object name. The badges
// are bound to the panel's FlavorItemClicked handler, while pictures and labels are handed over
// through its two lists. Art names come from the lowercased flavour, so "Mint" needs
// "flavors/button_mint", "flavors/mint" and "flavors/label_mint".
constexpr std::array<const char*, 6> kFlavours{"Strawberry", "Chocolate", "Vanilla", "Blueberry", "Lemon", "Mint"};
constexpr Vec3 kPictureSpot{250, 90, 0};
constexpr Vec3 kLabelSpot{250, -95, 0};

// The cast to unsigned char matters because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

SceneObject& flavourButton(engine::Scene& scene, SceneObject& panelObject, game::Flavors& panel,
                           const std::string& name, int index) {
    // Fills two rows of three, left to right: index 4 (Lemon) gives column 1 of the lower row, x =
    // -410 + 165 = -245 and y = -100.
    const Vec3 spot{-410.0f + 165.0f * static_cast<float>(index % 3), index < 3 ? 95.0f : -100.0f, 0};
    auto& o = parts::picture(scene, panelObject, name, "flavors/button_" + lower(name), {160, 160}, spot, 20);
    // The touch circle reaches 6 units past the 80-unit radius of the 160-wide badge.
    auto& hit = o.addComponent<ui::CircleCollider>(86.0f);
    hit.isTrigger = false;
    o.addComponent<ui::Button>().bind(panel, "FlavorItemClicked");
    // The start delay grows by 0.15 s a badge, so the bobbing runs across them as a wave; the
    // sixth begins after 0.75 s.
    o.addComponent<ui::TweenScale>(TweenDef{.duration = 0.9f,
                                            .delay = 0.15f * static_cast<float>(index),
                                            .ease = Ease::InOutSine,
                                            .style = TweenStyle::PingPong},
                                   Vec3::one(), Vec3{1.07f, 1.07f, 1});
    return o;
}

}  // namespace

SceneObject& buildFlavorsScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel =
        parts::screen<game::Flavors>(scene, templates, "FlavorsPanel", screenBackground(game::GameState::Flavors));
    auto& panelObject = panel.object();

    for (std::size_t k = 0; k < kFlavours.size(); ++k) {
        const std::string name = kFlavours[k];
        flavourButton(scene, panelObject, panel, name, static_cast<int>(k));

        // The big picture and the label bear the button's name: that is how a tap finds them.
        auto& picture =
            parts::picture(scene, panelObject, name, "flavors/" + lower(name), {260, 260}, kPictureSpot, 30);
        // The picture's three tweens are added disabled, so they stay still until something
        // enables them.
        picture.addComponent<ui::TweenScale>(TweenDef{.duration = 0.5f, .ease = Ease::OutBack, .enabled = false},
                                             Vec3{0.2f, 0.2f, 1}, Vec3::one());
        picture.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.5f, .ease = Ease::OutBack, .enabled = false},
                                                -40.0f, 0.0f);
        picture.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.3f, .enabled = false}, 0.0f, 1.0f);
        picture.setActive(false);
        // Pictures and labels are appended in the same pass, so entry k of both lists belongs to
        // flavour k.
        panel.flavors.emplace_back(&picture);

        auto& label =
            parts::picture(scene, panelObject, name, "flavors/label_" + lower(name), {320, 96}, kLabelSpot, 31);
        label.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f, .delay = 0.2f, .enabled = false}, 0.0f, 1.0f);
        label.setActive(false);
        panel.flavorTxt.emplace_back(&label);
    }
    panel.nextBtn = &parts::nextButton(scene, panelObject, panel, parts::kNextButtonPlace);
    buildButtonMenu(scene, panelObject);
    return panelObject;
}

}  // namespace app
