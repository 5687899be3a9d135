#include <array>

#include "StepsFixture.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/steps/Mixing.h"
#include "game/steps/ToolController.h"

using namespace steps_test;
using game::Mixing;
using game::ToolController;
using ui::TweenDef;

namespace {

constexpr Vec3 kBowl{-110, -60, 0};
constexpr Vec3 kRest{330, -90, 0};
constexpr Vec3 kOverBowl{-110, 150, 0};
constexpr float kGlide = 0.5f;
constexpr std::array<const char*, 6> kNames{"flourBox", "milkBottle", "sugerBag", "butterPack", "eggs", "saltBottle"};

// The mixing screen as the game lays it out: bowl on the left, the next ingredient on the
// right of the counter, the hint hand between them.
struct MixingFixture : StepsFixture {
    Mixing* panel = nullptr;
    SceneObject* bowl = nullptr;
    SceneObject* hand = nullptr;
    std::array<SceneObject*, 6> items{};
    std::array<SceneObject*, 6> labels{};

    void SetUp() override {
        load([&](engine::Scene& s) {
            auto& p = s.createObject("MixingPanel");
            panel = &p.addComponent<Mixing>();
            bowl = &pictureObject(s, &p, "MixingBowl", {380, 250}, kBowl);
            bowl->addComponent<ui::BoxCollider>(Vec2{460, 330}).touchable = false;
            hand = &pictureObject(s, &p, "Hand", {170, 200}, kRest, 40);
            hand->addComponent<ui::TweenPosition>(TweenDef{.duration = 1.6f, .style = ui::TweenStyle::Loop}, kRest,
                                                  kBowl);
            hand->addComponent<ui::TweenRotation>(TweenDef{.duration = 0.8f, .style = ui::TweenStyle::PingPong}, 0.0f,
                                                  -12.0f);
            hand->addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f}, 0.0f, 1.0f);
            for (std::size_t k = 0; k < kNames.size(); ++k) {
                labels[k] = &pictureObject(s, &p, std::string(kNames[k]) + "Txt", {220, 90}, {235, 200, 0}, 50);
                labels[k]->setActive(false);
                auto& o = pictureObject(s, &p, kNames[k], {150, 190}, kRest, 20);
                o.addComponent<ui::BoxCollider>(Vec2{210, 250});
                o.addComponent<ui::DragObject>();
                o.addComponent<ui::TweenPosition>(TweenDef{.enabled = false}, kRest, kRest);
                o.addComponent<ui::TweenPosition>(TweenDef{.duration = kGlide, .enabled = false}, kRest, kOverBowl);
                o.addComponent<ui::TweenPosition>(TweenDef{.duration = 0.3f, .enabled = false}, kOverBowl,
                                                  kOverBowl + Vec3{0, -14, 0});
                o.addComponent<ui::TweenRotation>(TweenDef{.duration = 0.35f, .enabled = false}, -5.0f, 5.0f);
                o.addComponent<ui::TweenScale>(TweenDef{.duration = 0.3f, .enabled = false}, Vec3{0.8f, 0.8f, 1},
                                               Vec3::one());
                o.addComponent<ui::TweenAlpha>(TweenDef{.duration = 0.4f, .delay = 1.7f, .enabled = false}, 1.0f, 0.0f);
                auto& tool = o.addComponent<ToolController>();
                tool.startPosition = kRest;
                tool.colliderObj = bowl;
                tool.itemTxt = labels[k];
                tool.objToNotify = &p;
                tool.hand = hand;
                tool.isFloor = k == 0;
                tool.isMilk = k == 1;
                tool.isSalt = k == 5;
                if (k > 0) o.setActive(false);
                items[k] = &o;
            }
            panel->flourItem = items[0];
            panel->milkItem = items[1];
            panel->sugerItem = items[2];
            panel->butterItem = items[3];
            panel->eggsItem = items[4];
            panel->saltItem = items[5];
            panel->FlourTxt = labels[0];
            panel->milkTxt = labels[1];
            panel->butterTxt = labels[3];
            panel->eggsTxt = labels[4];
            panel->whisk = &s.createObject("Whisk", &p);
            panel->mixture = &s.createObject("Mixture", &p);
            panel->nextBtn = &s.createObject("NextBtn", &p);
            panel->particles = &s.createObject("Particles", &p);
            for (auto& o : {panel->whisk, panel->mixture, panel->nextBtn, panel->particles}) o->setActive(false);
        });
    }

    ToolController& tool(std::size_t k) { return *items[k]->getComponent<ToolController>(); }
    std::size_t shownIngredients() const {
        std::size_t n = 0;
        for (auto* o : items) n += o->activeSelf() ? 1 : 0;
        return n;
    }
    // Drags ingredient k onto the bowl; returns the game time at which it touched the bowl.
    double dropOnBowl(std::size_t k) {
        queueDrag(items[k]->worldPosition().xy(), kBowl.xy());
        const double touched = runUntilTrue([&] { return tool(k).isCollided; }, 2);
        playQueued();
        return touched;
    }
};

}  // namespace

