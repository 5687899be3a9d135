/*
 * Answers how opaque a widget is, where its rectangle lies in the world and which points it holds,
 * reading the transform and the ancestors anew on each call.
 */
#include "engine/ui/Widget.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace ui {

using engine::Vec2;
using engine::Vec3;

void Widget::awake() { engine().get<UiSystem>(); }

float Widget::finalAlpha() const {
    float a = alpha;
    for (const engine::SceneObject* o = object().parent(); o; o = o->parent())
        if (const Widget* w = o->getComponent<Widget>()) a *= w->alpha;
    // Clamped once, after the whole product: an own alpha of 2 under a parent at 0.5 shows at 1.
    return a < 0 ? 0 : (a > 1 ? 1 : a);
}

std::array<Vec2, 4> Widget::worldCorners() const {
    const Vec2 lo = localMin(), hi = localMax();
    const auto& o = object();
    return {o.localToWorld({lo.x, lo.y, 0}).xy(), o.localToWorld({lo.x, hi.y, 0}).xy(),
            o.localToWorld({hi.x, hi.y, 0}).xy(), o.localToWorld({hi.x, lo.y, 0}).xy()};
}

Vec2 Widget::worldCentre() const {
    const Vec2 lo = localMin(), hi = localMax();
    return object().localToWorld({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0}).xy();
}

bool Widget::containsWorldPoint(Vec2 point) const {
    const Vec3 scale = object().worldScale();
    // A scale near zero has no usable inverse, so a flattened widget is said to hold no point
    // before worldToLocal is asked.
    if (std::abs(scale.x) < 1e-9f || std::abs(scale.y) < 1e-9f) return false;
    const Vec3 local = object().worldToLocal({point.x, point.y, 0});
    const Vec2 lo = localMin(), hi = localMax();
    return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
}

bool Widget::isVisible() const { return isActiveAndEnabled() && finalAlpha() > 0.001f; }

}  // namespace ui
