#pragma once
// Trigger contacts: once a frame, after the updates, the colliders that overlap are compared
// with those of the last frame. A pair that begins to overlap calls onTriggerEnter(other) on
// every enabled component of both objects, once; a pair that stops (apart, a collider
// disabled or its object hidden) calls onTriggerExit(other) on both, while both objects still
// exist. Only enabled colliders with isTrigger on active objects take part; colliders of one
// object, or of an object and its own descendants, never touch each other.
//
// An engine system (`engine.get<ui::TriggerContacts>()`); colliders create it when they wake.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Ref.h"
#include "engine/ui/Collider.h"

namespace ui {

class TriggerContacts : public engine::FrameHooks {
public:
    TriggerContacts();  // for the current engine
    explicit TriggerContacts(engine::Engine& engine);

    void afterUpdate() override;
    // The contact pass on its own (afterUpdate runs it).
    void update();

    // Whether the two colliders were overlapping at the last pass.
    bool touching(const Collider& a, const Collider& b) const;

private:
    struct Contact {
        engine::Ref<Collider> a, b;
        engine::Ref<engine::SceneObject> objectA, objectB;
    };
    engine::Engine& engine_;
    std::vector<Contact> contacts_;
};

}  // namespace ui
