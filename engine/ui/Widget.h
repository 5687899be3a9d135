#pragma once
// Widgets: the visible parts of the UI. A widget is a component with a rectangle (size in UI
// units, placed on its object by the pivot), a depth, an alpha and a tint. The plain Widget
// draws nothing: put one on a parent to fade or order a whole group. Pictures, labels, the
// canvas quad and particle emitters derive from it.
//
// Drawing order: lower depth first; equal depths in hierarchy order (depth-first, parents
// before children, siblings in order). Alpha multiplies down the hierarchy: a widget shows
// with its own alpha times the alpha of the first widget on each of its ancestors.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace ui {

class Widget : public engine::Behaviour<Widget> {
public:
    int depth = 0;                   // draw order; higher is drawn later (on top)
    float alpha = 1.0f;              // 0..1
    engine::Vec2 size{100, 100};     // UI units, before the object's scale
    engine::Vec2 pivot{0.5f, 0.5f};  // the point of the rectangle at the object's origin (0,0 bottom-left)
    engine::Color tint{};            // multiplies the colours; white by default

    void awake() override;

    // Alpha as drawn: own alpha times the first widget's alpha on every ancestor, 0..1.
    float finalAlpha() const;
    // The rectangle in the object's local space: bottom-left and top-right corners.
    engine::Vec2 localMin() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    engine::Vec2 localMax() const { return {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}; }
    // Corners in world UI units: bottom-left, top-left, top-right, bottom-right.
    std::array<engine::Vec2, 4> worldCorners() const;
    engine::Vec2 worldCentre() const;
    // Whether the world point lies in the (possibly rotated) rectangle.
    bool containsWorldPoint(engine::Vec2 point) const;
    // Whether the widget is to be drawn: enabled, active in the hierarchy and visible (alpha > 0).
    bool isVisible() const;
};

// The first T on `object` or on its nearest ancestor that has one, or nullptr.
template <class T>
T* findInParents(const engine::SceneObject& object) {
    for (const engine::SceneObject* o = &object; o; o = o->parent())
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}

}  // namespace ui
