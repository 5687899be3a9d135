/*
 * Takes one dragged ingredient from its contact with the bowl to the moment it is emptied.
 * onTriggerEnter() accepts the contact, sets isCollided, turns touch off and starts the glide;
 * when the glide's duration has passed, DismissItem() starts the pouring tweens, shows the label,
 * plays a sound and sends ToolItemsDone with the object's name. isCollided ties the two paths
 * together: while it is false a release sends the tool home through onPress(), and once it is true
 * onPress() just hides the hand.
 */
#include "game/steps/ToolController.h"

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

void ToolController::describe(engine::Operations<ToolController>& ops) {
    // invoke() in onTriggerEnter() asks for this same name, so the two strings must change
    // together.
    ops.add("DismissItem", &ToolController::DismissItem);
}

void ToolController::onTriggerEnter(engine::SceneObject& other) {
    if (isCollided) return;  // already on its way in; a second contact changes nothing
    const engine::SceneObject* target = colliderObj.get();
    if (!target || other.name != target->name) return;
    isCollided = true;
    setTouchable(object(), false);
    auto* glide = nth<ui::TweenPosition>(&object(), 1);
    if (!glide) {
        engine().log().error("ToolController: '" + object().name + "' has no glide tween; it empties where it is.");
        DismissItem();
        return;
    }
    // Set before the restart, so the glide begins where the tool is at the contact and not at the
    // tween's stored start.
    glide->from = object().transform.localPosition;
    restartForward(glide);
    invoke("DismissItem", glide->duration);
}

void ToolController::DismissItem() {
    auto& o = object();
    if (!pourPicture.empty())
        if (auto* picture = o.getComponent<ui::Picture>()) {
            picture->setPicture(pourPicture);
            picture->makeNativeSize();
        }
    if (auto* t = first<ui::TweenRotation>(&o)) t->setEnabled(true);
    if (auto* t = first<ui::TweenAlpha>(&o)) t->setEnabled(true);
    if (auto* t = first<ui::TweenScale>(&o)) t->setEnabled(true);
    if (auto* t = nth<ui::TweenPosition>(&o, 2)) t->setEnabled(true);
    steps::setShown(itemTxt, true);
    // The flags are tried in this order and the first one set picks the sound; with none set the
    // tool empties silently.
    if (auto* s = steps::sound()) {
        if (isFloor) s->PlayFloorSound();
        else if (isMilk) s->PlayMilkSound();
        else if (isSalt) s->PlaySaltSound();
        else if (isSugar) s->PlaySugarSound();
        else if (isButter) s->PlayButterSound();
        else if (isEggs) s->PlayEggsSound();
    }
    if (auto* target = objToNotify.get()) target->sendMessage("ToolItemsDone", engine::Arg{o.name});
}

void ToolController::onPress(bool isPress) {
    auto* h = hand.get();
    if (isPress || isCollided) {
        if (h) h->setActive(false);
        // Caught again on its way home: the finger holds it now, not the glide.
        if (isPress && !isCollided)
            if (auto* home = first<ui::TweenPosition>(&object())) home->setEnabled(false);
        return;
    }
    // Dropped short of the bowl: home again, and the hand shows the way from its beginning.
    ui::TweenPosition::Begin(object(), kReturnSeconds, startPosition);
    if (!h) return;
    if (auto* t = first<ui::TweenPosition>(h)) t->ResetToBeginning();
    if (auto* t = first<ui::TweenRotation>(h)) t->ResetToBeginning();
    steps::restartForward(first<ui::TweenAlpha>(h));
    h->setActive(true);
}

}  // namespace game
