#pragma once
// The UI system: the drawing region in UI units and the pointer.
//
// An engine system (`engine.get<ui::UiSystem>()`); widgets, buttons, drags and colliders
// create it when they wake. Each frame, before the updates, it reads the pointer (mouse button
// 0; the platform turns the first finger into it) and
//   - on press (also one that begins and ends in the same frame: then the release below
//     follows in that frame): finds the topmost object that takes touches under the pointer, calls
//     onPress(true) on its enabled components and starts its drag behaviours;
//   - while held: moves the pressed object's drag behaviours with the pointer;
//   - on release: calls onPress(false) on the pressed object's components (even when it no
//     longer takes touches) and, when the pointer is still over that same object, clicks its
//     buttons;
//   - keeps the hovered object (the topmost under the pointer) for button hover pictures.
//
// Taking touches: an object active in the hierarchy that carries colliders takes touches while
// one of them is enabled and `touchable` (its shape is the collider's); an object without
// colliders takes touches when it has an enabled Button or DragObject (its shape is its
// widget's rectangle). A scroll region clips the touches of what lies inside it.
// Topmost: the highest depth (the object's own widget, else the highest widget below it),
// then the one drawn later.
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScreenMapping.h"

namespace ui {

class UiSystem : public engine::FrameHooks {
public:
    UiSystem();  // for the current engine
    explicit UiSystem(engine::Engine& engine);

    // ---- the drawing region (from engine.input()'s screen size, read anew every call) ----
    ScreenMapping mapping() const;
    float width() const { return mapping().uiWidth(); }    // UI units
    float height() const { return mapping().uiHeight(); }  // UI units (768, more on a screen narrower than 4:3)
    float pixelsPerUnit() const { return mapping().pixelsPerUnit(); }
    // Screen pixels (origin bottom-left, y up) to UI units (origin centre, y up) and back.
    engine::Vec2 screenToUi(engine::Vec2 pixel) const { return mapping().screenToUi(pixel); }
    engine::Vec2 uiToScreen(engine::Vec2 point) const { return mapping().uiToScreen(point); }

    // ---- touches ----
    bool takesTouches(const engine::SceneObject& object) const;
    // The centre of the object's touch shape in UI units (its world position when it has none).
    engine::Vec2 screenCentreOf(const engine::SceneObject& object) const;
    // The axis-aligned box around the object's touch shape in UI units, cut to the scroll
    // region that clips it; nullopt when it takes no touches (or its region hides it all).
    std::optional<Rect> touchBounds(const engine::SceneObject& object) const;
    // The topmost object that takes touches at `point` (UI units), or nullptr.
    engine::SceneObject* hitTest(engine::Vec2 point) const;
    // The pointer in UI units as of this frame.
    engine::Vec2 pointer() const { return pointer_; }
    engine::SceneObject* pressedObject() const { return pressed_.get(); }
    // The pointer's press, from the frame it began through the frame it ended, went to an
    // object that takes touches (a button, an ad, a pop-up), even one gone since: what lies
    // under the UI, such as a painting canvas, leaves that press alone.
    bool pressTaken() const { return pressTaken_; }

    void beforeUpdate() override;
    // Before every other system: whatever acts on the input this frame acts after the controls.
    int hookOrder() const override { return engine::kHookOrderPointer; }

private:
    void press(engine::SceneObject& object);
    void release(bool mayClick);
    engine::Engine& engine_;
    engine::Vec2 pointer_{};
    engine::Ref<engine::SceneObject> pressed_;
    engine::Ref<engine::SceneObject> hovered_;
    bool pressTaken_ = false;
};

}  // namespace ui
