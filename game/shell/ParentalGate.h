#pragma once
// The parental gate: one for the whole game, installed as the engine's grown-ups' gate, so
// every link out of the game and every choice that is a parent's (Engine::openURL,
// Engine::askGrownUp) comes here first.
//
// An ask puts up the card: a grown-up's question (GateQuestion.h) written large, four answer
// buttons and a close control. The right answer runs the action that asked; a wrong one, the
// close control or the back key drops it with a soft sound. The next ask brings a new question.
// While the card is up it takes every touch and key (its backdrop lies over everything and the
// input is blanked for the rest of the frame) and game time stands still; when it goes, time
// runs again at the speed it had. Two asks at once keep the first: the second is dropped.
//
// Log: "Parental gate: opened for <label>", then "Parental gate: passed" or "Parental gate:
// refused"; never the answer.
//
// The object carrying it survives scene loads; a second copy (a reloaded scene) removes itself.
// Once the gate is gone, every ask is refused.
#include <array>
#include <cstdint>
#include <optional>
#include <random>

#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GrownUpGate.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Label.h"
#include "game/shell/GateQuestion.h"

namespace game {

class ParentalGate : public engine::Behaviour<ParentalGate>, public engine::FrameHooks {
public:
    static void describe(engine::Operations<ParentalGate>& ops);

    // ---- scene settings ----
    engine::Ref<engine::SceneObject> card;                          // shown while an ask waits (hidden otherwise)
    engine::Ref<ui::Label> question;                                // "7 × 8 = ?"
    std::array<engine::Ref<engine::SceneObject>, 4> answerButtons;  // bound to AnswerClicked(0..3)
    std::array<engine::Ref<ui::Label>, 4> answerLabels;             // the numbers on them
    std::uint32_t seed = 1;                                         // of the questions (--gate-seed)

    // The gate of the current engine, or nullptr.
    static ParentalGate* Instance();

    // Takes an ask (the engine's gate calls this).
    void ask(engine::GrownUpAsk ask);
    bool isOpen() const { return pending_.has_value(); }
    // The question on the card (meaningful while isOpen()).
    const GateQuestion& currentQuestion() const { return question_; }
    // The answer button a grown-up (right) or a guessing child (wrong) would press; nullptr
    // while the gate is closed.
    engine::SceneObject* answerButton(bool right) const;

    // Bound to the card's controls.
    void AnswerClicked(int index);
    void CloseClicked();

    void awake() override;
    void onDestroy() override;
    void beforeUpdate() override;
    int hookOrder() const override { return engine::kHookOrderOverlay; }

    static constexpr int kDepth = 40000;  // over every overlay, the ads' cards included

private:
    void finish(bool passed, bool withSound = true);
    void freezeGame();
    void unfreezeGame();

    std::optional<engine::GrownUpAsk> pending_;
    GateQuestion question_;
    std::optional<GateQuestion> previous_;
    std::mt19937 random_;
    bool installed_ = false;  // this copy is the engine's gate
    float timeScaleBefore_ = 1;
    bool frozen_ = false;
    long closedOnFrame_ = -1;  // the touch that closed the card is not the game's either
};

}  // namespace game
