/*
 * Turns the pointer into presses, drags, clicks and hover on scene objects. beforeUpdate drives it
 * all: it reads the input, lets hitTest choose the object and calls press and release, which
 * notify components and move the drags along. hitTest joins the touch rules, the shape, the scroll
 * clip and the depth into one choice. Handlers may remove the very object being handled, so
 * pressed_ and hovered_ are Refs and are tested again after handlers have run.
 */
#include "engine/ui/UiSystem.h"

#include <climits>
#include <cmath>
#include <exception>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Collider.h"
#include "engine/ui/DragObject.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

namespace ui {

using engine::SceneObject;
using engine::Vec2;

namespace {
// Disabled colliders count too: an object whose colliders are all switched off takes no touches
// and does not fall back to its widget.
bool hasColliders(const SceneObject& o) { return o.getComponent<Collider>() != nullptr; }

// The touch shape of an object without colliders: its first widget's rectangle.
const Widget* touchWidget(const SceneObject& o) { return o.getComponent<Widget>(); }

// `tag` only carries the type T; callers pass a null pointer and it is never dereferenced.
bool anyEnabled(const SceneObject& o, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    for (T* t : o.getComponents<T>())
        if (t->isActiveAndEnabled()) return true;
    return false;
}

bool shapeContains(const SceneObject& o, Vec2 p) {
    if (hasColliders(o)) {
        for (Collider* c : o.getComponents<Collider>())
            if (c->touchable && c->isActiveAndEnabled() && c->containsWorldPoint(p)) return true;
        return false;
    }
    const Widget* w = touchWidget(o);
    return w && w->containsWorldPoint(p);
}

// The depth an object is hit at: its own widget's, else the highest of the widgets below it.
int touchDepth(const SceneObject& o) {
    if (const Widget* w = o.getComponent<Widget>()) return w->depth;
    // INT_MIN means that no active child was found, and turns into depth 0 on return.
    int best = INT_MIN;
    for (const auto& child : o.children())
        if (child->activeInHierarchy()) best = std::max(best, touchDepth(*child));
    return best == INT_MIN ? 0 : best;
}

void notifyPress(SceneObject& o, bool pressed, engine::Log& log) {
    // The components are collected as Refs first, because an onPress may add or remove some while
    // the loop runs; one that has gone reads as null. Each call has its own try, so a failing
    // handler does not keep the others from being told.
    std::vector<engine::Ref<engine::Component>> components;
    for (auto& c : o.components()) components.emplace_back(c.get());
    for (auto& ref : components) {
        engine::Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            c->onPress(pressed);
        } catch (const std::exception& e) {
            log.error(c->typeName() + ".onPress failed: " + e.what());
        } catch (...) {
            log.error(c->typeName() + ".onPress failed");
        }
    }
}
}  // namespace

UiSystem::UiSystem() : UiSystem(engine::Engine::current()) {}
UiSystem::UiSystem(engine::Engine& engine) : engine_(engine) {}

ScreenMapping UiSystem::mapping() const { return {engine_.input().screenWidth(), engine_.input().screenHeight()}; }

bool UiSystem::takesTouches(const SceneObject& o) const {
    if (!o.activeInHierarchy()) return false;
    if (hasColliders(o)) {
        for (Collider* c : o.getComponents<Collider>())
            if (c->touchable && c->isActiveAndEnabled()) return true;
        return false;
    }
    if (!touchWidget(o)) return false;
    return anyEnabled(o, static_cast<Button*>(nullptr)) || anyEnabled(o, static_cast<DragObject*>(nullptr));
}

Vec2 UiSystem::screenCentreOf(const SceneObject& o) const {
    // With several usable colliders the first one decides, not the middle of them all.
    for (Collider* c : o.getComponents<Collider>())
        if (c->touchable && c->isActiveAndEnabled()) return c->worldShape().centre;
    if (const Widget* w = touchWidget(o)) return w->worldCentre();
    return o.worldPosition().xy();
}