TEST_F(MixingFixture, EachIngredientUnlocksTheNextOnlyOnceEmptiedAndTheWhiskFollowsTheSalt) {
    EXPECT_EQ(shownIngredients(), 1u);
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        SCOPED_TRACE(kNames[k]);
        ASSERT_TRUE(items[k]->activeInHierarchy());
        const double touched = dropOnBowl(k);
        // Gliding over the bowl: no more dragging, label and next ingredient still hidden.
        EXPECT_FALSE(items[k]->getComponent<ui::DragObject>()->enabled());
        EXPECT_FALSE(items[k]->getComponent<ui::BoxCollider>()->enabled());
        runUntil(touched + kGlide - 0.05);
        EXPECT_FALSE(labels[k]->activeSelf());
        if (k + 1 < kNames.size()) {
            EXPECT_FALSE(items[k + 1]->activeSelf());
        }
        runUntil(touched + kGlide + 0.05);
        EXPECT_TRUE(labels[k]->activeSelf());
        EXPECT_NEAR(items[k]->transform.localPosition.y, kOverBowl.y, 15);
        EXPECT_TRUE(items[k]->getComponents<ui::TweenPosition>()[2]->enabled());  // its pouring motion
        if (k + 1 < kNames.size()) {
            EXPECT_TRUE(items[k + 1]->activeSelf());
        }
    }
    EXPECT_EQ(plays("flour"), 1u);
    EXPECT_EQ(plays("milk"), 1u);
    EXPECT_EQ(plays("salt"), 1u);
}

TEST_F(MixingFixture, SaltStartsTheWhiskAfterOneSecondAndNextFollowsSixAndAHalfLater) {
    for (std::size_t k = 0; k < 5; ++k) items[k]->setActive(false);
    items[5]->setActive(true);
    const double touched = dropOnBowl(5);
    const double emptied = touched + kGlide;
    runUntil(emptied + 1.0 - 0.03);
    EXPECT_FALSE(panel->whisk->activeSelf());
    EXPECT_EQ(plays("blender"), 0u);
    runUntil(emptied + 1.0 + 0.03);
    EXPECT_TRUE(panel->whisk->activeSelf());
    EXPECT_TRUE(panel->mixture->activeSelf());
    EXPECT_EQ(plays("blender"), 1u);
    for (auto* label : {labels[0], labels[1], labels[3], labels[4]}) EXPECT_FALSE(label->activeSelf());
    runUntil(emptied + 1.0 + 6.5 - 0.03);
    EXPECT_TRUE(panel->whisk->activeSelf());
    EXPECT_FALSE(panel->nextBtn->activeSelf());
    EXPECT_FALSE(panel->particles->activeSelf());
    runUntil(emptied + 1.0 + 6.5 + 0.03);
    EXPECT_FALSE(panel->whisk->activeSelf());
    EXPECT_TRUE(panel->nextBtn->activeSelf());
    EXPECT_TRUE(panel->particles->activeSelf());
}

