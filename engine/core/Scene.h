#pragma once
// The scene: every scene object and component, their lifecycle, look-ups, destroy at the end
// of the frame, and instantiate (deep copy of a subtree).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Engine;

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }

    // Creates an active object under `parent` (nullptr: a root). Components added to it later
    // wake at once, except during a scene load (see load).
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);

    // Schedules destruction at the end of the current frame (children and components with it).
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // Runs the pending destructions now; the engine calls this at the end of every frame.
    void flushDestroyed();

    // Marks a root object (or the root above it) to survive scene loads.
    void surviveLoads(SceneObject& object);

    // Builds a scene: the builder creates objects and components; their awake/onEnable run
    // only after the builder returns, in creation order, so that every object exists when the
    // first one wakes (as when a scene file is loaded).
    void load(const std::function<void(Scene&)>& builder);
    // Destroys every object not marked to survive and runs the last builder again.
    void reload();

    // Deep copy of `original` (children and components) under `parent`. References inside
    // the copied subtree are re-pointed at the copies; references outside stay. The copy keeps
    // the original's active flag; it wakes when it is active in the hierarchy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr, bool keepWorldPosition = true);

    // ---- look-ups (active objects only unless stated) ----
    SceneObject* find(std::string_view name) const;
    // "A/B/C" from a root.
    SceneObject* findPath(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::size_t countWithTag(std::string_view tag) const { return findAllWithTag(tag).size(); }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachObject([&](SceneObject& o) {
            if (!found && (includeInactive || o.activeInHierarchy())) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObject([&](SceneObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (auto* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    std::size_t countComponents(bool includeInactive = false) const {
        return findObjectsOfType<T>(includeInactive).size();
    }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Depth first over every object (active or not) while `visit` returns true.
    void forEachObject(const std::function<bool(SceneObject&)>& visit) const;

    // ---- driven by the engine each frame ----
    void runStarts();
    void runUpdates();
    void runLateUpdates();
    void sendApplicationPause(bool paused);

private:
    friend class SceneObject;
    friend class Component;

    // Lifecycle transitions of one object's subtree after its activity may have changed.
    void refreshActivity(SceneObject& object);
    void refreshComponent(Component& component, bool objectActive);
    void componentAttached(Component& component);
    void wake(Component& component);
    void goLive(Component& component);
    void goDormant(Component& component);
    void deleteObject(SceneObject& object);
    void deleteComponent(Component& component);
    void stopOwnedWork(Component& component);
    std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, CopyMap& map);
    std::vector<std::unique_ptr<SceneObject>>& siblingsOf(SceneObject& object);

    Engine& engine_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> live_;  // enabled and active: the ones that update
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<SceneObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    std::function<void(Scene&)> builder_;
    int loading_ = 0;  // > 0 while a builder runs
    std::vector<Ref<SceneObject>> loadedObjects_;
};

}  // namespace engine
