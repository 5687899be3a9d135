/*
 * Implements the object tree: activity, re-parenting, path look-ups, world transforms and message
 * delivery. World values are not cached; they are worked out on demand by recursing through
 * parent_, so a change to an ancestor's transform shows at once in its descendants. Each object is
 * owned by its parent's children_ or by the scene's roots_, and re-parenting moves that ownership.
 * Changes of flag, parent or components are stored first and then reported to the scene, which
 * runs the lifecycle callbacks.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"

namespace engine {

namespace {
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// A zero scale cannot be undone, so it gives 0 here, which keeps infinities and NaN out of the
// transforms.
float safeInverse(float v) { return v == 0 ? 0 : 1 / v; }
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : name(std::move(name)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    // Returning early on an unchanged flag avoids a needless walk of the subtree by the scene.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    scene_->refreshActivity(*this);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before parent_ changes, because the world getters walk the current parent chain.
    Vec3 position = worldPosition(), scale = worldScale();
    float rotation = worldRotation();

    auto& from = scene_->siblingsOf(*this);
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; erasing the slot while it still held the pointer
    // would delete this object in the middle of the call.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));

    if (keepWorldPosition) {
        if (parent) {
            transform.localPosition = parent->worldToLocal(position);
            // With a world rotation of 90 under a parent at 30, the local rotation becomes 60.
            transform.localRotation = rotation - parent->worldRotation();
            Vec3 ps = parent->worldScale();
            // A world scale of 6 under a parent scale of 2 gives 3; on an axis where the parent's
            // scale is 0 the local scale becomes 0.
            transform.localScale = {scale.x * safeInverse(ps.x), scale.y * safeInverse(ps.y),
                                    scale.z * safeInverse(ps.z)};
        } else {
            transform.localPosition = position;
            transform.localRotation = rotation;
            transform.localScale = scale;
        }
    }
    // The new ancestors may be active where the old ones were not, or the reverse, so activity is
    // worked out again even though activeSelf_ is unchanged.
    scene_->refreshActivity(*this);
}

// Goes down one level per path part, taking the first child with that name and never backtracking
// to a later sibling of the same name. A trailing slash is harmless: "a/" finds the same child as
// "a".
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : current->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path leaves the walk at this object, which is not its own descendant, so the result
    // is nullptr.
    return const_cast<SceneObject*>(current == this ? nullptr : current);
}

SceneObject* SceneObject::findDescendant(std::string_view wanted) const {
    for (auto& c : children_) {
        if (c->name == wanted) return c.get();
        if (auto* found = c->findDescendant(wanted)) return found;
    }
    return nullptr;
}

bool SceneObject::isDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

Vec3 SceneObject::worldPosition() const {
    return parent_ ? parent_->localToWorld(transform.localPosition) : transform.localPosition;
}

void SceneObject::setWorldPosition(Vec3 position) {
    transform.localPosition = parent_ ? parent_->worldToLocal(position) : position;
}

float SceneObject::worldRotation() const {
    return (parent_ ? parent_->worldRotation() : 0.0f) + transform.localRotation;
}

Vec3 SceneObject::worldScale() const {
    return parent_ ? scaled(parent_->worldScale(), transform.localScale) : transform.localScale;
}

// Scales, then rotates, then moves. With origin (10, 0), scale 2 and rotation 90, the local point
// (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
Vec3 SceneObject::localToWorld(Vec3 local) const {
    Vec3 origin = worldPosition(), scale = worldScale();
    Vec2 p = rotate({local.x * scale.x, local.y * scale.y}, worldRotation());
    return {origin.x + p.x, origin.y + p.y, origin.z + local.z * scale.z};
}

// Undoes localToWorld in the opposite order: move, rotate back, divide by the scale.
Vec3 SceneObject::worldToLocal(Vec3 world) const {
    Vec3 origin = worldPosition(), scale = worldScale();
    Vec2 p = rotate({world.x - origin.x, world.y - origin.y}, -worldRotation());
    return {p.x * safeInverse(scale.x), p.y * safeInverse(scale.y), (world.z - origin.z) * safeInverse(scale.z)};
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& c = *component;
    // The move hands over only the pointer, so c still refers to the same component for the call
    // below.
    components_.push_back(std::move(component));
    scene_->componentAttached(c);
}

bool SceneObject::sendMessage(std::string_view operation, const Arg& arg) {
    bool received = false;
    // Receivers may add components; walk a snapshot of handles.
    std::vector<Ref<Component>> receivers;
    for (auto& c : components_) receivers.emplace_back(c.get());
    // The call stands left of ||, so later receivers are still called after one has answered. A
    // handle that yields null is skipped.
    for (auto& r : receivers)
        if (auto* c = r.get()) received = c->call(operation, arg) || received;
    return received;
}

}  // namespace engine
