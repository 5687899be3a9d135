#pragma once
// Scene objects: a name, a tag, an active flag, a transform, children and components.
//
// Transform: local position (UI units; origin at the parent's origin, y up), rotation about z in
// degrees, and scale. "Show" and "hide" are setActive(true/false). An object is active in the
// hierarchy when it and all its parents are active.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;

struct Transform {
    Vec3 localPosition{};
    float localRotation = 0;  // degrees about z
    Vec3 localScale = Vec3::one();
};

class SceneObject : public Object {
public:
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    std::string tag;
    Transform transform;

    Scene& scene() const { return *scene_; }

    // ---- activity ----
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Runs awake/onEnable or onDisable on the components whose state changes, children included.
    void setActive(bool active);

    // ---- hierarchy ----
    SceneObject* parent() const { return parent_; }
    // Re-parents (nullptr: to the scene root). With keepWorldPosition the object stays where it
    // is on screen; otherwise its local transform is kept.
    void setParent(SceneObject* parent, bool keepWorldPosition = true);
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_.at(index); }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // A descendant by relative path "a/b/c" (active or not), or nullptr.
    SceneObject* find(std::string_view path) const;
    // First descendant (depth first, active or not) named `name`, or nullptr.
    SceneObject* findDescendant(std::string_view name) const;
    bool isDescendantOf(const SceneObject& ancestor) const;

    // ---- world transform (positions in UI units) ----
    Vec3 worldPosition() const;
    void setWorldPosition(Vec3 position);
    float worldRotation() const;
    Vec3 worldScale() const;
    // Maps a point from this object's local space to world space, and back.
    Vec3 localToWorld(Vec3 local) const;
    Vec3 worldToLocal(Vec3 world) const;

    // ---- components ----
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    // First component of type T (derived types match), or nullptr.
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(*c); t && !c->isDestroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(*c); t && !c->isDestroyPending()) out.push_back(t);
        return out;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls `operation` on every component of this object that lists it. Returns whether any
    // did; a missing receiver is no error.
    bool sendMessage(std::string_view operation, const Arg& arg = {});

private:
    friend class Scene;
    SceneObject(Scene& scene, std::string name);

    void attach(std::unique_ptr<Component> component);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool surviveLoads_ = false;
    bool destroyPending_ = false;
    bool deleting_ = false;  // inside the end-of-frame destroy: invisible to look-ups
};

}  // namespace engine
