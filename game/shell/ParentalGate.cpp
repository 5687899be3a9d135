#include "game/shell/ParentalGate.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "game/shell/SoundManager.h"

namespace game {

namespace {

struct ParentalGateSlot {
    engine::Ref<ParentalGate> instance;
};

void run(engine::Log& log, const std::function<void()>& action, const std::string& label) {
    if (!action) return;
    // What a parent asked for must not take the gate down with it.
    try {
        action();
    } catch (const std::exception& e) {
        log.error("Parental gate: the action for " + label + " failed: " + e.what());
    } catch (...) {
        log.error("Parental gate: the action for " + label + " failed");
    }
}

}  // namespace

void ParentalGate::describe(engine::Operations<ParentalGate>& ops) {
    ops.add("AnswerClicked", &ParentalGate::AnswerClicked);
    ops.add("CloseClicked", &ParentalGate::CloseClicked);
}

ParentalGate* ParentalGate::Instance() {
    auto* engine = engine::Engine::currentOrNull();
    return engine ? engine->get<ParentalGateSlot>().instance.get() : nullptr;
}

void ParentalGate::awake() {
    auto& scene = object().scene();
    scene.surviveLoads(object());
    if (scene.countComponents<ParentalGate>(true) >= 2) {
        scene.destroy(object());
        return;
    }
    random_.seed(seed);
    engine().get<ParentalGateSlot>().instance = this;
    // The card lies on the UI system's screen, whose hooks read the touches before this one.
    engine().get<ui::UiSystem>();
    engine().addHooks(*this);
    installed_ = true;
    engine::Ref<ParentalGate> self(this);
    engine().setGrownUpGate([self, &log = engine().log()](engine::GrownUpAsk ask) {
        if (ParentalGate* gate = self.get(); gate && !gate->isDestroyPending()) {
            gate->ask(std::move(ask));
            return;
        }
        log.info("Parental gate: gone; " + ask.label + " is refused");
        if (ask.refused) ask.refused();
    });
    if (card) card->setActive(false);
}

void ParentalGate::onDestroy() {
    if (!installed_) return;
    engine().removeHooks(*this);
    // The engine keeps the installed gate, which refuses every ask from now on: a game whose
    // gate went away must not let links through unasked.
    if (pending_) finish(false, false);
}

void ParentalGate::ask(engine::GrownUpAsk ask) {
    engine::Log& log = engine().log();
    if (pending_) {
        log.info("Parental gate: already open for " + pending_->label + "; " + ask.label + " is dropped");
        run(log, ask.refused, ask.label);
        return;
    }
    if (!card || !question) {
        log.error("Parental gate: the card is missing; " + ask.label + " is refused");
        run(log, ask.refused, ask.label);
        return;
    }
    question_ = makeGateQuestion(random_, previous_ ? &*previous_ : nullptr);
    previous_ = question_;
    question->setText(question_.text());
    for (std::size_t i = 0; i < answerLabels.size(); ++i)
        if (auto* label = answerLabels[i].get()) label->setText(std::to_string(question_.answers[i]));
    pending_ = std::move(ask);
    card->setActive(true);
    freezeGame();
    log.info("Parental gate: opened for " + pending_->label);
}

engine::SceneObject* ParentalGate::answerButton(bool right) const {
    if (!pending_) return nullptr;
    const int index = right ? question_.rightIndex : (question_.rightIndex + 1) % 4;
    return answerButtons[static_cast<std::size_t>(index)].get();
}

void ParentalGate::AnswerClicked(int index) {
    if (!pending_) return;
    const bool right = index == question_.rightIndex;
    if (right)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
    finish(right);
}

void ParentalGate::CloseClicked() {
    if (pending_) finish(false);
}

void ParentalGate::finish(bool passed, bool withSound) {
    engine::GrownUpAsk ask = std::move(*pending_);
    pending_.reset();
    closedOnFrame_ = engine().time().frameCount;
    if (card) card->setActive(false);
    unfreezeGame();
    engine::Log& log = engine().log();
    log.info(passed ? "Parental gate: passed" : "Parental gate: refused");
    if (!passed && withSound)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayGateRefusedSound();
    // After the card has gone and time runs again: the action may ask anew, or set the time
    // scale itself (the consent answer does).
    run(log, passed ? ask.passed : ask.refused, ask.label);
}

void ParentalGate::beforeUpdate() {
    if (pending_ && engine().input().keyDown(engine::Key::Back)) finish(false);
    // The frame that closed the card keeps its touch and key from the game too.
    if (pending_ || closedOnFrame_ == engine().time().frameCount) engine().blankInputForFrame();
}

void ParentalGate::freezeGame() {
    timeScaleBefore_ = engine().time().timeScale;
    frozen_ = true;
    engine().setTimeScale(0);
}

void ParentalGate::unfreezeGame() {
    if (!frozen_) return;
    frozen_ = false;
    // Whoever set the time scale meanwhile (an ad card closing under the gate) keeps theirs.
    if (engine().time().timeScale == 0) engine().setTimeScale(timeScaleBefore_);
}

}  // namespace game
