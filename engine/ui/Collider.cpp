/*
 * Builds world-space boxes and circles from colliders and tests them against points and each
 * other. The colliders reduce their object's transform to a WorldShape, and the free functions
 * work on that alone. Box tests turn the point into the box's own axes, where limits are plain
 * half sizes.
 */
#include "engine/ui/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TriggerContacts.h"
#include "engine/ui/UiSystem.h"

namespace ui {

using engine::Vec2;

namespace {
// Turns v counter-clockwise with y up; passing a box's negated rotation takes a world offset into
// its axes.
Vec2 rotated(Vec2 v, float degrees) {
    const float r = degrees * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// The point of the box nearest to p.
Vec2 closestOnBox(const WorldShape& box, Vec2 p) {
    Vec2 local = rotated(p - box.centre, -box.rotation);
    local.x = std::clamp(local.x, -box.halfSize.x, box.halfSize.x);
    local.y = std::clamp(local.y, -box.halfSize.y, box.halfSize.y);
    return box.centre + rotated(local, box.rotation);
}

// Separating axes of two rotated boxes.
bool boxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Opposite sides are parallel, so two directions per box cover every edge normal of the pair.
    const Vec2 axes[4] = {rotated({1, 0}, a.rotation), rotated({0, 1}, a.rotation), rotated({1, 0}, b.rotation),
                          rotated({0, 1}, b.rotation)};
    const Vec2 d = b.centre - a.centre;
    for (const Vec2& axis : axes) {
        // Half the length of the box's shadow on the axis. Two unturned boxes of half width 50
        // with centres 120 apart in x have 120 > 50 + 50, so they are separate.
        auto extent = [&](const WorldShape& s) {
            return std::abs(dot(rotated({s.halfSize.x, 0}, s.rotation), axis)) +
                   std::abs(dot(rotated({0, s.halfSize.y}, s.rotation), axis));
        };
        if (std::abs(dot(d, axis)) > extent(a) + extent(b)) return false;
    }
    return true;
}
}  // namespace

bool contains(const WorldShape& shape, Vec2 point) {
    if (shape.kind == WorldShape::Kind::Circle) return (point - shape.centre).length() <= shape.radius;
    const Vec2 local = rotated(point - shape.centre, -shape.rotation);
    return std::abs(local.x) <= shape.halfSize.x && std::abs(local.y) <= shape.halfSize.y;
}

bool overlaps(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Circle && b.kind == K::Circle) return (a.centre - b.centre).length() <= a.radius + b.radius;
    if (a.kind == K::Box && b.kind == K::Box) return boxesOverlap(a, b);
    // One shape of each kind is left here, so the order of the arguments doesn't matter.
    const WorldShape& box = a.kind == K::Box ? a : b;
    const WorldShape& circle = a.kind == K::Box ? b : a;
    // A centre inside the box is its own nearest point, giving distance 0 and an overlap.
    return (closestOnBox(box, circle.centre) - circle.centre).length() <= circle.radius;
}

void Collider::awake() {
    engine().get<UiSystem>();
    engine().get<TriggerContacts>();
}

WorldShape BoxCollider::worldShape() const {
    const auto& o = object();
    const engine::Vec3 scale = o.worldScale();
    WorldShape s;
    s.kind = WorldShape::Kind::Box;
    s.centre = o.localToWorld({centre.x, centre.y, 0}).xy();
    // A mirrored object has a negative scale; std::clamp in closestOnBox needs half sizes that
    // aren't negative.
    s.halfSize = {std::abs(size.x * scale.x) / 2, std::abs(size.y * scale.y) / 2};
    s.rotation = o.worldRotation();
    return s;
}

WorldShape CircleCollider::worldShape() const {
    const auto& o = object();
    const engine::Vec3 scale = o.worldScale();
    WorldShape s;
    s.kind = WorldShape::Kind::Circle;
    s.centre = o.localToWorld({centre.x, centre.y, 0}).xy();
    // The shape stays a circle under uneven scale: radius 50 with scale (2, -3) gives 150.
    s.radius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return s;
}

}  // namespace ui
