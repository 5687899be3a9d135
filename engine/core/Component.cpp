/*
 * Ties a component to the engine by way of its object and that object's scene. Named calls are
 * looked up in the type's operation table, while delayed calls and routines go to the engine's
 * schedulers with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Engine& Component::engine() const { return object_->scene().engine(); }

const std::string& Component::name() const { return object_->name; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the component is attached only the flag changes. Afterwards the scene also needs the
    // object's own state, since an enabled component on a hidden object is not live.
    if (object_) object_->scene().refreshComponent(*this, object_->activeInHierarchy());
}

bool Component::isActiveAndEnabled() const { return live_; }

bool Component::call(std::string_view operation, const Arg& arg) {
    const OperationTable* table = operations();
    if (!table) return false;
    const auto* invoker = table->find(operation);
    if (!invoker) return false;
    (*invoker)(*this, arg);
    return true;
}

void Component::invoke(std::string_view operation, float seconds) {
    Engine& e = engine();
    // The due time is absolute: 2 seconds asked for at time 10 falls due at 12. The name is looked
    // up only then, so a wrong one goes unnoticed here.
    e.delayedCalls().add(*this, operation, e.time().time + seconds);
}

void Component::cancelInvoke(std::string_view operation) { engine().delayedCalls().cancel(*this, operation); }

bool Component::isInvoking(std::string_view operation) const { return engine().delayedCalls().has(*this, operation); }

RoutineHandle Component::startRoutine(Routine routine) {
    if (!object_ || !object_->activeInHierarchy() || destroyPending_) {
        engine().log().warning("Step routine of " + typeName() + " not started: its object '" + name() +
                               "' is not active.");
        return {};
    }
    return engine().routines().start(*this, std::move(routine));
}

}  // namespace engine
