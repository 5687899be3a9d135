#pragma once
// Delayed calls: a component's named operation called after some seconds of game time.
// A pass calls the calls due, in due order, and ignores calls added during it; calls end with
// their component.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class Log;

class DelayedCalls {
public:
    void add(Component& owner, std::string_view operation, double dueTime);
    void cancel(const Component& owner, std::string_view operation);  // empty: all of owner's
    bool has(const Component& owner, std::string_view operation) const;
    void dropOwnedBy(const Component& owner) { cancel(owner, {}); }
    // Calls every call due at `now`; a name the owner does not list is logged as an error.
    void run(double now, Log& log);
    std::size_t size() const { return calls_.size(); }

private:
    struct Call {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string operation;
        double due;
    };
    std::vector<Call> calls_;  // in the order they were added
};

}  // namespace engine
