#pragma once
// Components: the behaviours attached to scene objects.
//
// Lifecycle, driven by the engine (never call these yourself):
//   awake        once, when the object is first active in the hierarchy (or the component is
//                added to an active object); during a scene load, after every object exists
//   onEnable     each time the component becomes enabled on an active object (after awake)
//   start        once, before the first update, on the first frame the component is enabled
//   update       every frame while enabled and active; lateUpdate after every update
//   onDisable    when it stops being enabled-and-active (disabled, object hidden, destroyed)
//   onDestroy    when destroyed (end of frame), only if awake ran
//   onApplicationPause(paused)  when the application is sent to or back from the background
//   onTriggerEnter/Exit(other)  from the UI toolkit's trigger contacts
//   onPress(pressed)            from the UI toolkit's press notification
//
// Derive from `Behaviour<YourType>` (or `Behaviour<YourType, YourBase>`), which supplies the
// copy used by instantiate and the table of named operations (see Operations.h).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Operations.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"

namespace engine {

class Engine;
class SceneObject;
class Routine;
class RoutineHandle;

class Component : public Object {
public:
    Component() = default;
    // A copy is a fresh component: it has its own lifecycle ahead of it.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}
    virtual void onPress(bool /*pressed*/) {}

    // The scene object this component is attached to.
    SceneObject& object() const { return *object_; }
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool isDestroyPending() const { return destroyPending_; }

    // Named operations (see Operations.h). `call` returns false when this type lists no such
    // operation.
    virtual const OperationTable* operations() const { return nullptr; }
    bool call(std::string_view operation, const Arg& arg = {});

    // Calls `operation` on this component after `seconds` of game time. Several calls of the
    // same name may wait at once. They end with the component.
    void invoke(std::string_view operation, float seconds);
    // Cancels the waiting calls of `operation` (all of them when empty).
    void cancelInvoke(std::string_view operation = {});
    bool isInvoking(std::string_view operation) const;

    // Starts a step routine owned by this component: it runs at once up to its first wait and
    // resumes on later frames. It ends when it returns, when stopped, when the component is
    // destroyed or when its object leaves the active hierarchy.
    RoutineHandle startRoutine(Routine routine);

    // The component type's plain name, for log lines.
    virtual const std::string& typeName() const = 0;
    // A copy for instantiate; nullptr when the type cannot be copied.
    virtual std::unique_ptr<Component> clone() const = 0;

private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // onEnable called and onDisable not yet
    bool destroyPending_ = false;
    std::size_t liveIndex_ = 0;  // slot in the scene's update list while live_
};

template <class D, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;

    const std::string& typeName() const override { return engine::typeName<D>(); }

    std::unique_ptr<Component> clone() const override {
        if constexpr (std::is_copy_constructible_v<D>) {
            return std::make_unique<D>(static_cast<const D&>(*this));
        } else {
            return nullptr;
        }
    }

    const OperationTable* operations() const override {
        static const OperationTable table = [] {
            OperationTable t;
            if constexpr (requires(Operations<D> & ops) { D::describe(ops); }) {
                Operations<D> ops(t);
                D::describe(ops);
            }
            return t;
        }();
        return &table;
    }
};

}  // namespace engine
