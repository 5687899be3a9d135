#include "engine/core/DelayedCalls.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void DelayedCalls::add(Component& owner, std::string_view operation, double dueTime) {
    calls_.push_back({Ref<Component>(owner), &owner, std::string(operation), dueTime});
}

void DelayedCalls::cancel(const Component& owner, std::string_view operation) {
    std::erase_if(
        calls_, [&](const Call& c) { return c.ownerKey == &owner && (operation.empty() || c.operation == operation); });
}

bool DelayedCalls::has(const Component& owner, std::string_view operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.ownerKey == &owner && c.owner.get() && (operation.empty() || c.operation == operation);
    });
}

void DelayedCalls::run(double now, Log& log) {
    // Calls are taken out before any runs, so the ones added during the pass wait for the next.
    std::vector<Call> due;
    std::erase_if(calls_, [&](Call& c) {
        if (!c.owner.get()) return true;  // owner gone
        if (c.due <= now + kTimeEpsilon) {
            due.push_back(std::move(c));
            return true;
        }
        return false;
    });
    std::stable_sort(due.begin(), due.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
    for (auto& c : due) {
        Component* owner = c.owner.get();
        if (!owner) continue;  // destroyed by an earlier call of this pass
        if (!owner->call(c.operation))
            log.error("Trying to invoke " + owner->typeName() + "." + c.operation + " which it does not have.");
    }
}

}  // namespace engine
