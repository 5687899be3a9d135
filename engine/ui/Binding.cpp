/*
 * Runs a list of bound operations in order, containing each handler's exception so that the
 * bindings after it still get their turn.
 */
#include "engine/ui/Binding.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace ui {

void callBindings(const std::vector<Binding>& bindings, engine::SceneObject* source) {
    // A handler may change the list it came from (a click that rebinds its own button).
    const auto copy = bindings;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const Binding& b : copy) {
        engine::Component* target = b.target.get();
        // Looked up at each turn rather than once up front, since an earlier handler in the same
        // list may have destroyed this target.
        if (!target || target->isDestroyPending()) continue;
        engine::Arg arg = b.argument;
        // Only an empty argument is replaced; with a null source it stays empty and the operation
        // is still called.
        if (std::holds_alternative<std::monostate>(arg) && source) arg = engine::Ref<engine::SceneObject>(source);
        try {
            if (!target->call(b.operation, arg))
                target->engine().log().warning("Binding: " + target->typeName() + " has no operation \"" + b.operation +
                                               "\"");
        } catch (const std::exception& e) {
            target->engine().log().error("Binding: " + target->typeName() + "." + b.operation + " failed: " + e.what());
        } catch (...) {
            target->engine().log().error("Binding: " + target->typeName() + "." + b.operation + " failed");
        }
    }
}

}  // namespace ui
