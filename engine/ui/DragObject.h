#pragma once
// Drag behaviour: while the pointer holds the object, the object follows it (keeping the
// offset between the pointer and the object from the moment of the press). The object needs
// to take touches (a collider, or a widget; see UiSystem.h). Press notifications
// (onPress(true/false)) reach all components of the object from the UI system.
//
// Disabling the behaviour stops the following at once; the release is still notified.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ui {

class DragObject : public engine::Behaviour<DragObject> {
public:
    bool isDragging() const { return dragging_; }

    // Called by the UI system with the pointer in UI units.
    void beginDrag(engine::Vec2 pointer);
    void dragTo(engine::Vec2 pointer);
    void endDrag() { dragging_ = false; }

    void awake() override;
    void onDisable() override { dragging_ = false; }

private:
    engine::Vec2 offset_{};  // object's world position minus the pointer, at the press
    bool dragging_ = false;
};

}  // namespace ui
