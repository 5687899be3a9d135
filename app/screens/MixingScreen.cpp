// The mixing screen: a kitchen counter with the big bowl on the left and the next ingredient
// standing on the right. The hint hand slides from the ingredient to the bowl to show the
// drag. An ingredient that reaches the bowl glides over it, tips out (its pouring picture),
// its label pops up and the batter in the bowl grows; after the salt the whisk stirs.
#include <array>
#include <string>

#include "app/screens/BakingScreenParts.h"
#include "app/screens/ButtonMenuBuilder.h"
#include "app/screens/ScreenBackgrounds.h"
#include "app/screens/ScreenTable.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/steps/Mixing.h"
#include "game/steps/ToolController.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using ui::Ease;
using ui::TweenDef;
using ui::TweenStyle;

constexpr Vec3 kBowl{-110, -60, 0};                     // centre of the bowl pictures
constexpr Vec3 kOpening = kBowl + Vec3{0, 47, 0};       // centre of the bowl's rim
constexpr Vec3 kPourSpot = kOpening + Vec3{0, 170, 0};  // a pouring picture's centre: its stream ends in the bowl
constexpr float kRestX = 330;                           // the ingredient's place on the counter
constexpr float kCounterTop = -176;
constexpr Vec3 kLabelSpot{240, 265, 0};  // on the wall, clear of the shelf

namespace depth {
constexpr int bowlBack = 10, batter = 11, mixture = 15, whisk = 16, ingredient = 20, bowlFront = 30, hand = 40,
              label = 50;
}

enum class Sound { Flour, Milk, Sugar, Butter, Eggs, Salt };

struct Ingredient {
    const char* name;     // the object name the panel and scripts know it by
    const char* picture;  // upright, resting on the counter
    Vec2 size;
    const char* label;   // mixing/label_*
    const char* batter;  // the batter stage it leaves in the bowl, or nullptr
    float batterAlpha;
    Sound sound;  // its own sound when emptied
};

// In the order they go into the bowl.
constexpr std::array<Ingredient, 6> kIngredients{{
    {"flourBox", "mixing/flour_box", {150, 190}, "mixing/label_flour", "mixing/batter_1", 0.6f, Sound::Flour},
    {"milkBottle", "mixing/milk_bottle", {110, 200}, "mixing/label_milk", "mixing/batter_1", 1.0f, Sound::Milk},
    {"sugerBag", "mixing/sugar_bag", {150, 190}, "mixing/label_sugar", "mixing/batter_2", 1.0f, Sound::Sugar},
    {"butterPack", "mixing/butter_pack", {170, 130}, "mixing/label_butter", "mixing/batter_3", 1.0f, Sound::Butter},
    {"eggs", "mixing/eggs", {170, 130}, "mixing/label_eggs", "mixing/batter_4", 1.0f, Sound::Eggs},
    {"saltBottle", "mixing/salt_bottle", {100, 170}, "mixing/label_salt", nullptr, 1.0f, Sound::Salt},
}};

Vec3 restOf(const Ingredient& i) { return {kRestX, kCounterTop + i.size.y / 2 - 8, 0}; }

// The label that pops up over the counter, and the batter the ingredient leaves in the bowl:
// one object, so that hiding the label at the whisk hides that batter under the mixture too.
SceneObject& labelGroup(engine::Scene& scene, SceneObject& panel, const Ingredient& i, int index) {
    auto& group = scene.createObject(std::string(i.name) + "Txt", &panel);
    auto& label = parts::picture(scene, group, "Label", i.label, {220, 90}, kLabelSpot, depth::label);
    label.addComponent<ui::TweenScale>(TweenDef{.duration = 0.35f, .ease = Ease::OutBack}, Vec3{0.3f, 0.3f, 1},
                                       Vec3::one());
    label.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.5f, .delay = 1.8f}, 1.0f, 0.0f);
    if (i.batter) {
        auto& batter = parts::picture(scene, group, "Batter", i.batter, {380, 250}, kBowl, depth::batter + index / 2);
        batter.addComponent<ui::TweenAlpha>(TweenDef{.duration = 1.5f, .delay = 0.3f}, 0.0f, i.batterAlpha);
        batter.getComponent<ui::Picture>()->alpha = 0;
    }
    group.setActive(false);
    return group;
}

SceneObject& hintHand(engine::Scene& scene, SceneObject& panel) {
    const Vec3 from = restOf(kIngredients[0]) + Vec3{10, -10, 0};
    auto& hand = parts::picture(scene, panel, "Hand", "ui/hint_hand", {170, 200}, from, depth::hand);
    hand.getComponent<ui::Picture>()->pivot = {40.0f / 170, 1 - 16.0f / 200};  // the fingertip
    hand.addComponent<ui::TweenPosition>(TweenDef{.duration = 1.6f, .ease = Ease::InOutSine, .style = TweenStyle::Loop},
                                         from, kOpening + Vec3{40, 10, 0});
    hand.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 0.8f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, 0.0f, -12.0f);
    hand.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f}, 0.0f, 1.0f);
    return hand;
}

