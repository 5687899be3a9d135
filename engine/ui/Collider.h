#pragma once
// Colliders: trigger shapes in UI units that follow their object's world transform (position,
// rotation, scale). They give touch shapes (see UiSystem.h) and trigger contacts (see
// TriggerContacts.h).
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ui {

// A collider's shape in world UI units: a rotated box or a circle.
struct WorldShape {
    enum class Kind { Box, Circle } kind = Kind::Box;
    engine::Vec2 centre{};
    engine::Vec2 halfSize{};  // box: half width and height along its own axes
    float rotation = 0;       // box: degrees
    float radius = 0;         // circle
};

bool contains(const WorldShape& shape, engine::Vec2 point);
bool overlaps(const WorldShape& a, const WorldShape& b);

class Collider : public engine::Component {
public:
    engine::Vec2 centre{};  // in the object's local space (UI units)
    bool isTrigger = true;  // takes part in trigger contacts
    bool touchable = true;  // gives its object a touch shape

    virtual WorldShape worldShape() const = 0;
    bool containsWorldPoint(engine::Vec2 point) const { return contains(worldShape(), point); }

    void awake() override;
};

class BoxCollider : public engine::Behaviour<BoxCollider, Collider> {
public:
    BoxCollider() = default;
    explicit BoxCollider(engine::Vec2 size, engine::Vec2 centre = {}) : size(size) { this->centre = centre; }

    engine::Vec2 size{100, 100};  // local UI units

    WorldShape worldShape() const override;
};

class CircleCollider : public engine::Behaviour<CircleCollider, Collider> {
public:
    CircleCollider() = default;
    explicit CircleCollider(float radius, engine::Vec2 centre = {}) : radius(radius) { this->centre = centre; }

    float radius = 50;  // local UI units; scaled by the larger of the world x/y scales

    WorldShape worldShape() const override;
};

}  // namespace ui
