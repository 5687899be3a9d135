#include <array>

#include "StepsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/steps/Flavors.h"

using namespace steps_test;
using game::Flavors;
using ui::TweenDef;

namespace {

constexpr std::array<const char*, 6> kFlavours{"Strawberry", "Chocolate", "Vanilla", "Blueberry", "Lemon", "Mint"};

// Six flavour buttons, and a picture and a label per flavour bearing the button's name.
struct FlavorsFixture : StepsFixture {
    Flavors* panel = nullptr;
    std::array<SceneObject*, 6> buttons{}, pictures{}, labels{};

    void SetUp() override {
        load([&](engine::Scene& s) {
            auto& p = s.createObject("FlavorsPanel");
            panel = &p.addComponent<Flavors>();
            for (std::size_t k = 0; k < kFlavours.size(); ++k) {
                auto& b = pictureObject(s, &p, kFlavours[k], {160, 160},
                                        {-410.0f + 165.0f * float(k % 3), k < 3 ? 95.0f : -100.0f, 0}, 20);
                b.addComponent<ui::Button>().bind(*panel, "FlavorItemClicked");
                buttons[k] = &b;
                auto& pic = pictureObject(s, &p, kFlavours[k], {260, 260}, {250, 90, 0}, 30);
                pic.addComponent<ui::TweenScale>(TweenDef{.duration = 0.5f, .enabled = false}, Vec3{0.2f, 0.2f, 1},
                                                 Vec3::one());
                pic.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.5f, .enabled = false}, -40.0f, 0.0f);
                pic.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.3f, .enabled = false}, 0.0f, 1.0f);
                pic.setActive(false);
                pictures[k] = &pic;
                panel->flavors.emplace_back(&pic);
                auto& label = pictureObject(s, &p, kFlavours[k], {320, 96}, {250, -95, 0}, 31);
                label.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f, .enabled = false}, 0.0f, 1.0f);
                label.setActive(false);
                labels[k] = &label;
                panel->flavorTxt.emplace_back(&label);
            }
            panel->nextBtn = &s.createObject("NextBtn", &p);
            panel->nextBtn->setActive(false);
        });
    }

    std::vector<std::size_t> shown(const std::array<SceneObject*, 6>& list) const {
        std::vector<std::size_t> out;
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k]->activeSelf()) out.push_back(k);
        return out;
    }
};

}  // namespace

TEST_F(FlavorsFixture, ATapShowsOnlyThatFlavoursPictureAndLabelAndBringsOutNext) {
    EXPECT_FALSE(panel->nextBtn->activeSelf());
    tap(*buttons[1]);
    EXPECT_EQ(shown(pictures), std::vector<std::size_t>{1});
    EXPECT_EQ(shown(labels), std::vector<std::size_t>{1});
    EXPECT_TRUE(panel->nextBtn->activeSelf());
    EXPECT_EQ(plays("click"), 1u);
    // The buttons stay: only the pictures and labels are swapped.
    EXPECT_EQ(shown(buttons).size(), 6u);

    tap(*buttons[4]);
    EXPECT_EQ(shown(pictures), std::vector<std::size_t>{4});
    EXPECT_EQ(shown(labels), std::vector<std::size_t>{4});
    EXPECT_EQ(plays("click"), 2u);
}

TEST_F(FlavorsFixture, ASecondTapReplaysTheAppearAnimationsFromTheStart) {
    tap(*buttons[0]);
    runFor(1);
    SceneObject& pic = *pictures[0];
    ASSERT_NEAR(pic.transform.localScale.x, 1, 1e-4);
    ASSERT_NEAR(pic.transform.localRotation, 0, 1e-4);
    ASSERT_NEAR(labels[0]->getComponent<ui::Picture>()->alpha, 1, 1e-4);

    tap(*buttons[0]);
    EXPECT_EQ(shown(pictures), std::vector<std::size_t>{0});
    // A few frames into the replay: near the beginning of each tween, and moving.
    EXPECT_LT(pic.transform.localScale.x, 0.5f);
    EXPECT_LT(pic.transform.localRotation, -20);
    EXPECT_LT(pic.getComponent<ui::Picture>()->alpha, 0.5f);
    EXPECT_LT(labels[0]->getComponent<ui::Picture>()->alpha, 0.5f);
    runFor(0.6);
    EXPECT_NEAR(pic.transform.localScale.x, 1, 1e-4);
    EXPECT_NEAR(labels[0]->getComponent<ui::Picture>()->alpha, 1, 1e-4);
}

TEST_F(FlavorsFixture, NamesMatchExactlyAndAnUnknownNameHidesEveryPicture) {
    tap(*buttons[2]);
    auto& stranger = engine.scene().createObject("vanilla");  // wrong case
    panel->FlavorItemClicked(stranger);
    EXPECT_TRUE(shown(pictures).empty());
    EXPECT_TRUE(shown(labels).empty());
}
