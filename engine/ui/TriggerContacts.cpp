/*
 * Finds overlapping trigger colliders and reports the pairs that began or ended since the last
 * pass. Each pass gathers the live colliders, tests every pair, compares the result with
 * contacts_, replaces contacts_ and only then calls handlers. Contacts hold Refs, because handlers
 * may destroy what they point to.
 */
#include "engine/ui/TriggerContacts.h"

#include <algorithm>
#include <exception>

#include "engine/core/SceneObject.h"

namespace ui {

namespace {
bool related(const engine::SceneObject& a, const engine::SceneObject& b) {
    return &a == &b || a.isDescendantOf(b) || b.isDescendantOf(a);
}

void notify(engine::SceneObject& self, engine::SceneObject& other, bool enter, engine::Log& log) {
    // Copy first: a handler may add or remove components.
    std::vector<engine::Ref<engine::Component>> components;
    for (auto& c : self.components()) components.emplace_back(c.get());
    for (auto& ref : components) {
        engine::Component* c = ref.get();
        // An earlier handler in this loop may have removed or disabled this component.
        if (!c || !c->isActiveAndEnabled()) continue;
        // A handler that throws is logged, and the remaining components are still called.
        try {
            if (enter) c->onTriggerEnter(other);
            else c->onTriggerExit(other);
        } catch (const std::exception& e) {
            log.error(c->typeName() + (enter ? ".onTriggerEnter" : ".onTriggerExit") + " failed: " + e.what());
        } catch (...) {
            log.error(c->typeName() + (enter ? ".onTriggerEnter" : ".onTriggerExit") + " failed");
        }
    }
}
}  // namespace

TriggerContacts::TriggerContacts() : TriggerContacts(engine::Engine::current()) {}
TriggerContacts::TriggerContacts(engine::Engine& engine) : engine_(engine) {}

void TriggerContacts::afterUpdate() { update(); }

// The order of the arguments does not matter.
bool TriggerContacts::touching(const Collider& a, const Collider& b) const {
    return std::any_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) {
        return (c.a.get() == &a && c.b.get() == &b) || (c.a.get() == &b && c.b.get() == &a);
    });
}

void TriggerContacts::update() {
    struct Entry {
        Collider* collider;
        WorldShape shape;
    };
    std::vector<Entry> live;
    for (Collider* c : engine_.scene().findObjectsOfType<Collider>())
        if (c->isTrigger && c->isActiveAndEnabled()) live.push_back({c, c->worldShape()});

    std::vector<Contact> now;
    // Starting j after i visits each pair once and never pairs a collider with itself: three
    // colliders give 3 tests.
    for (std::size_t i = 0; i < live.size(); ++i)
        for (std::size_t j = i + 1; j < live.size(); ++j) {
            auto& oa = live[i].collider->object();
            auto& ob = live[j].collider->object();
            if (related(oa, ob) || !overlaps(live[i].shape, live[j].shape)) continue;
            now.push_back({live[i].collider, live[j].collider, &oa, &ob});
        }

    // Matches in either order, so a change in the order colliders are listed does not turn a
    // lasting contact into an exit and an enter.
    auto same = [](const Contact& x, const Contact& y) {
        return (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
    };
    std::vector<Contact> entered, exited;
    for (const Contact& c : now)
        if (std::none_of(contacts_.begin(), contacts_.end(), [&](const Contact& p) { return same(p, c); }))
            entered.push_back(c);
    for (const Contact& p : contacts_)
        if (std::none_of(now.begin(), now.end(), [&](const Contact& c) { return same(p, c); })) exited.push_back(p);
    // Stored before any handler runs, so touching() called from one already answers for this pass.
    contacts_ = now;

    // Exits first, so that a handler sees the contacts of this frame in order.
    for (const Contact& c : exited) {
        // An object destroyed since the last pass leaves a null Ref, and its partner then gets no
        // exit call.
        if (!c.objectA || !c.objectB) continue;
        notify(*c.objectA, *c.objectB, false, engine_.log());
        if (c.objectA && c.objectB) notify(*c.objectB, *c.objectA, false, engine_.log());
    }
    for (const Contact& c : entered) {
        if (!c.objectA || !c.objectB) continue;
        notify(*c.objectA, *c.objectB, true, engine_.log());
        // Checked again because the first call's handlers may have destroyed either object.
        if (c.objectA && c.objectB) notify(*c.objectB, *c.objectA, true, engine_.log());
    }
}

}  // namespace ui