std::optional<Rect> UiSystem::touchBounds(const SceneObject& o) const {
    if (!takesTouches(o)) return std::nullopt;
    std::optional<Rect> box;
    auto add = [&box](Rect r) { box = box ? box->united(r) : r; };
    if (hasColliders(o)) {
        for (Collider* c : o.getComponents<Collider>()) {
            if (!c->touchable || !c->isActiveAndEnabled()) continue;
            const WorldShape s = c->worldShape();
            if (s.kind == WorldShape::Kind::Circle) {
                add(Rect::around(s.centre, {2 * s.radius, 2 * s.radius}));
                continue;
            }
            // Half extents of the box around a turned rectangle: halves of 30 and 10 at 90 degrees
            // give c0 = 0 and s0 = 1, so a box 20 wide and 60 high.
            const float r = s.rotation * engine::kDegToRad;
            const float c0 = std::abs(std::cos(r)), s0 = std::abs(std::sin(r));
            add(Rect::around(
                s.centre, {2 * (s.halfSize.x * c0 + s.halfSize.y * s0), 2 * (s.halfSize.x * s0 + s.halfSize.y * c0)}));
        }
    } else if (const Widget* w = touchWidget(o)) {
        // Each corner is added as a rectangle of no size, so the box grows to span a rotated
        // widget as well.
        for (Vec2 corner : w->worldCorners()) add({corner, corner});
    }
    if (!box) return std::nullopt;
    if (auto clip = clipFor(o)) {
        const Rect cut{{std::max(box->min.x, clip->min.x), std::max(box->min.y, clip->min.y)},
                       {std::min(box->max.x, clip->max.x), std::min(box->max.y, clip->max.y)}};
        // A shape that only touches the region's edge has no area left and counts as hidden.
        if (cut.width() <= 0 || cut.height() <= 0) return std::nullopt;
        return cut;
    }
    return box;
}

SceneObject* UiSystem::hitTest(Vec2 point) const {
    SceneObject* best = nullptr;
    int bestDepth = INT_MIN;
    engine_.scene().forEachObject([&](SceneObject& o) {
        if (!takesTouches(o) || !shapeContains(o, point)) return true;
        // A point outside the scroll region passes through to whatever else lies there.
        if (auto clip = clipFor(o); clip && !clip->contains(point)) return true;
        // Later in hierarchy order wins a tie: it is drawn on top.
        const int depth = touchDepth(o);
        if (!best || depth >= bestDepth) {
            best = &o;
            bestDepth = depth;
        }
        return true;
    });
    return best;
}

void UiSystem::press(SceneObject& o) {
    // Set before the handlers run, so pressedObject() already names this object inside onPress.
    pressed_.reset(&o);
    notifyPress(o, true, engine_.log());
    // A handler may have removed the object or ended the press, and then no drag may start on it.
    if (!pressed_) return;
    for (DragObject* d : o.getComponents<DragObject>()) d->beginDrag(pointer_);
}

void UiSystem::release(bool mayClick) {
    SceneObject* o = pressed_.get();
    // Cleared before any handler runs, so a release triggered from within one finds nothing to do.
    pressed_.reset();
    if (!o) return;
    for (DragObject* d : o->getComponents<DragObject>()) d->endDrag();
    // Follows the object now that pressed_ is empty; both this and `o` are needed, as `o` alone
    // would not show that the object has gone.
    engine::Ref<SceneObject> keep(o);
    notifyPress(*o, false, engine_.log());
    // `keep` has to be tested before *o is used. The hit test is made afresh, since onPress may
    // have moved, hidden or covered the object.
    if (!mayClick || !keep || !takesTouches(*o) || hitTest(pointer_) != o) return;
    for (Button* b : o->getComponents<Button>()) {
        try {
            b->click();
        } catch (const std::exception& e) {
            engine_.log().error(std::string("Button click failed: ") + e.what());
        }
        // A click may remove the object, and the remaining buttons in the list would go with it.
        if (!keep) return;
    }
}

void UiSystem::beforeUpdate() {
    const engine::Input& input = engine_.input();
    pointer_ = screenToUi(input.mousePosition());
    // Kept through the release frame, so the frame's updates still see whose press it was.
    if (!input.mouseButtonDown(0) && !input.mouseButton(0) && !input.mouseButtonUp(0)) pressTaken_ = false;

    if (input.mouseButtonDown(0)) {
        release(false);  // a press without the release of the one before (focus was lost)
        pressTaken_ = false;
        if (SceneObject* hit = hitTest(pointer_)) {
            // Set before press runs, so it is already true for the handlers and stays true if they
            // remove the object.
            pressTaken_ = true;
            press(*hit);
        }
    } else if (SceneObject* o = pressed_.get(); o && input.mouseButton(0)) {
        for (DragObject* d : o->getComponents<DragObject>()) d->dragTo(pointer_);
    }
    // Separate from the branches above, so a press and release in the same frame are both handled,
    // in that order.
    if (input.mouseButtonUp(0)) release(true);
    else if (pressed_ && !input.mouseButton(0) && !input.mouseButtonDown(0)) release(false);  // lost without a release

    // While the button is held, hover stays with the pressed object, wherever the pointer goes;
    // after a press on nothing no object is hovered.
    SceneObject* hover = input.mouseButton(0) ? pressed_.get() : hitTest(pointer_);
    if (hover != hovered_.get()) {
        if (SceneObject* old = hovered_.get())
            for (Button* b : old->getComponents<Button>()) b->setHovered(false);
        hovered_.reset(hover);
    }
    // Repeated every frame, not only on a change, so a button added to the hovered object
    // meanwhile is told too.
    if (hover)
        for (Button* b : hover->getComponents<Button>()) b->setHovered(true);
}

}  // namespace ui
