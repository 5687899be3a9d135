/*
 * Drives one pour at a time as a chain of timed calls: onTriggerEnter() accepts the cup now due,
 * DismissItem() tilts the bowl, StartPouring() pours, StopPouring() fills the cup and sends the
 * bowl home, and EnableBowl() moves on to the next cup. Two fields hold it together: index names
 * the due cup and is raised only at the end of the chain, while isCollided stays set throughout
 * and keeps further contacts out. onPress() covers a drag released without reaching the due cup.
 */
#include "game/steps/PouringController.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/Picture.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "game/steps/StepHelpers.h"

namespace game {

using steps::first;
using steps::nth;
using steps::restartForward;
using steps::setTouchable;

void PouringController::describe(engine::Operations<PouringController>& ops) {
    ops.add("DismissItem", &PouringController::DismissItem);
    ops.add("StartPouring", &PouringController::StartPouring);
    ops.add("StopPouring", &PouringController::StopPouring);
    ops.add("EnableBowl", &PouringController::EnableBowl);
    ops.add("ShowArrow", &PouringController::ShowArrow);
}

namespace {
engine::SceneObject* entry(const std::vector<engine::Ref<engine::SceneObject>>& list, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)].get() : nullptr;
}
}  // namespace

void PouringController::onTriggerEnter(engine::SceneObject& other) {
    // Contacts are ignored once index has reached 6 and while a pour is under way, so one cup
    // cannot start two chains.
    if (index > kTargets - 1 || isCollided) return;
    engine::SceneObject* due = entry(colliderObjs, index);
    if (!due || other.name != due->name) return;
    isCollided = true;
    // This cup is spent; its colliders are not turned on again by this class.
    for (auto* c : other.getComponents<ui::Collider>()) c->setEnabled(false);
    setTouchable(object(), false);
    // Counting from 0, tween 0 is the way home, so index 2, the third cup, uses tween 3.
    auto* glide = nth<ui::TweenPosition>(&object(), static_cast<std::size_t>(index) + 1);
    if (!glide) {
        engine().log().error("PouringController: no glide tween for cup " + std::to_string(index + 1) +
                             "; pouring where the bowl is.");
        // The chain has to go on even without a glide, or isCollided would stay set and the bowl
        // would accept no further cup.
        DismissItem();
        return;
    }
    // The bowl may meet the cup from any side, so the glide starts where the bowl is now; a stored
    // start would make it jump.
    glide->from = object().transform.localPosition;
    restartForward(glide);
    invoke("DismissItem", glide->duration);
}

void PouringController::DismissItem() {
    auto* tilt = first<ui::TweenRotation>(&object());
    if (!tilt) {
        StartPouring();
        return;
    }
    tilt->PlayForward();
    invoke("StartPouring", tilt->duration);
}

void PouringController::StartPouring() {
    if (auto* s = steps::sound()) s->PlayPourSound();
    if (auto* effect = particles.get()) {
        auto& copy = object().scene().instantiate(*effect, &object(), false);
        copy.transform.localPosition = particlePos;
        // Turned about x only, so nothing turns in the screen plane; the template's own
        // direction aims the stream out of the tilted spout.
        copy.transform.localRotation = 0;
        copy.setActive(true);
        cloneObj = &copy;
    }
    // index still names the cup being poured, so 5 means the last one, the only pour that plays
    // the batter's alpha tween.
    if (index == kTargets - 1)
        if (auto* fade = first<ui::TweenAlpha>(mixture.get())) fade->PlayForward();
    invoke("StopPouring", kPourSeconds);
}

void PouringController::StopPouring() {
    if (engine::SceneObject* filled = entry(itemTxts, index)) {
        for (auto* picture : filled->getComponents<ui::Picture>()) picture->alpha = 1;
        if (auto* pop = first<ui::TweenScale>(filled)) pop->PlayForward();
    }
    if (auto* tilt = first<ui::TweenRotation>(&object())) tilt->PlayReverse();
    ui::TweenPosition::Begin(object(), kReturnSeconds, startPosition);
    // The delay equals the length of the trip home, so the bowl becomes touchable again only on
    // arrival.
    invoke("EnableBowl", kReturnSeconds);
}

void PouringController::EnableBowl() {
    isCollided = false;
    setTouchable(object(), true);
    engine::SceneObject* hint = arrow.get();
    // Must come before the increment: index still selects the arrow tween of the cup just filled,
    // which would otherwise keep running beside the next one.
    if (auto* t = nth<ui::TweenPosition>(hint, static_cast<std::size_t>(index))) t->setEnabled(false);
    ++index;
    // After the sixth cup index goes from 5 to 6; the panel is told and the arrow is not brought
    // back.
    if (index > kTargets - 1) {
        if (auto* target = objToNotify.get()) target->sendMessage("ShowNextBtn");
        return;
    }
    if (hint) hint->setActive(true);
    if (engine::SceneObject* next = entry(colliderObjs, index)) next->setActive(true);
    if (auto* t = nth<ui::TweenPosition>(hint, static_cast<std::size_t>(index))) t->setEnabled(true);
    if (auto* t = first<ui::TweenRotation>(hint)) t->ResetToBeginning();
}

void PouringController::ShowArrow() {
    engine::SceneObject* hint = arrow.get();
    if (!hint) return;
    hint->setActive(true);
    if (auto* t = nth<ui::TweenPosition>(hint, static_cast<std::size_t>(index))) t->ResetToBeginning();
    if (auto* t = first<ui::TweenRotation>(hint)) t->ResetToBeginning();
}

void PouringController::onPress(bool isPress) {
    // A press hides the arrow, and so does a release during a pour; only a release with no pour
    // under way goes on to the return below.
    if (isPress || isCollided) {
        if (auto* hint = arrow.get()) hint->setActive(false);
        // Caught again on its way home: the finger holds it now, not the glide, and the
        // arrow waits for the next release.
        if (isPress && !isCollided) {
            if (auto* home = first<ui::TweenPosition>(&object())) home->setEnabled(false);
            cancelInvoke("ShowArrow");
        }
        return;
    }
    ui::TweenPosition::Begin(object(), kReturnSeconds, startPosition);
    // The arrow waits until the bowl is home, and with index at 6 there is no cup left to point
    // at.
    if (index <= kTargets - 1) invoke("ShowArrow", kReturnSeconds);
}

}  // namespace game