TEST_F(MixingFixture, AWrongDropGlidesHomeInHalfASecondAndRestartsTheHint) {
    // The press hides the hand at once.
    platform->pointerDown(toScreen(kRest.xy()));
    engine.runFrames(2);
    EXPECT_FALSE(hand->activeSelf());
    for (int i = 1; i <= 10; ++i) platform->pointerMove(toScreen(kRest.xy() + Vec2{0, 30.0f * i}));
    playQueued();
    const Vec3 dropped = items[0]->transform.localPosition;
    ASSERT_GT((dropped - kRest).xy().length(), 100);
    platform->pointerUp();
    engine.runFrames(1);
    const double released = now();
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_LT(hand->getComponent<ui::Picture>()->alpha, 0.1f);  // its fade-in starts over
    runUntil(released + 0.25);
    const Vec3 halfway = items[0]->transform.localPosition;
    EXPECT_GT((halfway - kRest).xy().length(), 20);
    EXPECT_LT((halfway - kRest).xy().length(), (dropped - kRest).xy().length() - 20);
    runUntil(released + 0.5 + 0.02);
    EXPECT_NEAR(items[0]->transform.localPosition.x, kRest.x, 0.01);
    EXPECT_NEAR(items[0]->transform.localPosition.y, kRest.y, 0.01);
    EXPECT_GT(hand->getComponent<ui::Picture>()->alpha, 0.9f);
    EXPECT_FALSE(tool(0).isCollided);
    EXPECT_FALSE(items[1]->activeSelf());
    // It can still be taken to the bowl afterwards.
    dropOnBowl(0);
    runFor(kGlide + 0.05);
    EXPECT_TRUE(items[1]->activeSelf());
}

TEST_F(MixingFixture, ContactsWithAnythingButTheBowlAreIgnored) {
    auto& stranger = engine.scene().createObject("Spoon");
    stranger.transform.localPosition = {330, 200, 0};
    stranger.addComponent<ui::BoxCollider>(Vec2{100, 100});
    drag(*items[0], {330, 200});
    EXPECT_FALSE(tool(0).isCollided);
    runFor(1);
    EXPECT_FALSE(labels[0]->activeSelf());
    EXPECT_NEAR(items[0]->transform.localPosition.y, kRest.y, 0.01);
}

// The sound played when an ingredient is emptied follows its flags, the flour one first and
// the sugar, butter and eggs ones after the first three.
TEST_F(MixingFixture, EmptiedSoundFollowsTheFlagsWithFlourFirst) {
    struct Case {
        bool floor, milk, salt, sugar, butter, eggs;
        const char* expected;  // nullptr: silent
    };
    const Case cases[] = {
        {false, false, false, false, false, false, nullptr}, {true, true, false, false, false, false, "flour"},
        {false, true, true, false, false, false, "milk"},    {false, false, true, false, false, false, "salt"},
        {true, true, true, false, false, false, "flour"},    {false, false, true, true, false, false, "salt"},
        {false, false, false, true, true, true, "sugar"},    {false, false, false, false, true, true, "butter"},
        {false, false, false, false, false, true, "eggs"}};
    for (const Case& c : cases) {
        audio->clear();
        ToolController& t = tool(2);
        t.isFloor = c.floor;
        t.isMilk = c.milk;
        t.isSalt = c.salt;
        t.isSugar = c.sugar;
        t.isButter = c.butter;
        t.isEggs = c.eggs;
        t.DismissItem();
        const auto played = audio->played();
        if (c.expected) EXPECT_EQ(played, std::vector<std::string>{c.expected});
        else EXPECT_TRUE(played.empty());
    }
}

TEST_F(MixingFixture, AnUnknownIngredientNameStallsTheSequence) {
    panel->ToolItemsDone("flour");
    panel->ToolItemsDone("FlourBox");
    runFor(2);
    EXPECT_EQ(shownIngredients(), 1u);
    EXPECT_FALSE(panel->whisk->activeSelf());
    // The emptied ingredient names its own object, so a renamed one stalls the screen.
    items[0]->name = "flour";
    tool(0).DismissItem();
    runFor(1);
    EXPECT_FALSE(items[1]->activeSelf());
}

TEST_F(MixingFixture, CaughtAgainOnItsWayHomeItStaysWithTheFinger) {
    queueDrag(kRest.xy(), kRest.xy() + Vec2{0, 300}, 10);
    playQueued();
    runFor(0.2);  // gliding home
    const Vec2 caught = items[0]->worldPosition().xy();
    ASSERT_GT((caught - kRest.xy()).length(), 50);
    platform->pointerDown(toScreen(caught));
    for (int i = 1; i <= 8; ++i) platform->pointerMove(toScreen(caught + Vec2{-5.0f * i, 0}));
    while (!platform->scriptedInput().empty()) engine.runFrames(1);
    // Well before the glide home would have ended.
    EXPECT_NEAR(items[0]->worldPosition().x, caught.x - 40, 1);
    EXPECT_NEAR(items[0]->worldPosition().y, caught.y, 1);
    EXPECT_FALSE(hand->activeSelf());
}