SceneObject& ingredient(engine::Scene& scene, SceneObject& panel, const Ingredient& i, SceneObject& bowl,
                        SceneObject& label, SceneObject& hand) {
    const Vec3 rest = restOf(i);
    auto& o = parts::picture(scene, panel, i.name, i.picture, i.size, rest, depth::ingredient);
    // Generous: a small finger near the box still catches it.
    o.addComponent<ui::BoxCollider>(i.size + Vec2{60, 60});
    o.addComponent<ui::DragObject>();
    // Position tweens in order: the way home, the glide over the bowl, the pouring bob.
    o.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, rest, rest);
    o.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.5f, .ease = Ease::OutQuad, .enabled = false}, rest,
                                      kPourSpot);
    o.addComponent<ui::TweenPosition>(
        TweenDef{.duration = 0.3f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong, .enabled = false}, kPourSpot,
        kPourSpot + Vec3{0, -14, 0});
    o.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 0.35f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong, .enabled = false}, -5.0f,
        5.0f);
    o.addComponent<ui::TweenScale>(TweenDef{.duration = 0.3f, .ease = Ease::OutBack, .enabled = false},
                                   Vec3{0.8f, 0.8f, 1}, Vec3::one());
    o.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f, .delay = 1.7f, .enabled = false}, 1.0f, 0.0f);

    auto& tool = o.addComponent<game::ToolController>();
    tool.isFloor = i.sound == Sound::Flour;
    tool.isMilk = i.sound == Sound::Milk;
    tool.isSalt = i.sound == Sound::Salt;
    tool.isSugar = i.sound == Sound::Sugar;
    tool.isButter = i.sound == Sound::Butter;
    tool.isEggs = i.sound == Sound::Eggs;
    tool.startPosition = rest;
    tool.colliderObj = &bowl;
    tool.itemTxt = &label;
    tool.objToNotify = &panel;
    tool.hand = &hand;
    tool.pourPicture = std::string(i.picture) + "_pour";
    return o;
}

SceneObject& whiskObject(engine::Scene& scene, SceneObject& parent) {
    const Vec3 collar = kBowl + Vec3{0, 92, 0};
    auto& whisk = parts::picture(scene, parent, "Whisk", "mixing/whisk", {120, 272}, collar, depth::whisk);
    whisk.getComponent<ui::Picture>()->pivot = {0.5f, 1 - 120.0f / 272};  // turns about its wire collar
    whisk.addComponent<ui::TweenRotation>(
        TweenDef{.duration = 0.25f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, -18.0f, 18.0f);
    whisk.addComponent<ui::TweenPosition>(
        TweenDef{.duration = 0.5f, .ease = Ease::InOutSine, .style = TweenStyle::PingPong}, collar + Vec3{-60, 0, 0},
        collar + Vec3{60, 0, 0});
    whisk.setActive(false);
    return whisk;
}

}  // namespace

SceneObject& buildMixingScreen(engine::Scene& scene, SceneObject& templates) {
    auto& panel =
        parts::screen<game::Mixing>(scene, templates, "MixingPanel", screenBackground(game::GameState::Mixing));
    auto& panelObject = panel.object();

    auto& bowl =
        parts::picture(scene, panelObject, "MixingBowl", "mixing/bowl_back", {380, 250}, kBowl, depth::bowlBack);
    auto& target = bowl.addComponent<ui::BoxCollider>(Vec2{460, 330}, Vec2{0, 20});
    target.touchable = false;  // a drop target only: presses go to the ingredients
    auto& mixture = parts::picture(scene, panelObject, "Mixture", "mixing/mixture", {380, 250}, kBowl, depth::mixture);
    mixture.setActive(false);
    auto& whisk = whiskObject(scene, panelObject);
    parts::picture(scene, panelObject, "BowlFront", "mixing/bowl_front", {380, 250}, kBowl, depth::bowlFront);

    auto& hand = hintHand(scene, panelObject);
    std::array<SceneObject*, 6> items{};
    std::array<SceneObject*, 6> labels{};
    for (std::size_t k = 0; k < kIngredients.size(); ++k) {
        labels[k] = &labelGroup(scene, panelObject, kIngredients[k], static_cast<int>(k));
        items[k] = &ingredient(scene, panelObject, kIngredients[k], bowl, *labels[k], hand);
        if (k > 0) items[k]->setActive(false);  // each waits for the one before it
    }

    panel.flourItem = items[0];
    panel.milkItem = items[1];
    panel.sugerItem = items[2];
    panel.butterItem = items[3];
    panel.eggsItem = items[4];
    panel.saltItem = items[5];
    panel.FlourTxt = labels[0];
    panel.milkTxt = labels[1];
    panel.butterTxt = labels[3];
    panel.eggsTxt = labels[4];
    panel.whisk = &whisk;
    panel.mixture = &mixture;
    panel.nextBtn = &parts::nextButton(scene, panelObject, panel, parts::kNextButtonPlace);
    panel.particles = &parts::celebration(scene, panelObject, kOpening + Vec3{0, 40, 0});
    buildButtonMenu(scene, panelObject);
    return panelObject;
}

}  // namespace app
