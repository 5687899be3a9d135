#pragma once
// A clipped scroll region. It sits on the panel object: the object whose local position moves
// when the content scrolls. Its clip region (centre and size, in the panel's local UI units,
// shifted by clipOffset) is where the panel's descendants are drawn and touched; nothing of
// them shows outside it. Moving the panel with SpringMove shifts clipOffset against the move,
// so the window stays in place on screen while the content scrolls through it.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace ui {

struct ClipRect {
    engine::Vec2 min{}, max{};  // world UI units, axis aligned
    bool contains(engine::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class ScrollView : public engine::Behaviour<ScrollView> {
public:
    engine::Vec2 clipCentre{};        // local UI units
    engine::Vec2 clipSize{400, 400};  // local UI units
    engine::Vec2 clipOffset{};        // added to the centre; moved by SpringMove

    // The scroll region's panel object (this component's object).
    engine::SceneObject& panel() const { return object(); }
    // The clip region as drawn: centre + offset, in world UI units (rotation is ignored).
    ClipRect worldClipRect() const;

    void awake() override;
};

// The clip rectangle that applies to `object` (the intersection of every enabled scroll
// region above it; a region's own object is not clipped), or nullopt when nothing clips it.
std::optional<ClipRect> clipFor(const engine::SceneObject& object);

}  // namespace ui
